#include "game/shell/PlayRequests.h"

int g_nGameMode = GAMEMODE_CAREER;
int g_nRequestedLevel = 0;
int g_nRequestedArea = 0;
int64_t g_nRequestedMoney = 0;
int g_nRequestedSales = 0;
bool g_bPlayFromMall = false;
