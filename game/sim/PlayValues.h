// The play values the managers of the mall read: the game mode (which is also the track of the
// level files), the current level and the current mall area. The play state owns and saves them;
// they live here so that every manager sees one copy.
#pragma once

#include "platform/QelTypes.h"

// Game modes, which are also the level tracks.
enum : int {
  GAMEMODE_CAREER = 2,
  GAMEMODE_SANDBOX = 3,
};

extern int g_nGameMode;
// 0..99; mirrored from the player's level.
extern int g_nCurrentLevel;
// 1..8 while playing.
extern int g_nCurrentArea;
// ms of the current level played (the play state advances it while playing).
extern DWORD g_nLevelTime;

class CQelGuiCtrlMgr;
// The play screen's GUI controls (its buttons and the feature pages' continue buttons).
extern CQelGuiCtrlMgr g_PlayGuiCtrls;
