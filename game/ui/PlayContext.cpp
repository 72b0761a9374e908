/*
 * Answers the presentation's questions about the play screen from two flags kept here and from the
 * level, goal and sim managers. The flags hold what the setters last stored; the rest is asked
 * afresh at each call.
 */
#include "game/ui/PlayContext.h"

#include "game/shell/DialogBaseState.h"
#include "game/sim/LevelMgr.h"
#include "game/sim/PlayValues.h"
#include "game/sim/GoalMgr.h"
#include "game/sim/SimMgr.h"

namespace {
bool s_bRunning = false;
bool s_bLoading = false;
}  // namespace

bool IsPlayScreenRunning() { return s_bRunning; }
// Either flag is enough, so clearing the one kept here does not end loading while g_bPlayLoading
// is set.
bool IsPlayScreenLoading() { return s_bLoading || g_bPlayLoading; }
bool IsTutorialLevelPlayed() { return g_LevelMgr.IsTutorialLevel(); }
void SetPlayScreenRunning(bool bRunning) { s_bRunning = bRunning; }
void SetPlayScreenLoading(bool bLoading) { s_bLoading = bLoading; }

bool IsMallFrozen() { return g_SimMgr.IsFrozen() || g_bSimFrozen; }
void HidePlayGoalTips() { g_GoalMgr.HideAllTips(); }

int GetPlayGoalCount() { return g_GoalMgr.GetGoalCount(); }
bool HasPlayGoalOfType(int nType) { return g_GoalMgr.HasGoalOfType(nType); }
// Without goals (the tutorial, the sandbox) the level's own time stands in.
int GetPlayGoalTime() { return g_GoalMgr.GetGoalCount() > 0 ? g_GoalMgr.GetGoalTime() : int(g_nLevelTime); }
int GetPlayGoalBonusTier() { return g_GoalMgr.GetBonusTier(); }
bool IsPlayGoalDisplayMoving() { return g_GoalMgr.IsAnyDisplayMoving(); }
bool IsPlayGoalTipShown() { return g_GoalMgr.IsAnyTipShown(); }
