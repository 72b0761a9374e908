#include "game/shell/WebLink.h"

#include "game/shell/DialogBaseState.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameMgr.h"
#include "platform/QelClock.h"

namespace {
char s_sPendingLink[256] = {};
bool s_bLinkOpened = false;

// The desktop's opener is the one launcher here (the shell's and the fallback are the same
// program, run without a shell); when it refuses or fails, the player is told.
void LaunchPendingLink() {
  if (!LaunchUrl(s_sPendingLink)) ShowOkDialog("ZRS_ERROR_CANTLAUNCHWEBLINK", false, CMD_DIALOG_OK);
}
}  // namespace

void OpenWebLink(const char* pUrl) {
  if (!pUrl || !*pUrl) return;
  SafeStrNCpy(s_sPendingLink, pUrl, sizeof s_sPendingLink);
  LaunchWebLink(CMD_LAUNCH_LINK);
}

void LaunchWebLink(int nCode) {
  if (nCode != CMD_LAUNCH_LINK) {
    Sleep(100);
    return;
  }
  LaunchPendingLink();
}

void OpenWebLinkIfConfirmed(int nAnswer) {
  if (!s_sPendingLink[0] || (nAnswer != CMD_LAUNCH_LINK && nAnswer != DLGBTN_YES)) return;
  s_bLinkOpened = true;
  LaunchPendingLink();
}

bool WasWebLinkOpened() { return s_bLinkOpened; }

const char* GetPendingWebLink() { return s_sPendingLink; }
