/*
 * Supplies the default behaviour that concrete controls build on: geometry, an owner window and a
 * timed blink, while the button handlers simply decline. Create and SetRect derive the centre from
 * the rectangle. Update advances the blink, whose only visible result is GUICTRL_BLINK_ON
 * switching in the flags.
 */
#include "gui/QelGuiCtrl.h"

#include "platform/QelClock.h"
#include "platform/QelWindow.h"

CQelGuiCtrl::CQelGuiCtrl() { ResetBase(); }

// Not virtual, so the constructor can use it. The id -1 marks a control that CQelGuiCtrlMgr::Add
// refuses.
void CQelGuiCtrl::ResetBase() {
  m_nId = -1;
  m_nFlags = 0;
  m_Rect = RECT{-1, -1, -1, -1};
  m_nCentreX = -1;
  m_nCentreY = -1;
  m_hOwnerWnd = nullptr;
  m_nUserValue = 0;
  m_nBlinkLeft = 0;
  m_nBlinkPeriod = 0;
  m_nBlinkPhaseLeft = 0;
  m_nBlinkLastTick = 0;
}

bool CQelGuiCtrl::Create(int nId, int nLeft, int nTop, int nRight, int nBottom, int nUserValue, DWORD nFlags) {
  m_nId = nId;
  m_Rect = RECT{nLeft, nTop, nRight, nBottom};
  // Integer halves round toward zero: left 10 and right 21 give 10 + 11 / 2 = 15.
  m_nCentreX = nLeft + (nRight - nLeft) / 2;
  m_nCentreY = nTop + (nBottom - nTop) / 2;
  m_nUserValue = nUserValue;
  m_nFlags = nFlags;
  m_nBlinkLeft = 0;
  m_nBlinkPeriod = 0;
  m_nBlinkPhaseLeft = 0;
  m_nBlinkLastTick = GetTickCount();
  return true;
}

void CQelGuiCtrl::Term() { Reset(); }

void CQelGuiCtrl::Reset() { ResetBase(); }

void CQelGuiCtrl::SetOwnerWnd(HWND hWnd) { m_hOwnerWnd = hWnd; }

void CQelGuiCtrl::SetRect(const RECT& rect) {
  m_Rect = rect;
  m_nCentreX = rect.left + (rect.right - rect.left) / 2;
  m_nCentreY = rect.top + (rect.bottom - rect.top) / 2;
}

void CQelGuiCtrl::SetCentre(int x, int y, bool bMove) {
  if (bMove) {
    int dx = x - m_nCentreX;
    int dy = y - m_nCentreY;
    m_Rect.left += dx;
    m_Rect.right += dx;
    m_Rect.top += dy;
    m_Rect.bottom += dy;
  }
  m_nCentreX = x;
  m_nCentreY = y;
}

void CQelGuiCtrl::ExtendRight(int n) { m_Rect.right += n; }

bool CQelGuiCtrl::OnMouseMove(WPARAM, int, int) {
  if (!(m_nFlags & GUICTRL_HOVER_TRACK)) return false;
  m_nFlags |= GUICTRL_HOVERED;
  return true;
}

bool CQelGuiCtrl::OnLButtonDown(WPARAM, int, int) { return false; }
bool CQelGuiCtrl::OnRButtonDown(WPARAM, int, int) { return false; }
bool CQelGuiCtrl::OnLButtonUp(WPARAM, int, int) { return false; }
void CQelGuiCtrl::SetPressed(bool) {}

bool CQelGuiCtrl::HitTest(int x, int y) {
  return x >= m_Rect.left && x <= m_Rect.right && y >= m_Rect.top && y <= m_Rect.bottom;
}

bool CQelGuiCtrl::Update() {
  UpdateBlink();
  return true;
}

bool CQelGuiCtrl::DrawTo(CImage*, int, int) { return false; }
bool CQelGuiCtrl::Notify(int) { return false; }
void CQelGuiCtrl::WindowToLocal(int*, int*) {}
void CQelGuiCtrl::LocalToWindow(int*, int*) {}

void CQelGuiCtrl::PostCommand(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Posting only queues the message, so the owner handles it after the current input call has
  // returned.
  if (m_hOwnerWnd) PostMessageA(m_hOwnerWnd, uMsg, wParam, lParam);
}

void CQelGuiCtrl::UpdateBlink() {
  if (m_nBlinkLeft <= 0) return;
  DWORD nNow = GetTickCount();
  // Unsigned subtraction stays correct when the tick count wraps to zero.
  DWORD nElapsed = nNow - m_nBlinkLastTick;
  // A long gap between updates counts as 100 ms at most, so a stall cannot use up the whole blink.
  if (nElapsed > 100) nElapsed = 100;
  m_nBlinkLastTick = nNow;
  int nStep = static_cast<int>(nElapsed);
  if (nStep < m_nBlinkLeft) {
    m_nBlinkLeft -= nStep;
    m_nBlinkPhaseLeft -= nStep;
    // After Create, StartBlink(1000, 200) and a 16 ms step leave 984 ms and a phase of -16, so the
    // blink turns on at once and the next phase gets the full 200 ms.
    if (m_nBlinkPhaseLeft <= 0) {
      m_nFlags ^= GUICTRL_BLINK_ON;
      m_nBlinkPhaseLeft = m_nBlinkPeriod;
    }
  } else {
    StopBlink();
  }
}
