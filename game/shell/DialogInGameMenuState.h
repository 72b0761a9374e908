// The in-game menu (state 54), opened with Escape during play: resume, retry the level (when
// allowed), quit, options and help. A pressed button closes it and goes to the play screen with
// the close command 42053.
#pragma once

#include "game/shell/DialogBaseState.h"

enum : int {
  DLGBTN_RETRY = 53120,
  DLGBTN_RESERVED = 53116,
  CMD_INGAME_MENU_CLOSED = 42053,
};

class CDialogInGameMenuState : public CDialogBaseState {
 public:
  const char* GetDefaultPaneName() const override { return "GAME_DIALOGS_PANES_INGAMEMENU"; }
  int GetDefaultCloseCommand() const override { return CMD_INGAME_MENU_CLOSED; }
  bool OnInitDialog() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;

  // A level may be retried in the career's running play (sub-state 2) of a level with goals,
  // with the phone idle or ringing, a retry snapshot taken, and the level not yet won (its end
  // sequence in state 1 to 4, or a goal still open). The play screen, goals, phone and retry
  // snapshot are not part of the game yet, so no level can be retried.
  static bool IsRetryAllowed();
};
