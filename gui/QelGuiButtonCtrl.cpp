#include "gui/QelGuiButtonCtrl.h"

#include "platform/QelWindow.h"

bool CQelGuiButtonCtrl::Create(int nId, int nLeft, int nTop, int nRight, int nBottom, int nCommand, int nUserValue,
                               DWORD nFlags) {
  if (!CQelGuiCtrl::Create(nId, nLeft, nTop, nRight, nBottom, nUserValue, nFlags)) return false;
  m_nCommand = nCommand;
  m_bPressed = false;
  return true;
}

void CQelGuiButtonCtrl::Reset() {
  CQelGuiCtrl::Reset();
  m_nCommand = 0;
  m_bPressed = false;
}

bool CQelGuiButtonCtrl::OnLButtonDown(WPARAM, int, int) {
  m_bPressed = true;
  return true;
}

// The container calls this only when the button is released over the control.
bool CQelGuiButtonCtrl::OnLButtonUp(WPARAM, int, int) {
  Notify(GUINOTIFY_CLICKED);
  PostCommand(WM_COMMAND, static_cast<WPARAM>(m_nCommand), 0);
  m_bPressed = false;
  return true;
}

// The container dropped the press (released elsewhere, or lost): no command.
void CQelGuiButtonCtrl::SetPressed(bool bPressed) {
  if (!bPressed) m_bPressed = false;
}
