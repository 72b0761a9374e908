// The profile-name dialog (state 62): one field for the player's name, OK and Cancel. A valid
// name selects the profile of that name (whatever its letter case) or adds a new one; either way
// the title's profile commands take over when the dialog has closed.
#pragma once

#include "game/shell/DialogEditBase.h"

// The close command of the profile dialogs and its two answers: the name was taken (save the
// profiles) or the player goes back to the profile list.
enum : int {
  CMD_PROFILE_DIALOG_DONE = 44069,
  CMD_PROFILE_NAME_TAKEN = 44070,
  CMD_PROFILE_BACK_TO_LIST = 42033,
};

class CDialogUserNameState : public CDialogEditBase {
 public:
  static constexpr int kNameField = 1;

  const char* GetDefaultPaneName() const override { return "GAME_DIALOGS_PANES_USERNAME"; }
  int GetDefaultCloseCommand() const override { return 53000; }
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  // The name as a profile stores it (control characters, surrounding blanks and quotes left
  // out, cut to the profile's name); false when nothing of it is left or it is only blanks.
  static bool TakeName(const char* pText, char* pName, size_t nSize);
};
