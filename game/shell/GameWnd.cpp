/*
 * Sorts window messages into those settled here, where the handler returns true, and those left to
 * the caller with false. Key and mouse handlers pass their arguments on to the manager and return
 * its answer, or false while there is none. Screen-mode and activation changes travel as
 * WM_COMMAND messages sent to this same window.
 */
#include "game/shell/GameWnd.h"

#include "engine/core/QelGameApp.h"
#include "engine/core/QelGameMgr.h"
#include "engine/kiv/Kiv.h"
#include "game/shell/GameMgr.h"
#include "game/shell/GameServices.h"
#include "platform/QelClock.h"
#include "platform/QelCursor.h"
#include "platform/QelWindowFrame.h"

bool CGameWnd::PreProcessMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  const bool bWindowed = g_Kiv.IsWindowed();
  switch (uMsg) {
    case WM_GETMINMAXINFO: {
      // The window cannot be resized: both tracking sizes are the application's window size.
      auto* pInfo = reinterpret_cast<MINMAXINFO*>(lParam);
      if (pInfo && m_pApp) {
        const POINT size{m_pApp->GetDesc().nWidth, m_pApp->GetDesc().nHeight};
        pInfo->ptMinTrackSize = size;
        pInfo->ptMaxTrackSize = size;
      }
      return true;
    }
    case WM_WINDOWPOSCHANGING: {
      auto* pPos = reinterpret_cast<WINDOWPOS*>(lParam);
      // The signed difference stays right when timeGetTime wraps round to 0. Until the deadline
      // passes, a windowed game keeps its place and size whatever the system asks for.
      if (!pPos || !bWindowed || int32_t(g_GameMgr.m_nWindowPosDeadline - timeGetTime()) <= 0) return false;
      pPos->flags |= SWP_NOSIZE | SWP_NOMOVE;
      return true;
    }
    case WM_DISPLAYCHANGE:
      g_GameMgr.OnDisplayChange(LOWORD(lParam), HIWORD(lParam), wParam <= 8);
      return true;
    case WM_NCLBUTTONDBLCLK:
      return true;
    case WM_SYSCOMMAND: {
      // Windows uses the low four bits of wParam itself, so they are masked off before comparing.
      const WPARAM nCode = wParam & 0xFFF0;
      // Swallowed in full screen, so that the Alt key cannot open a menu there.
      if (nCode == SC_KEYMENU && !bWindowed) return true;
      if (nCode == SC_MAXIMIZE && bWindowed) {
        SendMessageA(m_hWnd, WM_COMMAND, CMD_TOGGLE_SCREEN, 0);
        return true;
      }
      return false;
    }
    case WM_INITMENU:
      g_GameMgr.GetMenu();
      return true;
    default:
      return false;
  }
}

bool CGameWnd::OnClose() { return CQelGameWnd::OnClose(); }

bool CGameWnd::OnKeyDown(WPARAM wParam, LPARAM lParam) { return m_pMgr && m_pMgr->OnKeyDown(wParam, lParam); }

bool CGameWnd::OnActivateApp(WPARAM wParam, LPARAM lParam) {
  if (!wParam) ClipCursor(nullptr);
  const bool bResult = CQelGameWnd::OnActivateApp(wParam, lParam);
  // Posted, not sent, so the command is handled after this activation message is done.
  if (wParam && m_hWnd) PostMessageA(m_hWnd, WM_COMMAND, CMD_ACTIVATED, 0);
  return bResult;
}

bool CGameWnd::OnLButtonDown(WPARAM nKeyFlags, int x, int y) { return m_pMgr && m_pMgr->OnLButtonDown(nKeyFlags, x, y); }
bool CGameWnd::OnRButtonDown(WPARAM nKeyFlags, int x, int y) { return m_pMgr && m_pMgr->OnRButtonDown(nKeyFlags, x, y); }
bool CGameWnd::OnLButtonUp(WPARAM nKeyFlags, int x, int y) { return m_pMgr && m_pMgr->OnLButtonUp(nKeyFlags, x, y); }
bool CGameWnd::OnRButtonUp(WPARAM nKeyFlags, int x, int y) { return m_pMgr && m_pMgr->OnRButtonUp(nKeyFlags, x, y); }
bool CGameWnd::OnMouseMove(WPARAM nKeyFlags, int x, int y) { return m_pMgr && m_pMgr->OnMouseMove(nKeyFlags, x, y); }
