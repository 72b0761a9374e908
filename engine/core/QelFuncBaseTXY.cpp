#include "engine/core/QelFuncBaseTXY.h"

#include <cmath>
#include <limits>

namespace {

// Truncates toward zero, clamped to the int range; false for NaN.
bool TruncateToInt(double v, int32_t* pOut) {
  if (std::isnan(v)) return false;
  if (v >= 2147483647.0) *pOut = std::numeric_limits<int32_t>::max();
  else if (v <= -2147483648.0) *pOut = std::numeric_limits<int32_t>::min();
  else *pOut = int32_t(v);
  return true;
}

bool ToInt(double v, int* pOut) {
  int32_t n;
  if (!TruncateToInt(v, &n)) return false;
  *pOut = n;
  return true;
}

}  // namespace

bool CQelFuncBaseTXYInt::EvalDouble(double ms, double* pX, double* pY) {
  int32_t t;
  int x, y;
  if (!TruncateToInt(ms, &t) || !EvalInt(t, &x, &y)) return false;
  if (pX) *pX = x;
  if (pY) *pY = y;
  return true;
}

bool CQelFuncBaseTXYInt::EvalFloat(float ms, float* pX, float* pY) {
  int32_t t;
  int x, y;
  if (!TruncateToInt(ms, &t) || !EvalInt(t, &x, &y)) return false;
  if (pX) *pX = float(x);
  if (pY) *pY = float(y);
  return true;
}

bool CQelFuncBaseTXYInt::Eval(int32_t ms, int* pX, int* pY) {
  int x, y;
  if (!EvalInt(ms, &x, &y)) return false;
  if (pX) *pX = x;
  if (pY) *pY = y;
  return true;
}

CQelFuncSimpProjectile::~CQelFuncSimpProjectile() { Term(); }

void CQelFuncSimpProjectile::Term() { m_bInitialised = false; }

bool CQelFuncSimpProjectile::Init(int32_t startMs, double x0, double y0, double x1, double y1,
                                  int32_t durationMs, double arcHeight, double xAtStart,
                                  bool bHoldBeforeStart, bool bHoldAfterEnd) {
  Term();
  // A path needs time to run: a zero duration would make the horizontal speed infinite.
  if (durationMs <= 0) return false;
  const double T = durationMs / 1000.0;
  m_bHoldBefore = bHoldBeforeStart;
  m_bHoldAfter = bHoldAfterEnd;
  m_fX0 = x0;
  m_fY0 = y0;
  m_fX1 = x1;
  m_fY1 = y1;
  m_fDuration = T;
  m_fDistance = std::fabs(x1 - x0);
  m_fHeight = std::fabs(arcHeight);
  m_fVx = (x1 - x0) / T;
  m_fVxAbs = std::fabs(m_fVx);
  m_fStart = startMs / 1000.0;

  double drop = y0 + m_fHeight - y1;  // from the apex down to the end height
  if (m_fHeight == 0.0) {
    // No arc: a straight line from start to end.
    m_fGravity = 0.0;
    m_fVy = (y1 - y0) / T;
  } else {
    if (drop < 0.0) {
      // An end above the apex could never be reached: the apex moves up to the end.
      m_fHeight = y1 - y0;
      drop = 0.0;
    }
    double tUp = drop > 0.0 ? T / (1.0 + std::sqrt(drop / m_fHeight)) : T;
    m_fGravity = 2.0 * m_fHeight / (tUp * tUp);
    m_fVy = m_fGravity * tUp;
  }

  // Start the path where it passes the given x at the start time. A vertical path (no
  // horizontal speed) starts at its beginning.
  double dt = m_fVx != 0.0 ? (xAtStart - x0) / m_fVx : 0.0;
  if (!std::isfinite(dt)) dt = 0.0;
  m_fOrigin = m_fStart - dt;
  m_fRemaining = T - dt;
  m_bInitialised = true;
  return true;
}

bool CQelFuncSimpProjectile::EvalInt(int32_t ms, int* pX, int* pY) {
  if (!m_bInitialised) return false;
  double tau = ms / 1000.0 - m_fOrigin;
  double x, y;
  if (tau < 0.0 && m_bHoldBefore) {
    x = m_fX0;
    y = m_fY0;
  } else if (tau >= m_fDuration && m_bHoldAfter) {
    x = m_fX1;
    y = m_fY1;
  } else {
    x = m_fX0 + m_fVx * tau;
    y = m_fY0 + m_fVy * tau - m_fGravity * tau * tau / 2.0;
  }
  int ix, iy;
  if (!ToInt(x, &ix) || !ToInt(y, &iy)) return false;
  if (pX) *pX = ix;
  if (pY) *pY = iy;
  return true;
}

bool CQelFuncSimpProjectileYFlip::Init(double flipY, int32_t startMs, double x0, double y0, double x1,
                                       double y1, int32_t durationMs, double apexY,
                                       bool bHoldBeforeStart, bool bHoldAfterEnd) {
  m_fFlipY = flipY;
  return CQelFuncSimpProjectile::Init(startMs, x0, flipY - y0, x1, flipY - y1, durationMs,
                                      std::fabs(apexY - y0), x0, bHoldBeforeStart, bHoldAfterEnd);
}

bool CQelFuncSimpProjectileYFlip::EvalInt(int32_t ms, int* pX, int* pY) {
  int x, y;
  if (!CQelFuncSimpProjectile::EvalInt(ms, &x, &y)) return false;
  int flipped;
  if (!ToInt(m_fFlipY - double(y), &flipped)) return false;
  if (pX) *pX = x;
  if (pY) *pY = flipped;
  return true;
}
