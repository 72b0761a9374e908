// Tweens: short timed fades, moves, zooms and pops that any sprite logic can borrow. Starting one
// parks the sprite's logic in a tween state and records the state to continue in; a logic that
// uses them calls UpdateSpriteTween first each frame and returns at once when it gives true.
// Times are on the game clock (ms); transparency runs 0 (opaque) to 255 (invisible).
#pragma once

#include "platform/QelTypes.h"

class CSprite;

enum : int {
  TWEENSTATE_FADE_IN = 29701,
  TWEENSTATE_FADE_OUT = 29702,
  TWEENSTATE_MOVE = 29703,
  TWEENSTATE_ZOOM_IN = 29704,
  TWEENSTATE_POP_IN_GROW = 29705,
  TWEENSTATE_POP_IN_SETTLE = 29706,
  TWEENSTATE_ZOOM_OUT = 29707,
  TWEENSTATE_MOVE_ZOOM = 29708,
  TWEENSTATE_POP_OUT_GROW = 29709,
  TWEENSTATE_POP_OUT_SHRINK = 29710,
  TWEENSTATE_TWEEN = 29711,
};

// The general tween's parameters; a component whose from equals its to is left alone.
struct CTweenParams {
  int nAlphaFrom;
  int nAlphaTo;
  float fScaleFrom;
  float fScaleTo;
  float fRotationFrom;
  float fRotationTo;
  int nFromX;
  int nToX;
  int nFromY;
  int nToY;
};
static_assert(sizeof(CTweenParams) == 40, "ten 4-byte fields");

// Each start runs from nStart for nDuration ms, then hands the logic over to nNextState. False
// only for a null sprite or one without a logic record.
// Transparency high to low; the sprite starts hidden.
bool StartSpriteFadeIn(CSprite* pSprite, DWORD nStart, int nDuration, int nNextState, int nLow, int nHigh);
// Transparency low to high; at 255 the sprite ends hidden.
bool StartSpriteFadeOut(CSprite* pSprite, DWORD nStart, int nDuration, int nNextState, int nLow, int nHigh);
bool StartSpriteMove(CSprite* pSprite, DWORD nStart, int nDuration, int nNextState, int x0, int y0, int x1, int y1);
// Scale 0.05 to 1; the sprite starts hidden.
bool StartSpriteZoomIn(CSprite* pSprite, DWORD nStart, int nDuration, int nNextState);
// Scale 0.05 to 1.1 over 80 % of the time, then back to 1; the sprite starts hidden.
bool StartSpritePopIn(CSprite* pSprite, DWORD nStart, int nDuration, int nNextState);
// Scale 1 to 0.05, then hidden.
bool StartSpriteZoomOut(CSprite* pSprite, DWORD nStart, int nDuration, int nNextState);
bool StartSpriteMoveZoom(CSprite* pSprite, DWORD nStart, int nDuration, int nNextState, int x0, int y0, int x1, int y1,
                         float fScaleFrom, float fScaleTo);
// Scale 1 to 1.1 over 20 % of the time, then down to 0.05, then hidden.
bool StartSpritePopOut(CSprite* pSprite, DWORD nStart, int nDuration, int nNextState);
bool StartSpriteTween(CSprite* pSprite, DWORD nStart, int nDuration, int nNextState, const CTweenParams& Params);

// One frame of a tween; true when it ran (false for a null sprite or one without a logic record).
bool StepSpriteFadeIn(CSprite* pSprite);
bool StepSpriteFadeOut(CSprite* pSprite);
bool StepSpriteMove(CSprite* pSprite);
bool StepSpriteZoomIn(CSprite* pSprite);
bool StepSpritePopInGrow(CSprite* pSprite);
bool StepSpritePopInSettle(CSprite* pSprite);
bool StepSpriteZoomOut(CSprite* pSprite);
bool StepSpriteMoveZoom(CSprite* pSprite);
bool StepSpritePopOutGrow(CSprite* pSprite);
bool StepSpritePopOutShrink(CSprite* pSprite);
bool StepSpriteTween(CSprite* pSprite);

// Runs the step of the tween the logic is parked in and gives true; false, changing nothing,
// for any other state, a null sprite or one without a logic record.
bool UpdateSpriteTween(CSprite* pSprite);
