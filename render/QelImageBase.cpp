/*
 * Supplies the groundwork the pixel operations rest on: a size limit, rectangle clipping and a
 * cached gamma table. Callers clip first and then address the buffer directly, so the edges handed
 * back must lie inside the image.
 */
#include "render/QelImageBase.h"

#include <algorithm>
#include <cmath>

#include "engine/core/QelString.h"

QEL_IMPLEMENT_CLASS_NAME(CQelImageBase)

bool CQelImageBase::SizeFits(int64_t nWidth, int64_t nHeight) {
  return nWidth > 0 && nHeight > 0 && nWidth <= kMaxSide && nHeight <= kMaxSide &&
         nWidth * nHeight <= kMaxPixels;
}

bool CQelImageBase::ClipRect(const RECT* pRect, RECT* pOut) const {
  const int32_t nWidth = GetWidth();
  const int32_t nHeight = GetHeight();
  if (nWidth <= 0 || nHeight <= 0) return false;
  if (!pRect) {
    *pOut = RECT{0, 0, nWidth - 1, nHeight - 1};
    return true;
  }
  RECT r = *pRect;
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min<LONG>(r.right, nWidth - 1);
  r.bottom = std::min<LONG>(r.bottom, nHeight - 1);
  // A reversed rectangle collapses instead of failing: left 5 with right 2 becomes the single
  // column 5.
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  // Raising right to a left beyond the last column would address pixels outside the image.
  if (r.left >= nWidth || r.top >= nHeight) return false;
  *pOut = r;
  return true;
}

void BuildGammaTable(float fGamma, uint8_t* pTable) {
  const double g = std::clamp(fGamma, 0.1f, 5.0f);
  pTable[0] = 0;
  pTable[255] = 255;
  for (int i = 1; i < 255; ++i) pTable[i] = uint8_t(std::pow(i / 255.0, 1.0 / g) * 255.0);
}

// The table is shared, so a call with another gamma rewrites what earlier callers still point to.
// With gamma 2, entry 64 is 127.
const uint8_t* GetGammaTable(float fGamma) {
  static uint8_t s_Table[256];
  static float s_fBuiltFor = -1.0f;
  const float g = std::clamp(fGamma, 0.1f, 5.0f);
  if (g != s_fBuiltFor) {
    BuildGammaTable(g, s_Table);
    s_fBuiltFor = g;
  }
  return s_Table;
}
