// anic: compiles an animation from its text source into an ANI item.
//
//     anic SOURCE OUT.ANI
//
// One command a line; "#" starts a comment, blank lines are skipped. Two header lines may
// stand before the first command:
//     flags N        the ani flags (decimal or 0x hex)
//     text WORDS     the text block kept with the ani: the rest of the line
// A command is a list of words in any order, each kind at most once:
//     frame action   next | prev | first | last | frame N | fwd N | back N   (none: no word,
//                    or "none" for a line that has nothing else)
//     duration       Nms (milliseconds) | Nt (player ticks) | hold (waits until the ani is
//                    bound again); without one the command lasts until the next tick
//     next action    until N (the frame is N) | untilfirst | untillast | untilsecond |
//                    untilpenult (the set's lowest, highest, lowest + 1, highest - 1 frame) |
//                    jump (to the second command at once) | rewind | stop | repeat;
//                    without one the player goes on to the next command (after the last
//                    comes the first); an "until" command repeats until its frame shows
//     offset action  offset X Y (draw offset) | move X Y (position += X, Y) | at X Y
//     value N        the value the player reports for this command
//     sound A,B,...  one of these sounds, picked at random; "panned" plays it at the
//                    sprite's x, "ifdrawn" only when the sprite's last draw was not skipped
// "frame N", "fwd N", "back N" and "until N" share one field: on one line they must agree.
// Numbers are decimal and 16-bit (-32768..32767; durations 0..32767); a NUL byte in a line is
// refused.
//
// Example, the frame cycle of 100 ms:   next 100ms
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Cmd {
  uint16_t flags = 0;
  int16_t frame = 0, next = 0, offset = 0, arg = 0, duration = 0, value = 0, x = 0, y = 0;
  std::string sounds;
};

struct Error {
  std::string text;
};

// A decimal number (a leading zero is no octal mark, and hexadecimal is no number here); only
// the flags also take "0x" hex.
long Number(const std::string& s, long lo, long hi, bool bHex = false) {
  const bool hex = bHex && s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  const std::string digits = hex ? s.substr(2) : s;
  const char* allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
  const size_t first = !hex && (digits[0] == '-' || digits[0] == '+') ? 1 : 0;
  bool ok = digits.size() > first && digits.find_first_not_of(allowed, first) == std::string::npos;
  long v = 0;
  if (ok) {
    errno = 0;
    v = std::strtol(digits.c_str(), nullptr, hex ? 16 : 10);
    ok = errno == 0 && v >= lo && v <= hi;
  }
  if (!ok)
    throw Error{"\"" + s + "\" is not a " + (bHex ? "" : "decimal ") + "number in " + std::to_string(lo) +
                ".." + std::to_string(hi)};
  return v;
}

int16_t Short(const std::string& s) { return int16_t(Number(s, -32768, 32767)); }

Cmd ParseCommand(std::istringstream& in) {
  Cmd c;
  bool bFrame = false, bNext = false, bOffset = false, bTime = false, bArg = false, bValue = false;
  auto once = [](bool& b, const std::string& what) {
    if (b) throw Error{"two " + what + " words on one line"};
    b = true;
  };
  auto setArg = [&](int16_t v) {
    if (bArg && c.arg != v) throw Error{"the frame argument is given twice with different values"};
    bArg = true;
    c.arg = v;
  };
  auto word = [&](const char* what) {
    std::string w;
    if (!(in >> w)) throw Error{std::string("missing ") + what};
    return w;
  };
  static const struct {
    const char* name;
    int16_t action;
    bool arg;
  } frames[] = {{"none", 0, false}, {"next", 1, false}, {"prev", 2, false}, {"frame", 3, true},
                {"first", 4, false}, {"last", 5, false}, {"fwd", 6, true},  {"back", 7, true}};
  static const struct {
    const char* name;
    int16_t action;
  } nexts[] = {{"untilfirst", 2}, {"untillast", 3}, {"untilsecond", 4}, {"untilpenult", 5},
               {"jump", 7},       {"rewind", 8},    {"stop", 9},        {"repeat", 6}};
  static const struct {
    const char* name;
    int16_t action;
  } offsets[] = {{"offset", 1}, {"move", 2}, {"at", 3}};

  std::string w;
  while (in >> w) {
    bool bDone = false;
    for (const auto& f : frames)
      if (w == f.name) {
        once(bFrame, "frame action");
        c.frame = f.action;
        if (f.arg) setArg(Short(word("frame number")));
        bDone = true;
      }
    for (const auto& n : nexts)
      if (w == n.name) {
        once(bNext, "next action");
        c.next = n.action;
        bDone = true;
      }
    for (const auto& o : offsets)
      if (w == o.name) {
        once(bOffset, "offset action");
        c.offset = o.action;
        c.x = Short(word("x"));
        c.y = Short(word("y"));
        bDone = true;
      }
    if (bDone) continue;
    if (w == "until") {
      once(bNext, "next action");
      c.next = 1;
      setArg(Short(word("frame number")));
    } else if (w == "hold") {
      once(bTime, "duration");
      c.duration = -1;
    } else if (w.size() > 2 && w.compare(w.size() - 2, 2, "ms") == 0) {
      once(bTime, "duration");
      c.duration = int16_t(Number(w.substr(0, w.size() - 2), 0, 32767));
    } else if (w.size() > 1 && w.back() == 't') {
      once(bTime, "duration");
      c.duration = int16_t(Number(w.substr(0, w.size() - 1), 0, 32767));
      c.flags |= 0x1;
    } else if (w == "value") {
      once(bValue, "value");
      c.value = Short(word("value"));
    } else if (w == "sound") {
      if (c.flags & 0x2) throw Error{"two sound words on one line"};
      std::string list = word("sound names");
      for (char& ch : list) {
        if (ch == ',') ch = ' ';
        else if ((unsigned char)ch < 34 || (unsigned char)ch > 127) throw Error{"bad character in a sound name"};
      }
      std::istringstream names(list);
      std::string name;
      while (names >> name) {
        if (name.size() > 127) throw Error{"sound name longer than 127 characters: " + name};
        c.sounds += (c.sounds.empty() ? "" : " ") + name;
      }
      if (c.sounds.empty()) throw Error{"empty sound list"};
      c.flags |= 0x2;
    } else if (w == "panned") {
      c.flags |= 0x4;
    } else if (w == "ifdrawn") {
      c.flags |= 0x8;
    } else {
      throw Error{"unknown word \"" + w + "\""};
    }
  }
  if ((c.flags & 0xC) && !(c.flags & 0x2)) throw Error{"\"panned\" and \"ifdrawn\" need a sound"};
  return c;
}

void Put16(std::string& out, unsigned v) {
  out += char(v & 0xFF);
  out += char((v >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: anic SOURCE OUT.ANI\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "anic: cannot read %s\n", argv[1]);
    return 1;
  }
  uint32_t nFlags = 0;
  std::string sText;
  bool bFlags = false, bText = false;
  std::vector<Cmd> cmds;
  std::string line;
  int nLine = 0;
  try {
    while (std::getline(in, line)) {
      ++nLine;
      if (line.find('\0') != std::string::npos) throw Error{"a NUL byte in the line"};
      const size_t hash = line.find('#');
      if (hash != std::string::npos) line.erase(hash);
      std::istringstream words(line);
      std::string first;
      if (!(words >> first)) continue;
      if (first == "flags" || first == "text") {
        if (!cmds.empty()) throw Error{"\"" + first + "\" must come before the first command"};
        if (first == "flags") {
          if (bFlags) throw Error{"two flags lines"};
          bFlags = true;
          std::string v, rest;
          if (!(words >> v) || (words >> rest)) throw Error{"flags takes one number"};
          nFlags = uint32_t(Number(v, 0, 0x7FFFFFFF, true));
        } else {
          if (bText) throw Error{"two text lines"};
          bText = true;
          std::getline(words >> std::ws, sText);
          while (!sText.empty() && (sText.back() == ' ' || sText.back() == '\t' || sText.back() == '\r'))
            sText.pop_back();
        }
        continue;
      }
      std::istringstream all(line);
      cmds.push_back(ParseCommand(all));
    }
  } catch (const Error& e) {
    std::fprintf(stderr, "%s:%d: %s\n", argv[1], nLine, e.text.c_str());
    return 1;
  }
  if (cmds.empty()) {
    std::fprintf(stderr, "%s: no commands\n", argv[1]);
    return 1;
  }

  std::string out(8, '\0');
  Put32(out, nFlags);
  Put32(out, uint32_t(cmds.size()));
  Put32(out, uint32_t(sText.size()));
  out.append(12, '\0');
  out += sText;
  for (const Cmd& c : cmds) {
    Put16(out, c.flags);
    for (int16_t v : {c.frame, c.next, c.offset, c.arg, c.duration, c.value, c.x, c.y, int16_t(0)})
      Put16(out, uint16_t(v));
    if (c.flags & 0x2) {
      out += c.sounds;
      out += '\0';
    }
  }
  std::ofstream f(argv[2], std::ios::binary);
  if (!f.write(out.data(), std::streamsize(out.size())) || !f.flush()) {
    std::fprintf(stderr, "anic: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
