// The image kit: a picture of 24-bit colour with an optional 8-bit alpha plane, decoded from
// memory (PNG, JPEG, JPEG-2000, Targa, PCX). Rows are addressed as the kit has always done it:
// row 0 is the bottom row of the picture, row height - 1 the top one.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/QelTypes.h"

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

// Interpolation methods of resampling and free rotation.
enum QelKitInterpolation : int {
  IM_NEAREST_NEIGHBOUR = 1,
  IM_BILINEAR = 2,
  IM_BSPLINE = 3,
  IM_BICUBIC = 4,
  IM_BICUBIC2 = 5,
  IM_LANCZOS = 6,
  IM_BOX = 7,
  IM_HERMITE = 8,
  IM_HAMMING = 9,
  IM_SINC = 10,
  IM_BLACKMAN = 11,
  IM_BESSEL = 12,
  IM_GAUSSIAN = 13,
  IM_QUADRATIC = 14,
  IM_MITCHELL = 15,
  IM_CATROM = 16,
};

// What a sample outside the picture gives: a colour (COLOR, BACKGROUND), the colour with alpha 0
// (TRANSPARENT), or the picture wrapped, edge-repeated or mirrored.
enum QelKitOverflow : int {
  OM_COLOR = 1,
  OM_BACKGROUND = 2,
  OM_TRANSPARENT = 3,
  OM_WRAP = 4,
  OM_REPEAT = 5,
  OM_MIRROR = 6,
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
  CQelKitImage(CQelKitImage&&) = default;
  CQelKitImage& operator=(CQelKitImage&&) = default;

  bool Decode(const BYTE* pData, size_t nSize, DWORD nFormat);
  // A black picture without alpha; false (and nothing made) for sizes that do not fit. Depths
  // above 8 bits are held as 24-bit colour; the image type is accepted and not needed.
  bool Create(DWORD nWidth, DWORD nHeight, DWORD nBpp = 24, DWORD nImageType = 0);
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

  // Transforms of the whole picture, alpha included (QelKitImageTransform.cpp).
  bool Flip();    // top row to bottom
  bool Mirror();  // left column to right
  bool RotateLeft();
  bool RotateRight();
  bool Rotate180();
  // A new size; interpolation 1..16 (nearest, bilinear, or bicubic for the cubic and windowed
  // kinds), overflow 1..6 for samples at the edges. With averaging on, shrinking averages the
  // covered source pixels.
  bool Resample2(LONG nNewWidth, LONG nNewHeight, int nInterpolation = IM_BICUBIC2,
                 int nOverflow = OM_REPEAT, bool bDisableAveraging = false);
  // Clockwise by fAngle degrees about the centre; uncovered pixels take the overflow result with
  // pFill as the colour (black when null). bKeepOriginalSize keeps the size, otherwise the
  // picture grows to hold the whole rotated one.
  bool Rotate2(float fAngle, int nInterpolation, int nOverflow, const RGBQUAD* pFill,
               bool bOptimizeRightAngles, bool bKeepOriginalSize);
  // 3 x 3 convolution of the colour (kernel rows top first), divided by nFactor, plus nOffset.
  bool Filter(const LONG* pKernel, LONG nSize, LONG nFactor, LONG nOffset);
  // Brightness -255..255 and contrast -100..100 of the colour.
  bool Light(LONG nBrightness, LONG nContrast = 0);
  bool Gamma(float fGamma);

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
