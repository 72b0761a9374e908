#include "game/ui/PlayContext.h"

#include "game/shell/DialogBaseState.h"
#include "game/sim/LevelMgr.h"
#include "game/sim/PlayValues.h"
#include "game/sim/SimMgr.h"

namespace {
bool s_bRunning = false;
bool s_bLoading = false;
}  // namespace

bool IsPlayScreenRunning() { return s_bRunning; }
bool IsPlayScreenLoading() { return s_bLoading; }
bool IsTutorialLevelPlayed() { return g_LevelMgr.IsTutorialLevel(); }
void SetPlayScreenRunning(bool bRunning) { s_bRunning = bRunning; }
void SetPlayScreenLoading(bool bLoading) { s_bLoading = bLoading; }

namespace {
void (*s_pfnHideGoalTips)() = nullptr;
}  // namespace

bool IsMallFrozen() { return g_SimMgr.IsFrozen() || g_bSimFrozen; }
void HidePlayGoalTips() {
  if (s_pfnHideGoalTips) s_pfnHideGoalTips();
}
void SetHideGoalTips(void (*pfnHide)()) { s_pfnHideGoalTips = pfnHide; }

int GetPlayGoalCount() { return 0; }
int GetPlayUnmetGoalCount() { return 0; }
bool IsFirstPlayGoalUnmet() { return false; }
int GetPlayGoalTime() { return int(g_nLevelTime); }
int GetPlayGoalBonusTier() { return 0; }
bool IsPlayGoalDisplayMoving() { return false; }
bool IsPlayGoalTipShown() { return false; }
