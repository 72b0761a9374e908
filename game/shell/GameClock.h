// The game clock and the game frame delta. The frame tick owns them: it advances the clock by
// every frame's delta (at most 100 ms); a dialog freezes it, and the play state sets it back to
// 0 when a run starts or an area is entered.
#pragma once

#include "platform/QelTypes.h"

extern DWORD g_nGameClock;
extern DWORD g_nFrameDelta;
