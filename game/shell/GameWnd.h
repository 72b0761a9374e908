// The game's window: mouse and key input go to the game manager; it keeps its size, lets the
// display code know of desktop changes and handles the system menu's maximise as a switch to full
// screen.
#pragma once

#include "engine/core/QelGameWnd.h"

class CGameWnd : public CQelGameWnd {
 public:
  bool PreProcessMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  bool OnClose() override;
  bool OnKeyDown(WPARAM wParam, LPARAM lParam) override;
  bool OnActivateApp(WPARAM wParam, LPARAM lParam) override;
  bool OnLButtonDown(WPARAM nKeyFlags, int x, int y) override;
  bool OnRButtonDown(WPARAM nKeyFlags, int x, int y) override;
  bool OnLButtonUp(WPARAM nKeyFlags, int x, int y) override;
  bool OnRButtonUp(WPARAM nKeyFlags, int x, int y) override;
  bool OnMouseMove(WPARAM nKeyFlags, int x, int y) override;
};

extern CGameWnd g_GameWnd;
