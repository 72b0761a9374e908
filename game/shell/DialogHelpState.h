// The help pages (state 64) and the shops help (state 65). The help shows one of twenty pages,
// each a picture loaded from the archive the first time it is shown, with Back, Close and Next;
// the page shown last is where the help opens again.
#pragma once

#include "game/shell/DialogBaseState.h"

constexpr int kHelpFirstPage = 1;
constexpr int kHelpLastPage = 20;
// The help topic that is the shops help.
constexpr int kHelpTopicShops = 3;

// False while a dialog is up. Topic 3 opens the shops help; any other opens the help at the page
// of that topic (the first page when no page has it).
bool OpenHelpDialog(int nTopic);
bool OpenHelpShopsDialog();

class CDialogHelpState : public CDialogBaseState {
 public:
  const char* GetDefaultPaneName() const override { return "DIALOGS_HELP_PANES"; }
  int GetDefaultCloseCommand() const override { return 53000; }
  // The page is drawn into frame 0 of the pane.
  void AdjustParams(CDialogParams* pParams) override;
  bool OnInitDialog() override;
  bool ComposePane() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;

  // The page the help shows (kept between openings), and the picture frame of a page.
  static int GetCurrentPage();
  static void SetCurrentPage(int nPage);
  static int FrameOfPage(int nPage);
  // The page whose frame is the topic, searching pages 1..19; the first page when none is.
  static int PageOfTopic(int nTopic);

 private:
  bool GoToPage(int nPage);
  void UpdateButtons();
};

class CDialogHelpShopsState : public CDialogBaseState {
 public:
  const char* GetDefaultPaneName() const override { return "DIALOGS_HELPSHOPS_PANES"; }
  int GetDefaultCloseCommand() const override { return 53000; }
  bool OnInitDialog() override;
};
