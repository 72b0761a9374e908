/*
 * Holds an INI file as a list of lines and edits only the lines a call concerns. Parse splits the
 * text and GetText joins it again; lookups classify the lines afresh each time, so there is no
 * index to keep in step after an edit. The Windows-style calls load the file, work on that list
 * and, for a change, save the whole text. Nothing is cached between calls.
 */
#include "platform/QelPrivateProfile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/QelDiskName.h"

namespace {

// Other covers blank lines, comments and malformed lines, which lookups pass over.
enum class Kind { Other, Section, Key };

// The views point into the string given to Classify and hold only while that string is unchanged.
struct Parsed {
  Kind kind = Kind::Other;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // key value, trimmed
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Only A to Z are folded, whatever the locale, so bytes outside ASCII must match exactly. b must
// not be null.
bool SameName(std::string_view a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// A header "[name]" (text after the "]" ignored; without a "]" the line is no header), a comment
// (";"), a key line "key=value" with a non-empty key, or anything else.
Parsed Classify(const std::string& text) {
  Parsed p;
  std::string_view s = Trim(text);
  if (s.empty() || s.front() == ';') return p;
  if (s.front() == '[') {
    // The "[" is at index 0, so close is at least 1 and close - 1 cannot wrap. "[ Video ] x" gives
    // the name "Video".
    size_t close = s.find(']');
    if (close == std::string_view::npos) return p;
    p.kind = Kind::Section;
    p.name = Trim(s.substr(1, close - 1));
    return p;
  }
  // The first "=" splits the line: "a=b=c" is key "a" with value "b=c".
  size_t eq = s.find('=');
  if (eq == std::string_view::npos) return p;
  p.name = Trim(s.substr(0, eq));
  // The kind is still Other here, so "=5" never counts as a key.
  if (p.name.empty()) return p;
  p.kind = Kind::Key;
  p.value = Trim(s.substr(eq + 1));
  return p;
}

bool HasAny(const char* s, const char* pChars) { return std::strpbrk(s, pChars) != nullptr; }

// The names a lookup can match: what a file line would read back as.
bool UsableName(const char* s) {
  // Classify trims names, so one with blanks at either end could never be found again after being
  // written.
  return s && *s && !HasAny(s, "\r\n") && Trim(s).size() == std::strlen(s);
}

}  // namespace

// Replaces whatever the object held; null text leaves it empty.
void CQelProfileFile::Parse(const char* pText, size_t nLength) {
  m_lines.clear();
  m_bom.clear();
  if (!pText) return;
  size_t start = 0;
  // A UTF-8 byte-order mark is no part of the first line; it is written back as it was.
  if (nLength >= 3 && std::memcmp(pText, "\xEF\xBB\xBF", 3) == 0) {
    m_bom.assign(pText, 3);
    start = 3;
  }
  while (start < nLength) {
    // A line ends at "\n", "\r\n" or a "\r" alone.
    size_t end = start;
    while (end < nLength && pText[end] != '\n' && pText[end] != '\r') ++end;
    Line line;
    line.text.assign(pText + start, end - start);
    if (end < nLength) {
      // "a\r\nb\rc" becomes "a" with "\r\n", "b" with "\r" and "c" with an empty eol.
      line.eol = pText[end] == '\r' && end + 1 < nLength && pText[end + 1] == '\n' ? "\r\n"
                                                                                 : std::string(1, pText[end]);
    }
    // A last line without a line end adds 0 here, and start has then reached nLength. Text that
    // ends in a line break gets no extra empty line.
    start = end + line.eol.size();
    m_lines.push_back(std::move(line));
  }
}

// Without edits in between, this gives back the bytes Parse was given.
std::string CQelProfileFile::GetText() const {
  std::string out = m_bom;
  for (const Line& line : m_lines) {
    out += line.text;
    out += line.eol;
  }
  return out;
}

std::string CQelProfileFile::NewLineEnd() const {
  // New lines follow the file's own line ends.
  for (const Line& line : m_lines)
    if (!line.eol.empty()) return line.eol;
  return "\n";
}

// The index returned is the header argument that SectionEnd and FindKey expect. Callers check
// pSection for null first.
size_t CQelProfileFile::FindSection(const char* pSection) const {
  for (size_t i = 0; i < m_lines.size(); ++i) {
    Parsed p = Classify(m_lines[i].text);
    if (p.kind == Kind::Section && SameName(p.name, pSection)) return i;
  }
  return std::string::npos;
}

size_t CQelProfileFile::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < m_lines.size() && Classify(m_lines[i].text).kind != Kind::Section) ++i;
  return i;
}

// The search stops at the next header, so keys in a second section of the same name are not found.
size_t CQelProfileFile::FindKey(size_t header, const char* pKey) const {
  size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    Parsed p = Classify(m_lines[i].text);
    if (p.kind == Kind::Key && SameName(p.name, pKey)) return i;
  }
  return std::string::npos;
}

bool CQelProfileFile::Get(const char* pSection, const char* pKey, std::string& value) const {
  if (!pSection || !pKey) return false;
  size_t header = FindSection(pSection);
  if (header == std::string::npos) return false;
  size_t at = FindKey(header, pKey);
  if (at == std::string::npos) return false;
  std::string_view v = Classify(m_lines[at].text).value;
  // The size test keeps a lone quote as it is. Only one pair comes off, and only when both ends
  // are the same quote character.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  value.assign(v.data(), v.size());
  return true;
}

// All checks come before the first change, so a refused call leaves the lines as they were.
bool CQelProfileFile::Set(const char* pSection, const char* pKey, const char* pValue) {
  if (!UsableName(pSection) || !UsableName(pKey) || !pValue) return false;
  // A key starting with ";" would read back as a comment, and one starting with "[" would not read
  // back as a key.
  if (HasAny(pSection, "]") || pSection[0] == '[' || HasAny(pKey, "=") || pKey[0] == ';' ||
      pKey[0] == '[' || HasAny(pValue, "\r\n"))
    return false;
  const std::string eol = NewLineEnd();
  size_t header = FindSection(pSection);
  if (header != std::string::npos) {
    size_t at = FindKey(header, pKey);
    if (at != std::string::npos) {
      // The key keeps its spelling and its line end.
      std::string_view name = Classify(m_lines[at].text).name;
      // The name is a view into the text being replaced, so the new string is built in full before
      // it is assigned. Blanks around the old name and "=" are dropped.
      m_lines[at].text = std::string(name) + "=" + pValue;
      return true;
    }
    // After the section's last non-blank line, so a blank line before the next section stays.
    size_t end = SectionEnd(header);
    // With the header at 0, keys at 1 and 2, a blank line at 3 and the next header at 4, insert
    // goes from 4 to 3, between the last key and the blank line. In an empty section it stops
    // right below the header.
    size_t insert = end;
    while (insert > header + 1 && Trim(m_lines[insert - 1].text).empty()) --insert;
    // If the line above is the file's last and has no line end, the new key would otherwise run on
    // from it.
    if (m_lines[insert - 1].eol.empty()) m_lines[insert - 1].eol = eol;
    m_lines.insert(m_lines.begin() + static_cast<long>(insert),
                   Line{std::string(pKey) + "=" + pValue, eol});
    return true;
  }
  // A new section is set off by one blank line unless the file already ends in one; in an empty
  // file the header comes first.
  if (!m_lines.empty()) {
    if (m_lines.back().eol.empty()) m_lines.back().eol = eol;
    if (!Trim(m_lines.back().text).empty()) m_lines.push_back(Line{std::string(), eol});
  }
  m_lines.push_back(Line{"[" + std::string(pSection) + "]", eol});
  m_lines.push_back(Line{std::string(pKey) + "=" + pValue, eol});
  return true;
}

// Only the first match goes; a later duplicate in the section becomes the one that Get finds.
bool CQelProfileFile::RemoveKey(const char* pSection, const char* pKey) {
  if (!pSection || !pKey) return false;
  size_t header = FindSection(pSection);
  if (header == std::string::npos) return false;
  size_t at = FindKey(header, pKey);
  if (at == std::string::npos) return false;
  m_lines.erase(m_lines.begin() + static_cast<long>(at));
  return true;
}

// Comments and blank lines up to the next header go too. A later section of the same name then
// becomes the one found.
bool CQelProfileFile::RemoveSection(const char* pSection) {
  if (!pSection) return false;
  size_t header = FindSection(pSection);
  if (header == std::string::npos) return false;
  m_lines.erase(m_lines.begin() + static_cast<long>(header),
                m_lines.begin() + static_cast<long>(SectionEnd(header)));
  return true;
}

// The object is emptied first, so it holds no old lines after a failure. A missing file counts as
// success, which lets a write create it.
bool QelLoadProfileFile(const char* pFileName, CQelProfileFile& file) {
  file.Parse(nullptr, 0);
  if (!pFileName || !*pFileName) return false;
  if (!QelFileExists(pFileName)) return true;
  std::vector<unsigned char> bytes;
  if (!QelReadWholeFile(pFileName, bytes, CQelProfileFile::kMaxFileSize)) return false;
  file.Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return true;
}

bool QelSaveProfileFile(const char* pFileName, const CQelProfileFile& file) {
  std::string text = file.GetText();
  return QelWriteFileAtomic(pFileName, text.data(), text.size());
}

DWORD GetPrivateProfileStringA(const char* lpAppName, const char* lpKeyName, const char* lpDefault,
                               char* lpReturnedString, DWORD nSize, const char* lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  if (!lpAppName || !lpKeyName) {
    // An empty list is two terminators in a row; a buffer of one byte has room for just the first.
    lpReturnedString[0] = 0;
    if (nSize > 1) lpReturnedString[1] = 0;
    return 0;
  }
  std::string value;
  CQelProfileFile file;
  // The default serves for an unreadable file as well as a missing key. A key with an empty value
  // gives empty text, not the default.
  if (!QelLoadProfileFile(lpFileName, file) || !file.Get(lpAppName, lpKeyName, value)) {
    std::string_view def = lpDefault ? lpDefault : "";
    while (!def.empty() && def.back() == ' ') def.remove_suffix(1);
    value.assign(def.data(), def.size());
  }
  // nSize is at least 1 here, so the subtraction cannot wrap. A value of 10 characters with nSize
  // 8 is cut to 7.
  size_t n = std::min<size_t>(value.size(), nSize - 1);
  std::memcpy(lpReturnedString, value.data(), n);
  lpReturnedString[n] = 0;
  return static_cast<DWORD>(n);
}

UINT GetPrivateProfileIntA(const char* lpAppName, const char* lpKeyName, INT nDefault,
                           const char* lpFileName) {
  std::string value;
  CQelProfileFile file;
  if (!lpAppName || !lpKeyName || !QelLoadProfileFile(lpFileName, file) ||
      !file.Get(lpAppName, lpKeyName, value) || value.empty())
    return static_cast<UINT>(nDefault);
  size_t i = 0;
  bool negative = false;
  // The sign is stepped over either way. "-12ab" reads 12 and returns 4294967284, which is -12
  // when taken as an INT.
  if (value[i] == '-' || value[i] == '+') negative = value[i++] == '-';
  uint32_t n = 0;  // wraps like the 32-bit original, never overflows
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
    n = n * 10u + static_cast<uint32_t>(value[i] - '0');
  return negative ? 0u - n : n;
}

BOOL WritePrivateProfileStringA(const char* lpAppName, const char* lpKeyName, const char* lpString,
                                const char* lpFileName) {
  if (!lpAppName || !lpFileName || !*lpFileName) return FALSE;
  CQelProfileFile file;
  if (!QelLoadProfileFile(lpFileName, file)) return FALSE;
  // A null key is tested first, so it removes the section whatever lpString is. Removing something
  // that is not there succeeds without writing the file.
  if (!lpKeyName) {
    if (!file.RemoveSection(lpAppName)) return TRUE;
  } else if (!lpString) {
    if (!file.RemoveKey(lpAppName, lpKeyName)) return TRUE;
  } else if (!file.Set(lpAppName, lpKeyName, lpString)) {
    return FALSE;
  }
  return QelSaveProfileFile(lpFileName, file) ? TRUE : FALSE;
}
