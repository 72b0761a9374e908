// What the front end asks of the next play run before it enters play: the game mode (which is also
// the track of the level files), the level and mall area to start at, the money and sales count to
// start with, and whether play is entered from the mall map between levels. The front-end screens
// set them; the play state reads them when it starts a run or an area and clears them once used.
#pragma once

#include <cstdint>

// Game modes, which are also the level tracks.
enum : int {
  GAMEMODE_CAREER = 2,
  GAMEMODE_SANDBOX = 3,
};

extern int g_nGameMode;
// 0 for none.
extern int g_nRequestedLevel;
extern int g_nRequestedArea;
extern int64_t g_nRequestedMoney;
extern int g_nRequestedSales;
// Play follows the mall map: the player's career record is kept, not started anew.
extern bool g_bPlayFromMall;
// Play resumes the game in the save buffer (a continue); play reads and clears it.
extern bool g_bContinueSaved;
// A mall area 1..8 that play enters from the map kept in the save buffer; 0 for none.
extern int g_nAreaRequest;
// The title started a new sandbox: the mall map starts the player's record and shows its
// instructions once.
extern bool g_bSandboxStart;

// A fresh start: no level asked for, area 1, no money or sales, not from the mall map.
void ResetPlayRequests();
// The start values of a new game of the mode: level 1 in area 1 with that money.
void RequestNewGame(int nMode, int64_t nMoney);
