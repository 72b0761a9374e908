/*
 * Moves a 64-bit value from a start to a target along the game clock. Start sets the times, Step
 * yields the current value, and an end time of 0 marks the animation as finished.
 */
#include "game/sim/ValueAnim.h"

#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/sim/SaveCursor.h"

int64_t AddInt64Held(int64_t a, int64_t b, bool* pbHeld) {
  int64_t r;
  const bool bHeld = __builtin_add_overflow(a, b, &r);
  // A sum overflows only when both operands have the same sign, so b alone tells which bound was
  // passed.
  if (bHeld) r = b > 0 ? INT64_MAX : INT64_MIN;
  if (pbHeld) *pbHeld = bHeld;
  return r;
}

void CValueAnim::Clear() {
  m_nStartTime = m_nEndTime = 0;
  m_nDelay = m_nReserved = 0;
  m_nTarget = m_nStart = 0;
}

void CValueAnim::Start(int64_t nStart, int64_t nTarget, int nDuration, int nDelay) {
  // A negative target is ignored and leaves a running animation as it was.
  if (nTarget < 0) return;
  if (nDuration < 0) nDuration = 0;
  if (nDelay < 0) nDelay = 0;
  m_nStartTime = g_nGameClock + DWORD(nDelay);
  m_nEndTime = m_nStartTime + DWORD(nDuration);
  // An end time of 0 would read as idle and the target would never be reached.
  if (m_nEndTime == 0) m_nEndTime = 1;
  m_nDelay += nDelay;
  m_nStart = nStart;
  m_nTarget = nTarget;
}

bool CValueAnim::Step(int64_t* pValue) {
  if (IsIdle()) return false;
  // The delay shrinks by one frame's time per call. While some remains, pValue is not written; the
  // call that uses it up carries on below.
  if (m_nDelay > 0) {
    m_nDelay -= int32_t(g_nFrameDelta);
    if (m_nDelay > 0) return false;
    m_nDelay = 0;
  }
  // Times relative to the start, so the clock's wrap does not matter.
  const int64_t nLength = int32_t(m_nEndTime - m_nStartTime);
  const int64_t nNow = int32_t(g_nGameClock - m_nStartTime);
  // With start 1000 and end 1500, clock 1200 gives 200 of 500. A zero duration lands here at once
  // and delivers the target.
  if (nNow >= nLength) {
    if (pValue) *pValue = m_nTarget;
    m_nEndTime = 0;
    return true;
  }
  if (pValue) *pValue = InterpolateInt64(0, nLength, m_nStart, m_nTarget, nNow);
  return true;
}

// Moves both ends equally and leaves the times alone, so progress is kept.
void CValueAnim::Shift(int64_t nAmount) {
  m_nStart = AddInt64Held(m_nStart, nAmount);
  m_nTarget = AddInt64Held(m_nTarget, nAmount);
}

bool CValueAnim::Save(CSaveWriter& out) const {
  out.PutInt(int32_t(m_nStartTime));
  out.PutInt(int32_t(m_nEndTime));
  out.PutInt(m_nDelay);
  out.PutInt(m_nReserved);
  out.PutInt64(m_nTarget);
  out.PutInt64(m_nStart);
  return out.IsOk();
}

bool CValueAnim::Load(CSaveReader& in) {
  CValueAnim v;
  v.m_nStartTime = DWORD(in.GetInt());
  v.m_nEndTime = DWORD(in.GetInt());
  v.m_nDelay = in.GetInt();
  v.m_nReserved = in.GetInt();
  v.m_nTarget = in.GetInt64();
  v.m_nStart = in.GetInt64();
  if (!in.IsOk()) return false;
  *this = v;
  return true;
}
