// The e-mail capture dialog (state 58): one field for the player's address, Submit and No
// thanks. An address that passes the shared check is stored and the dialog closes with the
// command that posts it (42085); any other plays the bad-click sound and the dialog stays.
#pragma once

#include "game/shell/DialogEditBase.h"

class CDialogEmailCaptureState : public CDialogEditBase {
 public:
  static constexpr int kEmailField = 1;

  const char* GetDefaultPaneName() const override { return "DIALOGS_EMAILCAPTURE_PANES"; }
  int GetDefaultCloseCommand() const override { return 53000; }
  void AdjustParams(CDialogParams* pParams) override;
  bool OnInitDialog() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
};
