/*
 * Does the arithmetic on 8-bit masks: copying, range mapping, scaling, dilating, stamping a brush,
 * taking grey from 32-bit pixels and drawing discs. The operations reach pixels through the
 * virtual size, pitch and buffer accessors, so they work on whatever storage a derived class
 * supplies; the generic class owns a heap array. Smooth discs show the pieces combined: a larger
 * temporary image is filled, a circle is drawn on it from horizontal spans, and the
 * gamma-corrected reduction writes the target.
 */
#include "render/QelImageGray8.h"

#include <algorithm>
#include <new>
#include <vector>

#include "render/QelImageRGBA32.h"
#include "engine/core/QelString.h"

QEL_IMPLEMENT_CLASS_NAME(CQelImageGray8Base)
QEL_IMPLEMENT_CLASS_NAME(CQelImageGray8Generic)

namespace {

// The second clamp keeps the cast from wrapping when the caller's limits exceed a byte: 300 with
// limits 0..400 stays 300, then becomes 255. nMin must not be above nMax, as std::clamp requires.
uint8_t Clamp8(int64_t v, int32_t nMin, int32_t nMax) {
  return uint8_t(std::clamp<int64_t>(std::clamp<int64_t>(v, nMin, nMax), 0, 255));
}

bool InRange(int32_t v, int32_t nLow, int32_t nHigh) { return v >= nLow && v <= nHigh; }

}  // namespace

// ---- generic grey image ----

CQelImageGray8Generic::CQelImageGray8Generic(int32_t nWidth, int32_t nHeight, uint8_t nFill) {
  Resize(nWidth, nHeight);
  if (m_pBuffer) std::fill_n(m_pBuffer.get(), m_nCount, nFill);
}

// A size below 1 leaves the present image alone, and an unchanged size keeps its pixels. Any other
// request drops the old pixels, even if the new size is then refused.
void CQelImageGray8Generic::Resize(int32_t nWidth, int32_t nHeight) {
  if (nWidth < 1 || nHeight < 1) return;
  if (nWidth == m_nWidth && nHeight == m_nHeight && m_pBuffer) return;
  // Zeroing the fields before allocating means a refused size or failed allocation leaves an empty
  // image, never a size without a buffer.
  FreeBuffer();
  if (!SizeFits(nWidth, nHeight)) return;
  m_pBuffer.reset(new (std::nothrow) uint8_t[size_t(nWidth) * size_t(nHeight)]());
  if (!m_pBuffer) return;
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  m_nPitch = nWidth;
  m_nCount = nWidth * nHeight;
}

void CQelImageGray8Generic::FreeBuffer() {
  m_pBuffer.reset();
  m_nWidth = m_nHeight = m_nPitch = m_nCount = 0;
}

// ---- two-image operations ----

bool CQelImageGray8Base::CopyImage8(CQelImageGray8Base* pSrc, const RECT* pSrcRect,
                                    const RECT* pDstRect) {
  if (!pSrc) return false;
  // Sizes are compared after clipping, and the partner rectangle is not trimmed to match: ten
  // source columns aimed at the last five columns of this image are refused.
  return ForEachPixelPair<uint8_t, uint8_t>(*this, *pSrc, pSrcRect, pDstRect,
                                            [](uint8_t& d, uint8_t s) { d = s; });
}

bool CQelImageGray8Base::Combine8(CQelImageGray8Base* pSrc, int32_t nAdd, int32_t nMul, int32_t nDiv,
                                  int32_t nOffset, int32_t nSrcLow, int32_t nSrcHigh, int32_t nDstLow,
                                  int32_t nDstHigh, int32_t nMin, int32_t nMax, const RECT* pSrcRect,
                                  const RECT* pDstRect) {
  if (!pSrc || nDiv == 0) return false;
  // The product is formed in 64 bits before the division, which truncates toward zero. With s 100,
  // d 50, nAdd 10, nMul 1, nDiv 2 and nOffset 5, the result is 160 / 2 + 5 = 85.
  return ForEachPixelPair<uint8_t, uint8_t>(
      *this, *pSrc, pSrcRect, pDstRect, [&](uint8_t& d, uint8_t s) {
        if (InRange(s, nSrcLow, nSrcHigh) && InRange(d, nDstLow, nDstHigh))
          d = Clamp8(nOffset + int64_t(nMul) * (int64_t(s) + nAdd + d) / nDiv, nMin, nMax);
      });
}

bool CQelImageGray8Base::Enlarge8(CQelImageGray8Base* pSrc, int32_t nFx, int32_t nFy,
                                  const RECT* pSrcRect, const RECT* pDstRect) {
  RECT rs, rd;
  bool bOk = pSrc && nFx >= 1 && nFy >= 1 && HasBuffer() && pSrc->HasBuffer() &&
             pSrc->ClipRect(pSrcRect, &rs) && ClipRect(pDstRect, &rd) &&
             int64_t(RectWidth(rs)) * nFx == RectWidth(rd) &&
             int64_t(RectHeight(rs)) * nFy == RectHeight(rd);
  if (bOk) {
    const uint8_t* pS = pSrc->GetPixels8();
    uint8_t* pD = GetPixels8();
    for (int32_t y = 0; y < RectHeight(rd); ++y) {
      // Integer division repeats each source row nFy times, and x / nFx does the same for columns:
      // with nFx 3, destination columns 0..2 read source column 0 and 3..5 read column 1.
      const uint8_t* s = pS + int64_t(rs.top + y / nFy) * pSrc->GetPitch() + rs.left;
      uint8_t* d = pD + int64_t(rd.top + y) * GetPitch() + rd.left;
      for (int32_t x = 0; x < RectWidth(rd); ++x) d[x] = s[x / nFx];
    }
  }
  Unlock();
  if (pSrc) pSrc->Unlock();
  return bOk;
}

// Averages first and applies gamma afterwards. A 2 x 2 block of 0, 0, 255, 255 sums to 510,
// averages to 127 after truncation, and becomes 179 with gamma 2.
bool CQelImageGray8Base::Reduce8(CQelImageGray8Base* pSrc, int32_t nFx, int32_t nFy, float fGamma,
                                 const RECT* pSrcRect, const RECT* pDstRect) {
  RECT rs, rd;
  bool bOk = pSrc && nFx >= 1 && nFy >= 1 && HasBuffer() && pSrc->HasBuffer() &&
             pSrc->ClipRect(pSrcRect, &rs) && ClipRect(pDstRect, &rd) &&
             int64_t(RectWidth(rd)) * nFx == RectWidth(rs) &&
             int64_t(RectHeight(rd)) * nFy == RectHeight(rs);
  if (bOk) {
    const uint8_t* pGamma = GetGammaTable(fGamma);
    const uint8_t* pS = pSrc->GetPixels8();
    uint8_t* pD = GetPixels8();
    const int32_t nW = RectWidth(rd);
    const uint32_t nArea = uint32_t(nFx) * uint32_t(nFy);
    // One running sum per destination column, so the source is read row by row. A block within
    // kMaxPixels sums to at most 2^24 x 255, which still fits 32 bits.
    std::vector<uint32_t> sums(static_cast<size_t>(nW));
    for (int32_t y = 0; y < RectHeight(rd); ++y) {
      std::fill(sums.begin(), sums.end(), 0u);
      for (int32_t j = 0; j < nFy; ++j) {
        const uint8_t* s = pS + int64_t(rs.top + y * nFy + j) * pSrc->GetPitch() + rs.left;
        for (int32_t x = 0; x < nW; ++x)
          for (int32_t i = 0; i < nFx; ++i) sums[size_t(x)] += s[x * nFx + i];
      }
      uint8_t* d = pD + int64_t(rd.top + y) * GetPitch() + rd.left;
      for (int32_t x = 0; x < nW; ++x) d[x] = pGamma[sums[size_t(x)] / nArea];
    }
  }
  Unlock();
  if (pSrc) pSrc->Unlock();
  return bOk;
}

// The source should be a different image, since written maxima would otherwise feed the windows
// that follow. Pixels too near the region's edge are not written and keep their earlier values.
bool CQelImageGray8Base::Dilate8(CQelImageGray8Base* pSrc, const RECT* pRegion, int32_t nSize,
                                 int32_t nRepeat) {
  if (!pSrc || nSize <= 3 || !pSrc->HasBuffer()) return false;
  // Only a destination without a buffer is sized to the source; one that has a different size is
  // refused below.
  if (!HasBuffer()) Resize(pSrc->GetWidth(), pSrc->GetHeight());
  RECT r;
  if (GetWidth() != pSrc->GetWidth() || GetHeight() != pSrc->GetHeight() || !HasBuffer() ||
      !pSrc->ClipRect(pRegion, &r))
    return false;
  // h = n / 2 on each side; for an even n the window is n wide, one short of 2h + 1 on the right.
  const int32_t h = nSize / 2;
  const uint8_t* pS = pSrc->GetPixels8();
  uint8_t* pD = GetPixels8();
  // This pitch also steps through the source, so equal widths must mean equal pitches, as they do
  // for rows without gaps.
  const int32_t nPitch = GetPitch();
  // Every pass reads the same source, so one pass gives the result of any count above 0.
  if (nRepeat > 0) {
    for (int32_t y = r.top + h; y <= r.bottom - h - 1; ++y) {
      for (int32_t x = r.left + h; x <= r.right - h - 1; ++x) {
        uint8_t m = 0;
        for (int32_t j = 0; j < nSize; ++j) {
          const uint8_t* s = pS + int64_t(y - h + j) * nPitch + (x - h);
          for (int32_t i = 0; i < nSize; ++i) m = std::max(m, s[i]);
        }
        pD[int64_t(y) * nPitch + x] = m;
      }
    }
  }
  Unlock();
  pSrc->Unlock();
  return true;
}

// Has two routes to the same kind of sum: stamping directly when the image is its own mask or
// brush, and gathering per pixel otherwise. The second can stop early on saturated pixels, which
// matters for large brushes on dense masks.
bool CQelImageGray8Base::Stamp8(CQelImageGray8Base* pMask, CQelImageGray8Base* pBrush,
                                int32_t nLow, int32_t nHigh, int64_t* pWorkLeft) {
  if (!pMask || !pBrush || !HasBuffer() || !pMask->HasBuffer() || !pBrush->HasBuffer() ||
      pMask->GetWidth() != GetWidth() || pMask->GetHeight() != GetHeight())
    return false;
  const int32_t nW = GetWidth(), nH = GetHeight();
  const int32_t nBw = pBrush->GetWidth(), nBh = pBrush->GetHeight();
  uint8_t* pD = GetPixels8();
  const uint8_t* pM = pMask->GetPixels8();
  const uint8_t* pB = pBrush->GetPixels8();

  // Where a stamp lands: its centre's mask value is in range and the brush fits.
  auto Lands = [&](int32_t x, int32_t y) {
    // An even brush reaches one pixel further left and up: a width of 4 covers x - 2 .. x + 1.
    const int32_t x0 = x - nBw / 2, y0 = y - nBh / 2;
    return InRange(pM[int64_t(y) * pMask->GetPitch() + x], nLow, nHigh) && x0 >= 0 && y0 >= 0 &&
           x0 + nBw <= nW && y0 + nBh <= nH;
  };

  bool bOk = true;
  // Takes the work done from the caller's allowance; false once it is spent.
  auto Spend = [pWorkLeft](int64_t n) {
    if (!pWorkLeft) return true;
    *pWorkLeft -= n;
    return *pWorkLeft >= 0;
  };
  if (pMask == this || pBrush == this) {
    // Stamps that change their own mask or brush: added one after the other.
    for (int32_t y = 0; y < nH && bOk; ++y)
      for (int32_t x = 0; x < nW; ++x) {
        // Tested at each step rather than beforehand, because an earlier stamp may have changed
        // this mask value.
        if (!Lands(x, y)) continue;
        if (!Spend(int64_t(nBw) * nBh)) {
          bOk = false;
          break;
        }
        const int32_t x0 = x - nBw / 2, y0 = y - nBh / 2;
        for (int32_t j = 0; j < nBh; ++j) {
          uint8_t* d = pD + int64_t(y0 + j) * GetPitch() + x0;
          const uint8_t* b = pB + int64_t(j) * pBrush->GetPitch();
          for (int32_t i = 0; i < nBw; ++i) d[i] = uint8_t(std::min(255, d[i] + b[i]));
        }
      }
  } else {
    // The same sum gathered per pixel: each pixel adds the brush values of the stamps that cover
    // it, largest first, and stops once it reaches 255. Adding saturates and every term is
    // positive, so the order does not change the result, and pixels near no stamp cost one look
    // into a table of stamp counts.
    const size_t nSat = size_t(nW) + 1;
    // A summed-area table: entry (y + 1, x + 1) counts the landing centres in rows 0..y and
    // columns 0..x. The extra zero row and column let lookups at the image's edge go without
    // special cases.
    std::vector<uint32_t> count(nSat * (size_t(nH) + 1), 0u);
    std::vector<uint8_t> lands(size_t(nW) * size_t(nH), 0);
    for (int32_t y = 0; y < nH; ++y) {
      uint32_t nRow = 0;
      for (int32_t x = 0; x < nW; ++x) {
        const bool b = Lands(x, y);
        lands[size_t(y) * nW + x] = b;
        nRow += b;
        count[size_t(y + 1) * nSat + (x + 1)] = count[size_t(y) * nSat + (x + 1)] + nRow;
      }
    }
    struct Tap {
      int32_t dx, dy;  // from the pixel to the stamp centre
      uint8_t v;
    };
    std::vector<Tap> taps;
    for (int32_t j = 0; j < nBh; ++j)
      for (int32_t i = 0; i < nBw; ++i) {
        const uint8_t v = pB[int64_t(j) * pBrush->GetPitch() + i];
        // Brush column i covers a pixel when the centre lies nBw / 2 - i to its right; for width
        // 4, column 0 gives 2 and column 3 gives -1. Zero brush values add nothing and are
        // dropped.
        if (v) taps.push_back(Tap{nBw / 2 - i, nBh / 2 - j, v});
      }
    // Large values first bring the sum to 255 in the fewest looks.
    std::stable_sort(taps.begin(), taps.end(), [](const Tap& a, const Tap& b) { return a.v > b.v; });
    // Stamp centres that can cover pixel (x, y) lie in x - (nBw - 1 - nBw / 2) .. x + nBw / 2.
    const int32_t nLeft = nBw - 1 - nBw / 2, nUp = nBh - 1 - nBh / 2;
    int64_t nLooked = 0;
    for (int32_t y = 0; y < nH && bOk; ++y) {
      const int32_t y0 = std::max(0, y - nUp), y1 = std::min(nH - 1, y + nBh / 2);
      uint8_t* d = pD + int64_t(y) * GetPitch();
      // The taps looked at in this row.
      if (!Spend(nLooked)) bOk = false;
      // Each row starts at the cost of walking its pixels and is charged when the next row begins;
      // the last one is charged after the loop.
      nLooked = nW;
      for (int32_t x = 0; x < nW && bOk; ++x) {
        if (d[x] == 255) continue;
        const int32_t x0 = std::max(0, x - nLeft), x1 = std::min(nW - 1, x + nBw / 2);
        // Four lookups give the number of centres in the window: everything up to its lower right
        // corner, less the parts above and to the left, plus the corner subtracted twice.
        const uint32_t n = count[size_t(y1 + 1) * nSat + (x1 + 1)] - count[size_t(y0) * nSat + (x1 + 1)] -
                           count[size_t(y1 + 1) * nSat + x0] + count[size_t(y0) * nSat + x0];
        if (n == 0) continue;
        uint32_t nSum = d[x];
        for (const Tap& t : taps) {
          ++nLooked;
          const int32_t cx = x + t.dx, cy = y + t.dy;
          if (cx < 0 || cy < 0 || cx >= nW || cy >= nH || !lands[size_t(cy) * nW + cx]) continue;
          nSum += t.v;
          if (nSum >= 255) break;
        }
        d[x] = uint8_t(std::min(nSum, 255u));
      }
    }
    if (bOk && !Spend(nLooked)) bOk = false;
  }
  Unlock();
  pMask->Unlock();
  pBrush->Unlock();
  return bOk;
}

bool CQelImageGray8Base::Gray8FromImage32(CQelImageRGBA32Base* pSrc, uint32_t nMask,
                                          bool bPremultiply, const RECT* pSrcRect,
                                          const RECT* pDstRect) {
  if (!pSrc) return false;
  return ForEachPixelPair<uint8_t, uint32_t>(
      *this, *pSrc, pSrcRect, pDstRect, [&](uint8_t& d, uint32_t s) {
        const uint32_t p = s & nMask;
        // The divisor stays 3 even if the mask removes channels, so a mask of 0x00FF0000 yields at
        // most 85.
        uint32_t v = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
        // Alpha comes from the masked pixel, so premultiplying with a mask that clears the top
        // byte gives 0.
        if (bPremultiply) v = v * (p >> 24) / 255;
        d = uint8_t(v);
      });
}

bool CQelImageGray8Base::KeyToGray8(CQelImageRGBA32Base* pSrc, uint32_t nKey, uint8_t nMatch,
                                    uint8_t nOther, bool bAllBits, const RECT* pSrcRect,
                                    const RECT* pDstRect) {
  if (!pSrc) return false;
  // XOR leaves bits set only where pixel and key differ. Without bAllBits, 0x80102030 matches the
  // key 0x00102030 because the top byte is ignored.
  const uint32_t nBits = bAllBits ? 0xFFFFFFFFu : 0x00FFFFFFu;
  return ForEachPixelPair<uint8_t, uint32_t>(
      *this, *pSrc, pSrcRect, pDstRect,
      [&](uint8_t& d, uint32_t s) { d = ((s ^ nKey) & nBits) == 0 ? nMatch : nOther; });
}

// ---- one-image operations ----

bool CQelImageGray8Base::Fill8(uint8_t nValue, const RECT* pRect) {
  // A multiplier of 0 reduces the mapping to its offset, and the range 0..255 admits every old
  // value.
  return MapRange8(0, 0, 1, nValue, 0, 255, 0, 255, pRect);
}

// Changes pixels in place and leaves values outside nLow..nHigh as they are. For v 100, nAdd 28,
// nMul 2, nDiv 4 and nOffset 10, the result is 256 / 4 + 10 = 74.
bool CQelImageGray8Base::MapRange8(int32_t nAdd, int32_t nMul, int32_t nDiv, int32_t nOffset,
                                   int32_t nLow, int32_t nHigh, int32_t nMin, int32_t nMax,
                                   const RECT* pRect) {
  RECT r;
  if (nDiv == 0 || !HasBuffer() || !ClipRect(pRect, &r)) return false;
  for (int32_t y = r.top; y <= r.bottom; ++y) {
    uint8_t* d = GetPixels8() + int64_t(y) * GetPitch();
    for (int32_t x = r.left; x <= r.right; ++x)
      if (InRange(d[x], nLow, nHigh))
        d[x] = Clamp8(nOffset + int64_t(nMul) * (int64_t(d[x]) + nAdd) / nDiv, nMin, nMax);
  }
  Unlock();
  return true;
}

// Positions outside the image are ignored, which lets circle outlines run over the edge.
void CQelImageGray8Base::SetPixel8(int32_t x, int32_t y, uint8_t nValue) {
  if (HasBuffer() && x >= 0 && y >= 0 && x < GetWidth() && y < GetHeight())
    GetPixels8()[int64_t(y) * GetPitch() + x] = nValue;
}

void CQelImageGray8Base::FillSpan8(int32_t x1, int32_t x2, int32_t y, uint8_t nValue) {
  if (!HasBuffer() || y < 0 || y >= GetHeight()) return;
  if (x1 > x2) std::swap(x1, x2);
  x1 = std::max(x1, 0);
  // A span wholly outside ends up reversed and draws nothing: 12..15 in a width of 10 becomes
  // 12..9.
  x2 = std::min(x2, GetWidth() - 1);
  if (x1 <= x2) std::fill(GetPixels8() + int64_t(y) * GetPitch() + x1,
                          GetPixels8() + int64_t(y) * GetPitch() + x2 + 1, nValue);
}

bool CQelImageGray8Base::DrawCircle8(uint8_t nValue, int32_t nCx, int32_t nCy, int32_t nRadius,
                                     bool bFilled) {
  if (nRadius < 1 || !HasBuffer()) return false;
  // Midpoint circle: one octant walked, mirrored eight ways (or joined by horizontal runs).
  int32_t x = nRadius, y = 0, nErr = 1 - nRadius;
  // nErr tells whether the next step stays on the same column or moves inward. Radius 3 visits (3,
  // 0), (3, 1) and (2, 2), then stops as y passes x.
  while (x >= y) {
    if (bFilled) {
      // Some rows are drawn more than once, which is harmless because a span writes a constant
      // instead of adding.
      FillSpan8(nCx - x, nCx + x, nCy + y, nValue);
      FillSpan8(nCx - x, nCx + x, nCy - y, nValue);
      FillSpan8(nCx - y, nCx + y, nCy + x, nValue);
      FillSpan8(nCx - y, nCx + y, nCy - x, nValue);
    } else {
      const int32_t p[8][2] = {{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
      for (const auto& q : p) SetPixel8(nCx + q[0], nCy + q[1], nValue);
    }
    ++y;
    if (nErr < 0) {
      nErr += 2 * y + 1;
    } else {
      --x;
      // Uses x after its decrement; swapping these two lines would change the outline.
      nErr += 2 * (y - x) + 1;
    }
  }
  return true;
}

// This image lends only its default factor. The whole target is overwritten, background included,
// and both values pass through the gamma table: 0 and 255 come out unchanged, while 64 becomes
// 127.
bool CQelImageGray8Base::DrawSmoothDisc8(CQelImageGray8Base* pTarget, uint8_t nValue,
                                         uint8_t nBackground, float fRadius, int32_t nFactor) {
  if (!pTarget || !pTarget->HasBuffer()) return false;
  const int32_t f = nFactor < 1 ? m_nDefaultFactor : nFactor;
  const int64_t nW = int64_t(pTarget->GetWidth()) * f, nH = int64_t(pTarget->GetHeight()) * f;
  // The enlarged image must respect the size limit: a 512 x 512 target at factor 8 needs exactly
  // 2^24 pixels and fits, while 1024 x 1024 is refused.
  if (!SizeFits(nW, nH)) return false;
  CQelImageGray8Generic big(int32_t(nW), int32_t(nH), nBackground);
  if (!big.HasBuffer()) return false;
  // The radius is scaled by the factor the disc is drawn at.
  big.DrawCircle8(nValue, int32_t(nW / 2), int32_t(nH / 2), int32_t(fRadius * f + 0.499999f), true);
  // Both rectangles default to the whole image, and the temporary was made exactly f times larger,
  // so the size check in the reduction holds.
  return pTarget->Reduce8(&big, f, f, 2.0f);
}
