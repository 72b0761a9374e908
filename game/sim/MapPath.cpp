/*
 * Builds the band that walkers move in from two screen-edge heights and a thickness, and answers
 * what y range the band covers at a given x. Set turns the on-screen line into two parallel edges
 * between the off-screen ends; GetYRange interpolates between those stored corners and does not
 * use the slope. Save and Load keep the corners and the slope in one fixed order.
 */
#include "game/sim/MapPath.h"

#include <cmath>
#include <initializer_list>

#include "game/sim/SaveCursor.h"

void CMapPath::Clear() {
  m_nUpperLeftX = m_nUpperLeftY = m_nUpperRightX = m_nUpperRightY = 0;
  m_nLowerLeftX = m_nLowerLeftY = m_nLowerRightX = m_nLowerRightY = 0;
  m_fSlope = 0;
}

bool CMapPath::Set(int nUpperLeft, int nUpperRight, int nHeight) {
  Clear();
  if (nHeight < 2) return false;
  // Screen columns run from 0 to 1023. Heights 400 and 502 give a slope of about 0.0997, so the
  // upper edge runs from y 390 at x -100 to y 512 at x 1124.
  m_fSlope = float(nUpperRight - nUpperLeft) / 1023.0f;
  // A flat path is extended like a sloped one: a walker entering at its left end then stands
  // left of the screen and walks right, as on every other path.
  m_nUpperLeftX = m_nLowerLeftX = kLeftEnd;
  m_nUpperRightX = m_nLowerRightX = kRightEnd;
  m_nUpperLeftY = int(std::trunc(float(nUpperLeft) + m_fSlope * float(kLeftEnd)));
  m_nUpperRightY = int(std::trunc(float(nUpperLeft) + m_fSlope * float(kRightEnd)));
  m_nLowerLeftY = m_nUpperLeftY + nHeight - 1;
  m_nLowerRightY = m_nUpperRightY + nHeight - 1;
  return true;
}

void CMapPath::GetYRange(int x, int* pTop, int* pBottom) const {
  const int nWidth = m_nUpperRightX - m_nUpperLeftX;
  auto At = [&](int yLeft, int yRight) {
    // A cleared path has no width, so this avoids a division by zero and returns the left y.
    if (nWidth <= 0) return yLeft;
    return yLeft + int(std::lround(double(yRight - yLeft) * double(x - m_nUpperLeftX) / nWidth));
  };
  if (pTop) *pTop = At(m_nUpperLeftY, m_nUpperRightY);
  if (pBottom) *pBottom = At(m_nLowerLeftY, m_nLowerRightY);
}

bool CMapPath::Save(CSaveWriter& out) const {
  for (int32_t n : {m_nUpperLeftX, m_nUpperLeftY, m_nUpperRightX, m_nUpperRightY, m_nLowerLeftX, m_nLowerLeftY,
                    m_nLowerRightX, m_nLowerRightY})
    out.PutInt(n);
  out.PutFloat(m_fSlope);
  return out.IsOk();
}

bool CMapPath::Load(CSaveReader& in) {
  // Reading into a spare path leaves this one unchanged when the data ends early.
  CMapPath p;
  for (int32_t* q : {&p.m_nUpperLeftX, &p.m_nUpperLeftY, &p.m_nUpperRightX, &p.m_nUpperRightY, &p.m_nLowerLeftX,
                     &p.m_nLowerLeftY, &p.m_nLowerRightX, &p.m_nLowerRightY})
    *q = in.GetInt();
  p.m_fSlope = in.GetFloat();
  if (!in.IsOk()) return false;
  if (!std::isfinite(p.m_fSlope)) p.m_fSlope = 0;
  *this = p;
  return true;
}
