// The image kit: a picture of 24-bit colour with an optional 8-bit alpha plane, decoded from
// memory (PNG, JPEG, JPEG-2000, Targa, PCX). Rows are addressed as the kit has always done it:
// row 0 is the bottom row of the picture, row height - 1 the top one.
#pragma once

#include <cstddef>
#include <vector>

#include "QelTypes.h"

// One colour as the kit hands it out.
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

// Format ids of the kit, as callers pass them.
enum : DWORD {
  CXIMAGE_FORMAT_UNKNOWN = 0,
  CXIMAGE_FORMAT_JPG = 3,
  CXIMAGE_FORMAT_PNG = 4,
  CXIMAGE_FORMAT_TGA = 7,
  CXIMAGE_FORMAT_PCX = 8,
  CXIMAGE_FORMAT_JP2 = 11,
};

class CQelKitImage {
 public:
  // Largest picture any decoder accepts; a header asking for more is refused before allocation.
  static constexpr DWORD kMaxSide = 16384;
  static constexpr size_t kMaxPixels = size_t(4096) * 4096;

  CQelKitImage() = default;
  // Decodes the block; IsValid tells whether it worked, GetLastError why not.
  CQelKitImage(const BYTE* pData, size_t nSize, DWORD nFormat);

  CQelKitImage(const CQelKitImage&) = default;
  CQelKitImage& operator=(const CQelKitImage&) = default;

  bool Decode(const BYTE* pData, size_t nSize, DWORD nFormat);
  // A black picture without alpha; false (and nothing made) for sizes that do not fit.
  bool Create(DWORD nWidth, DWORD nHeight, DWORD nBpp = 24);
  void Destroy();

  bool IsValid() const { return m_nWidth > 0; }
  DWORD GetWidth() const { return m_nWidth; }
  DWORD GetHeight() const { return m_nHeight; }
  WORD GetBpp() const { return IsValid() ? 24 : 0; }
  // Colour is always held at 24 bits; asking for 24 or less succeeds on a valid image.
  bool IncreaseBpp(DWORD nBpp) { return IsValid() && nBpp <= 24; }
  const char* GetLastError() const { return m_sError; }

  bool AlphaIsValid() const { return !m_Alpha.empty(); }
  // An alpha plane, fully opaque.
  bool AlphaCreate();
  void AlphaDelete() { m_Alpha.clear(); }

  // Pixel access in kit rows (y = 0 is the bottom). Reads outside give 0; writes outside are ignored.
  RGBQUAD GetPixelColor(LONG x, LONG y) const;
  void SetPixelColor(LONG x, LONG y, RGBQUAD c);
  BYTE AlphaGet(LONG x, LONG y) const;
  void AlphaSet(LONG x, LONG y, BYTE a);

  // Whole kit rows: 3 bytes per pixel in blue, green, red order; alpha one byte per pixel.
  const BYTE* GetRow(DWORD y) const { return &m_Bits[size_t(y) * m_nWidth * 3]; }
  BYTE* GetRow(DWORD y) { return &m_Bits[size_t(y) * m_nWidth * 3]; }
  const BYTE* AlphaGetRow(DWORD y) const { return &m_Alpha[size_t(y) * m_nWidth]; }
  BYTE* AlphaGetRow(DWORD y) { return &m_Alpha[size_t(y) * m_nWidth]; }

  // Used by the decoders: a picture of the given size, alpha plane when asked; false when too big.
  bool Allocate(DWORD nWidth, DWORD nHeight, bool bAlpha);
  void SetError(const char* sError) { m_sError = sError; }

  static bool SizeFits(unsigned long long nWidth, unsigned long long nHeight);

 private:
  bool Inside(LONG x, LONG y) const {
    return x >= 0 && y >= 0 && DWORD(x) < m_nWidth && DWORD(y) < m_nHeight;
  }

  DWORD m_nWidth = 0;
  DWORD m_nHeight = 0;
  std::vector<BYTE> m_Bits;   // kit rows, bottom first, BGR
  std::vector<BYTE> m_Alpha;  // empty when the picture has no alpha
  const char* m_sError = "";
};
