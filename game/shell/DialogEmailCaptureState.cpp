/*
 * Collects an e-mail address, copies it into the game options and hands over to the command that
 * posts it. OnInitDialog builds the single field, and OnCommand reads it back on confirmation.
 */
#include "game/shell/DialogEmailCaptureState.h"

#include "game/shell/GameHelpers.h"
#include "game/shell/GameMgr.h"
#include "game/shell/GameSound.h"
#include "game/shell/OnlineServices.h"

namespace {

const int kFieldX = 244;
const int kFieldY = 221;
// One less than the buffer leaves room for the terminator, so text within the limit fits the
// option whole.
constexpr int kEmailMax = int(sizeof(SGameOptions::szEmail)) - 1;

}  // namespace

void CDialogEmailCaptureState::AdjustParams(CDialogParams* pParams) {
  AddDialogLabel(pParams, "ZRS_EMAILCAPTURE_BODY", 40, 112, 450, 190);
}

bool CDialogEmailCaptureState::OnInitDialog() {
  AddDialogButtons(&g_DialogParams, DLGBTN_SUBMIT, DLGBTN_NOTHANKS, 0, 0);
  if (!AddField(kEmailField, kFieldX, kFieldY, "")) return false;
  GetField(0)->SetMaxLength(kEmailMax);
  return true;
}

bool CDialogEmailCaptureState::OnCommand(int nNotifyCode, int nId, LPARAM lParam) {
  if (nId != DLGBTN_OK && nId != DLGBTN_SUBMIT) return CDialogEditBase::OnCommand(nNotifyCode, nId, lParam);
  // While closing is refused the command is still consumed, and nothing is stored.
  if (!CanClose()) return true;
  const char* pText = GetFieldText(kEmailField);
  if (!IsValidEmail(pText)) {
    PlayGameBadClick();
    return true;
  }
  SafeStrNCpy(g_GameMgr.m_Options.szEmail, pText, sizeof g_GameMgr.m_Options.szEmail);
  SetCloseCommand(CMD_POST_EMAIL_CAPTURE, 0);
  RequestClose(nId);
  return true;
}
