#include "game/shell/DialogUserNameState.h"

#include "game/shell/GameSound.h"
#include "game/shell/UserMgr.h"

namespace {

const int kFieldX = 244;
const int kFieldY = 185;
// A profile's name holds this many characters: the field takes no more, so the name stored is
// the name typed and a second entry of it finds the first.
constexpr int kNameMax = int(sizeof(CUserProfile::m_szName)) - 1;

}  // namespace

bool CDialogUserNameState::OnInitDialog() {
  AddDialogButtons(&g_DialogParams, DLGBTN_OK, DLGBTN_CANCEL, 0, 0);
  if (!AddField(kNameField, kFieldX, kFieldY, "")) return false;
  GetField(0)->SetMaxLength(kNameMax);
  return true;
}

bool CDialogUserNameState::TakeName(const char* pText, char* pName, size_t nSize) {
  if (!pName || nSize == 0) return false;
  pName[0] = '\0';
  if (!CUserMgr::IsValidName(pText)) return false;
  CopyProfileText(pName, nSize, pText);
  return CUserMgr::IsValidName(pName);
}

void CDialogUserNameState::OnOK() {
  char sName[sizeof(CUserProfile::m_szName)];
  bool bTaken = false;
  if (TakeName(GetFieldText(kNameField), sName, sizeof sName)) {
    if (CUserProfile* pUser = g_UserMgr.FindByName(sName)) {
      g_UserProfile.CopyFrom(*pUser);
      bTaken = true;
    } else {
      bTaken = g_UserMgr.AddUser(sName, true);
    }
  }
  if (bTaken) {
    SetCloseCommand(CMD_PROFILE_DIALOG_DONE, CMD_PROFILE_NAME_TAKEN);
  } else {
    PlayGameBadClick();
    SetCloseCommand(CMD_PROFILE_DIALOG_DONE, CMD_PROFILE_BACK_TO_LIST);
  }
}

void CDialogUserNameState::OnCancel() { SetCloseCommand(CMD_PROFILE_DIALOG_DONE, CMD_PROFILE_BACK_TO_LIST); }
