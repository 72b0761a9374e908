/*
 * Reads and writes registry values as text, with integers stored as decimal text through the same
 * string calls. Null arguments are turned away before the platform is called, and the platform
 * functions take the key path first, the reverse of the order here.
 */
#include "game/shell/RegistryValues.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/QelRegistry.h"

bool WriteRegistryString(const char* pValueName, const char* pKeyPath, const char* pText) {
  if (!pValueName || !pKeyPath || !pText) return false;
  return QelWriteRegistryString(pKeyPath, pValueName, pText);
}

bool ReadRegistryString(const char* pValueName, const char* pKeyPath, char* pBuffer, size_t nSize) {
  if (!pValueName || !pKeyPath || !pBuffer || nSize == 0) return false;
  std::string value;
  if (!QelReadRegistryString(pKeyPath, pValueName, value)) return false;
  // Longer text is cut and still counts as success: "abcdef" with nSize 4 gives "abc" and the
  // terminator.
  size_t n = value.size() < nSize - 1 ? value.size() : nSize - 1;
  std::memcpy(pBuffer, value.data(), n);
  pBuffer[n] = 0;
  return true;
}

bool WriteRegistryInt(const char* pValueName, const char* pKeyPath, int nValue) {
  return WriteRegistryString(pValueName, pKeyPath, std::to_string(nValue).c_str());
}

// Text that is present but does not start with a number gives 0, not nDefault; "12abc" gives 12.
int ReadRegistryInt(const char* pValueName, const char* pKeyPath, int nDefault) {
  if (!pValueName || !pKeyPath) return nDefault;
  std::string value;
  if (!QelReadRegistryString(pKeyPath, pValueName, value)) return nDefault;
  // atoi's reading, with out-of-range numbers held at the int limits.
  long n = std::strtol(value.c_str(), nullptr, 10);
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}
