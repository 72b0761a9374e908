// A bounded view of world-file data: every field is read through it, so an offset or size taken
// from the file can never reach outside the bytes that were loaded.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/QelTypes.h"

class CWorldData {
 public:
  CWorldData() = default;
  CWorldData(const BYTE* pData, size_t nSize) : m_pData(pData), m_nSize(pData ? nSize : 0) {}

  const BYTE* Bytes() const { return m_pData; }
  size_t Size() const { return m_nSize; }

  // True when nCount bytes from nOffset lie inside the data (offsets and counts come from the file).
  bool Has(uint64_t nOffset, uint64_t nCount) const { return nOffset <= m_nSize && nCount <= m_nSize - nOffset; }

  // A little-endian 32-bit field; false (and *pValue 0) when it lies outside the data.
  bool U32(uint64_t nOffset, uint32_t* pValue) const {
    *pValue = 0;
    if (!Has(nOffset, 4)) return false;
    const BYTE* p = m_pData + nOffset;
    *pValue = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return true;
  }
  bool I32(uint64_t nOffset, int* pValue) const {
    uint32_t v = 0;
    const bool b = U32(nOffset, &v);
    *pValue = int(v);
    return b;
  }
  bool F32(uint64_t nOffset, float* pValue) const {
    uint32_t v = 0;
    const bool b = U32(nOffset, &v);
    std::memcpy(pValue, &v, sizeof(v));
    return b;
  }

  // A NUL-terminated text of at most nMax characters at nOffset (cut there, or at the end of the
  // data); empty when the offset lies outside.
  std::string Text(uint64_t nOffset, size_t nMax) const {
    if (!Has(nOffset, 0)) return std::string();
    const char* p = reinterpret_cast<const char*>(m_pData + nOffset);
    size_t n = 0;
    const size_t nLimit = m_nSize - size_t(nOffset) < nMax ? m_nSize - size_t(nOffset) : nMax;
    while (n < nLimit && p[n]) ++n;
    return std::string(p, n);
  }

 private:
  const BYTE* m_pData = nullptr;
  size_t m_nSize = 0;
};
