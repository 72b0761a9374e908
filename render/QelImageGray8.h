// 8-bit grey images: one byte per pixel, rows without gaps. Used as masks and supersampled
// working images by the outline effect.
#pragma once

#include <cstdint>
#include <memory>

#include "render/QelImageBase.h"

class CQelImageRGBA32Base;

class CQelImageGray8Base : public CQelImageBase {
  QEL_DECLARE_CLASS_NAME()

 public:
  static constexpr int32_t kDefaultFactor = 8;

  CQelImageGray8Base() : m_nDefaultFactor(kDefaultFactor) {}

  int32_t GetBitsPerPixel() const override { return 8; }
  uint8_t* GetPixels8() const { return static_cast<uint8_t*>(GetPixels()); }
  int32_t GetDefaultFactor() const { return m_nDefaultFactor; }

  // Two-image operations: this image is the destination (rectangles inclusive, null = whole).
  bool CopyImage8(CQelImageGray8Base* pSrc, const RECT* pSrcRect = nullptr,
                  const RECT* pDstRect = nullptr);
  // Where s lies in nSrcLow..nSrcHigh and d in nDstLow..nDstHigh:
  // d = clamp(nOffset + nMul x (s + nAdd + d) / nDiv, nMin, nMax). False for nDiv 0.
  bool Combine8(CQelImageGray8Base* pSrc, int32_t nAdd, int32_t nMul, int32_t nDiv, int32_t nOffset,
                int32_t nSrcLow, int32_t nSrcHigh, int32_t nDstLow, int32_t nDstHigh, int32_t nMin,
                int32_t nMax, const RECT* pSrcRect = nullptr, const RECT* pDstRect = nullptr);
  // Each source pixel fills an fx x fy block; the destination rectangle must be that multiple.
  bool Enlarge8(CQelImageGray8Base* pSrc, int32_t nFx, int32_t nFy, const RECT* pSrcRect = nullptr,
                const RECT* pDstRect = nullptr);
  // Each destination pixel is the gamma table's entry for the average of an fx x fy source block.
  bool Reduce8(CQelImageGray8Base* pSrc, int32_t nFx, int32_t nFy, float fGamma,
               const RECT* pSrcRect = nullptr, const RECT* pDstRect = nullptr);
  // Maximum over the n x n source neighbourhood for the pixels at least n / 2 inside the region;
  // false unless n is above 3. Every pass reads the unchanged source, so repeats change nothing.
  bool Dilate8(CQelImageGray8Base* pSrc, const RECT* pRegion, int32_t nSize, int32_t nRepeat);
  // Adds the brush (saturating) centred on every mask pixel whose value lies in nLow..nHigh;
  // stamps reaching outside this image are skipped. The mask must be this image's size. With
  // pWorkLeft, every brush pixel looked at is taken from it, and the stamping stops (false, the
  // image partly stamped) once it would fall below 0.
  bool Stamp8(CQelImageGray8Base* pMask, CQelImageGray8Base* pBrush, int32_t nLow, int32_t nHigh,
              int64_t* pWorkLeft = nullptr);
  // 8 <- 32: v = (r + g + b) / 3 of the pixel ANDed with the mask, with premultiply v x a / 255.
  bool Gray8FromImage32(CQelImageRGBA32Base* pSrc, uint32_t nMask, bool bPremultiply,
                        const RECT* pSrcRect = nullptr, const RECT* pDstRect = nullptr);
  // 8 <- 32: nMatch where the pixel equals the key (all 32 bits, or bits 0-23 only), else nOther.
  bool KeyToGray8(CQelImageRGBA32Base* pSrc, uint32_t nKey, uint8_t nMatch, uint8_t nOther,
                  bool bAllBits, const RECT* pSrcRect = nullptr, const RECT* pDstRect = nullptr);

  // One-image operations.
  bool Fill8(uint8_t nValue, const RECT* pRect = nullptr);
  // Values within nLow..nHigh become clamp(nOffset + nMul x (v + nAdd) / nDiv, nMin, nMax).
  bool MapRange8(int32_t nAdd, int32_t nMul, int32_t nDiv, int32_t nOffset, int32_t nLow,
                 int32_t nHigh, int32_t nMin, int32_t nMax, const RECT* pRect = nullptr);
  void SetPixel8(int32_t x, int32_t y, uint8_t nValue);
  // Pixels x1..x2 (inclusive) of row y, clipped.
  void FillSpan8(int32_t x1, int32_t x2, int32_t y, uint8_t nValue);
  bool DrawCircle8(uint8_t nValue, int32_t nCx, int32_t nCy, int32_t nRadius, bool bFilled);
  // An anti-aliased disc into pTarget: drawn nFactor times larger and reduced with gamma 2.
  // nFactor below 1 means this image's default factor.
  bool DrawSmoothDisc8(CQelImageGray8Base* pTarget, uint8_t nValue, uint8_t nBackground,
                       float fRadius, int32_t nFactor);

 protected:
  int32_t m_nDefaultFactor;
};

class CQelImageGray8Generic : public CQelImageGray8Base {
  QEL_DECLARE_CLASS_NAME()

 public:
  // A width and height above 0 allocate the buffer, filled with nFill (0 unless given).
  explicit CQelImageGray8Generic(int32_t nWidth = 0, int32_t nHeight = 0, uint8_t nFill = 0);

  int32_t GetWidth() const override { return m_nWidth; }
  int32_t GetHeight() const override { return m_nHeight; }
  void Resize(int32_t nWidth, int32_t nHeight) override;
  void FreeBuffer() override;
  int32_t GetPitch() const override { return m_nPitch; }
  int32_t GetPixelCount() const override { return m_nCount; }
  void* GetPixels() const override { return m_pBuffer.get(); }

 private:
  std::unique_ptr<uint8_t[]> m_pBuffer;
  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  int32_t m_nPitch = 0;
  int32_t m_nCount = 0;
};
