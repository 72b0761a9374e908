/*
 * Keeps the options as one profile text in memory and puts typed reads and writes over it. The
 * getters fetch their text through GetRaw; the numeric ones then pass it to ParseInt64, and
 * GetBool goes through GetInt, so a bad number is handled alike everywhere. The setters change
 * only the text in memory, and nothing reaches the disk until Save is called.
 */
#include "game/shell/OptionsFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/core/QelLog.h"

namespace {

// The whole value must be a decimal number that fits; anything else is not one.
bool ParseInt64(const std::string& text, int64_t& out) {
  if (text.empty()) return false;
  const char* p = text.c_str();
  // A lone sign leaves i equal to the size and is refused. The digit loop also refuses "12 " and
  // "0x10", where strtoll would stop early and return the part it understood.
  size_t i = (p[0] == '-' || p[0] == '+') ? 1 : 0;
  if (i == text.size()) return false;
  for (size_t j = i; j < text.size(); ++j)
    if (p[j] < '0' || p[j] > '9') return false;
  // strtoll reports overflow through errno but never clears it, so an old ERANGE would make a good
  // number look too large.
  errno = 0;
  long long n = std::strtoll(p, nullptr, 10);
  if (errno == ERANGE) return false;
  out = n;
  return true;
}

}  // namespace

// text[n] is the first byte that would be dropped; while it is a continuation byte, the cut falls
// inside a character. With the bytes 61 C3 A9 and a limit of 2, text[2] is A9, so n drops to 1;
// text[1] is C3, a lead byte, and only 61 stays.
void CutUtf8(std::string& text, size_t nMaxBytes) {
  if (text.size() <= nMaxBytes) return;
  size_t n = nMaxBytes;
  // Back off continuation bytes so that no character is split.
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  text.resize(n);
}

bool COptionsFile::Load(const char* pFileName) {
  // Cleared before the name is checked, so even a refused name leaves no values from an earlier
  // load.
  m_file = CQelProfileFile();
  if (!pFileName || !*pFileName) return false;
  if (!QelLoadProfileFile(pFileName, m_file)) {
    g_Log.Printf("The options file %s cannot be read\n", pFileName);
    m_file = CQelProfileFile();
    return false;
  }
  return true;
}

bool COptionsFile::Save(const char* pFileName) const {
  if (!pFileName || !*pFileName) return false;
  if (!QelSaveProfileFile(pFileName, m_file)) {
    g_Log.Printf("The options file %s cannot be written\n", pFileName);
    return false;
  }
  return true;
}

bool COptionsFile::GetRaw(const char* pSection, const char* pKey, std::string& value) const {
  return pSection && pKey && m_file.Get(pSection, pKey, value);
}

int COptionsFile::GetInt(const char* pSection, const char* pKey, int nDefault) const {
  int64_t n = 0;
  std::string value;
  // A missing or empty value is normal and takes the default silently; only text that is there but
  // unusable is logged.
  if (!GetRaw(pSection, pKey, value) || value.empty()) return nDefault;
  // The range is tested on the 64-bit number before the cast: 3000000000 parses well but does not
  // fit an int, so the default is returned.
  if (!ParseInt64(value, n) || n < INT_MIN || n > INT_MAX) {
    g_Log.Printf("Options: [%s] %s is not a number; %i is used\n", pSection, pKey, nDefault);
    return nDefault;
  }
  return static_cast<int>(n);
}

int64_t COptionsFile::GetInt64(const char* pSection, const char* pKey, int64_t nDefault) const {
  int64_t n = 0;
  std::string value;
  if (!GetRaw(pSection, pKey, value) || value.empty()) return nDefault;
  if (!ParseInt64(value, n)) {
    g_Log.Printf("Options: [%s] %s is not a number; %lli is used\n", pSection, pKey,
                 static_cast<long long>(nDefault));
    return nDefault;
  }
  return n;
}

bool COptionsFile::GetBool(const char* pSection, const char* pKey, bool bDefault) const {
  // Text such as "true" is not a number, so it gives bDefault and GetInt's log line.
  return GetInt(pSection, pKey, bDefault ? 1 : 0) != 0;
}

std::string COptionsFile::GetString(const char* pSection, const char* pKey, const char* pDefault,
                                    size_t nMaxLength) const {
  std::string value;
  // Only a missing key takes the default here; a key with an empty value stays empty, unlike the
  // numeric reads. The default is cut to the limit as well.
  if (!GetRaw(pSection, pKey, value)) value = pDefault ? pDefault : "";
  CutUtf8(value, nMaxLength);
  return value;
}

void COptionsFile::GetString(const char* pSection, const char* pKey, const char* pDefault,
                             char* pBuffer, size_t nSize) const {
  if (!pBuffer || nSize == 0) return;
  // One byte is kept for the terminator, so the copy of size + 1 bytes fits nSize. The zero test
  // above keeps nSize - 1 from wrapping round.
  std::string value = GetString(pSection, pKey, pDefault, nSize - 1);
  std::memcpy(pBuffer, value.c_str(), value.size() + 1);
}

bool COptionsFile::SetInt(const char* pSection, const char* pKey, int nValue) {
  return m_file.Set(pSection, pKey, std::to_string(nValue).c_str());
}

bool COptionsFile::SetInt64(const char* pSection, const char* pKey, int64_t nValue) {
  return m_file.Set(pSection, pKey, std::to_string(nValue).c_str());
}

bool COptionsFile::SetString(const char* pSection, const char* pKey, const char* pValue) {
  if (!pValue) return false;
  if (m_file.Set(pSection, pKey, pValue)) return true;
  g_Log.Printf("Options: [%s] %s cannot be stored as it is (a line break?)\n",
               pSection ? pSection : "", pKey ? pKey : "");
  return false;
}
