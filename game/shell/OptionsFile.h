// The options file ("Vendaro.ini") held in memory while the options or the profiles are read or
// written: typed reads that fall back to the default (with a log line) on a value that is not
// what the key holds, and one whole-file write at the end, so the file is written whole or not
// at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/QelPrivateProfile.h"

class COptionsFile {
 public:
  // Reads the file; a missing file reads as empty. False (and nothing may be saved over it) when
  // it exists but cannot be read.
  bool Load(const char* pFileName);
  // Writes the whole text; false when it cannot be written (the old file then stays as it was).
  bool Save(const char* pFileName) const;

  // A decimal integer (optional sign); the default when missing, empty, not a number or out of
  // range.
  int GetInt(const char* pSection, const char* pKey, int nDefault) const;
  int64_t GetInt64(const char* pSection, const char* pKey, int64_t nDefault) const;
  // An integer key that is 0 or 1; any non-zero number reads as true.
  bool GetBool(const char* pSection, const char* pKey, bool bDefault) const;
  // The text, cut to nMaxLength characters (never inside a UTF-8 sequence); the default when
  // missing.
  std::string GetString(const char* pSection, const char* pKey, const char* pDefault,
                        size_t nMaxLength) const;
  // Copies the text into a fixed buffer of nSize bytes, cut to fit and always terminated.
  void GetString(const char* pSection, const char* pKey, const char* pDefault, char* pBuffer,
                 size_t nSize) const;

  bool SetInt(const char* pSection, const char* pKey, int nValue);
  bool SetInt64(const char* pSection, const char* pKey, int64_t nValue);
  bool SetBool(const char* pSection, const char* pKey, bool bValue) {
    return SetInt(pSection, pKey, bValue ? 1 : 0);
  }
  bool SetString(const char* pSection, const char* pKey, const char* pValue);
  // Removes every section of that name.
  void RemoveSection(const char* pSection) {
    while (m_file.RemoveSection(pSection)) {
    }
  }

  const CQelProfileFile& Text() const { return m_file; }

 private:
  bool GetRaw(const char* pSection, const char* pKey, std::string& value) const;

  CQelProfileFile m_file;
};

// Cuts a UTF-8 text to at most nMaxBytes bytes without splitting a character.
void CutUtf8(std::string& text, size_t nMaxBytes);
