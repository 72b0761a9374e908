// The profile list (state 63): a row per stored profile with its name written in, and New,
// Delete and OK. A click on a row selects that profile; a second click within 349 ms (on any
// row) confirms the dialog. The title takes the answer with the close command 44074.
#pragma once

#include "game/shell/DialogBaseState.h"

enum : int {
  CMD_PROFILE_LIST_CLOSED = 44074,
  CMD_PROFILE_LIST_NEW = 44073,
  CMD_PROFILE_LIST_DELETE = 44072,
  // The row of stored profile i is control and command 37501 + i.
  DLGBTN_PROFILE_FIRST = 37501,
  DLGBTN_PROFILE_LAST = 37506,
};

class CDialogUserListState : public CDialogBaseState {
 public:
  // Two profile clicks at most this far apart are a double click.
  static constexpr DWORD kDoubleClickMs = 349;

  const char* GetDefaultPaneName() const override { return "DIALOGS_USERLIST_PANE"; }
  int GetDefaultCloseCommand() const override { return CMD_PROFILE_LIST_CLOSED; }
  void AdjustParams(CDialogParams* pParams) override;
  bool OnInitDialog() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;

  int GetProfileClicks() const { return m_nClicks; }

 private:
  // The rows of the stored profiles, their names written into their frames; while the dialog is
  // shown they are put on the screen at once.
  void AddProfileButtons();
  void RebuildProfileButtons();
  void OnProfileClick(int nIndex);

  DWORD m_nLastClickTime = 0;
  int m_nLastClickIndex = -1;
  int m_nClicks = 0;
};
