/*
 * Runs timed sprite animations as a small state machine whose data sits in the sprite's logic
 * record. A start function writes the time window, the end values and the state to continue in,
 * then sets a tween state. UpdateSpriteTween picks the step function by that state number each
 * frame; the step works out the values from the window and the game clock. On the first frame at
 * or past the end it writes the exact end values and switches to the stored state. Tweens share
 * the same logic fields, so a sprite runs one at a time and a new start replaces the old one.
 */
#include "game/shell/Tween.h"

#include <memory>

#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/LogicFields.h"
#include "engine/kiv/Sprite.h"

namespace {

constexpr float kSmallestScale = 0.05f;
// The peak of a pop, where its two phases meet. Both phases use this one value, or the size would
// jump at the change.
constexpr float kOvershoot = 1.1f;

// Shares of a pop's time: the first phase, then the second (each truncated).
constexpr int kPopInGrowPercent = 80, kPopInSettlePercent = 20;
// Truncating can make a pop slightly shorter than asked: 333 ms splits into 66 and 266, together
// 332.
constexpr int kPopOutGrowPercent = 20, kPopOutShrinkPercent = 80;

// Null stands for both a missing sprite and a missing logic, so the start and step functions test
// one pointer before they touch the sprite.
CLogic* LogicOf(CSprite* pSprite) { return pSprite ? pSprite->m_pLogic.get() : nullptr; }

// Stores the window and the continuation state and parks the logic in the tween state.
CLogic* Start(CSprite* pSprite, DWORD nStart, int nDuration, int nNextState, int nState) {
  CLogic* pLogic = LogicOf(pSprite);
  if (!pLogic) return nullptr;
  SetLogicTime(pLogic, LOGICFIELD_TIME1, nStart);
  // A start at 1000 with 250 ms gives the window 1000 to 1250. With a duration of 0 both times are
  // equal, and the first step from nStart on goes straight to the end values.
  SetLogicTime(pLogic, LOGICFIELD_TIME2, nStart + DWORD(nDuration));
  LogicInt(pLogic, LOGICFIELD_NEXT_STATE) = nNextState;
  // The state the logic was in is overwritten and not kept; a logic that wants to come back to it
  // must pass it as nNextState.
  pLogic->m_nState = nState;
  return pLogic;
}

// A two-phase tween: the first phase's window now, the second phase's length in time 3.
CLogic* StartTwoPhase(CSprite* pSprite, DWORD nStart, int nDuration, int nNextState, int nState, int nFirstPercent,
                      int nSecondPercent) {
  // Time 2 closes the first phase only. A 500 ms pop-in started at 1000 gets the window 1000 to
  // 1400 and 100 in time 3.
  CLogic* pLogic = Start(pSprite, nStart, PercentOf(nDuration, nFirstPercent, 0), nNextState, nState);
  if (pLogic) LogicInt(pLogic, LOGICFIELD_TIME3) = PercentOf(nDuration, nSecondPercent, 0);
  return pLogic;
}

// The second phase runs from now for the length kept in time 3.
void BeginSecondPhase(CLogic* pLogic, int nState) {
  // Counts from the frame that found the first phase over, not from its planned end, so a late
  // frame delays the second phase instead of cutting it short: an end at 1400 noticed at 1416
  // gives the window 1416 to 1516.
  SetLogicTime(pLogic, LOGICFIELD_TIME1, g_nGameClock);
  SetLogicTime(pLogic, LOGICFIELD_TIME2, g_nGameClock + LogicTime(pLogic, LOGICFIELD_TIME3));
  pLogic->m_nState = nState;
}

// The finishing step still returns true, so a logic that returns at once on true first acts on the
// new state in its next update.
void Finish(CLogic* pLogic) { pLogic->m_nState = LogicInt(pLogic, LOGICFIELD_NEXT_STATE); }

// The end is exclusive. This also holds before the window opens, so with a later nStart the steps
// already run as unfinished ones.
bool BeforeEnd(const CLogic* pLogic) { return g_nGameClock < LogicTime(pLogic, LOGICFIELD_TIME2); }
bool Started(const CLogic* pLogic) { return g_nGameClock >= LogicTime(pLogic, LOGICFIELD_TIME1); }

int Interp(const CLogic* pLogic, int nFrom, int nTo) {
  return InterpolateInt(int(LogicTime(pLogic, LOGICFIELD_TIME1)), int(LogicTime(pLogic, LOGICFIELD_TIME2)), nFrom, nTo,
                        int(g_nGameClock));
}
float InterpF(const CLogic* pLogic, float fFrom, float fTo) {
  return InterpolateFloat(float(LogicTime(pLogic, LOGICFIELD_TIME1)), float(LogicTime(pLogic, LOGICFIELD_TIME2)), fFrom,
                          fTo, float(g_nGameClock));
}

void Show(CSprite* pSprite) { pSprite->m_nDrawFlags &= ~VISFLAG_HIDDEN; }
void Hide(CSprite* pSprite) { pSprite->m_nDrawFlags |= VISFLAG_HIDDEN; }
// Sets the flag even for a transparency of 0, which suits the running frames; the end of a fade
// uses SetTransparency, which can turn the flag off.
void SetTranslucent(CSprite* pSprite, int nTransparency) {
  pSprite->m_nTranslucency = nTransparency;
  pSprite->m_nDrawFlags |= VISFLAG_TRANSLUCENT;
}
void SetOpaque(CSprite* pSprite) { pSprite->m_nDrawFlags &= ~VISFLAG_TRANSLUCENT; }
// Translucent at that transparency, or opaque at 0.
void SetTransparency(CSprite* pSprite, int nTransparency) {
  // Stored in the opaque case too, so the value of the last running frame does not linger behind
  // the cleared flag.
  pSprite->m_nTranslucency = nTransparency;
  if (nTransparency > 0)
    SetTranslucent(pSprite, nTransparency);
  else
    SetOpaque(pSprite);
}
// Both axes get the same scale; an uneven scale set earlier is lost.
void SetScale(CSprite* pSprite, float fScale) { pSprite->m_fScaleX = pSprite->m_fScaleY = fScale; }
void SetPosition(CSprite* pSprite, int x, int y) {
  pSprite->m_nPosX = x;
  pSprite->m_nPosY = y;
}
// Takes the start point and then the end point, whereas CTweenParams lists both x values and then
// both y values.
void StoreMove(CLogic* pLogic, int x0, int y0, int x1, int y1) {
  LogicInt(pLogic, LOGICFIELD_FROM_X) = x0;
  LogicInt(pLogic, LOGICFIELD_FROM_Y) = y0;
  LogicInt(pLogic, LOGICFIELD_TO_X) = x1;
  LogicInt(pLogic, LOGICFIELD_TO_Y) = y1;
}
void MoveStep(CSprite* pSprite, const CLogic* pLogic) {
  // Computed from the stored end points and never from the current position, so skipped frames and
  // rounding do not add up.
  SetPosition(pSprite, Interp(pLogic, LogicInt(pLogic, LOGICFIELD_FROM_X), LogicInt(pLogic, LOGICFIELD_TO_X)),
              Interp(pLogic, LogicInt(pLogic, LOGICFIELD_FROM_Y), LogicInt(pLogic, LOGICFIELD_TO_Y)));
}
void MoveEnd(CSprite* pSprite, const CLogic* pLogic) {
  SetPosition(pSprite, LogicInt(pLogic, LOGICFIELD_TO_X), LogicInt(pLogic, LOGICFIELD_TO_Y));
}

// One frame of a scale change; with bShowOnceStarted the sprite is shown from the start on.
void ScaleStep(CSprite* pSprite, const CLogic* pLogic, float fFrom, float fTo, bool bShowOnceStarted) {
  // The scale is written before the window opens too; only the showing waits for the start time.
  SetScale(pSprite, InterpF(pLogic, fFrom, fTo));
  if (bShowOnceStarted && Started(pLogic)) Show(pSprite);
}

}  // namespace

bool StartSpriteFadeIn(CSprite* pSprite, DWORD nStart, int nDuration, int nNextState, int nLow, int nHigh) {
  CLogic* pLogic = Start(pSprite, nStart, nDuration, nNextState, TWEENSTATE_FADE_IN);
  if (!pLogic) return false;
  // The fields hold low and high, not first and last: a fade-in runs from ALPHA_TO down to
  // ALPHA_FROM, and StepSpriteFadeIn swaps them when it interpolates.
  LogicInt(pLogic, LOGICFIELD_ALPHA_FROM) = nLow;
  LogicInt(pLogic, LOGICFIELD_ALPHA_TO) = nHigh;
  // Hidden until the first step, not until nStart: StepSpriteFadeIn shows the sprite on each frame
  // it runs.
  Hide(pSprite);
  return true;
}

// Visibility is left alone here and in the step, so a hidden sprite stays hidden through its
// fade-out.
bool StartSpriteFadeOut(CSprite* pSprite, DWORD nStart, int nDuration, int nNextState, int nLow, int nHigh) {
  CLogic* pLogic = Start(pSprite, nStart, nDuration, nNextState, TWEENSTATE_FADE_OUT);
  if (!pLogic) return false;
  LogicInt(pLogic, LOGICFIELD_ALPHA_FROM) = nLow;
  LogicInt(pLogic, LOGICFIELD_ALPHA_TO) = nHigh;
  return true;
}

bool StartSpriteMove(CSprite* pSprite, DWORD nStart, int nDuration, int nNextState, int x0, int y0, int x1, int y1) {
  CLogic* pLogic = Start(pSprite, nStart, nDuration, nNextState, TWEENSTATE_MOVE);
  if (!pLogic) return false;
  StoreMove(pLogic, x0, y0, x1, y1);
  return true;
}

bool StartSpriteZoomIn(CSprite* pSprite, DWORD nStart, int nDuration, int nNextState) {
  if (!Start(pSprite, nStart, nDuration, nNextState, TWEENSTATE_ZOOM_IN)) return false;
  // Keeps the sprite from being drawn at its old scale before the zoom begins; ScaleStep shows it
  // once nStart is reached.
  Hide(pSprite);
  return true;
}

bool StartSpritePopIn(CSprite* pSprite, DWORD nStart, int nDuration, int nNextState) {
  if (!StartTwoPhase(pSprite, nStart, nDuration, nNextState, TWEENSTATE_POP_IN_GROW, kPopInGrowPercent,
                     kPopInSettlePercent))
    return false;
  Hide(pSprite);
  return true;
}

bool StartSpriteZoomOut(CSprite* pSprite, DWORD nStart, int nDuration, int nNextState) {
  return Start(pSprite, nStart, nDuration, nNextState, TWEENSTATE_ZOOM_OUT) != nullptr;
}

bool StartSpriteMoveZoom(CSprite* pSprite, DWORD nStart, int nDuration, int nNextState, int x0, int y0, int x1, int y1,
                         float fScaleFrom, float fScaleTo) {
  CLogic* pLogic = Start(pSprite, nStart, nDuration, nNextState, TWEENSTATE_MOVE_ZOOM);
  if (!pLogic) return false;
  StoreMove(pLogic, x0, y0, x1, y1);
  SetLogicFloat(pLogic, LOGICFIELD_SCALE_FROM, fScaleFrom);
  SetLogicFloat(pLogic, LOGICFIELD_SCALE_TO, fScaleTo);
  return true;
}

bool StartSpritePopOut(CSprite* pSprite, DWORD nStart, int nDuration, int nNextState) {
  return StartTwoPhase(pSprite, nStart, nDuration, nNextState, TWEENSTATE_POP_OUT_GROW, kPopOutGrowPercent,
                       kPopOutShrinkPercent) != nullptr;
}

bool StartSpriteTween(CSprite* pSprite, DWORD nStart, int nDuration, int nNextState, const CTweenParams& Params) {
  CLogic* pLogic = Start(pSprite, nStart, nDuration, nNextState, TWEENSTATE_TWEEN);
  if (!pLogic) return false;
  // Pairs with equal ends are stored as well. The step compares the fields to find what changes,
  // and values left by an earlier tween would otherwise be taken for a change.
  LogicInt(pLogic, LOGICFIELD_ALPHA_FROM) = Params.nAlphaFrom;
  LogicInt(pLogic, LOGICFIELD_ALPHA_TO) = Params.nAlphaTo;
  SetLogicFloat(pLogic, LOGICFIELD_SCALE_FROM, Params.fScaleFrom);
  SetLogicFloat(pLogic, LOGICFIELD_SCALE_TO, Params.fScaleTo);
  SetLogicFloat(pLogic, LOGICFIELD_ROTATION_FROM, Params.fRotationFrom);
  SetLogicFloat(pLogic, LOGICFIELD_ROTATION_TO, Params.fRotationTo);
  StoreMove(pLogic, Params.nFromX, Params.nFromY, Params.nToX, Params.nToY);
  return true;
}

bool StepSpriteFadeIn(CSprite* pSprite) {
  CLogic* pLogic = LogicOf(pSprite);
  if (!pLogic) return false;
  const int nLow = LogicInt(pLogic, LOGICFIELD_ALPHA_FROM), nHigh = LogicInt(pLogic, LOGICFIELD_ALPHA_TO);
  Show(pSprite);
  if (BeforeEnd(pLogic)) {
    SetTranslucent(pSprite, Interp(pLogic, nHigh, nLow));
    return true;
  }
  // Ends at low itself (the last frame's value lies above it): opaque at 0, else translucent.
  SetTransparency(pSprite, nLow);
  Finish(pLogic);
  return true;
}

bool StepSpriteFadeOut(CSprite* pSprite) {
  CLogic* pLogic = LogicOf(pSprite);
  if (!pLogic) return false;
  const int nLow = LogicInt(pLogic, LOGICFIELD_ALPHA_FROM), nHigh = LogicInt(pLogic, LOGICFIELD_ALPHA_TO);
  if (BeforeEnd(pLogic)) {
    SetTranslucent(pSprite, Interp(pLogic, nLow, nHigh));
    return true;
  }
  // The hidden flag takes over from full transparency. With the translucent flag cleared, a later
  // Show brings the sprite back opaque and not invisible.
  if (nHigh == 255) {
    Hide(pSprite);
    SetOpaque(pSprite);
  } else {
    // A partial fade stays at high itself, whatever the last frame reached.
    SetTransparency(pSprite, nHigh);
  }
  Finish(pLogic);
  return true;
}

bool StepSpriteMove(CSprite* pSprite) {
  CLogic* pLogic = LogicOf(pSprite);
  if (!pLogic) return false;
  if (BeforeEnd(pLogic)) {
    MoveStep(pSprite, pLogic);
    Show(pSprite);
    return true;
  }
  // The last running frame usually falls short of the target, so the exact end point is written
  // here.
  MoveEnd(pSprite, pLogic);
  Finish(pLogic);
  return true;
}

bool StepSpriteZoomIn(CSprite* pSprite) {
  CLogic* pLogic = LogicOf(pSprite);
  if (!pLogic) return false;
  if (BeforeEnd(pLogic)) {
    ScaleStep(pSprite, pLogic, kSmallestScale, 1.0f, true);
    return true;
  }
  // A zoom that is over on its first frame never went through ScaleStep and would still be hidden
  // from the start.
  Show(pSprite);
  SetScale(pSprite, 1.0f);
  Finish(pLogic);
  return true;
}

bool StepSpritePopInGrow(CSprite* pSprite) {
  CLogic* pLogic = LogicOf(pSprite);
  if (!pLogic) return false;
  if (BeforeEnd(pLogic)) {
    ScaleStep(pSprite, pLogic, kSmallestScale, kOvershoot, true);
    return true;
  }
  SetScale(pSprite, kOvershoot);
  // No Finish yet: the continuation state waits in its field until the settle phase ends.
  BeginSecondPhase(pLogic, TWEENSTATE_POP_IN_SETTLE);
  return true;
}

bool StepSpritePopInSettle(CSprite* pSprite) {
  CLogic* pLogic = LogicOf(pSprite);
  if (!pLogic) return false;
  // Shown at the end too: a settle that is over on its first frame must not leave it hidden.
  Show(pSprite);
  if (BeforeEnd(pLogic)) {
    ScaleStep(pSprite, pLogic, kOvershoot, 1.0f, false);
    return true;
  }
  SetScale(pSprite, 1.0f);
  Finish(pLogic);
  return true;
}

bool StepSpriteZoomOut(CSprite* pSprite) {
  CLogic* pLogic = LogicOf(pSprite);
  if (!pLogic) return false;
  if (BeforeEnd(pLogic)) {
    ScaleStep(pSprite, pLogic, 1.0f, kSmallestScale, false);
    return true;
  }
  // The scale stays near its smallest value. Code that shows the sprite again must set a scale, as
  // the zoom-in and pop-in steps do.
  Hide(pSprite);
  Finish(pLogic);
  return true;
}

bool StepSpriteMoveZoom(CSprite* pSprite) {
  CLogic* pLogic = LogicOf(pSprite);
  if (!pLogic) return false;
  const float fFrom = LogicFloat(pLogic, LOGICFIELD_SCALE_FROM), fTo = LogicFloat(pLogic, LOGICFIELD_SCALE_TO);
  if (BeforeEnd(pLogic)) {
    MoveStep(pSprite, pLogic);
    ScaleStep(pSprite, pLogic, fFrom, fTo, true);
    return true;
  }
  MoveEnd(pSprite, pLogic);
  SetScale(pSprite, fTo);
  Finish(pLogic);
  return true;
}

bool StepSpritePopOutGrow(CSprite* pSprite) {
  CLogic* pLogic = LogicOf(pSprite);
  if (!pLogic) return false;
  if (BeforeEnd(pLogic)) {
    ScaleStep(pSprite, pLogic, 1.0f, kOvershoot, true);
    return true;
  }
  SetScale(pSprite, kOvershoot);
  BeginSecondPhase(pLogic, TWEENSTATE_POP_OUT_SHRINK);
  return true;
}

bool StepSpritePopOutShrink(CSprite* pSprite) {
  CLogic* pLogic = LogicOf(pSprite);
  if (!pLogic) return false;
  if (BeforeEnd(pLogic)) {
    ScaleStep(pSprite, pLogic, kOvershoot, kSmallestScale, false);
    // Needs no test of the start time, because BeginSecondPhase opened this window at the clock of
    // that frame.
    Show(pSprite);
    return true;
  }
  Hide(pSprite);
  Finish(pLogic);
  return true;
}

bool StepSpriteTween(CSprite* pSprite) {
  CLogic* pLogic = LogicOf(pSprite);
  if (!pLogic) return false;
  const int nAlphaFrom = LogicInt(pLogic, LOGICFIELD_ALPHA_FROM), nAlphaTo = LogicInt(pLogic, LOGICFIELD_ALPHA_TO);
  const float fScaleFrom = LogicFloat(pLogic, LOGICFIELD_SCALE_FROM);
  const float fScaleTo = LogicFloat(pLogic, LOGICFIELD_SCALE_TO);
  const float fRotationFrom = LogicFloat(pLogic, LOGICFIELD_ROTATION_FROM);
  const float fRotationTo = LogicFloat(pLogic, LOGICFIELD_ROTATION_TO);
  const int x0 = LogicInt(pLogic, LOGICFIELD_FROM_X), x1 = LogicInt(pLogic, LOGICFIELD_TO_X);
  const int y0 = LogicInt(pLogic, LOGICFIELD_FROM_Y), y1 = LogicInt(pLogic, LOGICFIELD_TO_Y);
  // Exact comparison is meant: any difference between the two ends makes the component take part,
  // and equal ends leave the sprite's current value untouched.
  const bool bAlpha = nAlphaFrom != nAlphaTo, bScale = fScaleFrom != fScaleTo;
  const bool bRotation = fRotationFrom != fRotationTo, bX = x0 != x1, bY = y0 != y1;
  if (BeforeEnd(pLogic)) {
    if (bAlpha) SetTranslucent(pSprite, Interp(pLogic, nAlphaFrom, nAlphaTo));
    if (bScale) SetScale(pSprite, InterpF(pLogic, fScaleFrom, fScaleTo));
    if (bRotation) pSprite->m_fRotation = InterpF(pLogic, fRotationFrom, fRotationTo);
    if (bX) pSprite->m_nPosX = Interp(pLogic, x0, x1);
    if (bY) pSprite->m_nPosY = Interp(pLogic, y0, y1);
    // Reached even if no component changes, so a tween with equal pairs acts as a timed wait that
    // shows the sprite.
    Show(pSprite);
    return true;
  }
  if (bAlpha) {
    // The translucent flag follows the end value itself, so a tween over on its first frame
    // ends the same as one that ran: 255 stays translucent (invisible) but not hidden.
    SetTransparency(pSprite, nAlphaTo);
    if (nAlphaTo == 255) Show(pSprite);
  }
  if (bScale) SetScale(pSprite, fScaleTo);
  if (bRotation) pSprite->m_fRotation = fRotationTo;
  if (bX) pSprite->m_nPosX = x1;
  if (bY) pSprite->m_nPosY = y1;
  Finish(pLogic);
  return true;
}

bool UpdateSpriteTween(CSprite* pSprite) {
  // The order must follow the TWEENSTATE values, as the index is the state minus
  // TWEENSTATE_FADE_IN: 29705 - 29701 = 4 picks StepSpritePopInGrow. The assert below checks the
  // number of entries, not their order.
  static bool (*const s_Steps[])(CSprite*) = {
      StepSpriteFadeIn,     StepSpriteFadeOut,      StepSpriteMove,    StepSpriteZoomIn,
      StepSpritePopInGrow,  StepSpritePopInSettle,  StepSpriteZoomOut, StepSpriteMoveZoom,
      StepSpritePopOutGrow, StepSpritePopOutShrink, StepSpriteTween,
  };
  static_assert(sizeof s_Steps / sizeof s_Steps[0] == TWEENSTATE_TWEEN - TWEENSTATE_FADE_IN + 1, "one step a state");
  const CLogic* pLogic = LogicOf(pSprite);
  // The range test must come before the table access; a logic's own states fall outside it and
  // give false.
  if (!pLogic || pLogic->m_nState < TWEENSTATE_FADE_IN || pLogic->m_nState > TWEENSTATE_TWEEN) return false;
  return s_Steps[pLogic->m_nState - TWEENSTATE_FADE_IN](pSprite);
}
