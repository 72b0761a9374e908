/*
 * Finds the gaps between UTF-8 characters by testing for continuation bytes, a test that cutting,
 * counting and taking a prefix all share; a null text is treated as empty.
 */
#include "game/ui/TextCut.h"

#include <cstring>

namespace {
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

size_t Utf8CutLength(const char* pText, size_t nMaxBytes) {
  if (!pText) return 0;
  const size_t nLength = std::strlen(pText);
  if (nLength <= nMaxBytes) return nLength;
  // With the bytes 61 C3 A9 and a limit of 2, byte 2 is a continuation, so the cut steps back to
  // 1.
  size_t n = nMaxBytes;
  while (n > 0 && IsContinuation(static_cast<unsigned char>(pText[n]))) --n;
  return n;
}

size_t CopyCutText(char* pBuffer, size_t nSize, const char* pText) {
  if (!pBuffer || nSize == 0) return 0;
  const size_t n = Utf8CutLength(pText, nSize - 1);
  if (n) std::memcpy(pBuffer, pText, n);
  pBuffer[n] = 0;
  return n;
}

int CountCharacters(const char* pText) {
  int n = 0;
  for (const char* p = pText; p && *p; ++p) n += !IsContinuation(static_cast<unsigned char>(*p));
  return n;
}

std::string FirstCharacters(const char* pText, int n) {
  if (!pText || n <= 0) return std::string();
  const char* p = pText;
  int nSeen = 0;
  for (; *p; ++p) {
    // Stops at the first byte of the character after the nth.
    if (!IsContinuation(static_cast<unsigned char>(*p)) && nSeen++ == n) break;
  }
  return std::string(pText, size_t(p - pText));
}
