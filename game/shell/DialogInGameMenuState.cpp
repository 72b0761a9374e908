/*
 * Lays out the in-game menu as one column of buttons and closes the dialog with the id of the
 * pressed one. Whether retry is offered decides both which buttons are added and which table of
 * rows they use.
 */
#include "game/shell/DialogInGameMenuState.h"

namespace {

const int kButtonX = 124;
const DWORD kButtonFlags = 0x280;

struct SMenuButton {
  int nId;
  const char* pImage;
  bool bRetry;
};
const SMenuButton kButtons[] = {
    {DLGBTN_CLOSE, "GAME_DIALOGS_BUTTONS_RESUME", false},
    {DLGBTN_RETRY, "GAME_DIALOGS_BUTTONS_RETRYLEVEL", true},
    {DLGBTN_QUIT, "GAME_DIALOGS_BUTTONS_QUIT", false},
    {DLGBTN_OPTIONS, "GAME_DIALOGS_BUTTONS_OPTIONS", false},
    {DLGBTN_HELP, "GAME_DIALOGS_BUTTONS_HELP", false},
};
// Each table needs one entry per button added, so a new menu button needs a new row in both.
const int kRowsWithoutRetry[] = {170, 230, 290, 350};
const int kRowsWithRetry[] = {155, 207, 259, 311, 363};

}  // namespace

bool CDialogInGameMenuState::IsRetryAllowed() { return false; }

bool CDialogInGameMenuState::OnInitDialog() {
  const bool bRetry = IsRetryAllowed();
  const int* pRows = bRetry ? kRowsWithRetry : kRowsWithoutRetry;
  int nRow = 0;
  for (const SMenuButton& b : kButtons) {
    if (b.bRetry && !bRetry) continue;
    // The row advances only for buttons really added, so skipping retry leaves no gap: Quit sits
    // at 230 without it and at 259 with it.
    AddButton(b.nId, kButtonX, pRows[nRow++], b.pImage, false, kButtonFlags);
  }
  return true;
}

bool CDialogInGameMenuState::OnCommand(int nNotifyCode, int nId, LPARAM lParam) {
  switch (nId) {
    case DLGBTN_RESUME:
    case DLGBTN_OPTIONS:
    case DLGBTN_HELP:
    case DLGBTN_QUIT:
    case DLGBTN_RESERVED:
    case DLGBTN_RETRY:
      RequestClose(nId);
      return true;
    default:
      return CDialogBaseState::OnCommand(nNotifyCode, nId, lParam);
  }
}
