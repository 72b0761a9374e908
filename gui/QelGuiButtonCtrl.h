// A push button: a click released over it posts WM_COMMAND with its command id.
#pragma once

#include "gui/QelGuiCtrl.h"

class CQelGuiButtonCtrl : public CQelGuiCtrl {
 public:
  CQelGuiButtonCtrl() = default;
  using CQelGuiCtrl::Create;
  bool Create(int nId, int nLeft, int nTop, int nRight, int nBottom, int nCommand, int nUserValue, DWORD nFlags);

  void Reset() override;
  bool OnLButtonDown(WPARAM nKeys, int x, int y) override;
  bool OnLButtonUp(WPARAM nKeys, int x, int y) override;
  void SetPressed(bool bPressed) override;

  int m_nCommand = 0;
  bool m_bPressed = false;
};
