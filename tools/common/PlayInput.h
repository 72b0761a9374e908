// Input played into the running game as its window would deliver it: the messages go through the
// scripted message source, with a frame of the game after each press and each release. Points are
// game coordinates (the 1024 x 768 work area), moved to the window's as the screen maps them.
#pragma once

#include <cstdint>
#include <vector>

#include "game/shell/GameMgr.h"
#include "game/shell/GameServices.h"
#include "game/shell/PlayRequests.h"
#include "game/sim/FeatureMgr.h"
#include "platform/QelMessageSource.h"
#include "platform/QelWindow.h"
#include "render/QelScreenMgr.h"

inline LPARAM PlayPoint(int x, int y) {
  if (g_Kiv.m_pScreenMgr && g_Kiv.m_pScreenMgr->IsInitialised()) g_Kiv.m_pScreenMgr->GameToWindow(&x, &y);
  return MAKELPARAM(x, y);
}

inline void PlayMouseMove(CQelScriptedMessageSource& source, int x, int y, WPARAM nButtons = 0) {
  source.Add(nullptr, WM_MOUSEMOVE, nButtons, PlayPoint(x, y));
}

// A click of the left button (the right with bRight) where the mouse has moved to.
inline void PlayClick(CQelScriptedMessageSource& source, int x, int y, bool bRight = false) {
  const LPARAM at = PlayPoint(x, y);
  source.Add(nullptr, WM_MOUSEMOVE, 0, at);
  source.Add(nullptr, bRight ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, bRight ? MK_RBUTTON : MK_LBUTTON, at);
  source.AddIdle(1);
  source.Add(nullptr, bRight ? WM_RBUTTONUP : WM_LBUTTONUP, 0, at);
  source.AddIdle(1);
}

// The left button pressed at one point, held through nMoves moves (a frame each) to the other,
// and let go there.
inline void PlayDrag(CQelScriptedMessageSource& source, int x0, int y0, int x1, int y1, int nMoves) {
  PlayMouseMove(source, x0, y0);
  source.Add(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, PlayPoint(x0, y0));
  source.AddIdle(1);
  for (int i = 1; i <= nMoves; ++i) {
    PlayMouseMove(source, x0 + (x1 - x0) * i / nMoves, y0 + (y1 - y0) * i / nMoves, MK_LBUTTON);
    source.AddIdle(1);
  }
  source.Add(nullptr, WM_LBUTTONUP, 0, PlayPoint(x1, y1));
  source.AddIdle(1);
}

// A key pressed and let go, with the held keys (SHIFT, CONTROL) down around it.
inline void PlayKey(CQelScriptedMessageSource& source, int nKey, const std::vector<int>& held) {
  for (int nHeld : held) source.Add(nullptr, WM_KEYDOWN, WPARAM(nHeld), 1);
  source.Add(nullptr, WM_KEYDOWN, WPARAM(nKey), 1);
  source.AddIdle(1);
  source.Add(nullptr, WM_KEYUP, WPARAM(nKey), LPARAM(0xC0000001u));
  for (auto it = held.rbegin(); it != held.rend(); ++it) source.Add(nullptr, WM_KEYUP, WPARAM(*it), LPARAM(0xC0000001u));
  source.AddIdle(1);
}

// Text typed, one character message each (the code points end at the first 0).
inline void PlayText(CQelScriptedMessageSource& source, const uint32_t* pText) {
  for (; *pText; ++pText) source.Add(nullptr, WM_UNICHAR, WPARAM(*pText), 1);
  source.AddIdle(1);
}

// Play started at level nLevel of the mode (GAMEMODE_CAREER, GAMEMODE_SANDBOX) in the level's mall
// area, as the front end hands over to play: the mode and the play requests, then the game's play
// command.
inline void PlayLevel(CQelScriptedMessageSource& source, int nMode, int nLevel) {
  g_nGameMode = nMode;
  g_nRequestedLevel = nLevel;
  const int nArea = nMode == GAMEMODE_CAREER ? g_FeatureMgr.GetAreaOfLevel(nLevel) : 0;
  g_nRequestedArea = nArea > 0 ? nArea : 1;
  g_nRequestedMoney = 0;
  g_nRequestedSales = 0;
  g_bPlayFromMall = false;
  source.Add(nullptr, WM_COMMAND, CMD_PLAY, 0);
  source.AddIdle(1);
}
