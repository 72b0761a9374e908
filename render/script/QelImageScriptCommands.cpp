// The commands of the image scripts. Each reads its parameters from the current line; one that
// fails leaves the canvas as it was (or as far as it got) and the script goes on.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "render/QelImageRGBA32.h"
#include "render/script/QelImageScript.h"
#include "engine/core/QelInfo.h"
#include "render/text/QelText.h"

namespace {

// Both ends are inclusive and each channel is tested by itself. A channel whose low value is above
// its high one matches nothing.
bool InRange(const RGBQUAD& c, int lr, int lg, int lb, int hr, int hg, int hb) {
  return c.rgbRed >= lr && c.rgbRed <= hr && c.rgbGreen >= lg && c.rgbGreen <= hg &&
         c.rgbBlue >= lb && c.rgbBlue <= hb;
}

// An alpha of 255 gives s and 0 gives d. Both divisions round down, so mixing equal values can
// lose one: 200 with 200 at alpha 100 gives 78 + 121 = 199.
BYTE Mix(int s, int d, int a) { return BYTE(s * a / 255 + d * (255 - a) / 255); }

// The pixels of an inclusive rectangle; none when it is empty.
int64_t Area(const RECT& r) {
  // The test for an empty rectangle must come first, as two negative extents would multiply to a
  // positive area. Columns 0 to 9 count as 10.
  return r.right < r.left || r.bottom < r.top ? 0 : (int64_t(r.right) - r.left + 1) * (int64_t(r.bottom) - r.top + 1);
}

}  // namespace

// ---- canvas ----

bool CQelImageScript::CmdStartSize() {
  int w, h;
  // Negative sizes are refused before the casts to unsigned would make them huge.
  if (!ReadInt(&w) || !ReadInt(&h) || w < 0 || h < 0) return false;
  // A size the kit cannot make fails as before; one it can make costs its pixels.
  if (CQelKitImage::SizeFits(uint64_t(w), uint64_t(h)) && !Afford(int64_t(w) * h, kCostNew)) return false;
  return m_pImage->Create(DWORD(w), DWORD(h), DWORD(m_nBitDepth), DWORD(m_nImageType));
}

// The picture is built in a local image and moved over at the end, so a failed read leaves the
// target untouched. The source may be another script.
bool CQelImageScript::CmdStartImage() {
  std::string sName;
  CQelKitImage src;
  if (!ReadToken(&sName) || !ReadSource(sName, true, &src) || !src.IsValid()) return false;
  *m_pImage = std::move(src);
  return true;
}

// ---- drawing sources ----

bool CQelImageScript::ReadDrawTail(const CQelKitImage& src, bool* pCopyAlpha, RECT* pSrcRect) {
  *pSrcRect = RECT{0, 0, LONG(src.GetWidth()) - 1, LONG(src.GetHeight()) - 1};
  // Both parameters are optional. If the line has ended, the flag keeps the caller's value and the
  // rectangle stays the whole source.
  ReadBool(pCopyAlpha);
  ReadRect(pSrcRect, pSrcRect->right, pSrcRect->bottom);
  return true;
}

// A pixel is written in one of three ways. When alpha is copied, it goes into the canvas's alpha
// plane and the colour is replaced, or mixed if bAlphaBlend is set. Otherwise a source with alpha
// is mixed into the canvas, and one without is copied. bAlphaMax and bAlphaBlend matter only in
// the first way.
void CQelImageScript::DrawSource(const CQelKitImage& src, const CQelKitImage* pMask, LONG x, LONG y,
                                 const RECT& r, bool bCopyAlpha, bool bAlphaMax, bool bAlphaBlend,
                                 const Colour* pTrans) {
  const LONG sw = r.right - r.left + 1, sh = r.bottom - r.top + 1;
  if (sw <= 0 || sh <= 0) return;
  const LONG xr = std::min(x + sw - 1, Width() - 1);
  const LONG yb = std::min(y + sh - 1, Height() - 1);
  // Only the visible part is paid for. A source wholly left of or above the canvas has xr or yb
  // below 0, so it costs nothing and the loops do not run.
  if (!Afford(Area(RECT{std::max<LONG>(x, 0), std::max<LONG>(y, 0), xr, yb}), kCostDraw)) return;
  const LONG nSrcH = LONG(src.GetHeight());
  const CQelKitImage& alphaSrc = pMask ? *pMask : src;
  const bool bSrcAlpha = alphaSrc.AlphaIsValid();
  // Copying needs an alpha plane on both sides. On a canvas without one, a request to copy alpha
  // falls back to mixing.
  const bool bCopy = bCopyAlpha && bSrcAlpha && m_pImage->AlphaIsValid();
  for (LONG dy = std::max<LONG>(y, 0); dy <= yb; ++dy) {
    // Rows are anchored at the bottom: row yb takes the source row (height - 1 - top), counted
    // from the top, and each row above the one above it.
    const LONG sy = nSrcH - 1 - r.top - (yb - dy);
    if (sy < 0 || sy >= nSrcH) continue;
    // The source rectangle's top and bottom work as kit rows: with top 2 and bottom 4 in a source
    // 10 high, rows 7, 6 and 5 from the top are drawn from yb upwards, which are kit rows 2, 3 and
    // 4. If the canvas cuts the bottom, the upper source rows are lost: all 10 rows at y 5 on a
    // canvas 12 high show rows 3 to 9.
    const LONG kitSy = nSrcH - 1 - sy, kitDy = Height() - 1 - dy;
    for (LONG dx = std::max<LONG>(x, 0); dx <= xr; ++dx) {
      const LONG sx = dx - x + r.left;
      const RGBQUAD s = src.GetPixelColor(sx, kitSy);
      const int a = alphaSrc.AlphaGet(sx, kitSy);
      const bool bSkip = pTrans && Matches(s, *pTrans);
      if (bCopy) {
        // This stands before the skip, so a pixel of the skipped colour still passes on its alpha.
        // With bAlphaMax the larger of the two values stays.
        if (!bAlphaMax || a > m_pImage->AlphaGet(dx, kitDy)) m_pImage->AlphaSet(dx, kitDy, BYTE(a));
        if (bSkip) continue;
        RGBQUAD c = s;
        if (bAlphaBlend) {
          const RGBQUAD d = m_pImage->GetPixelColor(dx, kitDy);
          c.rgbRed = Mix(s.rgbRed, d.rgbRed, a);
          c.rgbGreen = Mix(s.rgbGreen, d.rgbGreen, a);
          c.rgbBlue = Mix(s.rgbBlue, d.rgbBlue, a);
        }
        m_pImage->SetPixelColor(dx, kitDy, c);
      } else if (bSkip) {
        continue;
      } else if (bSrcAlpha) {
        const RGBQUAD d = m_pImage->GetPixelColor(dx, kitDy);
        RGBQUAD c = d;
        c.rgbRed = Mix(s.rgbRed, d.rgbRed, a);
        c.rgbGreen = Mix(s.rgbGreen, d.rgbGreen, a);
        c.rgbBlue = Mix(s.rgbBlue, d.rgbBlue, a);
        m_pImage->SetPixelColor(dx, kitDy, c);
      } else {
        m_pImage->SetPixelColor(dx, kitDy, s);
      }
    }
  }
}

// The position is checked before the source is read, so a draw beyond the right or bottom edge
// costs no decoding. Negative positions are allowed and cut the picture. Of the three draw
// commands, this one accepts scripts as sources.
bool CQelImageScript::CmdDraw() {
  std::string sName;
  int x, y;
  CQelKitImage src;
  if (!ReadToken(&sName) || !ReadInt(&x) || !ReadInt(&y) || x >= Width() || y >= Height() ||
      !ReadSource(sName, true, &src))
    return false;
  bool bCopyAlpha = false, bAlphaMax = false, bAlphaBlend = false;
  // The flags are read in a fixed order, so the rectangle can only be given after all three of
  // them.
  ReadBool(&bCopyAlpha);
  ReadBool(&bAlphaMax);
  ReadBool(&bAlphaBlend);
  RECT r{0, 0, LONG(src.GetWidth()) - 1, LONG(src.GetHeight()) - 1};
  ReadRect(&r, r.right, r.bottom);
  DrawSource(src, nullptr, x, y, r, bCopyAlpha, bAlphaMax, bAlphaBlend, nullptr);
  return true;
}

// The colour to skip is compulsory and stands before the optional parameters. It is compared
// exactly, so nearly equal colours, as lossy pictures have them, are drawn.
bool CQelImageScript::CmdDrawTrans() {
  std::string sName;
  int x, y;
  Colour trans;
  CQelKitImage src;
  if (!ReadToken(&sName) || !ReadInt(&x) || !ReadInt(&y) || !ReadColour(&trans) || x >= Width() ||
      y >= Height() || !ReadSource(sName, false, &src))
    return false;
  bool bCopyAlpha = false;
  RECT r;
  ReadDrawTail(src, &bCopyAlpha, &r);
  DrawSource(src, nullptr, x, y, r, bCopyAlpha, false, false, &trans);
  return true;
}

// Colours come from the first picture and alpha from the second. The sizes must be equal because
// DrawSource reads both at the same coordinates. The mask counts through its alpha plane, not its
// colours; without one, the first picture is copied plainly.
bool CQelImageScript::CmdDrawAltMask() {
  std::string sColour, sMask;
  int x, y;
  CQelKitImage src, mask;
  if (!ReadToken(&sColour) || !ReadToken(&sMask) || !ReadInt(&x) || !ReadInt(&y) || x >= Width() ||
      y >= Height() || !ReadSource(sColour, false, &src) || !ReadSource(sMask, false, &mask) ||
      src.GetWidth() != mask.GetWidth() || src.GetHeight() != mask.GetHeight())
    return false;
  bool bCopyAlpha = false;
  RECT r;
  ReadDrawTail(src, &bCopyAlpha, &r);
  DrawSource(src, &mask, x, y, r, bCopyAlpha, false, false, nullptr);
  return true;
}

// ---- colours ----

bool CQelImageScript::CmdFill() {
  Colour c;
  if (!ReadColour(&c)) return false;
  // An optional rectangle is preset to the whole canvas here and in later commands. A line that
  // ends within its four numbers leaves the preset, but those numbers are used up, so optional
  // parameters can be left out only from the end.
  RECT r = CanvasRect();
  ReadCanvasRect(&r);
  if (!Afford(Area(r), kCostPixel)) return false;
  for (LONG y = r.top; y <= r.bottom; ++y)
    for (LONG x = r.left; x <= r.right; ++x) Set(x, y, Quad(c));
  return true;
}

// Comparing the match with bMatch lets one loop serve both "is the colour" and "is not the
// colour". The whole canvas is paid for even when only its edge is examined.
bool CQelImageScript::SetIfColor(bool bMatch, bool bEdgeOnly) {
  Colour from, to;
  if (!ReadColour(&from) || !ReadColour(&to) || !Afford(Area(CanvasRect()), kCostPixel)) return false;
  for (LONG y = 0; y < Height(); ++y)
    for (LONG x = 0; x < Width(); ++x) {
      // Skips the inside, leaving the outermost ring one pixel wide. On a canvas one or two pixels
      // wide or high, every pixel is on the edge.
      if (bEdgeOnly && x > 0 && y > 0 && x < Width() - 1 && y < Height() - 1) continue;
      if (Matches(Get(x, y), from) == bMatch) Set(x, y, Quad(to));
    }
  return true;
}

bool CQelImageScript::CmdSetIfColor() { return SetIfColor(true, false); }
bool CQelImageScript::CmdSetIfNotColor() { return SetIfColor(false, false); }
bool CQelImageScript::CmdSetIfColorAndOnEdge() { return SetIfColor(true, true); }

// Neighbours of colour a around a pixel of colour b become c. The loops leave out the outermost
// ring as centres, so that all eight neighbours exist; pixels of the ring can still be changed as
// neighbours. This is why the canvas must be at least 3 by 3.
bool CQelImageScript::CmdSetIfColorAndNearColor() {
  Colour a, b, c;
  if (!ReadColour(&a) || !ReadColour(&b) || !ReadColour(&c) || Width() < 3 || Height() < 3 ||
      !Afford(Area(CanvasRect()), kCostNear))
    return false;
  // In place, kit rows from the bottom up, so pixels set to c can act as b later in the pass.
  for (LONG ky = 1; ky < Height() - 1; ++ky)
    for (LONG x = 1; x < Width() - 1; ++x) {
      if (!Matches(m_pImage->GetPixelColor(x, ky), b)) continue;
      for (LONG j = -1; j <= 1; ++j)
        for (LONG i = -1; i <= 1; ++i)
          if ((i || j) && Matches(m_pImage->GetPixelColor(x + i, ky + j), a))
            m_pImage->SetPixelColor(x + i, ky + j, Quad(c));
    }
  return true;
}

// The target colours come first and are compulsory; the source range follows and defaults to all
// colours. A pixel is changed only if all three of its channels lie in the range, and then each
// channel is mapped on its own.
bool CQelImageScript::CmdRecolorRange() {
  Colour toLow, toHigh, fromLow{0, 0, 0}, fromHigh{255, 255, 255};
  if (!ReadColour(&toLow) || !ReadColour(&toHigh)) return false;
  ReadColour(&fromLow);
  ReadColour(&fromHigh);
  RECT r = CanvasRect();
  ReadCanvasRect(&r);
  if (!Afford(Area(r), kCostPixel)) return false;
  auto Map = [](int v, int fl, int fh, int tl, int th) {
    // A range of one value would divide by zero, so it maps straight to the low target.
    if (fl == fh) return BYTE(tl);
    const double d = tl + double(v - fl) * (th - tl) / (fh - fl);
    // The caller has checked that v lies between fl and fh, so d lies between tl and th and fits a
    // byte. For example, 128 from 0..255 to 100..200 gives 100 + 128 * 100 / 255 = 150.2, stored
    // as 150.
    return BYTE(int64_t(d) & 0xFF);
  };
  for (LONG y = r.top; y <= r.bottom; ++y)
    for (LONG x = r.left; x <= r.right; ++x) {
      RGBQUAD p = Get(x, y);
      if (!InRange(p, fromLow.r, fromLow.g, fromLow.b, fromHigh.r, fromHigh.g, fromHigh.b)) continue;
      p.rgbRed = Map(p.rgbRed, fromLow.r, fromHigh.r, toLow.r, toHigh.r);
      p.rgbGreen = Map(p.rgbGreen, fromLow.g, fromHigh.g, toLow.g, toHigh.g);
      p.rgbBlue = Map(p.rgbBlue, fromLow.b, fromHigh.b, toLow.b, toHigh.b);
      Set(x, y, p);
    }
  return true;
}

// The rectangle is read before the weights here, so a script that sets weights must also write the
// four edges.
bool CQelImageScript::CmdGrayscale() {
  RECT r = CanvasRect();
  Colour w{255, 255, 255};
  int nAdd = 0, nMul = 1, nDiv = 1, nOffset = 0;
  ReadCanvasRect(&r);
  ReadColour(&w);
  ReadInt(&nAdd);
  ReadInt(&nMul);
  ReadInt(&nDiv);
  ReadInt(&nOffset);
  // The weights are divided by their sum, so only their proportion matters; a sum of 0 has no mean
  // and fails the command.
  const uint32_t nWeights = uint32_t(w.r + w.g + w.b);
  if (nWeights == 0 || !Afford(Area(r), kCostPixel)) return false;
  // A divisor of 0 counts as 1.
  const uint32_t nD = nDiv == 0 ? 1u : uint32_t(nDiv);
  for (LONG y = r.top; y <= r.bottom; ++y)
    for (LONG x = r.left; x <= r.right; ++x) {
      RGBQUAD p = Get(x, y);
      uint32_t g = (p.rgbRed * uint32_t(w.r) + p.rgbGreen * uint32_t(w.g) + p.rgbBlue * uint32_t(w.b)) / nWeights;
      // With equal weights, a pixel of 30, 60, 90 gives 60. Adding 10, multiplying by 3, dividing
      // by 2 and offsetting by 5 then gives 70 * 3 / 2 + 5 = 110.
      g = (g + uint32_t(nAdd)) * uint32_t(nMul) / nD + uint32_t(nOffset);
      p.rgbRed = p.rgbGreen = p.rgbBlue = BYTE(std::min(g, 255u));
      Set(x, y, p);
    }
  return true;
}

// ---- geometry ----

bool CQelImageScript::CmdRotateLeft() { return Afford(Area(CanvasRect()), kCostPixel) && m_pImage->RotateLeft(); }
bool CQelImageScript::CmdRotateRight() { return Afford(Area(CanvasRect()), kCostPixel) && m_pImage->RotateRight(); }
bool CQelImageScript::CmdRotate180() { return Afford(Area(CanvasRect()), kCostPixel) && m_pImage->Rotate180(); }
bool CQelImageScript::CmdFlip() { return Afford(Area(CanvasRect()), kCostPixel) && m_pImage->Flip(); }
bool CQelImageScript::CmdMirror() { return Afford(Area(CanvasRect()), kCostPixel) && m_pImage->Mirror(); }

// The rectangle is compulsory here, unlike in fill. Rows are swapped in pairs from the outside in:
// for rows 2 to 6, 2 with 6 and 3 with 5, while row 4 stays.
bool CQelImageScript::CmdFlipInRegion() {
  RECT r;
  if (!ReadCanvasRect(&r) || !Afford(Area(r), kCostPixel)) return false;
  for (LONG t = r.top, b = r.bottom; t < b; ++t, --b)
    for (LONG x = r.left; x <= r.right; ++x) {
      const RGBQUAD c = Get(x, t);
      Set(x, t, Get(x, b));
      Set(x, b, c);
    }
  return true;
}

// Works like the flip above but on columns, again with a compulsory rectangle. For columns 0 to 3
// it swaps 0 with 3 and 1 with 2.
bool CQelImageScript::CmdMirrorInRegion() {
  RECT r;
  if (!ReadCanvasRect(&r) || !Afford(Area(r), kCostPixel)) return false;
  for (LONG y = r.top; y <= r.bottom; ++y)
    for (LONG l = r.left, rr = r.right; l < rr; ++l, --rr) {
      const RGBQUAD c = Get(l, y);
      Set(l, y, Get(rr, y));
      Set(rr, y, c);
    }
  return true;
}

// The sizes arrive in 64 bits because the percent command can compute one beyond the int range.
// SizeFits must pass before the budget product is formed and before the casts to LONG.
bool CQelImageScript::ResampleTo(int64_t nWidth, int64_t nHeight) {
  int nInterpolation = IM_BILINEAR, nOverflow = OM_TRANSPARENT;
  // Averaging is off unless the script writes "false" as the last parameter.
  bool bNoAveraging = true;
  ReadInterpolation(&nInterpolation);
  ReadOverflow(&nOverflow);
  ReadBool(&bNoAveraging);
  if (nWidth <= 0 || nHeight <= 0 || !CQelKitImage::SizeFits(uint64_t(nWidth), uint64_t(nHeight)))
    return false;
  // Every new pixel is sampled, or, for a smaller picture with averaging, made of the old pixels
  // it covers: at most (old + 2 x new) columns by (old + 2 x new) rows in all.
  const bool bAverage = !bNoAveraging && (nWidth < Width() || nHeight < Height());
  // Averaging takes two payments. From 100 x 100 to 50 x 50 these are 2500 new pixels at
  // kCostPixel and (100 + 100) * (100 + 100) = 40000 at kCostAverage.
  if (!Afford(nWidth * nHeight, bAverage ? kCostPixel : SampleCost(nInterpolation)) ||
      (bAverage && !Afford((Width() + 2 * nWidth) * (Height() + 2 * nHeight), kCostAverage)))
    return false;
  return m_pImage->Resample2(LONG(nWidth), LONG(nHeight), nInterpolation, nOverflow, bNoAveraging);
}

bool CQelImageScript::CmdResample() {
  int w, h;
  if (!ReadInt(&w) || !ReadInt(&h)) return false;
  return ResampleTo(w, h);
}

// The factors are in thousandths: 500 makes a width of 640 into 320. The division rounds down, so
// a width of 3 at 300 becomes 0, which ResampleTo refuses.
bool CQelImageScript::CmdResamplePercent() {
  int x, y;
  if (!ReadInt(&x) || !ReadInt(&y)) return false;
  return ResampleTo(int64_t(Width()) * x / 1000, int64_t(Height()) * y / 1000);
}

bool CQelImageScript::CmdTranslate() {
  int dx, dy, nFillAlpha = 0;
  if (!ReadInt(&dx) || !ReadInt(&dy)) return false;
  RECT r = CanvasRect();
  Colour fill;
  ReadCanvasRect(&r);
  // The fill alpha can be given only after a complete colour, since the numbers are taken in
  // order.
  const bool bFillColour = ReadColour(&fill);
  const bool bFillAlpha = ReadInt(&nFillAlpha);
  // Two payments: one for the copy of the whole canvas, one for the pixels moved.
  if (!Afford(Area(CanvasRect()), kCostNew) || !Afford(Area(r), kCostPixel)) return false;
  // Pixels are read from a copy because the old and new places can overlap, and a pixel already
  // overwritten would otherwise be moved again.
  const CQelKitImage copy(*m_pImage);
  const bool bAlpha = m_pImage->AlphaIsValid();
  const LONG w = Width(), h = Height();
  auto Kit = [h](LONG y) { return h - 1 - y; };
  for (LONG y = r.top; y <= r.bottom; ++y)
    for (LONG x = r.left; x <= r.right; ++x) {
      // The offset can be any int, so the sum is formed in 64 bits.
      const int64_t tx = int64_t(x) + dx, ty = int64_t(y) + dy;
      if (tx >= 0 && ty >= 0 && tx < w && ty < h) {
        m_pImage->SetPixelColor(LONG(tx), Kit(LONG(ty)), copy.GetPixelColor(x, Kit(y)));
        if (bAlpha) m_pImage->AlphaSet(LONG(tx), Kit(LONG(ty)), copy.AlphaGet(x, Kit(y)));
        continue;
      }
      // Off the canvas: the place one wrap around it reaches gets the fill (for a move of the
      // whole canvas, exactly the uncovered pixels). Places still outside are ignored.
      const int64_t wx = tx >= w ? tx - w : tx < 0 ? tx + w : tx;
      const int64_t wy = ty >= h ? ty - h : ty < 0 ? ty + h : ty;
      // On 10 columns, a move by 3 sends columns 7, 8 and 9 to 10, 11 and 12, which wrap to 0, 1
      // and 2, the columns left uncovered. A move by 25 sends column 0 to 25, which wraps to 15
      // and is dropped.
      if (wx < 0 || wy < 0 || wx >= w || wy >= h) continue;
      if (bFillColour) Set(LONG(wx), LONG(wy), Quad(fill));
      if (bFillAlpha) m_pImage->AlphaSet(LONG(wx), Kit(LONG(wy)), BYTE(nFillAlpha & 0xFF));
    }
  return true;
}

// The angle is in thousandths, so 45000 turns by 45. Everything after it is optional, and by
// default the canvas keeps its size.
bool CQelImageScript::CmdRotate() {
  int nAngle;
  if (!ReadInt(&nAngle)) return false;
  int nInterpolation = IM_BILINEAR, nOverflow = OM_TRANSPARENT;
  Colour fill{0, 0, 0};
  bool bOptimise = true, bKeepSize = true;
  ReadInterpolation(&nInterpolation);
  ReadOverflow(&nOverflow);
  ReadColour(&fill);
  ReadBool(&bOptimise);
  ReadBool(&bKeepSize);
  // A picture that grows to hold the turned one is at most (width + height) on each side.
  const int64_t nSide = int64_t(Width()) + Height();
  // A canvas of 100 x 50 costs 5000 samples when it keeps its size and 150 * 150 = 22500 when it
  // may grow.
  if (!Afford(bKeepSize ? Area(CanvasRect()) : nSide * nSide, SampleCost(nInterpolation))) return false;
  const RGBQUAD q = Quad(fill);
  return m_pImage->Rotate2(float(nAngle / 1000.0), nInterpolation, nOverflow, &q, bOptimise, bKeepSize);
}

// ---- alpha ----

bool CQelImageScript::CmdCreateMask() { return Afford(Area(CanvasRect()), kCostNew) && m_pImage->AlphaCreate(); }

bool CQelImageScript::CmdFillMask() {
  int a;
  if (!ReadByte(&a) || !m_pImage->AlphaIsValid()) return false;
  RECT r = CanvasRect();
  ReadCanvasRect(&r);
  if (!Afford(Area(r), kCostPixel)) return false;
  // The alpha calls take kit rows, counted from the bottom, while the rectangle counts from the
  // top; hence Height() - 1 - y.
  for (LONG y = r.top; y <= r.bottom; ++y)
    for (LONG x = r.left; x <= r.right; ++x) m_pImage->AlphaSet(x, Height() - 1 - y, BYTE(a));
  return true;
}

bool CQelImageScript::CmdSetMaskIfColor() {
  int a;
  Colour low;
  if (!ReadByte(&a) || !ReadColour(&low) || !m_pImage->AlphaIsValid()) return false;
  // Without a second colour the range is a single colour, so only exact matches get the alpha.
  Colour high = low;
  ReadColour(&high);
  RECT r = CanvasRect();
  ReadCanvasRect(&r);
  if (!Afford(Area(r), kCostPixel)) return false;
  for (LONG y = r.top; y <= r.bottom; ++y)
    for (LONG x = r.left; x <= r.right; ++x)
      if (InRange(Get(x, y), low.r, low.g, low.b, high.r, high.g, high.b))
        m_pImage->AlphaSet(x, Height() - 1 - y, BYTE(a));
  return true;
}

// The nine numbers are three multipliers, three addends and three divisors, each in the order red,
// green, blue. Pixels outside the colour range keep their alpha.
bool CQelImageScript::CmdComputeMaskFromColor() {
  int k[9];
  Colour low;
  for (int& v : k)
    if (!ReadInt(&v)) return false;
  // Each divisor is used below, so a 0 among them fails the command before anything is changed.
  if (!ReadColour(&low) || k[6] == 0 || k[7] == 0 || k[8] == 0 || !m_pImage->AlphaIsValid())
    return false;
  Colour high = low;
  ReadColour(&high);
  RECT r = CanvasRect();
  ReadCanvasRect(&r);
  if (!Afford(Area(r), kCostPixel)) return false;
  for (LONG y = r.top; y <= r.bottom; ++y)
    for (LONG x = r.left; x <= r.right; ++x) {
      const RGBQUAD p = Get(x, y);
      if (!InRange(p, low.r, low.g, low.b, high.r, high.g, high.b)) continue;
      // The alpha is the mean of the three channel results. Multipliers of -1, addends of 255 and
      // divisors of 1 invert: 30, 60, 90 gives (225 + 195 + 165) / 3 = 195.
      const int64_t v = ((int64_t(p.rgbRed) * k[0] + k[3]) / k[6] + (int64_t(p.rgbGreen) * k[1] + k[4]) / k[7] +
                         (int64_t(p.rgbBlue) * k[2] + k[5]) / k[8]) / 3;
      m_pImage->AlphaSet(x, Height() - 1 - y, BYTE(std::clamp<int64_t>(v, 0, 255)));
    }
  return true;
}

// ---- filters ----

bool CQelImageScript::CmdFilter3() {
  // Nine kernel weights, then the divisor and the offset. The preset weights add up to 8 + 8 = 16,
  // equal to the divisor, so this default smooths without changing the brightness of even areas.
  int v[11] = {1, 1, 1, 1, 8, 1, 1, 1, 1, 16, 0};
  // Missing numbers keep their presets, so a script that gives its own nine weights should
  // normally give the divisor too.
  for (int& n : v) ReadInt(&n);
  LONG kernel[9];
  std::copy(v, v + 9, kernel);
  if (!Afford(Area(CanvasRect()), kCostFilter)) return false;
  return m_pImage->Filter(kernel, 3, v[9], v[10]);
}

bool CQelImageScript::CmdLight() {
  int nBrightness, nContrast = 0;
  if (!ReadInt(&nBrightness)) return false;
  ReadInt(&nContrast);
  // Values out of range fail the command; they are not clamped.
  if (nBrightness < -255 || nBrightness > 255 || nContrast < -100 || nContrast > 100 ||
      !Afford(Area(CanvasRect()), kCostPixel))
    return false;
  return m_pImage->Light(nBrightness, nContrast);
}

bool CQelImageScript::CmdGamma() {
  int nValue;
  if (!ReadInt(&nValue)) return false;
  // The value is in thousandths: 2200 means 2.2, and 100 to 5000 are accepted.
  const double g = nValue / 1000.0;
  if (g < 0.1 || g > 5.0 || !Afford(Area(CanvasRect()), kCostPixel)) return false;
  return m_pImage->Gamma(float(g));
}

// ---- effects through a 32-bit buffer ----

namespace {

// The rectangle's pixels (kit rows; alpha 255 without an alpha plane) into a buffer of the
// canvas size, and back (colour, and alpha where the canvas has it).
void ToBuffer(const CQelKitImage& img, const RECT& r, CQelImageRGBA32Generic* pBuf) {
  // Buffer row y holds kit row y, without turning the picture over. Pixels outside the rectangle
  // are not written, so the way back must use the same rectangle.
  uint32_t* p = pBuf->GetPixels32();
  for (LONG y = r.top; y <= r.bottom; ++y)
    for (LONG x = r.left; x <= r.right; ++x) {
      const RGBQUAD c = img.GetPixelColor(x, y);
      const uint32_t a = img.AlphaIsValid() ? c.rgbReserved : 255u;
      p[size_t(y) * size_t(pBuf->GetPitch()) + size_t(x)] =
          (a << 24) | (uint32_t(c.rgbRed) << 16) | (uint32_t(c.rgbGreen) << 8) | c.rgbBlue;
    }
}

void FromBuffer(const CQelImageRGBA32Generic& buf, const RECT& r, CQelKitImage* pImg) {
  const uint32_t* p = buf.GetPixels32();
  for (LONG y = r.top; y <= r.bottom; ++y)
    for (LONG x = r.left; x <= r.right; ++x) {
      const uint32_t v = p[size_t(y) * size_t(buf.GetPitch()) + size_t(x)];
      // RGBQUAD starts with blue, which is the low byte of the packed pixel.
      pImg->SetPixelColor(x, y, RGBQUAD{BYTE(v), BYTE(v >> 8), BYTE(v >> 16), 0});
      pImg->AlphaSet(x, y, BYTE(v >> 24));
    }
}

// Red goes into the high of the three bytes: 255, 128, 0 gives 0xFF8000. The callers add alpha
// above it where they need it.
uint32_t PackRGB(int r, int g, int b) { return (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b); }

}  // namespace

bool CQelImageScript::CmdOutline() {
  // Width and gamma are in thousandths: 5500 is a width of 5.5 and 2200 a gamma of 2.2.
  int nWidth = 5500, nOpacity = 255, nGamma = 2200, nPasses = 4;
  Colour c{255, 255, 255}, key{255, 255, 255};
  bool bAlphaMode = true, bNoComposite = false;
  // The rectangle's top and bottom count from the canvas's bottom (kit rows).
  RECT r = CanvasRect();
  ReadInt(&nWidth);
  ReadColour(&c);
  ReadByte(&nOpacity);
  ReadColour(&key);
  ReadBool(&bAlphaMode);
  ReadBool(&bNoComposite);
  ReadCanvasRect(&r);
  ReadInt(&nGamma);
  ReadInt(&nPasses);
  if (nWidth < 500 || r.left > r.right || r.top > r.bottom) return false;
  // ToBuffer gives every pixel alpha 255 when there is no alpha plane, so alpha could not tell the
  // shape from its surroundings.
  if (!m_pImage->AlphaIsValid()) bAlphaMode = false;
  if (nPasses < 1) nPasses = 4;
  // The buffer there and back; the effect takes its own work from what is left.
  if (!Afford(Area(CanvasRect()), kCostNew) || !Afford(Area(r), 2 * kCostPixel)) return false;
  CQelImageRGBA32Generic buf(Width(), Height());
  if (!buf.HasBuffer()) return false;
  ToBuffer(*m_pImage, r, &buf);
  const uint32_t nColour = (uint32_t(nOpacity) << 24) | PackRGB(c.r, c.g, c.b);
  const bool bDone = buf.OutlineImage32(&buf, nWidth / 1000.0f, nColour, PackRGB(key.r, key.g, key.b), bAlphaMode,
                                        nPasses, nGamma > 0 ? nGamma / 1000.0f : 2.2f, bNoComposite, &r,
                                        &m_pRun->nWorkLeft);
  // The effect lowers the shared budget itself, without Afford, so going below 0 has to be turned
  // into the flag that Execute looks at.
  if (m_pRun->nWorkLeft < 0) m_pRun->bOverBudget = true;
  // The canvas has not been written yet, so a failed effect leaves it unchanged.
  if (!bDone) return false;
  FromBuffer(buf, r, m_pImage);
  return true;
}

bool CQelImageScript::CmdMakeTransparent() {
  Colour key{255, 255, 255};
  int nValue = 255;
  RECT r = CanvasRect();  // top and bottom count from the canvas's bottom
  ReadColour(&key);
  ReadInt(&nValue);
  ReadCanvasRect(&r);
  // The alpha plane is made before the rectangle is looked at, so even an empty rectangle leaves
  // the canvas with one and counts as success.
  if (!Afford(Area(CanvasRect()), kCostNew) || !m_pImage->AlphaCreate()) return false;
  if (r.left > r.right || r.top > r.bottom) return true;
  // The rectangle is paid for three times: into the buffer, through the operation and back.
  if (!Afford(Area(CanvasRect()), kCostNew) || !Afford(Area(r), 3 * kCostPixel)) return false;
  CQelImageRGBA32Generic buf(Width(), Height());
  if (!buf.HasBuffer()) return false;
  ToBuffer(*m_pImage, r, &buf);
  // The operation reads its key with red in the low byte; packed so, the script's red is
  // compared with the pixels' red.
  const uint32_t nKey = PackRGB(key.b, key.g, key.r);
  if (!buf.MakeTransparent32(nullptr, nKey, nValue, &r, &r)) return false;
  FromBuffer(buf, r, m_pImage);
  return true;
}

// ---- text ----

namespace {

// The words of the text parameters.
bool IsWord(const std::string& s, const char* sWord) { return CQelImageScript::SameWord(s, sWord); }

// Red goes into the low byte here, the reverse of PackRGB: 255, 128, 0 gives 0x0080FF.
DWORD TextColour(int r, int g, int b) { return DWORD(r) | DWORD(g) << 8 | DWORD(b) << 16; }

}  // namespace

bool CQelImageScript::CmdText() {
  // The command's own name is the line's first token.
  size_t nPos = 0;
  std::string sCommand;
  // Execute has already moved m_nPos past the name. Reading it again with a position of its own
  // leaves the parameters where they are.
  NextToken(m_sLine, &nPos, &sCommand);
  const bool bRaw = IsWord(sCommand, "textraw") || IsWord(sCommand, "textallimgraw");
  const bool bAllImage = IsWord(sCommand, "textallimg") || IsWord(sCommand, "textallimgraw");

  TextParams p;
  if (!ReadToken(&p.sText)) return false;
  if (bAllImage) {
    int dx, dy;
    if (!ReadInt(&dx) || !ReadInt(&dy)) return false;
    auto Move = [](int64_t v) { return LONG(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    // The two numbers shift a rectangle of the canvas's size: on 100 x 50, 10 and 5 give 10, 5,
    // 109, 54. Unlike a rectangle given in full, it is not cut to the canvas.
    p.rect = RECT{dx, dy, Move(int64_t(Width()) - 1 + dx), Move(int64_t(Height()) - 1 + dy)};
  } else if (!ReadCanvasRect(&p.rect)) {
    return false;
  }
  if (!ReadToken(&p.sFont) || !ReadInt(&p.nSizeX) || !ReadInt(&p.nSizeY)) return false;
  // From here on the parameters are optional but their order is fixed; the presets in TextParams
  // stand for those left out.
  ReadColour(&p.colour);
  ReadByte(&p.nOpacity);
  ReadInt(&p.nShadowX);
  ReadInt(&p.nShadowY);
  ReadColour(&p.shadow);
  ReadByte(&p.nShadowOpacity);
  ReadInt(&p.nLineSpacing);
  ReadToken(&p.sHoriz);
  ReadToken(&p.sVert);
  ReadToken(&p.sWrap);
  ReadInt(&p.nSpacingAdj);
  ReadToken(&p.sNoAntiAlias);
  if (!m_pText || !m_pImage->IsValid()) return false;
  return DrawText(&p, bRaw);
}

// Settles the final parameters step by step: overrides from the info entry, then a picture that
// may replace the text, then shrinking to fit, then the percent scale, and last the drawing. The
// order matters, since each step works on what the one before it left in p.
bool CQelImageScript::DrawText(TextParams* p, bool bRaw) {
  CQelInfo* pInfo = m_pText->GetInfo();
  // Raw text has no entry, so it skips the overrides and the replacing picture; "text_defaults"
  // applies to it as well.
  CQelInfoEntry* pEntry = (!bRaw && pInfo) ? pInfo->FindEntry("text", "id", p->sText.c_str()) : nullptr;
  CQelInfoEntry* pDefaults = pInfo ? pInfo->FindEntry("text_defaults", nullptr, nullptr) : nullptr;
  int nScale = 0, nImageAdjX = 0, nImageAdjY = 0;
  if (pEntry) {
    // Absolute edges replace the rectangle's, relative ones are added (held within the int range).
    auto Edge = [&](const char* sAbs, const char* sRel, LONG v) {
      // With a script value of 10, an absolute 20 and a relative -5 give 15; the relative -5 alone
      // gives 5.
      const int64_t e = int64_t(pEntry->GetInt(sAbs, v)) + pEntry->GetInt(sRel, 0);
      return LONG(std::clamp<int64_t>(e, INT32_MIN, INT32_MAX));
    };
    RECT& r = p->rect;
    r.left = Edge("xmin_abs", "xmin_rel", r.left);
    r.top = Edge("ymin_abs", "ymin_rel", r.top);
    r.right = Edge("xmax_abs", "xmax_rel", r.right);
    r.bottom = Edge("ymax_abs", "ymax_rel", r.bottom);
    nScale = pEntry->GetInt("font_scale", 0);
    // Each key overrides the value from the script.
    const struct {
      const char* sKey;
      int* pValue;
    } kInts[] = {{"font_size_x", &p->nSizeX},
                 {"font_size_y", &p->nSizeY},
                 {"font_color_red", &p->colour.r},
                 {"font_color_green", &p->colour.g},
                 {"font_color_blue", &p->colour.b},
                 {"font_opacity", &p->nOpacity},
                 {"font_shadow_x", &p->nShadowX},
                 {"font_shadow_y", &p->nShadowY},
                 {"font_shadow_color_red", &p->shadow.r},
                 {"font_shadow_color_green", &p->shadow.g},
                 {"font_shadow_color_blue", &p->shadow.b},
                 {"font_shadow_opacity", &p->nShadowOpacity},
                 {"line_spacing", &p->nLineSpacing},
                 {"spacing_adj", &p->nSpacingAdj}};
    // These values are taken without a range check; TextCall clamps the colours and opacities
    // later.
    for (const auto& e : kInts) *e.pValue = pEntry->GetInt(e.sKey, *e.pValue);
    const struct {
      const char* sKey;
      std::string* pValue;
    } kWords[] = {{"font_name", &p->sFont},
                  {"horiz_center", &p->sHoriz},
                  {"vert_center", &p->sVert},
                  {"word_wrap", &p->sWrap},
                  {"disable_anti_aliasing", &p->sNoAntiAlias}};
    // The default passed in is the string's own buffer, so the answer is copied into a new string
    // before the old one is replaced.
    for (const auto& e : kWords) *e.pValue = std::string(pEntry->GetString(e.sKey, e.pValue->c_str()));
    nImageAdjX = pEntry->GetInt("image_adj_x", 0);
    nImageAdjY = pEntry->GetInt("image_adj_y", 0);
  }
  DWORD nFlags = 0;
  // Other words, or none, set no flag. In the picture branch below, an axis without a flag is
  // centred.
  if (IsWord(p->sVert, "TOP")) nFlags |= QELTEXT_VALIGN_TOP;
  if (IsWord(p->sVert, "BOTTOM")) nFlags |= QELTEXT_VALIGN_BOTTOM;
  if (IsWord(p->sHoriz, "LEFT")) nFlags |= QELTEXT_HALIGN_LEFT;
  if (IsWord(p->sHoriz, "RIGHT")) nFlags |= QELTEXT_HALIGN_RIGHT;
  if (IsWord(p->sWrap, "FALSE")) nFlags |= QELTEXT_NO_WRAP;
  if (IsWord(p->sNoAntiAlias, "TRUE")) nFlags |= QELTEXT_NO_ANTIALIAS;

  // A picture in place of the text.
  const char* sImage = pEntry ? pEntry->GetString("image", nullptr) : nullptr;
  // The picture ends the command here: font, fitting and scale play no part, and no text is drawn.
  if (sImage) {
    CQelKitImage src;
    if (!ReadSource(sImage, false, &src) || !Afford(int64_t(src.GetWidth()) * src.GetHeight(), kCostDraw))
      return false;
    // Placed in 64 bits: the edges may lie anywhere in the int range.
    const int64_t w = src.GetWidth(), h = src.GetHeight();
    const int64_t l = p->rect.left, t = p->rect.top, r = p->rect.right, b = p->rect.bottom;
    // Centring a picture 20 wide between edges 0 and 99 gives 0 + 49 - 10 = 39.
    int64_t x = (nFlags & QELTEXT_HALIGN_LEFT) ? l : (nFlags & QELTEXT_HALIGN_RIGHT) ? r - w : l + (r - l) / 2 - w / 2;
    int64_t y = (nFlags & QELTEXT_VALIGN_TOP) ? t : (nFlags & QELTEXT_VALIGN_BOTTOM) ? b - h : t + (b - t) / 2 - h / 2;
    x += nImageAdjX;
    y += nImageAdjY;
    // Starting at -y skips the rows above the canvas: with y at -3 the first row drawn is 3. The
    // source is read by kit rows, hence h - 1 - j.
    for (int64_t j = std::max<int64_t>(0, -y); j < h && y + j < Height(); ++j)
      for (int64_t i = std::max<int64_t>(0, -x); i < w && x + i < Width(); ++i)
        Set(LONG(x + i), LONG(y + j), src.GetPixelColor(LONG(i), LONG(h - 1 - j)));
    return true;
  }

  // Scale to fit: the entry's settings, else those of "text_defaults" (whose minimum key has no
  // trailing space, unlike the entry's).
  auto Setting = [&](const char* sKey, const char* sEntryKey, int nDefault) {
    // The entry's value wins over that of "text_defaults", which wins over nDefault.
    const int v = pDefaults ? pDefaults->GetInt(sKey, nDefault) : nDefault;
    return pEntry ? pEntry->GetInt(sEntryKey, v) : v;
  };
  bool bFit = pDefaults ? pDefaults->GetBool("scale_font_to_fit_rect_enabled", false) : false;
  if (pEntry) bFit = pEntry->GetBool("scale_font_to_fit_rect_enabled", bFit);
  if (bFit) {
    // Font sizes are in 64ths of a pixel, so the preset increment shrinks the text by one pixel a
    // step. The borders are divided by 64 to compare with edges in pixels.
    int nInc = Setting("scale_font_to_fit_rect_increment", "scale_font_to_fit_rect_increment", 64);
    int nMin = Setting("scale_font_to_fit_rect_min_font_size", "scale_font_to_fit_rect_min_font_size ", 64);
    const int nTop = Setting("scale_font_to_fit_rect_top_border", "scale_font_to_fit_rect_top_border", 0) / 64;
    const int nBottom = Setting("scale_font_to_fit_rect_bottom_border", "scale_font_to_fit_rect_bottom_border", 0) / 64;
    const int nLeft = Setting("scale_font_to_fit_rect_left_border", "scale_font_to_fit_rect_left_border", 0) / 64;
    const int nRight = Setting("scale_font_to_fit_rect_right_border", "scale_font_to_fit_rect_right_border", 0) / 64;
    // An increment or minimum below 1 would never end the loop.
    if (nInc < 1) nInc = 64;
    if (nMin < 1) nMin = 64;
    // Each round measures with the current size and stops once the text lies inside the borders.
    // Measuring is paid for like drawing, so the budget can end the loop as well.
    for (int nStep = 0; nStep < kMaxFitSteps; ++nStep) {
      // Copies are passed because the call reports the measured extent through these pointers, and
      // p->rect must stay as the limit.
      int l = p->rect.left, t = p->rect.top, r = p->rect.right, b = p->rect.bottom;
      if (!TextCall(*p, bRaw, &l, &t, &r, &b, nFlags | QELTEXT_MEASURE_ONLY)) break;
      if (l >= int64_t(p->rect.left) + nLeft && t >= int64_t(p->rect.top) + nTop &&
          r <= int64_t(p->rect.right) - nRight && b <= int64_t(p->rect.bottom) - nBottom)
        break;
      // A size of 0 or below is left as it is. From 1280 with an increment of 64 the next size is
      // 1216, and no step goes below the minimum.
      if (p->nSizeX > 0) p->nSizeX = std::max(nMin, p->nSizeX - nInc);
      if (p->nSizeY > 0) p->nSizeY = std::max(nMin, p->nSizeY - nInc);
      // At the minimum the text is drawn even if it does not fit; no further measuring is done.
      if (p->nSizeX <= nMin && p->nSizeY <= nMin) break;
    }
  }
  // The scale is in percent and comes after the fitting, so a value above 100 can make fitted text
  // larger than its rectangle again. A size of 1280 at 150 becomes 1920.
  if (nScale > 0) {
    auto Scale = [nScale](int v) { return int(std::min<int64_t>(int64_t(v) * nScale / 100, INT32_MAX)); };
    if (p->nSizeX > 0) p->nSizeX = Scale(p->nSizeX);
    if (p->nSizeY > 0) p->nSizeY = Scale(p->nSizeY);
  }
  // The drawing starts from the full rectangle again, not from a measured extent.
  int l = p->rect.left, t = p->rect.top, r = p->rect.right, b = p->rect.bottom;
  return TextCall(*p, bRaw, &l, &t, &r, &b, nFlags);
}

bool CQelImageScript::TextCall(const TextParams& p, bool bRaw, int* pLeft, int* pTop, int* pRight,
                               int* pBottom, DWORD nFlags) {
  // The info file's values arrive unchecked, so they are clamped here, before they are packed into
  // bytes.
  const DWORD nColour = TextColour(std::clamp(p.colour.r, 0, 255), std::clamp(p.colour.g, 0, 255),
                                   std::clamp(p.colour.b, 0, 255));
  const DWORD nShadow = TextColour(std::clamp(p.shadow.r, 0, 255), std::clamp(p.shadow.g, 0, 255),
                                   std::clamp(p.shadow.b, 0, 255));
  const BYTE nOpacity = BYTE(std::clamp(p.nOpacity, 0, 255));
  const BYTE nShadowOpacity = BYTE(std::clamp(p.nShadowOpacity, 0, 255));
  // Every character laid out (and drawn, with its shadow) as a glyph of the size's pixels.
  const char* pText = bRaw ? p.sText.c_str() : nullptr;
  // For text given by id, the length comes from the entry's "val". An id without an entry counts
  // as length 0 and costs nothing here.
  if (!bRaw && m_pText->GetInfo())
    if (CQelInfoEntry* pEntry = m_pText->GetInfo()->FindEntry("text", "id", p.sText.c_str()))
      pText = pEntry->GetString("val", "");
  // A size of 1280 x 1280 counts 21 * 21 = 441 pixels a character. Ten characters with a shadow
  // then cost 4410 * 8 = 35280. The sizes are widened before std::abs, as the lowest int has no
  // positive counterpart.
  const int64_t nGlyph = (std::abs(int64_t(p.nSizeX)) / 64 + 1) * (std::abs(int64_t(p.nSizeY)) / 64 + 1);
  const int64_t nDraws = p.nShadowX || p.nShadowY ? 2 : 1;
  if (!Afford(int64_t(pText ? std::strlen(pText) : 0) * nGlyph, kCostGlyph * nDraws)) return false;
  if (bRaw)
    return m_pText->Draw(m_pImage, nullptr, p.sText.c_str(), pLeft, pTop, pRight, pBottom, p.sFont.c_str(),
                         p.nSizeX, p.nSizeY, nColour, nOpacity, p.nShadowX, p.nShadowY, nShadow,
                         nShadowOpacity, p.nLineSpacing, nFlags, p.nSpacingAdj);
  return m_pText->DrawTextIdToImage(m_pImage, p.sText.c_str(), pLeft, pTop, pRight, pBottom, p.sFont.c_str(),
                                    p.nSizeX, p.nSizeY, nColour, nOpacity, p.nShadowX, p.nShadowY, nShadow,
                                    nShadowOpacity, p.nLineSpacing, nFlags, p.nSpacingAdj);
}
