// UTF-8, UTF-16 and UTF-32 conversions: the reference conversion routines and whole-text
// helpers over plain buffers. Strict decoding refuses surrogate values; lenient decoding turns
// them into U+FFFD.
#pragma once

#include <cstdint>

enum EQelUtfResult {
  QEL_UTF_OK = 0,                 // conversion complete
  QEL_UTF_SOURCE_EXHAUSTED = 1,   // a sequence runs past the end of the input
  QEL_UTF_TARGET_EXHAUSTED = 2,   // no room for the next character
  QEL_UTF_SOURCE_ILLEGAL = 3,     // ill-formed input
};

// Both start positions are advanced. On target exhausted the source position is left at the
// start of the unconverted character.
int DecodeUtf8ToUtf32(const uint8_t** ppSrc, const uint8_t* pSrcEnd, uint32_t** ppDst,
                      uint32_t* pDstEnd, bool bStrict);
int DecodeUtf8ToUtf16(const uint8_t** ppSrc, const uint8_t* pSrcEnd, uint16_t** ppDst,
                      uint16_t* pDstEnd, bool bStrict);
int EncodeUtf32ToUtf8(const uint32_t** ppSrc, const uint32_t* pSrcEnd, uint8_t** ppDst,
                      uint8_t* pDstEnd, bool bStrict);
// True when the nLength bytes form one well-formed UTF-8 sequence (at most 4 bytes).
bool IsValidUtf8Sequence(int nLength, const uint8_t* pBytes);

// Whole-text helpers: zero-fill the output, convert all of the zero-terminated input into at
// most nSize - 1 units (so the output stays terminated), true only when complete and error-free.
bool Utf8ToUtf16(const char* pszText, uint16_t* pBuffer, int nSize, bool bStrict);
bool Utf8ToUtf32(const char* pszText, uint32_t* pBuffer, int nSize, bool bStrict);
bool Utf32ToUtf8(const uint32_t* pText, char* pBuffer, int nSize, bool bStrict);

// Code points before the terminating 0 (0 for null).
int32_t Utf32Length(const uint32_t* pText);
