/*
 * Fills a six-field form, copies it to the shared form object and submits it. The field ids tie
 * the parts together: the same id selects a field's place, its text in the form and whether that
 * text is restored on opening.
 */
#include "game/shell/DialogTellFriendState.h"

#include "game/shell/GameHelpers.h"
#include "game/shell/OnlineServices.h"

namespace {

struct SFieldPlace {
  int nId, x, y;
};
const SFieldPlace kFields[] = {{0, 226, 171}, {1, 638, 171}, {2, 226, 250},
                               {3, 638, 250}, {4, 226, 329}, {5, 638, 329}};
// The labels above the fields (pane coordinates).
struct SLabel {
  const char* pId;
  int x, y;
};
const SLabel kLabels[] = {{"ZRS_TELLFRIEND_NAME", 226, 138},    {"ZRS_TELLFRIEND_EMAIL", 638, 138},
                          {"ZRS_TELLFRIEND_FRIEND1", 226, 217}, {"ZRS_TELLFRIEND_FRIEND2", 638, 217},
                          {"ZRS_TELLFRIEND_FRIEND3", 226, 296}, {"ZRS_TELLFRIEND_FRIEND4", 638, 296}};

// The form's text of a field id (0 to 5).
char* FormText(STellFriendForm& f, int nId) {
  // The order must match the field ids; an id outside 0 to 5 falls back to the name.
  char* const texts[] = {f.szName, f.szAddress, f.szFriends[0], f.szFriends[1], f.szFriends[2], f.szFriends[3]};
  return texts[nId >= 0 && nId < 6 ? nId : 0];
}

}  // namespace

void CDialogTellFriendState::AdjustParams(CDialogParams* pParams) {
  // Each label box is 376 wide and centred on x: the label at 226, 138 spans 38 to 414 and 122 to
  // 152.
  for (const SLabel& l : kLabels) AddDialogLabel(pParams, l.pId, l.x - 188, l.y - 16, l.x + 188, l.y + 14);
  AddDialogLabel(pParams, "ZRS_TELLFRIEND_BODY", 40, 360, 824, 392);
}

bool CDialogTellFriendState::OnInitDialog() {
  AddDialogButtons(&g_DialogParams, DLGBTN_SEND, DLGBTN_CANCEL, 0, 0);
  for (const SFieldPlace& f : kFields) {
    // The name and the sender's address come back from the last opening; the friends' do not.
    const char* pText = f.nId <= kAddressField ? FormText(g_TellFriendForm, f.nId) : "";
    if (!AddField(f.nId, f.x, f.y, pText)) return false;
    // The last index is the field just added.
    GetField(GetFieldCount() - 1)->SetMaxLength(kTellFriendFieldMax);
  }
  return true;
}

bool CDialogTellFriendState::OnCommand(int nNotifyCode, int nId, LPARAM lParam) {
  if (nId != DLGBTN_OK && nId != DLGBTN_SEND) return CDialogEditBase::OnCommand(nNotifyCode, nId, lParam);
  if (!CanClose()) return true;
  for (const SFieldPlace& f : kFields) {
    char* pDst = FormText(g_TellFriendForm, f.nId);
    // The extra one is for the terminator, so a field at its full length is copied whole.
    SafeStrNCpy(pDst, GetFieldText(f.nId), kTellFriendFieldMax + 1);
  }
  SetCloseCommand(kCloseCommand, 0);
  // The form must be filled before this call, and the dialog asks to close whatever the submission
  // does.
  SubmitTellFriendForm(&g_TellFriendForm);
  RequestClose(nId);
  return true;
}
