/*
 * Compares ASCII text regardless of case and locale, builds URL-encoded form bodies and checks
 * host names. CQelForm::Append encodes each value before measuring it, and QelIsHostUnderDomain
 * compares only after both names pass QelIsPlainHostName.
 */
#include "online/QelFormText.h"

#include <cstring>

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

bool QelStartsWithNoCase(const char* pText, size_t nLength, const char* pPrefix) {
  if (!pText || !pPrefix) return false;
  const size_t m = std::strlen(pPrefix);
  // The length is given, so the text needs no terminator.
  if (nLength < m) return false;
  for (size_t i = 0; i < m; ++i)
    if (Lower(pText[i]) != Lower(pPrefix[i])) return false;
  return true;
}

bool QelEqualsNoCase(const char* a, const char* b) {
  if (!a || !b) return false;
  for (; *a && *b; ++a, ++b)
    if (Lower(*a) != Lower(*b)) return false;
  // True only if both strings ended together.
  return *a == *b;
}

std::string QelFormEncode(const char* pValue) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char* p = pValue ? pValue : ""; *p; ++p) {
    // Unsigned, or bytes from 0x80 up could give a negative index into kHex.
    const unsigned char c = static_cast<unsigned char>(*p);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out.push_back(char(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

bool CQelForm::Append(const char* pKey, const char* pValue) {
  std::string pair = m_sText.empty() ? "" : "&";
  // The key goes in unencoded, so it must already be URL-safe.
  pair += pKey;
  pair += '=';
  pair += QelFormEncode(pValue);
  // The "&" counts too. After a refusal a shorter pair may still fit, but the overflow flag stays
  // set.
  if (m_sText.size() + pair.size() > m_nLimit) {
    m_bOverflowed = true;
    return false;
  }
  m_sText += pair;
  return true;
}

bool QelIsPlainHostName(const char* pHost) {
  if (!pHost) return false;
  const size_t n = std::strlen(pHost);
  if (n == 0 || n > 253) return false;
  size_t nLabel = 0;
  for (size_t i = 0; i < n; ++i) {
    const char c = pHost[i];
    if (c == '.') {
      // Testing for an empty label first keeps i - 1 valid at a leading dot.
      if (nLabel == 0 || pHost[i - 1] == '-') return false;
      nLabel = 0;
      continue;
    }
    const bool bAlnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!bAlnum && !(c == '-' && nLabel > 0)) return false;
    if (++nLabel > 63) return false;
  }
  // A trailing dot leaves nLabel at 0 and is refused.
  return nLabel > 0 && pHost[n - 1] != '-';
}

bool QelIsHostUnderDomain(const char* pHost, const char* pDomain) {
  if (!QelIsPlainHostName(pHost) || !QelIsPlainHostName(pDomain)) return false;
  const size_t nHost = std::strlen(pHost), nDomain = std::strlen(pDomain);
  if (nHost == nDomain) return QelEqualsNoCase(pHost, pDomain);
  // "x.ab" lies under "ab", but "xab" does not, as no dot precedes the match.
  return nHost > nDomain && pHost[nHost - nDomain - 1] == '.' && QelEqualsNoCase(pHost + nHost - nDomain, pDomain);
}
