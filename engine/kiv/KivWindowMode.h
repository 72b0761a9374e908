// The window-mode record: what the window looked like before full screen, so that leaving full
// screen can put it back.
#pragma once

#include "platform/QelTypes.h"

class CKivWindowMode {
 public:
  void Reset();
  // Records the window, the game-area size and the windowed rectangle (the window's own when null).
  void Setup(HWND hWnd, int nGameWidth, int nGameHeight, const RECT* pWindowRect, bool bFullScreen);
  // Both do nothing and return false when the record was never set up.
  bool EnterFullScreen();
  bool LeaveFullScreen();

  bool m_bSetup = false;
  HWND m_hWnd = nullptr;
  bool m_bFullScreen = false;
  int m_nScreenWidth = 0;
  int m_nScreenHeight = 0;
  LONG m_nSavedStyle = 0;
  LONG m_nSavedExStyle = 0;
  int m_nGameWidth = 0;
  int m_nGameHeight = 0;
  RECT m_SavedRect{0, 0, 0, 0};
  HMENU m_hSavedMenu = nullptr;
};
