// The maker's logo (state 1): a timed sequence of animated sprites and sounds on the logo
// background, about nine seconds, then the second logo or the title. A click, Space or Escape
// skips it.
#pragma once

#include "game/shell/BaseState.h"

class CDynamic;

// The logo's sprites.
enum : int {
  kLogoBallSpriteId = 101,
  kLogoStarSpriteId = 102,
  kLogoUrlSpriteId = 103,
};

// The sprites' logics.
int LogoBallLogic(CDynamic* pDynamic);
int LogoStarLogic(CDynamic* pDynamic);
int LogoUrlLogic(CDynamic* pDynamic);

class CLogoState : public CBaseState {
 public:
  bool Init(int nId, int nParam1, int nParam2, int nParam3) override;
  void Term() override;
  bool Update() override;
  bool OnLButtonDown(WPARAM nKeyFlags, int x, int y) override;
  bool OnKeyDown(WPARAM nVirtKey, LPARAM lParam) override;
  bool Redraw(int nFlags) override;

  // One tick of the sequence: waits out the step's countdown by the engine's frame delta, then
  // runs the step.
  void StepSequence();

  int GetStep() const { return m_nStep; }
  int GetNextState() const { return m_nNextState; }
  static int GetCountdown();

 private:
  int m_nStep = 1;
  int m_nNextState = 3;
  bool m_bChangeAsked = false;
};
