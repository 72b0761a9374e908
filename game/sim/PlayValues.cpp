#include "game/sim/PlayValues.h"

#include "gui/QelGuiCtrlMgr.h"

int g_nGameMode = GAMEMODE_CAREER;
int g_nCurrentLevel = 0;
int g_nCurrentArea = 1;
DWORD g_nLevelTime = 0;
CQelGuiCtrlMgr g_PlayGuiCtrls;
