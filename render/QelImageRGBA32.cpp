/*
 * Carries out pixel operations on 32-bit images and provides an image that owns its buffer on the
 * heap. The copy, tint and alpha operations work out their constants once per call, then hand a
 * per-pixel lambda to ForEachPixelPair with this image as the destination. OutlineImage32 chains
 * them: it makes an 8-bit mask of the source's shape, thickens it at a larger scale, reduces it
 * and draws it as a border. SetPixel32 and GetPixel32 go through the pointer that Lock sets, so
 * Lock has to come first, while GetPixels reads the buffer itself.
 */
#include "render/QelImageRGBA32.h"

#include <algorithm>
#include <new>

#include "render/QelImageGray8.h"
#include "engine/core/QelString.h"

QEL_IMPLEMENT_CLASS_NAME(CQelImageRGBA32Base)
QEL_IMPLEMENT_CLASS_NAME(CQelImageRGBA32Generic)

namespace {

uint32_t Byte(uint32_t v, int nShift) { return (v >> nShift) & 0xFF; }

// Swaps bits 0-7 and 16-23: between pixel order (red 16-23) and the key order (red 0-7).
uint32_t SwapRedBlue(uint32_t v) {
  return (v & 0xFF00FF00u) | ((v & 0xFF) << 16) | ((v >> 16) & 0xFF);
}

}  // namespace

// ---- generic 32-bit image ----

CQelImageRGBA32Generic::CQelImageRGBA32Generic(int32_t nWidth, int32_t nHeight) {
  if (nWidth > 0 && nHeight > 0) Resize(nWidth, nHeight);
}

void CQelImageRGBA32Generic::Resize(int32_t nWidth, int32_t nHeight) {
  // An unchanged size keeps the pixels, so Resize is no way to clear an image. With any other size
  // the old content is dropped before the new size is checked, and a refused size or failed
  // allocation leaves an empty 0 x 0 image.
  if (nWidth == m_nWidth && nHeight == m_nHeight) return;
  // The locked pointer would dangle once the buffer is freed; callers have to Lock again after a
  // real resize.
  m_pLocked = nullptr;
  m_pBuffer.reset();
  m_nWidth = m_nHeight = m_nPitch = m_nCount = 0;
  if (!SizeFits(nWidth, nHeight)) return;
  m_pBuffer.reset(new (std::nothrow) uint32_t[size_t(nWidth) * size_t(nHeight)]());
  if (!m_pBuffer) return;
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  m_nPitch = nWidth;
  m_nCount = nWidth * nHeight;
}

bool CQelImageRGBA32Generic::Lock() {
  // Without a buffer this still returns true, but m_pLocked stays null and Inside then rejects
  // each pixel.
  m_pLocked = m_pBuffer.get();
  return true;
}

void CQelImageRGBA32Generic::SetPixel32(int32_t x, int32_t y, uint32_t nValue) {
  // The index is widened to 64 bits before the multiplication, so y times the pitch cannot
  // overflow an int.
  if (Inside(x, y)) m_pLocked[int64_t(y) * m_nPitch + x] = nValue;
}

uint32_t CQelImageRGBA32Generic::GetPixel32(int32_t x, int32_t y) const {
  return Inside(x, y) ? m_pLocked[int64_t(y) * m_nPitch + x] : 0;
}

// ---- two-image operations ----

bool CQelImageRGBA32Base::CopyImage32(CQelImageRGBA32Base* pSrc, const RECT* pSrcRect,
                                      const RECT* pDstRect) {
  if (!pSrc) return false;
  return ForEachPixelPair<uint32_t, uint32_t>(*this, *pSrc, pSrcRect, pDstRect,
                                              [](uint32_t& d, uint32_t s) { d = s; });
}

bool CQelImageRGBA32Base::CopyImage32Keyed(CQelImageRGBA32Base* pSrc, uint32_t nKey,
                                           const RECT* pSrcRect, const RECT* pDstRect) {
  if (!pSrc) return false;
  return ForEachPixelPair<uint32_t, uint32_t>(*this, *pSrc, pSrcRect, pDstRect,
                                              [&](uint32_t& d, uint32_t s) {
                                                // Equal bits cancel in the XOR and the mask drops
                                                // alpha: 0x80FF00FF against key 0x00FF00FF leaves 0,
                                                // so that pixel is skipped.
                                                if (((s ^ nKey) & 0xFFFFFF) != 0) d = s;
                                              });
}

bool CQelImageRGBA32Base::MaxAlpha32(CQelImageRGBA32Base* pSrc, const RECT* pSrcRect,
                                     const RECT* pDstRect) {
  if (!pSrc) return false;
  return ForEachPixelPair<uint32_t, uint32_t>(*this, *pSrc, pSrcRect, pDstRect,
                                              [](uint32_t& d, uint32_t s) {
                                                if ((s >> 24) > (d >> 24))
                                                  d = (d & 0xFFFFFF) | (s & 0xFF000000u);
                                              });
}

bool CQelImageRGBA32Base::CopyRGB32(CQelImageRGBA32Base* pSrc, uint32_t nColour,
                                    const RECT* pSrcRect, const RECT* pDstRect) {
  if (!pSrc) return false;
  // White is not used as a colour here; it selects the blending branch. Only bits 0-23 count, so
  // its alpha may be anything.
  const bool bBlend = (nColour & 0xFFFFFF) == 0xFFFFFF;
  return ForEachPixelPair<uint32_t, uint32_t>(
      *this, *pSrc, pSrcRect, pDstRect, [&](uint32_t& d, uint32_t s) {
        if (!bBlend) {
          d = (d & 0xFF000000u) | (s & 0xFFFFFF);
          return;
        }
        // Weights a and 255 - a sum to 255, so a channel stays within its byte without a clamp.
        // With a = 128, source 200 over destination 100 gives (25600 + 12700) / 255 = 150.
        const uint32_t a = s >> 24;
        uint32_t v = d & 0xFF000000u;
        for (int nShift = 0; nShift <= 16; nShift += 8)
          v |= ((Byte(s, nShift) * a + Byte(d, nShift) * (255 - a)) / 255) << nShift;
        d = v;
      });
}

bool CQelImageRGBA32Base::MakeTransparent32(CQelImageRGBA32Base* pSrc, uint32_t nKey,
                                            int32_t nStrength, const RECT* pSrcRect,
                                            const RECT* pDstRect) {
  // Working in place is fine because the lambda takes s by value before it writes d.
  if (!pSrc) pSrc = this;
  const uint32_t nS = uint32_t(std::clamp(nStrength, 0, 255));
  // A shortcut: with each key byte and the strength at 255 the general branch reduces to the same
  // plain average.
  const bool bWhiteFull = nS == 255 && (nKey & 0xFFFFFF) == 0xFFFFFF;
  // The key's red is its low byte, paired with the pixel's red (bits 16-23).
  const uint32_t k[3] = {Byte(nKey, 0), Byte(nKey, 8), Byte(nKey, 16)};
  return ForEachPixelPair<uint32_t, uint32_t>(
      *this, *pSrc, pSrcRect, pDstRect, [&](uint32_t& d, uint32_t s) {
        const uint32_t c[3] = {Byte(s, 16), Byte(s, 8), Byte(s, 0)};
        uint32_t nAlpha;
        if (bWhiteFull) {
          nAlpha = (c[0] + c[1] + c[2]) / 3;
        } else {
          // A key channel of 0 cannot be divided by, so it counts as a full 255 unless the pixel
          // is wholly black. Key 0x0000FF (red only) at strength 255 and pixel 0x800000 give 128 +
          // 255 + 255 = 638, and 638 / 3 = 212 as alpha; a black pixel gives 0.
          const bool bBlack = (s & 0xFFFFFF) == 0;
          uint32_t nSum = 0;
          for (int i = 0; i < 3; ++i)
            nSum += k[i] > 0 ? std::min(255u, c[i] * 255 / k[i]) : (bBlack ? 0u : 255u);
          nAlpha = std::min(255u, nS * (nSum / 3) / 255);
        }
        d = (nAlpha << 24) | (s & 0xFFFFFF);
      });
}

bool CQelImageRGBA32Base::Gray8ToImage32(CQelImageGray8Base* pSrc, uint32_t nColour,
                                         bool bPremultiplied, bool bKeepAlpha,
                                         const RECT* pSrcRect, const RECT* pDstRect) {
  if (!pSrc) return false;
  const bool bMinus1 = nColour == 0xFFFFFFFFu;
  const bool bWhite = (nColour & 0xFFFFFF) == 0xFFFFFF;
  auto Scale = [&](uint32_t g, int nShift) { return g * Byte(nColour, nShift) / 255; };
  auto ScaledRGB = [&](uint32_t g) {
    return (Scale(g, 16) << 16) | (Scale(g, 8) << 8) | Scale(g, 0);
  };
  return ForEachPixelPair<uint32_t, uint8_t>(
      *this, *pSrc, pSrcRect, pDstRect, [&](uint32_t& d, uint8_t nGrey) {
        const uint32_t g = nGrey;
        const uint32_t grey = (g << 16) | (g << 8) | g;
        if (bPremultiplied) {
          // Alpha and colour are all scaled by the grey: colour 0xFF804020 with g = 128 gives
          // 0x80402010.
          d = bMinus1 ? (g << 24) | grey : (Scale(g, 24) << 24) | ScaledRGB(g);
        } else if (bKeepAlpha) {
          // Grey 0 differs between the two cases: white writes black and keeps alpha, another
          // colour clears the whole pixel, alpha included.
          if (bWhite)
            d = (d & 0xFF000000u) | grey;
          else
            d = g > 0 ? (d & 0xFF000000u) | ScaledRGB(g) : 0;
        } else {
          d = bMinus1 ? 0xFF000000u | grey : (nColour & 0xFF000000u) | ScaledRGB(g);
        }
      });
}

bool CQelImageRGBA32Base::TintImage32ByGray8(CQelImageGray8Base* pSrc, int32_t nLow, int32_t nHigh,
                                             uint32_t nColour, const RECT* pSrcRect,
                                             const RECT* pDstRect) {
  if (!pSrc) return false;
  const bool bMinus1 = nColour == 0xFFFFFFFFu;
  // The colour's red is its low byte: red pairs with pixel bits 16-23, blue with 0-7.
  const uint32_t col[3] = {Byte(nColour, 0), Byte(nColour, 8), Byte(nColour, 16)};
  return ForEachPixelPair<uint32_t, uint8_t>(
      *this, *pSrc, pSrcRect, pDstRect, [&](uint32_t& d, uint8_t nGrey) {
        const int32_t g = nGrey;
        if (g < nLow || g > nHigh) return;
        uint32_t v = d & 0xFF000000u;
        for (int i = 0; i < 3; ++i) {
          const int nShift = 16 - 8 * i;
          // The grey acts twice, once in the target t and once as the blend weight. For g = 128,
          // colour byte 255 and a destination of 0, t is 128 and the result 128 * 128 / 255 = 64.
          const uint32_t t = bMinus1 ? uint32_t(g) : uint32_t(g) * col[i] / 255;
          v |= ((Byte(d, nShift) * (255 - g) + g * t) / 255) << nShift;
        }
        d = v;
      });
}

// ---- outline ----

bool CQelImageRGBA32Base::OutlineImage32(CQelImageRGBA32Base* pSrc, float fRadius, uint32_t nColour,
                                         uint32_t nKey, bool bAlphaMode, int32_t nFactor,
                                         float fGamma, bool bNoComposite, const RECT* pRect,
                                         int64_t* pWorkLeft) {
  // Written as a negated comparison so that a NaN radius is refused too.
  if (!pSrc || !pSrc->HasBuffer() || !(fRadius >= 0.01f) || nFactor < 1) return false;
  const int32_t nW = pSrc->GetWidth(), nH = pSrc->GetHeight();
  const float fR = float(nFactor) * fRadius;
  // The disc is drawn supersampled again and stamped at every shape pixel: a bounded radius keeps
  // the work bounded for any script.
  if (fR > float(kMaxOutlineRadius) || !SizeFits(int64_t(nW) * nFactor, int64_t(nH) * nFactor))
    return false;
  // The passes over the image and its enlarged mask (the 5 x 5 dilation most of it); the stamping,
  // which depends on the shape, counts its own.
  if (pWorkLeft) {
    const int64_t nBig = int64_t(nW) * nFactor * nH * nFactor;
    *pWorkLeft -= nBig * 32 + int64_t(nW) * nH * 8;
    // The charge is made before anything is allocated. A negative balance stays with the caller,
    // so later calls sharing the counter fail as well.
    if (*pWorkLeft < 0) return false;
  }

  // 2. The brush: an anti-aliased disc of radius R / 2.
  const int32_t nDiscSide = int32_t(fR) + 5;
  CQelImageGray8Generic disc(nDiscSide, nDiscSide);
  if (!disc.DrawSmoothDisc8(&disc, 255, 0, fR / 2, 0)) return false;

  // 3. The source as it was, for the final composite.
  CQelImageRGBA32Generic saved(nW, nH);
  // pSrc may be this very image, whose pixels the border step overwrites.
  if (!saved.CopyImage32(pSrc)) return false;

  // 4. The shape mask.
  CQelImageGray8Generic mask(nW, nH);
  if (bAlphaMode) {
    if (!mask.Gray8FromImage32(pSrc, 0xFFFFFFFFu, true) ||
        !mask.MapRange8(0, 2, 1, 0, 0, 255, 0, 255))
      return false;
  } else if (!mask.KeyToGray8(pSrc, nKey, 0, 255, false)) {
    return false;
  }

  // 5-7. Enlarge, find the pixels at or near the shape, stamp the disc there and reduce again.
  CQelImageGray8Generic big(nW * nFactor, nH * nFactor);
  CQelImageGray8Generic near(nW * nFactor, nH * nFactor, 0);
  // A brush pixel looked at while stamping costs about four of the passes' pixels.
  const int64_t kStampWeight = 4;
  int64_t nStampLeft = pWorkLeft ? *pWorkLeft / kStampWeight : 0;
  const bool bStamped = big.Enlarge8(&mask, nFactor, nFactor) && near.Dilate8(&big, nullptr, 5, 1) &&
                        big.Stamp8(&near, &disc, 1, 255, pWorkLeft ? &nStampLeft : nullptr);
  // Converts the stamp units back and returns the remainder lost in the division: from 1003, 250
  // units are lent; if 50 are used, 200 * 4 + 3 = 803 remain.
  if (pWorkLeft) *pWorkLeft = nStampLeft < 0 ? -1 : nStampLeft * kStampWeight + *pWorkLeft % kStampWeight;
  if (!bStamped || !mask.Reduce8(&big, nFactor, nFactor, fGamma)) return false;

  // 8. The border into the destination. The tint reads its colour with red in the low byte.
  const bool bApplied = bAlphaMode ? Gray8ToImage32(&mask, nColour, true, false, pRect, pRect)
                                   : TintImage32ByGray8(&mask, 1, 255, SwapRedBlue(nColour), pRect, pRect);
  if (!bApplied) return false;

  // 9. The shape back over its border.
  if (!bNoComposite) {
    if (bAlphaMode) {
      // White makes CopyRGB32 blend the shape over the border by its own alpha, keeping the
      // border's alpha; MaxAlpha32 then raises alpha where the shape is more opaque.
      CopyRGB32(&saved, 0xFFFFFFFFu, pRect, pRect);
      MaxAlpha32(&saved, pRect, pRect);
    } else {
      // Key-coloured pixels are not copied back, so the border stays visible around the shape.
      CopyImage32Keyed(&saved, nKey, pRect, pRect);
    }
  }
  return true;
}
