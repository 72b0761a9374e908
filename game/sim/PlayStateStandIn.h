// Stand-in for values the play state will own (removed when the play state lands).
#pragma once

extern int g_nPlaySub;
extern bool g_bPlayLoading;
extern bool g_bPlayDevMode;
extern bool g_bPlayOverlayOff;

#include "game/shell/DialogBaseState.h"
// The mall stands still (the sim manager's freeze flag).
inline bool IsMallFrozen() { return g_bSimFrozen; }
// Keeps the mall frozen for at least that long (the sim manager's freeze countdown).
inline void FreezeMall(int) {}
