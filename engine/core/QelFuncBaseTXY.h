// Positions as a function of time, for sprites that fly along a path: the abstract kind, the
// integer-based kind, and the projectile arc (also mirrored about a horizontal flip line).
#pragma once

#include <cstdint>

class CQelFuncBaseTXY {
 public:
  virtual ~CQelFuncBaseTXY() = default;
  // Each gives the position at a time in milliseconds; the outputs are written only on success.
  virtual bool EvalDouble(double ms, double* pX, double* pY) = 0;
  virtual bool EvalFloat(float ms, float* pX, float* pY) = 0;
  virtual bool Eval(int32_t ms, int* pX, int* pY) = 0;
  virtual bool EvalInt(int32_t ms, int* pX, int* pY) = 0;
};

// Evaluates at whole milliseconds through EvalInt.
class CQelFuncBaseTXYInt : public CQelFuncBaseTXY {
 public:
  bool EvalDouble(double ms, double* pX, double* pY) override;
  bool EvalFloat(float ms, float* pX, float* pY) override;
  bool Eval(int32_t ms, int* pX, int* pY) override;
};

// A ballistic arc from (x0, y0) to (x1, y1) over a duration, rising the arc height above the
// start. y grows upward.
class CQelFuncSimpProjectile : public CQelFuncBaseTXYInt {
 public:
  CQelFuncSimpProjectile() = default;
  ~CQelFuncSimpProjectile() override;
  // False (and not initialised) for a duration that is not positive.
  bool Init(int32_t startMs, double x0, double y0, double x1, double y1, int32_t durationMs,
            double arcHeight, double xAtStart, bool bHoldBeforeStart, bool bHoldAfterEnd);
  void Term();
  bool IsInitialised() const { return m_bInitialised; }
  // False before Init.
  bool EvalInt(int32_t ms, int* pX, int* pY) override;

  double GetDuration() const { return m_fDuration; }
  // The start time, in seconds.
  double GetStart() const { return m_fStart; }
  double GetRemaining() const { return m_fRemaining; }

 private:
  bool m_bInitialised = false;
  bool m_bHoldBefore = false;
  bool m_bHoldAfter = false;
  double m_fDistance = 0.0;  // horizontal
  double m_fDuration = 0.0;  // T, seconds
  double m_fHeight = 0.0;    // h
  double m_fGravity = 0.0;   // g
  double m_fStart = 0.0;     // seconds
  double m_fOrigin = 0.0;    // seconds
  double m_fX0 = 0.0, m_fY0 = 0.0, m_fX1 = 0.0, m_fY1 = 0.0;
  double m_fVx = 0.0, m_fVxAbs = 0.0;
  double m_fVy = 0.0;
  double m_fRemaining = 0.0;  // seconds
};

// The projectile with its y axis mirrored about a flip line, so that on a screen whose y grows
// downward the arc rises.
class CQelFuncSimpProjectileYFlip : public CQelFuncSimpProjectile {
 public:
  // Initialises the projectile with y values flip - y0 and flip - y1, the arc height
  // |apexY - y0| and x0 as the x at the start time.
  bool Init(double flipY, int32_t startMs, double x0, double y0, double x1, double y1,
            int32_t durationMs, double apexY, bool bHoldBeforeStart, bool bHoldAfterEnd);
  bool EvalInt(int32_t ms, int* pX, int* pY) override;
  double GetFlipY() const { return m_fFlipY; }

 private:
  double m_fFlipY = 0.0;
};
