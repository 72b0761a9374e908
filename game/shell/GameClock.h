// The frame tick's timing and input globals, read everywhere. The game clock advances by every
// frame's delta (at most 100 ms); a dialog freezes it, and the play state sets it back to 0 when
// a run starts or an area is entered.
#pragma once

#include "platform/QelTypes.h"

extern DWORD g_nGameClock;
// Milliseconds of the current game frame, 0..100.
extern DWORD g_nFrameDelta;
// Milliseconds of play in this run, and over all runs (kept in the options file).
extern DWORD g_nSessionTime;
extern DWORD g_nAppLifeTime;
// Pause still owed after an Alt key was held.
extern int g_nAltCountdown;
// Developer mode (the developer switch of the command line) and its pause.
extern bool g_bDevMode;
extern bool g_bDevPause;
// Ticks that reached the state's update, and the tick on which a full redraw is due (0: none).
extern DWORD g_nFrameCount;
extern DWORD g_nRedrawFrame;
// The cursor in game coordinates (the 1024 x 768 work area), refreshed every tick.
extern int g_nCursorX;
extern int g_nCursorY;
