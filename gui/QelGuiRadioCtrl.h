// A check or radio button: a click toggles it (a radio, flag GUICTRL_RADIO, stays checked) and
// posts its check or uncheck command.
#pragma once

#include "gui/QelGuiCtrl.h"

class CQelGuiRadioCtrl : public CQelGuiCtrl {
 public:
  CQelGuiRadioCtrl() = default;
  using CQelGuiCtrl::Create;
  bool Create(int nId, int nLeft, int nTop, int nRight, int nBottom, int nUncheckCommand, int nCheckCommand,
              int nUserValue, DWORD nFlags);

  void Reset() override;
  bool OnLButtonDown(WPARAM nKeys, int x, int y) override;
  bool OnLButtonUp(WPARAM nKeys, int x, int y) override;
  void SetPressed(bool bPressed) override;

  // 0 or 1; sets the state without a command. False for other values.
  bool SetCheck(int nCheck);
  bool IsChecked() const { return m_bChecked; }

  int m_nUncheckCommand = GUICMD_NONE;
  int m_nCheckCommand = GUICMD_NONE;
  bool m_bChecked = false;
  bool m_bCheckedWhenPressed = false;
  bool m_bPressing = false;
};
