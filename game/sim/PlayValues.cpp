/*
 * Gives the shared play values their one definition and their state before a run: level 0, no play
 * time, and flags cleared. The area starts at 1, not 0, because mall areas are numbered from 1.
 */
#include "game/sim/PlayValues.h"

#include "gui/QelGuiCtrlMgr.h"

int g_nCurrentLevel = 0;
int g_nCurrentArea = 1;
CQelGuiCtrlMgr g_PlayGuiCtrls;

int g_nPlaySub = 0;
DWORD g_nTotalPlayTime = 0;
DWORD g_nLevelTime = 0;
bool g_bPlayDevMode = false;
bool g_bPlayDevDisplay = false;
bool g_bPlayDevDisplay2 = false;
bool g_bPlayOverlayOff = false;
bool g_bPlayOverlayLock = false;
bool g_bGameOver = false;
bool g_bLeaveToMall = false;
bool g_bSavePending = false;
bool g_bPlayLoading = false;
uint64_t g_nPlayStartTime = 0;
char g_szPlayGuid[kPlayGuidSize] = {};
int g_nLevelFileCount = 0;
bool g_bLeftClickSeen = false;
bool g_bRightClickSeen = false;
bool g_bKeySeen = false;
bool g_bClickTakenByControl = false;
bool g_bClickSeen = false;
