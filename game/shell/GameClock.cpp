#include "game/shell/GameClock.h"

DWORD g_nGameClock = 0;
DWORD g_nFrameDelta = 0;
