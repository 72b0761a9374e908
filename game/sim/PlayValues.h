// The play values the managers of the mall read: the current level and mall area, the play
// screen's GUI controls, and the values of the play run that the play state keeps and saves (its
// times, flags and identity). They live here so that every manager sees one copy. The game mode
// and the requested start values come from the front end (game/shell/PlayRequests.h).
#pragma once

#include <cstdint>

#include "game/shell/PlayRequests.h"
#include "platform/QelTypes.h"

// 0..99; mirrored from the player's level.
extern int g_nCurrentLevel;
// 1..8 while playing.
extern int g_nCurrentArea;

class CQelGuiCtrlMgr;
// The play screen's GUI controls (its buttons and the feature pages' continue buttons).
extern CQelGuiCtrlMgr g_PlayGuiCtrls;

// The play state's sub-state, mirrored for the managers (0 outside play).
extern int g_nPlaySub;
// Milliseconds of play in this run, and of the current level (counted only in normal play).
extern DWORD g_nTotalPlayTime;
extern DWORD g_nLevelTime;
// Developer mode of play (the cheat command's switch) and its display switches: two flags of
// its own, the overlay's off switch and its lock.
extern bool g_bPlayDevMode;
extern bool g_bPlayDevDisplay;
extern bool g_bPlayDevDisplay2;
extern bool g_bPlayOverlayOff;
extern bool g_bPlayOverlayLock;
// The game is over: leaving play saves nothing.
extern bool g_bGameOver;
// After the next load the player goes to the mall map.
extern bool g_bLeaveToMall;
// The save file is to be written at the next auto-save.
extern bool g_bSavePending;
// Set while an area or a saved game is being set up.
extern bool g_bPlayLoading;
// The run's start (UTC, 100-ns units since 1601) and its identity (a GUID without braces).
extern uint64_t g_nPlayStartTime;
constexpr int kPlayGuidSize = 64;
extern char g_szPlayGuid[kPlayGuidSize];
// The number of level files of the current track.
extern int g_nLevelFileCount;
// This frame's input: a left click, a right click, a key, a click a GUI control took, any click.
extern bool g_bLeftClickSeen;
extern bool g_bRightClickSeen;
extern bool g_bKeySeen;
extern bool g_bClickTakenByControl;
extern bool g_bClickSeen;
