/*
 * Switches one window between its framed look and a topmost full-screen look from the state kept
 * in the record. Setup has to come first; EnterFullScreen captures style and menu afresh but
 * leaves m_SavedRect alone, so a caller wanting the latest position stores it beforehand.
 */
#include "engine/kiv/KivWindowMode.h"

#include "platform/QelWindowFrame.h"

void CKivWindowMode::Reset() { *this = CKivWindowMode(); }

void CKivWindowMode::Setup(HWND hWnd, int nGameWidth, int nGameHeight, const RECT* pWindowRect,
                           bool bFullScreen) {
  Reset();
  m_bSetup = true;
  m_hWnd = hWnd;
  m_bFullScreen = bFullScreen;
  m_nScreenWidth = GetSystemMetrics(SM_CXSCREEN);
  m_nScreenHeight = GetSystemMetrics(SM_CYSCREEN);
  m_nSavedStyle = GetWindowLongA(hWnd, GWL_STYLE);
  m_nSavedExStyle = GetWindowLongA(hWnd, GWL_EXSTYLE);
  m_nGameWidth = nGameWidth;
  m_nGameHeight = nGameHeight;
  if (pWindowRect) m_SavedRect = *pWindowRect;
  else GetWindowRect(hWnd, &m_SavedRect);
  m_hSavedMenu = GetMenu(hWnd);
}

bool CKivWindowMode::EnterFullScreen() {
  if (!m_bSetup) return false;
  ShowWindow(m_hWnd, SW_HIDE);
  m_nSavedStyle = GetWindowLongA(m_hWnd, GWL_STYLE);
  m_nSavedExStyle = GetWindowLongA(m_hWnd, GWL_EXSTYLE);
  m_hSavedMenu = GetMenu(m_hWnd);
  SetWindowLongA(m_hWnd, GWL_STYLE, WS_VISIBLE | WS_SYSMENU);
  SetWindowLongA(m_hWnd, GWL_EXSTYLE, WS_EX_TOPMOST);
  SetMenu(m_hWnd, nullptr);
  // SWP_FRAMECHANGED makes Windows apply the styles set above. The size is the game area's, not
  // the screen's.
  SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, m_nGameWidth, m_nGameHeight, SWP_SHOWWINDOW | SWP_FRAMECHANGED);
  m_bFullScreen = true;
  return true;
}

bool CKivWindowMode::LeaveFullScreen() {
  if (!m_bSetup) return false;
  SetWindowLongA(m_hWnd, GWL_STYLE, m_nSavedStyle);
  SetWindowLongA(m_hWnd, GWL_EXSTYLE, m_nSavedExStyle & ~WS_EX_TOPMOST);
  SetMenu(m_hWnd, m_hSavedMenu);
  // The rectangle holds edges, so the size is their difference: 100,50,740,530 gives 640 by 480 at
  // 100,50.
  SetWindowPos(m_hWnd, HWND_NOTOPMOST, m_SavedRect.left, m_SavedRect.top, m_SavedRect.right - m_SavedRect.left,
               m_SavedRect.bottom - m_SavedRect.top, SWP_SHOWWINDOW | SWP_FRAMECHANGED);
  m_bFullScreen = false;
  return true;
}
