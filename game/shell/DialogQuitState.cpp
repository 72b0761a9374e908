/*
 * Offers three stacked buttons and closes with the id of the chosen quit target, leaving cancel
 * and other commands to the base class.
 */
#include "game/shell/DialogQuitState.h"

namespace {

const int kButtonX = 242;
const DWORD kButtonFlags = 0x280;

}  // namespace

void CDialogQuitState::AdjustParams(CDialogParams* pParams) { pParams->bForbidEnter = 1; }

bool CDialogQuitState::OnInitDialog() {
  AddButton(DLGBTN_QUIT_TO_TITLE, kButtonX, 205, "GAME_DIALOGS_BUTTONS_QUITTOTITLE", false, kButtonFlags);
  AddButton(DLGBTN_QUIT_TO_DESKTOP, kButtonX, 257, "GAME_DIALOGS_BUTTONS_QUITTODESKTOP", false, kButtonFlags);
  AddButton(DLGBTN_CANCEL, kButtonX, 309, "GAME_DIALOGS_BUTTONS_QUITCANCEL", false, kButtonFlags);
  return true;
}

bool CDialogQuitState::OnCommand(int nNotifyCode, int nId, LPARAM lParam) {
  if (nId == DLGBTN_QUIT_TO_TITLE || nId == DLGBTN_QUIT_TO_DESKTOP) {
    // The pressed id goes along with the request, which is what tells the two quit targets apart.
    RequestClose(nId);
    return true;
  }
  return CDialogBaseState::OnCommand(nNotifyCode, nId, lParam);
}
