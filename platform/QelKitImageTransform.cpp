// Whole-picture transforms of the image kit: flips, rotations, resampling, 3 x 3 filtering,
// light and gamma. Colour and alpha planes move together.
#include <algorithm>
#include <cmath>

#include "platform/QelKitImage.h"

namespace {

// Kept as doubles and not clamped while weights are summed, since cubic sums can leave 0..255;
// Store brings them back into range.
struct Sample {
  double c[4];  // blue, green, red, alpha
};

// Maps an integer coordinate outside 0..n-1 by the overflow method; false when it has no pixel.
bool MapCoord(LONG& v, LONG n, int nOverflow) {
  if (v >= 0 && v < n) return true;
  switch (nOverflow) {
    case OM_WRAP:
      // The remainder takes the sign of v, hence the added n: with n = 5, -1 gives -1, then 4.
      v = ((v % n) + n) % n;
      return true;
    case OM_MIRROR: {
      // One period is the picture followed by its reflection, with the edge pixel doubled. For n =
      // 4, v = -1 gives m = 7 and pixel 0, while v = 4 gives pixel 3.
      const LONG nPeriod = 2 * n;
      LONG m = ((v % nPeriod) + nPeriod) % nPeriod;
      v = m < n ? m : nPeriod - 1 - m;
      return true;
    }
    case OM_REPEAT:
      v = std::clamp<LONG>(v, 0, n - 1);
      return true;
    default:
      return false;
  }
}

// Reads single pixels or interpolated points of a picture it only refers to. That picture must
// outlive the sampler and stay unchanged while it is in use, so the callers write their results
// into a separate image.
class CSampler {
 public:
  CSampler(const CQelKitImage& img, int nOverflow, const RGBQUAD& fill)
      : m_Img(img), m_nOverflow(nOverflow), m_Fill(fill) {}

  // Takes its own overflow method instead of m_nOverflow, because filter taps and averaging need a
  // different one from the caller's. If either coordinate has no pixel, the fill colour comes back
  // with alpha 0 for OM_TRANSPARENT and 255 otherwise; the fill's own reserved byte is not used.
  Sample Pixel(LONG x, LONG y, int nOverflow) const {
    const bool bOk = MapCoord(x, LONG(m_Img.GetWidth()), nOverflow) &&
                     MapCoord(y, LONG(m_Img.GetHeight()), nOverflow);
    if (!bOk) {
      const double a = nOverflow == OM_TRANSPARENT ? 0.0 : 255.0;
      return Sample{{double(m_Fill.rgbBlue), double(m_Fill.rgbGreen), double(m_Fill.rgbRed), a}};
    }
    const BYTE* p = m_Img.GetRow(DWORD(y)) + size_t(x) * 3;
    // A picture without an alpha plane counts as opaque.
    const double a = m_Img.AlphaIsValid() ? m_Img.AlphaGetRow(DWORD(y))[x] : 255.0;
    return Sample{{double(p[0]), double(p[1]), double(p[2]), a}};
  }

  // A sample at (x, y) in pixel centres. Taps of the filter beyond the edge repeat the edge
  // unless the overflow method itself wraps or mirrors.
  Sample At(double x, double y, int nInterpolation) const {
    const int nTapOverflow = (m_nOverflow == OM_WRAP || m_nOverflow == OM_MIRROR) ? m_nOverflow : OM_REPEAT;
    if (nInterpolation == IM_NEAREST_NEIGHBOUR)
      return Pixel(LONG(std::floor(x + 0.5)), LONG(std::floor(y + 0.5)), nTapOverflow);
    // floor, not a plain cast, keeps the fractions in 0..1 for negative positions too: -0.25
    // becomes tap -1 with fraction 0.75, where a cast would give tap 0 and fraction -0.25.
    const LONG x0 = LONG(std::floor(x)), y0 = LONG(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    Sample s{{0, 0, 0, 0}};
    if (IsBilinear(nInterpolation)) {
      // The four weights add up to 1. For fx = 0.25 and fy = 0.5 they are 0.375 and 0.125 in both
      // rows.
      const double w[2][2] = {{(1 - fx) * (1 - fy), fx * (1 - fy)}, {(1 - fx) * fy, fx * fy}};
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) Add(s, Pixel(x0 + i, y0 + j, nTapOverflow), w[j][i]);
      return s;
    }
    // Sixteen taps, from one pixel before x0 and y0 to two after; each weight is the product of
    // its column and row weights.
    double wx[4], wy[4];
    CubicWeights(fx, wx);
    CubicWeights(fy, wy);
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) Add(s, Pixel(x0 - 1 + i, y0 - 1 + j, nTapOverflow), wx[i] * wy[j]);
    return s;
  }

 private:
  // Several named methods share the bilinear path, as do numbers outside 1..16. The rest of that
  // range goes to the cubic filter, apart from nearest neighbour, which At handles first.
  static bool IsBilinear(int n) {
    return n == IM_BILINEAR || n == IM_BOX || n == IM_HERMITE || n == IM_HAMMING || n < 1 || n > 16;
  }
  // Catmull-Rom weights for taps at -1, 0, 1, 2.
  static void CubicWeights(double t, double* w) {
    // Halfway between pixels (t = 0.5) the weights are -0.0625, 0.5625, 0.5625 and -0.0625. They
    // add up to 1, but the negative ones let results overshoot near sharp edges.
    const double t2 = t * t, t3 = t2 * t;
    w[0] = -0.5 * t3 + t2 - 0.5 * t;
    w[1] = 1.5 * t3 - 2.5 * t2 + 1.0;
    w[2] = -1.5 * t3 + 2.0 * t2 + 0.5 * t;
    w[3] = 0.5 * t3 - 0.5 * t2;
  }
  static void Add(Sample& s, const Sample& p, double w) {
    for (int k = 0; k < 4; ++k) s.c[k] += p.c[k] * w;
  }

  const CQelKitImage& m_Img;
  int m_nOverflow;
  RGBQUAD m_Fill;
};

// Rounds before clamping, so 254.5 becomes 255 and -3.2 becomes 0.
BYTE ToByte(double v) { return BYTE(std::clamp(std::lround(v), 0L, 255L)); }

// Writes the three colour bytes and, if the target has an alpha plane, the alpha. The coordinates
// are not checked.
void Store(CQelKitImage& dst, LONG x, LONG y, const Sample& s) {
  BYTE* p = dst.GetRow(DWORD(y)) + size_t(x) * 3;
  for (int k = 0; k < 3; ++k) p[k] = ToByte(s.c[k]);
  if (dst.AlphaIsValid()) dst.AlphaGetRow(DWORD(y))[x] = ToByte(s.c[3]);
}

// Builds a picture of the given size from f(x, y) -> (source x, source y) in kit rows.
template <class F>
bool Remap(CQelKitImage& img, DWORD nWidth, DWORD nHeight, F f) {
  // The result is built apart from img, so no source pixel is overwritten before it is read, and a
  // failed allocation leaves img as it was. f must return coordinates inside img, as they are used
  // unchecked.
  CQelKitImage out;
  if (!out.Allocate(nWidth, nHeight, img.AlphaIsValid())) return false;
  for (DWORD y = 0; y < nHeight; ++y) {
    BYTE* pd = out.GetRow(y);
    for (DWORD x = 0; x < nWidth; ++x) {
      LONG sx, sy;
      f(LONG(x), LONG(y), sx, sy);
      const BYTE* ps = img.GetRow(DWORD(sy)) + size_t(sx) * 3;
      std::copy(ps, ps + 3, pd + size_t(x) * 3);
      if (out.AlphaIsValid()) out.AlphaGetRow(y)[x] = img.AlphaGetRow(DWORD(sy))[sx];
    }
  }
  img = std::move(out);
  return true;
}

}  // namespace

bool CQelKitImage::Flip() {
  if (!IsValid()) return false;
  const LONG h = LONG(m_nHeight);
  return Remap(*this, m_nWidth, m_nHeight, [h](LONG x, LONG y, LONG& sx, LONG& sy) {
    sx = x;
    sy = h - 1 - y;
  });
}

bool CQelKitImage::Mirror() {
  if (!IsValid()) return false;
  const LONG w = LONG(m_nWidth);
  return Remap(*this, m_nWidth, m_nHeight, [w](LONG x, LONG y, LONG& sx, LONG& sy) {
    sx = w - 1 - x;
    sy = y;
  });
}

// Rotations in kit rows (y up): a quarter turn anticlockwise takes source (x, y) to (h-1-y, x).
bool CQelKitImage::RotateLeft() {
  if (!IsValid()) return false;
  const LONG h = LONG(m_nHeight);
  // The lambda is the inverse of that mapping, from destination to source, and the sides are
  // swapped. With w = 3 and h = 2, destination (1, 2) reads source (2, 0).
  return Remap(*this, m_nHeight, m_nWidth, [h](LONG x, LONG y, LONG& sx, LONG& sy) {
    sx = y;
    sy = h - 1 - x;
  });
}

bool CQelKitImage::RotateRight() {
  if (!IsValid()) return false;
  const LONG w = LONG(m_nWidth);
  // A clockwise turn: with w = 3, destination (0, 2), the top left, reads source (0, 0), the
  // bottom left.
  return Remap(*this, m_nHeight, m_nWidth, [w](LONG x, LONG y, LONG& sx, LONG& sy) {
    sx = w - 1 - y;
    sy = x;
  });
}

bool CQelKitImage::Rotate180() {
  if (!IsValid()) return false;
  const LONG w = LONG(m_nWidth), h = LONG(m_nHeight);
  return Remap(*this, m_nWidth, m_nHeight, [w, h](LONG x, LONG y, LONG& sx, LONG& sy) {
    sx = w - 1 - x;
    sy = h - 1 - y;
  });
}

bool CQelKitImage::Resample2(LONG nNewWidth, LONG nNewHeight, int nInterpolation, int nOverflow,
                             bool bDisableAveraging) {
  if (!IsValid() || nNewWidth <= 0 || nNewHeight <= 0 || !SizeFits(DWORD(nNewWidth), DWORD(nNewHeight)))
    return false;
  CQelKitImage out;
  if (!out.Allocate(DWORD(nNewWidth), DWORD(nNewHeight), AlphaIsValid())) return false;
  // Source pixels per destination pixel; above 1 the axis shrinks.
  const double sx = double(m_nWidth) / nNewWidth, sy = double(m_nHeight) / nNewHeight;
  const RGBQUAD black{0, 0, 0, 0};
  CSampler sampler(*this, nOverflow, black);
  // One shrinking axis is enough to average on both, and then nInterpolation and nOverflow have no
  // effect.
  const bool bAverage = !bDisableAveraging && (sx > 1.0 || sy > 1.0);
  for (LONG y = 0; y < nNewHeight; ++y) {
    for (LONG x = 0; x < nNewWidth; ++x) {
      Sample s{{0, 0, 0, 0}};
      if (bAverage) {
        // The source pixels the destination pixel covers, averaged.
        const LONG x0 = LONG(x * sx), y0 = LONG(y * sy);
        // The last source pixel touched, never before the first. Shrinking 5 to 2 gives a scale of
        // 2.5 and the ranges 0..2 and 2..4: pixel 2 counts fully in both, as there are no partial
        // weights.
        const LONG x1 = std::max(x0, LONG(std::ceil((x + 1) * sx)) - 1);
        const LONG y1 = std::max(y0, LONG(std::ceil((y + 1) * sy)) - 1);
        for (LONG j = y0; j <= y1; ++j)
          for (LONG i = x0; i <= x1; ++i) {
            // OM_REPEAT keeps an index that rounding pushed past the edge on the last pixel.
            const Sample p = sampler.Pixel(i, j, OM_REPEAT);
            for (int k = 0; k < 4; ++k) s.c[k] += p.c[k];
          }
        const double n = double(x1 - x0 + 1) * double(y1 - y0 + 1);
        for (double& c : s.c) c /= n;
      } else {
        // The half-pixel shifts line up pixel centres. Enlarging 2 to 4, destination 0 lands at
        // -0.25, clamped to 0, and destination 1 at 0.25.
        const double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, double(m_nWidth - 1));
        const double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, double(m_nHeight - 1));
        s = sampler.At(fx, fy, nInterpolation);
      }
      Store(out, x, y, s);
    }
  }
  *this = std::move(out);
  return true;
}

bool CQelKitImage::Rotate2(float fAngle, int nInterpolation, int nOverflow, const RGBQUAD* pFill,
                           bool bOptimizeRightAngles, bool bKeepOriginalSize) {
  if (!IsValid() || !std::isfinite(fAngle)) return false;
  // Brings the angle into one turn: -90 becomes 270 and so takes the RotateLeft shortcut.
  double a = std::fmod(double(fAngle), 360.0);
  if (a < 0) a += 360.0;
  const bool bSquare = m_nWidth == m_nHeight;
  // Quarter turns swap the sides, so a picture that is not square and must keep its size goes
  // through the general path instead.
  if (bOptimizeRightAngles && (bSquare || !bKeepOriginalSize)) {
    if (a == 0.0) return true;
    if (a == 90.0) return RotateRight();
    if (a == 180.0) return Rotate180();
    if (a == 270.0) return RotateLeft();
  }
  const double r = a * M_PI / 180.0, c = std::cos(r), s = std::sin(r);
  DWORD nW = m_nWidth, nH = m_nHeight;
  if (!bKeepOriginalSize) {
    // The sides of the upright box around the turned picture: 100 x 50 at 45 degrees gives about
    // 106.07 each way, rounded to 106.
    const double w = std::fabs(m_nWidth * c) + std::fabs(m_nHeight * s);
    const double h = std::fabs(m_nWidth * s) + std::fabs(m_nHeight * c);
    nW = DWORD(std::max(1.0, std::floor(w + 0.5)));
    nH = DWORD(std::max(1.0, std::floor(h + 0.5)));
  }
  CQelKitImage out;
  if (!out.Allocate(nW, nH, AlphaIsValid())) return false;
  const RGBQUAD fill = pFill ? *pFill : RGBQUAD{0, 0, 0, 0};
  CSampler sampler(*this, nOverflow, fill);
  // Centres are measured between pixel centres, so a width of 4 has its centre at 1.5. Source and
  // destination centres map onto each other even when the sizes differ.
  const double cxs = (m_nWidth - 1) / 2.0, cys = (m_nHeight - 1) / 2.0;
  const double cxd = (nW - 1) / 2.0, cyd = (nH - 1) / 2.0;
  const bool bWrapping = nOverflow == OM_WRAP || nOverflow == OM_MIRROR || nOverflow == OM_REPEAT;
  for (DWORD y = 0; y < nH; ++y) {
    for (DWORD x = 0; x < nW; ++x) {
      // Clockwise on screen in kit rows (y up): the source point is the destination turned back.
      const double dx = x - cxd, dy = y - cyd;
      // At 90 degrees the point one pixel above the centre (dx = 0, dy = 1) reads the source one
      // pixel to the left, so left moves to the top.
      const double sx = cxs + dx * c - dy * s, sy = cys + dx * s + dy * c;
      // Each pixel's area reaches half a pixel around its centre: a width of 4 covers -0.5 to 3.5.
      const bool bInside = sx > -0.5 && sy > -0.5 && sx < m_nWidth - 0.5 && sy < m_nHeight - 0.5;
      Sample p;
      if (bInside || bWrapping) {
        double fx = sx, fy = sy;
        if (bInside) {
          // Pulls points in the outer half pixel back to the edge centre, so they are not blended
          // with taps wrapped from the other side.
          fx = std::clamp(sx, 0.0, double(m_nWidth - 1));
          fy = std::clamp(sy, 0.0, double(m_nHeight - 1));
        }
        // Points outside are mapped by the overflow method and take the nearest pixel, whatever
        // the interpolation.
        p = bInside ? sampler.At(fx, fy, nInterpolation)
                    : sampler.Pixel(LONG(std::floor(fx + 0.5)), LONG(std::floor(fy + 0.5)), nOverflow);
      } else {
        // (-1, -1) lies outside a picture of any size, so this fetches the fill colour with the
        // alpha that suits the method.
        p = sampler.Pixel(-1, -1, nOverflow);
      }
      Store(out, LONG(x), LONG(y), p);
    }
  }
  *this = std::move(out);
  return true;
}

bool CQelKitImage::Filter(const LONG* pKernel, LONG nSize, LONG nFactor, LONG nOffset) {
  if (!IsValid() || !pKernel || nSize != 3) return false;
  // A zero factor would divide by zero below; it counts as 1.
  if (nFactor == 0) nFactor = 1;
  // Rows are rewritten in place, so the neighbours must come from an unfiltered copy. Alpha is not
  // filtered.
  const CQelKitImage src(*this);
  const LONG w = LONG(m_nWidth), h = LONG(m_nHeight);
  for (LONG y = 0; y < h; ++y) {
    BYTE* pd = GetRow(DWORD(y));
    for (LONG x = 0; x < w; ++x) {
      // Wide sums, because a large kernel value times a byte can pass 32 bits.
      long long sum[3] = {0, 0, 0};
      for (LONG j = 0; j < 3; ++j) {
        // Kernel row 0 is the row above on screen, which is the next kit row.
        const LONG sy = std::clamp<LONG>(y + 1 - j, 0, h - 1);
        const BYTE* ps = src.GetRow(DWORD(sy));
        for (LONG i = 0; i < 3; ++i) {
          const LONG sx = std::clamp<LONG>(x - 1 + i, 0, w - 1);
          for (int k = 0; k < 3; ++k) sum[k] += (long long)pKernel[j * 3 + i] * ps[sx * 3 + k];
        }
      }
      // The division truncates towards zero before the offset is added: a sum of -5 with factor 2
      // and offset 128 gives 126.
      for (int k = 0; k < 3; ++k)
        pd[x * 3 + k] = BYTE(std::clamp<long long>(sum[k] / nFactor + nOffset, 0, 255));
    }
  }
  return true;
}

bool CQelKitImage::Light(LONG nBrightness, LONG nContrast) {
  if (!IsValid()) return false;
  // Contrast is a percentage around mid-grey 128, and brightness is added after it. With contrast
  // 50 and brightness 10, 200 becomes 72 * 1.5 + 138 = 246; contrast -100 makes every value 128
  // plus the brightness.
  const float c = (100 + nContrast) / 100.0f;
  const float b = float(nBrightness) + 128.0f;
  BYTE table[256];
  for (int i = 0; i < 256; ++i) table[i] = BYTE(std::clamp((i - 128) * c + b + 0.5f, 0.0f, 255.0f));
  for (BYTE& v : m_Bits) v = table[v];
  return true;
}

bool CQelKitImage::Gamma(float fGamma) {
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  if (!IsValid() || !(fGamma > 0.0f)) return false;
  const double dInv = 1.0 / fGamma;
  // Scales the power curve back to the byte range. With gamma 2, 64 gives 8 / 0.0626, cut to 127.
  const double dMax = std::pow(255.0, dInv) / 255.0;
  BYTE table[256];
  for (int i = 0; i < 256; ++i)
    table[i] = BYTE(std::clamp(int(std::pow(double(i), dInv) / dMax), 0, 255));
  for (BYTE& v : m_Bits) v = table[v];
  return true;
}
