// Text helpers of the online features: comparing ASCII case-blind, building form bodies with
// every value URL-encoded, and checking host names.
#pragma once

#include <cstddef>
#include <string>

bool QelStartsWithNoCase(const char* pText, size_t nLength, const char* pPrefix);
bool QelEqualsNoCase(const char* a, const char* b);

// application/x-www-form-urlencoded: letters, digits and "-._~" as they are, a blank as "+",
// every other byte as "%XX". UTF-8 text is encoded byte by byte.
std::string QelFormEncode(const char* pValue);

// A form body of key=value pairs joined by "&", each value encoded. A body that would pass its
// limit is refused whole (Append returns false and the body stays as it was), so a value is
// never cut.
class CQelForm {
 public:
  explicit CQelForm(size_t nLimit) : m_nLimit(nLimit) {}
  bool Append(const char* pKey, const char* pValue);
  const std::string& Text() const { return m_sText; }
  bool Overflowed() const { return m_bOverflowed; }

 private:
  size_t m_nLimit;
  std::string m_sText;
  bool m_bOverflowed = false;
};

// A host name as a connection takes it: labels of letters, digits and "-" joined by single dots,
// at most 253 characters, no port, user, path or blank.
bool QelIsPlainHostName(const char* pHost);
// The host is the domain itself or lies under it (on a label boundary), ignoring case.
bool QelIsHostUnderDomain(const char* pHost, const char* pDomain);
