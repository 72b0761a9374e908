/*
 * Holds the requests for the next play run as plain globals, which a new game first resets and
 * then fills in.
 */
#include "game/shell/PlayRequests.h"

int g_nGameMode = GAMEMODE_CAREER;
int g_nRequestedLevel = 0;
int g_nRequestedArea = 0;
int64_t g_nRequestedMoney = 0;
int g_nRequestedSales = 0;
bool g_bPlayFromMall = false;
bool g_bContinueSaved = false;
int g_nAreaRequest = 0;
bool g_bSandboxStart = false;

void ResetPlayRequests() {
  g_nRequestedLevel = 0;
  g_nRequestedArea = 1;
  g_nRequestedMoney = 0;
  g_nRequestedSales = 0;
  g_bPlayFromMall = false;
  g_bContinueSaved = false;
  g_nAreaRequest = 0;
  g_bSandboxStart = false;
}

void RequestNewGame(int nMode, int64_t nMoney) {
  // The reset comes first because it would wipe the level and money set below; it leaves the game
  // mode alone.
  ResetPlayRequests();
  g_nGameMode = nMode;
  g_nRequestedLevel = 1;
  g_nRequestedMoney = nMoney;
}
