#include "game/shell/WebLink.h"

#include "game/shell/DialogBaseState.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameMgr.h"
#include "platform/QelClock.h"

namespace {
char s_sPendingLink[256] = {};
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
  // The desktop's opener is the one launcher here; when it refuses or fails, the player is told.
  if (!LaunchUrl(s_sPendingLink)) ShowOkDialog("ZRS_ERROR_CANTLAUNCHWEBLINK", false, CMD_DIALOG_OK);
}

const char* GetPendingWebLink() { return s_sPendingLink; }
