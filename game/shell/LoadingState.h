// The loading screen (state 18): a picture with a progress bar that fills while start-up loads
// the global images, sounds and animations.
#pragma once

#include "game/shell/BaseState.h"

class CKiv;

// The number of items start-up is expected to report.
constexpr int kExpectedLoadItems = 2342;
// The bar's rectangle in the background page; its right edge follows the percent.
constexpr int kLoadingBarLeft = 330;
constexpr int kLoadingBarTop = 708;
constexpr int kLoadingBarRight = 694;
constexpr int kLoadingBarBottom = 721;
constexpr unsigned kLoadingBarColor = 0x00DC0F;

// The bar's right edge for a percent (cut to 0..100).
int LoadingBarRightEdge(int nPercent);
// The engine's load-progress callback while the loading screen runs: one call per item loaded.
void LoadingItemCallback(CKiv* pKiv);

class CLoadingState : public CBaseState {
 public:
  bool Init(int nId, int nParam1, int nParam2, int nParam3) override;
  void Term() override;
  void Reset() override;
  bool Update() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
  bool OnPaint() override;
  bool Redraw(int nFlags) override;

  // The external loading picture beside the program, else the state's "Loading" background.
  bool LoadLoadingScreen();
  // Colours the bar's pixels up to the percent in the background page, keeping their alpha.
  bool DrawProgressBar(int nPercent);
  // The items reported since the last reset and the percent shown.
  static int GetItemCount();
  static int GetPercent();

 private:
  void DrawOneFrame();
};
