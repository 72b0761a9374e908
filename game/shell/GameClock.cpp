/*
 * Defines the tick's shared timing, developer and cursor globals, starting at zero or false.
 */
#include "game/shell/GameClock.h"

DWORD g_nGameClock = 0;
DWORD g_nFrameDelta = 0;
DWORD g_nSessionTime = 0;
DWORD g_nAppLifeTime = 0;
int g_nAltCountdown = 0;
bool g_bDevMode = false;
bool g_bDevPause = false;
DWORD g_nFrameCount = 0;
DWORD g_nRedrawFrame = 0;
int g_nCursorX = 0;
int g_nCursorY = 0;
