// The tell-a-friend dialog (state 59): the sender's name and address and four friends'
// addresses, Send and Cancel. Send submits the form (a request is queued when the form holds
// up) and closes with 45166; the form is kept for the next opening.
#pragma once

#include "game/shell/DialogEditBase.h"

class CDialogTellFriendState : public CDialogEditBase {
 public:
  // Field ids: 0 the name, 1 the sender's address, 2 to 5 the friends'.
  static constexpr int kNameField = 0;
  static constexpr int kAddressField = 1;
  static constexpr int kFirstFriendField = 2;
  static constexpr int kCloseCommand = 45166;

  const char* GetDefaultPaneName() const override { return "DIALOGS_TELLFRIEND_PANES"; }
  int GetDefaultCloseCommand() const override { return 53000; }
  void AdjustParams(CDialogParams* pParams) override;
  bool OnInitDialog() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
};
