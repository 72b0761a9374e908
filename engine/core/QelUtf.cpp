/*
 * Converts text between UTF-8 and the wider Unicode forms. The range routines take moving source
 * and target positions, work one character at a time and write both positions back even when they
 * stop early, so a caller can see how far they got. Decoding first checks that a sequence is
 * complete, then that it is well formed, and only then reads it. The whole-text helpers wrap these
 * routines, measure the input by its terminator and keep the last unit of the buffer for a zero.
 */
#include "engine/core/QelUtf.h"

#include <cstring>

namespace {

constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kMaxLegal = 0x10FFFF;
constexpr uint32_t kMaxBmp = 0xFFFF;
constexpr uint32_t kSurHighStart = 0xD800;
constexpr uint32_t kSurLowStart = 0xDC00;
constexpr uint32_t kSurLowEnd = 0xDFFF;

// Extra bytes after a lead byte: below 0xC0 none, 0xC0-0xDF 1, 0xE0-0xEF 2, 0xF0-0xF7 3,
// 0xF8-0xFB 4, 0xFC-0xFF 5.
int TrailingBytes(uint8_t b) {
  if (b < 0xC0) return 0;
  if (b < 0xE0) return 1;
  if (b < 0xF0) return 2;
  if (b < 0xF8) return 3;
  if (b < 0xFC) return 4;
  return 5;
}

// What the marker bits of a sequence add up to once shifted into place, indexed by the number of
// extra bytes. For two bytes this is (0xC0 << 6) + 0x80 = 0x3080.
constexpr uint32_t kOffsets[6] = {0x00000000UL, 0x00003080UL, 0x000E2080UL,
                                  0x03C82080UL, 0xFA082080UL, 0x82082080UL};
// Indexed by the total number of bytes, not the extra ones; entry 1 is zero so that ASCII passes
// unchanged.
constexpr uint8_t kFirstByteMark[7] = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

// Reads one well-formed sequence (already checked) of nExtra + 1 bytes.
uint32_t ReadSequence(const uint8_t*& pSrc, int nExtra) {
  // Sums the raw bytes and takes the markers off at the end. For C3 A9: 0xC3 << 6 is 0x30C0, plus
  // 0xA9 is 0x3169, minus 0x3080 is 0xE9. The caller's pointer moves past the sequence.
  uint32_t ch = 0;
  for (int i = 0; i < nExtra; ++i) {
    ch += *pSrc++;
    ch <<= 6;
  }
  ch += *pSrc++;
  return ch - kOffsets[nExtra];
}

}  // namespace

bool IsValidUtf8Sequence(int nLength, const uint8_t* pBytes) {
  if (!pBytes || nLength < 1 || nLength > 4) return false;
  // Starts one past the end and walks backwards, so that the falling cases leave the second byte
  // in a for the lead-byte test.
  const uint8_t* p = pBytes + nLength;
  uint8_t a;
  switch (nLength) {
    case 4:
      if ((a = *--p) < 0x80 || a > 0xBF) return false;
      [[fallthrough]];
    case 3:
      if ((a = *--p) < 0x80 || a > 0xBF) return false;
      [[fallthrough]];
    case 2:
      // Every continuation byte must be 0x80-0xBF (also after 0xED and 0xF4).
      if ((a = *--p) < 0x80 || a > 0xBF) return false;
      // Some lead bytes narrow the second byte: after E0 and F0 a lower one would be an overlong
      // form, after ED a higher one a surrogate, and after F4 a higher one a value above 0x10FFFF.
      switch (*pBytes) {
        case 0xE0: if (a < 0xA0) return false; break;
        case 0xED: if (a > 0x9F) return false; break;
        case 0xF0: if (a < 0x90) return false; break;
        case 0xF4: if (a > 0x8F) return false; break;
        default: if (a < 0x80) return false;
      }
      [[fallthrough]];
    case 1:
      // Refuses a continuation byte in the lead position, and C0 and C1, which could only start
      // overlong forms.
      if (*pBytes >= 0x80 && *pBytes < 0xC2) return false;
  }
  return *pBytes <= 0xF4;
}

namespace {

// The decoding loop of both targets; UTF-16 writes values above 0xFFFF as surrogate pairs.
template <typename TUnit>
int DecodeUtf8(const uint8_t** ppSrc, const uint8_t* pSrcEnd, TUnit** ppDst, TUnit* pDstEnd,
               bool bStrict) {
  constexpr bool kUtf16 = sizeof(TUnit) == 2;
  int nResult = QEL_UTF_OK;
  const uint8_t* pSrc = *ppSrc;
  TUnit* pDst = *ppDst;
  while (pSrc < pSrcEnd) {
    int nExtra = TrailingBytes(*pSrc);
    // The sequence needs nExtra + 1 bytes. This must come before the validity check, which reads
    // all of them: E2 82 at the end of the input has nExtra 2 and 2 bytes left, so it stops with
    // the source at E2.
    if (nExtra >= pSrcEnd - pSrc) {
      nResult = QEL_UTF_SOURCE_EXHAUSTED;
      break;
    }
    // Leads of five- and six-byte forms fail here too, as the check accepts at most 4 bytes.
    if (!IsValidUtf8Sequence(nExtra + 1, pSrc)) {
      nResult = QEL_UTF_SOURCE_ILLEGAL;
      break;
    }
    if (pDst >= pDstEnd) {
      nResult = QEL_UTF_TARGET_EXHAUSTED;
      break;
    }
    const uint8_t* pStart = pSrc;
    uint32_t ch = ReadSequence(pSrc, nExtra);
    if (ch >= kSurHighStart && ch <= kSurLowEnd) {
      if (bStrict) {
        pSrc = pStart;
        nResult = QEL_UTF_SOURCE_ILLEGAL;
        break;
      }
      ch = kReplacement;
    } else if (ch > kMaxLegal) {
      nResult = QEL_UTF_SOURCE_ILLEGAL;
      ch = kReplacement;
    }
    if (kUtf16 && ch > kMaxBmp) {
      // A surrogate pair needs two units.
      if (pDst + 1 >= pDstEnd) {
        // The sequence was already consumed, so the source goes back to let a later call convert
        // it again.
        pSrc = pStart;
        nResult = QEL_UTF_TARGET_EXHAUSTED;
        break;
      }
      // U+1F600 leaves 0xF600: the upper bits 0x3D give D83D and the lower ten, 0x200, give DE00.
      ch -= 0x10000;
      *pDst++ = static_cast<TUnit>((ch >> 10) + kSurHighStart);
      *pDst++ = static_cast<TUnit>((ch & 0x3FF) + kSurLowStart);
    } else {
      *pDst++ = static_cast<TUnit>(ch);
    }
  }
  *ppSrc = pSrc;
  *ppDst = pDst;
  return nResult;
}

}  // namespace

int DecodeUtf8ToUtf32(const uint8_t** ppSrc, const uint8_t* pSrcEnd, uint32_t** ppDst,
                      uint32_t* pDstEnd, bool bStrict) {
  return DecodeUtf8(ppSrc, pSrcEnd, ppDst, pDstEnd, bStrict);
}

int DecodeUtf8ToUtf16(const uint8_t** ppSrc, const uint8_t* pSrcEnd, uint16_t** ppDst,
                      uint16_t* pDstEnd, bool bStrict) {
  return DecodeUtf8(ppSrc, pSrcEnd, ppDst, pDstEnd, bStrict);
}

int EncodeUtf32ToUtf8(const uint32_t** ppSrc, const uint32_t* pSrcEnd, uint8_t** ppDst,
                      uint8_t* pDstEnd, bool bStrict) {
  int nResult = QEL_UTF_OK;
  const uint32_t* pSrc = *ppSrc;
  uint8_t* pDst = *ppDst;
  while (pSrc < pSrcEnd) {
    uint32_t ch = *pSrc++;
    // Without bStrict a surrogate value is written as an ordinary three-byte sequence.
    if (bStrict && ch >= kSurHighStart && ch <= kSurLowEnd) {
      --pSrc;
      nResult = QEL_UTF_SOURCE_ILLEGAL;
      break;
    }
    int nBytes;
    if (ch < 0x80) {
      nBytes = 1;
    } else if (ch < 0x800) {
      nBytes = 2;
    } else if (ch < 0x10000) {
      nBytes = 3;
    } else if (ch <= kMaxLegal) {
      nBytes = 4;
    } else {
      nBytes = 3;
      ch = kReplacement;
      // The loop goes on after writing U+FFFD, so the rest is still converted while the result
      // stays an error.
      nResult = QEL_UTF_SOURCE_ILLEGAL;
    }
    // Room is checked for the whole character, so a partial sequence is never written.
    if (pDstEnd - pDst < nBytes) {
      --pSrc;
      nResult = QEL_UTF_TARGET_EXHAUSTED;
      break;
    }
    // Jumps to the end of the character and fills it backwards, six bits at a time: U+20AC gives
    // AC, then 82, then the lead E2. The pointer ends at the first byte and is moved forward again
    // afterwards.
    pDst += nBytes;
    switch (nBytes) {
      case 4: *--pDst = static_cast<uint8_t>((ch | 0x80) & 0xBF); ch >>= 6; [[fallthrough]];
      case 3: *--pDst = static_cast<uint8_t>((ch | 0x80) & 0xBF); ch >>= 6; [[fallthrough]];
      case 2: *--pDst = static_cast<uint8_t>((ch | 0x80) & 0xBF); ch >>= 6; [[fallthrough]];
      case 1: *--pDst = static_cast<uint8_t>(ch | kFirstByteMark[nBytes]);
    }
    pDst += nBytes;
  }
  *ppSrc = pSrc;
  *ppDst = pDst;
  return nResult;
}

bool Utf8ToUtf16(const char* pszText, uint16_t* pBuffer, int nSize, bool bStrict) {
  if (!pBuffer || nSize <= 0) return false;
  // Zeroed before the text is tested, so a null text leaves an empty, terminated buffer.
  std::memset(pBuffer, 0, sizeof(uint16_t) * static_cast<size_t>(nSize));
  if (!pszText) return false;
  const uint8_t* pSrc = reinterpret_cast<const uint8_t*>(pszText);
  uint16_t* pDst = pBuffer;
  // Passing nSize - 1 protects the final zero. On failure the characters converted so far remain
  // in the buffer.
  return DecodeUtf8ToUtf16(&pSrc, pSrc + std::strlen(pszText), &pDst, pBuffer + nSize - 1,
                           bStrict) == QEL_UTF_OK;
}

bool Utf8ToUtf32(const char* pszText, uint32_t* pBuffer, int nSize, bool bStrict) {
  if (!pBuffer || nSize <= 0) return false;
  std::memset(pBuffer, 0, sizeof(uint32_t) * static_cast<size_t>(nSize));
  if (!pszText) return false;
  const uint8_t* pSrc = reinterpret_cast<const uint8_t*>(pszText);
  uint32_t* pDst = pBuffer;
  return DecodeUtf8ToUtf32(&pSrc, pSrc + std::strlen(pszText), &pDst, pBuffer + nSize - 1,
                           bStrict) == QEL_UTF_OK;
}

// nSize counts bytes here, not characters, and one code point can take up to four.
bool Utf32ToUtf8(const uint32_t* pText, char* pBuffer, int nSize, bool bStrict) {
  if (!pBuffer || nSize <= 0) return false;
  std::memset(pBuffer, 0, static_cast<size_t>(nSize));
  if (!pText) return false;
  const uint32_t* pSrc = pText;
  uint8_t* pDst = reinterpret_cast<uint8_t*>(pBuffer);
  return EncodeUtf32ToUtf8(&pSrc, pText + Utf32Length(pText), &pDst, pDst + nSize - 1,
                           bStrict) == QEL_UTF_OK;
}

int32_t Utf32Length(const uint32_t* pText) {
  if (!pText) return 0;
  int32_t n = 0;
  while (pText[n]) ++n;
  return n;
}
