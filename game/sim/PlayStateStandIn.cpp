/*
 * Defines the sub-state and three flags, all starting cleared.
 */
#include "game/sim/PlayStateStandIn.h"

int g_nPlaySub = 0;
bool g_bPlayLoading = false;
bool g_bPlayDevMode = false;
bool g_bPlayOverlayOff = false;
