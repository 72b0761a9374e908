/*
 * Turns numbers, raw bytes and fixed-width text into a flat buffer and back. Each access first
 * claims its bytes through Reserve or Take, which move the position or set the sticky failure
 * flag.
 */
#include "game/sim/SaveCursor.h"

#include <cstring>

uint8_t* CSaveWriter::Reserve(size_t n) {
  // The test subtracts instead of adding n to the position, so a huge n cannot wrap round and
  // pass.
  if (m_bFailed || n > m_nSize - m_nPos) {
    m_bFailed = true;
    return nullptr;
  }
  uint8_t* p = m_pBuffer + m_nPos;
  m_nPos += n;
  return p;
}

bool CSaveWriter::PutInt(int32_t n) {
  uint8_t* p = Reserve(4);
  if (!p) return false;
  const uint32_t u = uint32_t(n);
  // 0x01020304 is stored as 04 03 02 01, whatever the machine's own byte order.
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(u >> (8 * i));
  return true;
}

bool CSaveWriter::PutInt64(int64_t n) {
  // Low word first, as two ints.
  return PutInt(int32_t(uint32_t(uint64_t(n)))) && PutInt(int32_t(uint32_t(uint64_t(n) >> 32)));
}

bool CSaveWriter::PutFloat(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return PutInt(int32_t(u));
}

bool CSaveWriter::PutBytes(const void* pData, size_t n) {
  uint8_t* p = Reserve(n);
  if (!p) return false;
  if (n) std::memcpy(p, pData, n);
  return true;
}

bool CSaveWriter::PutText(const char* pText, size_t nWidth) {
  uint8_t* p = Reserve(nWidth);
  if (!p) return false;
  std::memset(p, 0, nWidth);
  if (pText && nWidth > 1) {
    // The search stops at nWidth - 1, so an unterminated text is not read beyond its field.
    const void* pEnd = std::memchr(pText, 0, nWidth - 1);
    const size_t n = pEnd ? size_t(static_cast<const char*>(pEnd) - pText) : nWidth - 1;
    std::memcpy(p, pText, n);
  }
  return true;
}

const uint8_t* CSaveReader::Take(size_t n) {
  if (m_bFailed || n > m_nSize - m_nPos) {
    m_bFailed = true;
    return nullptr;
  }
  const uint8_t* p = m_pBuffer + m_nPos;
  m_nPos += n;
  return p;
}

int32_t CSaveReader::GetInt() {
  const uint8_t* p = Take(4);
  if (!p) return 0;
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= uint32_t(p[i]) << (8 * i);
  return int32_t(u);
}

int32_t CSaveReader::GetCounter() {
  const int32_t n = GetInt();
  return n < 0 ? 0 : n > kMaxCounter ? kMaxCounter : n;
}

int64_t CSaveReader::GetInt64() {
  // Going through uint32_t keeps a negative low word from spreading its sign over the high half.
  const uint64_t lo = uint32_t(GetInt());
  const uint64_t hi = uint32_t(GetInt());
  return m_bFailed ? 0 : int64_t(lo | (hi << 32));
}

float CSaveReader::GetFloat() {
  const uint32_t u = uint32_t(GetInt());
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

bool CSaveReader::GetBytes(void* pData, size_t n) {
  const uint8_t* p = Take(n);
  if (!p) return false;
  if (n) std::memcpy(pData, p, n);
  return true;
}

bool CSaveReader::GetText(char* pText, size_t nSize, size_t nWidth) {
  const uint8_t* p = Take(nWidth);
  if (!pText || nSize == 0) return p != nullptr;
  pText[0] = 0;
  if (!p) return false;
  // The cursor has already moved by the whole nWidth, so a smaller buffer shortens the text but
  // not the step.
  const size_t n = nWidth < nSize - 1 ? nWidth : nSize - 1;
  std::memcpy(pText, p, n);
  pText[n] = 0;
  return true;
}
