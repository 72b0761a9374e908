/*
 * Turns the text of a play script into a list of commands that a driver can step through by index.
 * Load reads a file and hands its text to Parse, which goes line by line, picks the command by its
 * first word and checks the arguments on the spot. Numbers go through ReadInt, key names through
 * KeyChord and KeyCode, and free text through Rest. The first bad line stops the parse, leaving
 * the commands before it in the list.
 */
#include "tools/playscript/PlayScript.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/QelKeys.h"

namespace {

struct SKeyName {
  const char* pName;
  int nCode;
};

const SKeyName kKeyNames[] = {
    {"BACK", VK_BACK},       {"TAB", VK_TAB},         {"RETURN", VK_RETURN},   {"SHIFT", VK_SHIFT},
    {"CONTROL", VK_CONTROL}, {"MENU", VK_MENU},       {"PAUSE", VK_PAUSE},     {"ESCAPE", VK_ESCAPE},
    {"SPACE", VK_SPACE},     {"PRIOR", VK_PRIOR},     {"NEXT", VK_NEXT},       {"END", VK_END},
    {"HOME", VK_HOME},       {"LEFT", VK_LEFT},       {"UP", VK_UP},           {"RIGHT", VK_RIGHT},
    {"DOWN", VK_DOWN},       {"INSERT", VK_INSERT},   {"DELETE", VK_DELETE},   {"F1", VK_F1},
    {"F2", VK_F2},           {"F3", VK_F3},           {"F4", VK_F4},           {"F5", VK_F5},
    {"F6", VK_F6},           {"F7", VK_F7},           {"F8", VK_F8},           {"F9", VK_F9},
    {"F10", VK_F10},         {"F11", VK_F11},         {"F12", VK_F12},
};

// Takes one blank-separated word and accepts it only if all of it is a number, so "12x" fails. The
// range check also catches values too big for long, which strtol pins to its limits. On failure
// *pValue is unchanged, though the word has been consumed.
bool ReadInt(std::istringstream& in, int* pValue) {
  std::string s;
  if (!(in >> s)) return false;
  char* pEnd = nullptr;
  const long n = std::strtol(s.c_str(), &pEnd, 10);
  if (!pEnd || *pEnd || n < -1000000 || n > 100000000) return false;
  *pValue = int(n);
  return true;
}

// The rest of the line after the command and one blank.
std::string Rest(const std::string& sLine, size_t nAfter) {
  // Just one character is skipped, so further blanks belong to the text: "type" followed by two
  // blanks and "hi" types a blank first.
  if (nAfter >= sLine.size()) return "";
  return sLine.substr(nAfter + 1);
}

}  // namespace

int CPlayScript::KeyCode(const std::string& sName) {
  if (sName.size() == 1) {
    const char c = sName[0];
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    // Virtual-key codes of letters are their capitals' character codes, so "g" and "G" both give
    // 71.
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  }
  for (const SKeyName& k : kKeyNames)
    if (sName == k.pName) return k.nCode;
  return 0;
}

bool CPlayScript::KeyChord(const std::string& sName, int* pKey, std::vector<int>* pHeld) {
  pHeld->clear();
  size_t nStart = 0;
  // Each plus with something after it ends a held key. "CONTROL+SHIFT+G" holds CONTROL and SHIFT
  // and leaves "G" as the key. A plus at the very end is no separator, so "SHIFT+" stays whole,
  // matches no key name and fails.
  for (size_t nPlus; (nPlus = sName.find('+', nStart)) != std::string::npos && nPlus + 1 < sName.size();
       nStart = nPlus + 1) {
    const std::string sHeld = sName.substr(nStart, nPlus - nStart);
    if (sHeld != "SHIFT" && sHeld != "CONTROL") return false;
    pHeld->push_back(KeyCode(sHeld));
  }
  *pKey = KeyCode(sName.substr(nStart));
  return *pKey != 0;
}

bool CPlayScript::Parse(const std::string& sText, std::string* pError) {
  m_Commands.clear();
  std::istringstream lines(sText);
  std::string sLine;
  // Skipped lines are counted too, so the number in a message matches the line in the file.
  for (int nLine = 1; std::getline(lines, sLine); ++nLine) {
    // Load opens the file in binary mode, so a Windows line ending leaves its carriage return
    // here; it would otherwise end up in typed or expected text.
    if (!sLine.empty() && sLine.back() == '\r') sLine.pop_back();
    const size_t nStart = sLine.find_first_not_of(" \t");
    if (nStart == std::string::npos || sLine[nStart] == '#') continue;
    // With the indent cut off, the command word starts at 0, and its length is the offset that
    // Rest needs.
    sLine = sLine.substr(nStart);
    std::istringstream in(sLine);
    std::string sWord;
    in >> sWord;
    SPlayCommand c;
    c.nLine = nLine;
    bool bOk = true;
    if (sWord == "click") {
      c.kind = SPlayCommand::kClick;
      bOk = ReadInt(in, &c.a) && ReadInt(in, &c.b);
    } else if (sWord == "key") {
      c.kind = SPlayCommand::kKey;
      in >> c.sText;
      bOk = KeyChord(c.sText, &c.a, &c.held);
    } else if (sWord == "type") {
      c.kind = SPlayCommand::kType;
      c.sText = Rest(sLine, sWord.size());
      bOk = !c.sText.empty();
    } else if (sWord == "wait") {
      c.kind = SPlayCommand::kWait;
      bOk = ReadInt(in, &c.a) && c.a >= 0;
      std::string sFast;
      if (bOk && (in >> sFast)) {
        bOk = sFast == "fast";
        c.b = 1;
      }
    } else if (sWord == "shot") {
      c.kind = SPlayCommand::kShot;
      in >> c.sText;
      // The name becomes part of the picture's path, so one with a slash or two dots in a row is
      // refused.
      bOk = !c.sText.empty() && c.sText.find('/') == std::string::npos && c.sText.find("..") == std::string::npos;
    } else if (sWord == "expect-state") {
      c.kind = SPlayCommand::kExpectState;
      bOk = ReadInt(in, &c.a);
    } else if (sWord == "expect-log") {
      c.kind = SPlayCommand::kExpectLog;
      c.sText = Rest(sLine, sWord.size());
      bOk = !c.sText.empty();
    } else if (sWord == "level") {
      c.kind = SPlayCommand::kLevel;
      std::string sMode;
      in >> sMode;
      // 2 and 3 are the game mode numbers the driver passes on; 0 marks an unknown word and fails
      // the line.
      c.a = sMode == "career" ? 2 : sMode == "sandbox" ? 3 : 0;
      bOk = c.a != 0 && ReadInt(in, &c.b) && c.b >= 1 && c.b <= 99;
    } else if (sWord == "dialog") {
      c.kind = SPlayCommand::kDialog;
      bOk = ReadInt(in, &c.a);
      if (bOk && !ReadInt(in, &c.b)) c.b = 1;
    } else if (sWord == "command") {
      c.kind = SPlayCommand::kCommand;
      // A WM_COMMAND message carries its id in 16 bits, hence the upper limit of 65535.
      bOk = ReadInt(in, &c.a) && c.a > 0 && c.a <= 0xFFFF;
      if (bOk && !ReadInt(in, &c.b)) c.b = 0;
    } else if (sWord == "quit") {
      c.kind = SPlayCommand::kQuit;
    } else if (sWord == "restart") {
      c.kind = SPlayCommand::kRestart;
    } else {
      bOk = false;
    }
    std::string sExtra;
    // Left-over words fail the line, as in "click 10 20 30". The two text commands are exempt:
    // Rest took their text from sLine, so the stream still has it unread.
    if (bOk && c.kind != SPlayCommand::kType && c.kind != SPlayCommand::kExpectLog && (in >> sExtra)) bOk = false;
    if (!bOk) {
      if (pError) *pError = "line " + std::to_string(nLine) + ": cannot read \"" + sLine + "\"";
      return false;
    }
    m_Commands.push_back(c);
  }
  return true;
}

bool CPlayScript::Load(const std::string& sPath, std::string* pError) {
  std::ifstream in(sPath, std::ios::binary);
  if (!in) {
    if (pError) *pError = "cannot read " + sPath;
    return false;
  }
  // An empty file gives an empty text, which parses to a script without commands and counts as
  // success.
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), pError);
}
