// Plain in-memory images of the engine library: the abstract base, rectangle clipping and the
// shared gamma table. The 32-bit and 8-bit kinds live in QelImageRGBA32.h and QelImageGray8.h.
#pragma once

#include <cstdint>

#include "engine/core/QelObject.h"
#include "platform/QelTypes.h"

class CQelImageBase : public CQelObject {
  QEL_DECLARE_CLASS_NAME()

 public:
  // Largest image any buffer is made for; a larger request allocates nothing.
  static constexpr int32_t kMaxSide = 32768;
  static constexpr int64_t kMaxPixels = int64_t(1) << 24;

  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  virtual void Resize(int32_t nWidth, int32_t nHeight) = 0;
  virtual void FreeBuffer() {}
  virtual int32_t GetPitch() const = 0;
  virtual int32_t GetPixelCount() const = 0;
  virtual int32_t GetBitsPerPixel() const = 0;
  virtual bool Lock() { return false; }
  virtual void Unlock() {}
  virtual void* GetPixels() const = 0;

  bool HasBuffer() const { return GetPixels() != nullptr && GetWidth() > 0 && GetHeight() > 0; }
  // Clips a rectangle (inclusive edges; null = the whole image) into this image. False when the
  // image is empty or the rectangle starts beyond its last column or row.
  bool ClipRect(const RECT* pRect, RECT* pOut) const;

  static bool SizeFits(int64_t nWidth, int64_t nHeight);
};

// Entry i of 1..254 is (i / 255)^(1 / gamma) x 255, gamma clamped into 0.1..5.
void BuildGammaTable(float fGamma, uint8_t* pTable);
// One shared table, rebuilt only when the clamped gamma differs from the last one asked for.
const uint8_t* GetGammaTable(float fGamma);

inline int32_t RectWidth(const RECT& r) { return r.right - r.left + 1; }
inline int32_t RectHeight(const RECT& r) { return r.bottom - r.top + 1; }

// Runs f(destination pixel, source pixel) over two clipped rectangles of equal size. False, with
// nothing done, when an image has no buffer or the clipped sizes differ. Both images are
// unlocked afterwards, as every image operation leaves them.
template <class D, class S, class F>
bool ForEachPixelPair(CQelImageBase& dst, CQelImageBase& src, const RECT* pSrcRect,
                      const RECT* pDstRect, F f) {
  RECT rs, rd;
  bool bOk = dst.HasBuffer() && src.HasBuffer() && src.ClipRect(pSrcRect, &rs) &&
             dst.ClipRect(pDstRect, &rd) && RectWidth(rs) == RectWidth(rd) &&
             RectHeight(rs) == RectHeight(rd);
  if (bOk) {
    D* pDst = static_cast<D*>(dst.GetPixels());
    const S* pSrc = static_cast<const S*>(src.GetPixels());
    const int32_t nW = RectWidth(rd);
    for (int32_t y = 0; y < RectHeight(rd); ++y) {
      D* d = pDst + int64_t(rd.top + y) * dst.GetPitch() + rd.left;
      const S* s = pSrc + int64_t(rs.top + y) * src.GetPitch() + rs.left;
      for (int32_t x = 0; x < nW; ++x) f(d[x], s[x]);
    }
  }
  dst.Unlock();
  src.Unlock();
  return bOk;
}
