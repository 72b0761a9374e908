// What the intro and the mall map share: their GUI buttons, the sprites they put up, the screen
// fade they start with, the blinking host, the tip arrow and Escape back to the title.
#pragma once

#include "game/shell/BaseState.h"
#include "gui/QelGuiCtrlMgr.h"

class CDynamic;
class CQelGuiKivButtonCtrl;
class CSprite;

class CFrontScreen : public CBaseState {
 public:
  ~CFrontScreen() override;
  void Term() override;
  void Reset() override;
  bool OnKeyDown(WPARAM nVirtKey, LPARAM lParam) override;
  bool OnMouseMove(WPARAM nKeyFlags, int x, int y) override;
  bool OnLButtonDown(WPARAM nKeyFlags, int x, int y) override;
  bool OnLButtonUp(WPARAM nKeyFlags, int x, int y) override;

  CQelGuiCtrlMgr* GetCtrls() { return &m_Ctrls; }

 protected:
  CQelGuiKivButtonCtrl* AddButton(int nId, int x, int y, const char* pSet, DWORD nFlags);
  // The screen fades in with the frame, drawing DrawFrame into every step.
  void FadeIn(const char* pFrameName);
  virtual void DrawFrame(bool bInRunningFrame) = 0;
  // The screen's picture stamped into the background pages (before a fade shows it).
  void BuildBackground() override = 0;
  // A red arrow pointing down at (x, y), once it shows.
  static void ShowTipArrow(int x, int y);

  CQelGuiCtrlMgr m_Ctrls;
};

// The sprite helpers of the screens' logics.
CSprite* FrontSpriteOf(CDynamic* pDynamic);
// A host's blink: frame 2 of the set shown now and then for a moment.
int FrontBlinkLogic(CDynamic* pDynamic, const char* pSet, int nWaitLo, int nWaitHi, int nBlinkLo, int nBlinkHi);

// How a host or its bubble comes on: frame 1 of its set, a wait, then in with its sound.
struct SFrontEntrance {
  const char* pSet;
  const char* pSound;
  int nWaitMs;
  int nInMs;
  // A host is placed at (nX, nY) and clipped to the view; anything else stays where it was made.
  bool bHost;
  int nX;
  int nY;
  // It moves in to (nToX, nToY); otherwise it fades in where it stands, hidden until then.
  bool bMove;
  int nToX;
  int nToY;
};
// One frame of the entrance: the sprite, once in the frame after it has come in (the caller then
// puts up what follows it), else null.
CSprite* FrontEntranceStep(CDynamic* pDynamic, const SFrontEntrance& entrance);
