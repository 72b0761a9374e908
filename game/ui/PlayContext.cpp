#include "game/ui/PlayContext.h"

#include "game/sim/LevelMgr.h"
#include "game/sim/PlayValues.h"

namespace {
bool s_bRunning = false;
bool s_bLoading = false;
}  // namespace

bool IsPlayScreenRunning() { return s_bRunning; }
bool IsPlayScreenLoading() { return s_bLoading || g_bPlayLoading; }
bool IsTutorialLevelPlayed() { return g_LevelMgr.IsTutorialLevel(); }
void SetPlayScreenRunning(bool bRunning) { s_bRunning = bRunning; }
void SetPlayScreenLoading(bool bLoading) { s_bLoading = bLoading; }
