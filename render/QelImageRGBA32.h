// 32-bit images: one value per pixel, alpha in bits 24-31, red 16-23, green 8-15, blue 0-7; rows
// without gaps. The outline and transparency-from-colour effects of the image scripts run here.
#pragma once

#include <cstdint>
#include <memory>

#include "render/QelImageBase.h"

class CQelImageGray8Base;

class CQelImageRGBA32Base : public CQelImageBase {
  QEL_DECLARE_CLASS_NAME()

 public:
  // Largest supersampled outline radius (factor x radius) OutlineImage32 accepts.
  static constexpr int32_t kMaxOutlineRadius = 256;

  int32_t GetBitsPerPixel() const override { return 32; }
  uint32_t* GetPixels32() const { return static_cast<uint32_t*>(GetPixels()); }

  // Single pixels through the locked pointer: nothing, or 0, outside the image or unlocked.
  virtual void SetPixel32(int32_t x, int32_t y, uint32_t nValue) = 0;
  virtual uint32_t GetPixel32(int32_t x, int32_t y) const = 0;

  // Two-image operations: this image is the destination (rectangles inclusive, null = whole).
  bool CopyImage32(CQelImageRGBA32Base* pSrc, const RECT* pSrcRect = nullptr,
                   const RECT* pDstRect = nullptr);
  // Copies only source pixels whose colour (bits 0-23) differs from the key's.
  bool CopyImage32Keyed(CQelImageRGBA32Base* pSrc, uint32_t nKey, const RECT* pSrcRect = nullptr,
                        const RECT* pDstRect = nullptr);
  // The destination takes the source alpha where that is larger.
  bool MaxAlpha32(CQelImageRGBA32Base* pSrc, const RECT* pSrcRect = nullptr,
                  const RECT* pDstRect = nullptr);
  // Colour not white: the source colour, destination alpha kept. White: the source colour blended
  // over the destination by the source alpha, destination alpha kept.
  bool CopyRGB32(CQelImageRGBA32Base* pSrc, uint32_t nColour, const RECT* pSrcRect = nullptr,
                 const RECT* pDstRect = nullptr);
  // Alpha derived from how close each pixel's colour is to the key (key red in bits 0-7).
  // A null source is this image itself.
  bool MakeTransparent32(CQelImageRGBA32Base* pSrc, uint32_t nKey, int32_t nStrength,
                         const RECT* pSrcRect = nullptr, const RECT* pDstRect = nullptr);
  bool Gray8ToImage32(CQelImageGray8Base* pSrc, uint32_t nColour, bool bPremultiplied,
                      bool bKeepAlpha, const RECT* pSrcRect = nullptr, const RECT* pDstRect = nullptr);
  // For grey g in nLow..nHigh each channel moves towards the colour by g (colour red in bits 0-7;
  // colour -1 tints towards white); alpha kept.
  bool TintImage32ByGray8(CQelImageGray8Base* pSrc, int32_t nLow, int32_t nHigh, uint32_t nColour,
                          const RECT* pSrcRect = nullptr, const RECT* pDstRect = nullptr);
  // Grows a soft border of nColour (A, R, G, B) around the source's shape and draws it into this
  // image over the rectangle. The shape is every pixel not of the key colour, or with bAlphaMode
  // the source's alpha. Unless bNoComposite the source is put back over its border. With
  // pWorkLeft, the pixels the effect touches are taken from it, and it stops (false, this image
  // unchanged) once they would exceed it.
  bool OutlineImage32(CQelImageRGBA32Base* pSrc, float fRadius, uint32_t nColour, uint32_t nKey,
                      bool bAlphaMode, int32_t nFactor, float fGamma, bool bNoComposite,
                      const RECT* pRect = nullptr, int64_t* pWorkLeft = nullptr);
};

class CQelImageRGBA32Generic : public CQelImageRGBA32Base {
  QEL_DECLARE_CLASS_NAME()

 public:
  // A width and height above 0 allocate the buffer (all pixels 0).
  explicit CQelImageRGBA32Generic(int32_t nWidth = 0, int32_t nHeight = 0);

  int32_t GetWidth() const override { return m_nWidth; }
  int32_t GetHeight() const override { return m_nHeight; }
  void Resize(int32_t nWidth, int32_t nHeight) override;
  int32_t GetPitch() const override { return m_nPitch; }
  int32_t GetPixelCount() const override { return m_nCount; }
  bool Lock() override;
  void Unlock() override { m_pLocked = nullptr; }
  void* GetPixels() const override { return m_pBuffer.get(); }

  void SetPixel32(int32_t x, int32_t y, uint32_t nValue) override;
  uint32_t GetPixel32(int32_t x, int32_t y) const override;

 private:
  bool Inside(int32_t x, int32_t y) const {
    return m_pLocked && x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight;
  }

  uint32_t* m_pLocked = nullptr;
  std::unique_ptr<uint32_t[]> m_pBuffer;
  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  int32_t m_nPitch = 0;
  int32_t m_nCount = 0;
};
