// The quit choice (state 60): to the title, to the desktop, or back to the game. Enter does
// nothing here; Escape cancels. The play screen takes the answer with the close command 45289.
#pragma once

#include "game/shell/DialogBaseState.h"

enum : int {
  DLGBTN_QUIT_TO_TITLE = 44088,
  DLGBTN_QUIT_TO_DESKTOP = 44089,
  CMD_QUIT_DIALOG_CLOSED = 45289,
};

class CDialogQuitState : public CDialogBaseState {
 public:
  const char* GetDefaultPaneName() const override { return "GAME_DIALOGS_PANES_QUIT"; }
  int GetDefaultCloseCommand() const override { return CMD_QUIT_DIALOG_CLOSED; }
  void AdjustParams(CDialogParams* pParams) override;
  bool OnInitDialog() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
};
