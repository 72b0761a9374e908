/*
 * Keeps a checked state that a mouse click toggles. A press saves the state and shows the control
 * checked at once; the release then decides from the saved state, and a dropped press puts it
 * back. Commands are posted on release, while SetCheck changes the state silently.
 */
#include "gui/QelGuiRadioCtrl.h"

#include "platform/QelWindow.h"

bool CQelGuiRadioCtrl::Create(int nId, int nLeft, int nTop, int nRight, int nBottom, int nUncheckCommand,
                              int nCheckCommand, int nUserValue, DWORD nFlags) {
  if (!CQelGuiCtrl::Create(nId, nLeft, nTop, nRight, nBottom, nUserValue, nFlags)) return false;
  m_nUncheckCommand = nUncheckCommand;
  m_nCheckCommand = nCheckCommand;
  m_bChecked = false;
  m_bCheckedWhenPressed = false;
  m_bPressing = false;
  return true;
}

void CQelGuiRadioCtrl::Reset() {
  CQelGuiCtrl::Reset();
  m_nUncheckCommand = GUICMD_NONE;
  m_nCheckCommand = GUICMD_NONE;
  m_bChecked = false;
  m_bCheckedWhenPressed = false;
  m_bPressing = false;
}

// Shows the control checked while the button is down.
bool CQelGuiRadioCtrl::OnLButtonDown(WPARAM, int, int) {
  m_bCheckedWhenPressed = m_bChecked;
  m_bPressing = true;
  m_bChecked = true;
  return true;
}

bool CQelGuiRadioCtrl::OnLButtonUp(WPARAM, int, int) {
  // m_bChecked is already true from the press, so the saved state has to be tested instead.
  if (!m_bCheckedWhenPressed) {
    m_bChecked = true;
    // GUICMD_NONE suppresses both the notification and the command, but the state still changes.
    if (m_nCheckCommand != GUICMD_NONE) {
      Notify(GUINOTIFY_CLICKED);
      PostCommand(WM_COMMAND, static_cast<WPARAM>(m_nCheckCommand), 0);
    }
  } else if (!(m_nFlags & GUICTRL_RADIO)) {
    m_bChecked = false;
    if (m_nUncheckCommand != GUICMD_NONE) {
      Notify(GUINOTIFY_CLICKED);
      PostCommand(WM_COMMAND, static_cast<WPARAM>(m_nUncheckCommand), 0);
    }
  } else {
    // Clicking a radio that was already checked changes nothing and posts nothing.
    m_bChecked = true;
  }
  m_bPressing = false;
  return true;
}

// A press dropped by the container leaves the state as it was before the press.
void CQelGuiRadioCtrl::SetPressed(bool bPressed) {
  // After a finished click m_bPressing is false, so a later call cannot undo the new state.
  if (bPressed || !m_bPressing) return;
  m_bChecked = m_bCheckedWhenPressed;
  m_bPressing = false;
}

bool CQelGuiRadioCtrl::SetCheck(int nCheck) {
  if (nCheck != 0 && nCheck != 1) return false;
  m_bChecked = nCheck == 1;
  return true;
}
