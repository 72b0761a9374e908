// Private-profile (INI) files with the semantics of the Windows calls: section and key names
// compare ignoring ASCII case, the first matching section and the first matching key in it win,
// a write replaces the key's line in place (or adds the key at the end of its section, or the
// section at the end of the file) and keeps every other line byte for byte. Files are written
// whole or not at all. The registry stand-in keeps its values in the same form.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/QelTypes.h"

// The text of one profile file, line by line.
class CQelProfileFile {
 public:
  // Files larger than this are not read (and so not rewritten either).
  static const size_t kMaxFileSize = 16u << 20;

  // Takes the text as it is; any bytes are accepted. Lines end at "\n", "\r\n" or a "\r" alone
  // (each kept as it was); a UTF-8 byte-order mark at the start is kept but read past.
  void Parse(const char* pText, size_t nLength);
  // The text as it would be written.
  std::string GetText() const;

  // The trimmed value of the first matching key of the first matching section, a matching pair
  // of surrounding quotes taken off. False when there is no such key.
  bool Get(const char* pSection, const char* pKey, std::string& value) const;
  // Sets a key; false (nothing changed) for a null or empty name, for a line break or NUL in any
  // text, an "=" in the key or a "]" in the section name, which would not read back as written.
  bool Set(const char* pSection, const char* pKey, const char* pValue);
  // Removes the first matching key of the first matching section; true when one was removed.
  bool RemoveKey(const char* pSection, const char* pKey);
  // True when the file has a section of that name.
  bool HasSection(const char* pSection) const { return pSection && FindSection(pSection) != std::string::npos; }
  // Removes the first matching section with all its lines; true when one was removed.
  bool RemoveSection(const char* pSection);

 private:
  struct Line {
    std::string text;  // without its line end
    std::string eol;   // "\n", "\r\n", "\r" or empty for a last line without one
  };
  // Index of the first matching section header, or npos.
  size_t FindSection(const char* pSection) const;
  // One past the section's last line (the next header or the end).
  size_t SectionEnd(size_t header) const;
  // Index of the first matching key line of the section, or npos.
  size_t FindKey(size_t header, const char* pKey) const;
  std::string NewLineEnd() const;

  std::vector<Line> m_lines;
  std::string m_bom;
};

// Reads a profile file; a missing file reads as empty. False when it exists but cannot be read
// or is too large (a caller must then not write it back).
bool QelLoadProfileFile(const char* pFileName, CQelProfileFile& file);
// Writes it whole or not at all.
bool QelSaveProfileFile(const char* pFileName, const CQelProfileFile& file);

// The Windows calls. Listing sections or keys (a null section or key name) is not supported:
// the buffer then holds an empty list and 0 is returned.
// Copies the value (or the default, null meaning empty, with trailing blanks cut) into the
// buffer, at most nSize - 1 characters and a terminator; returns the characters copied.
DWORD GetPrivateProfileStringA(const char* lpAppName, const char* lpKeyName, const char* lpDefault,
                               char* lpReturnedString, DWORD nSize, const char* lpFileName);
// The value as a decimal number with an optional sign (reading stops at the first other
// character; no digits give 0); the default when the key is missing or empty.
UINT GetPrivateProfileIntA(const char* lpAppName, const char* lpKeyName, INT nDefault,
                           const char* lpFileName);
// Sets a key; a null value removes the key, a null key the whole section. False when the file
// cannot be read or written, or the names or value cannot be stored (see Set).
BOOL WritePrivateProfileStringA(const char* lpAppName, const char* lpKeyName, const char* lpString,
                                const char* lpFileName);
#define GetPrivateProfileString GetPrivateProfileStringA
#define GetPrivateProfileInt GetPrivateProfileIntA
#define WritePrivateProfileString WritePrivateProfileStringA
