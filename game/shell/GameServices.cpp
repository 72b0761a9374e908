#include "game/shell/GameServices.h"

CKiv g_Kiv;
CQelInfo g_Info;
CQelText g_Text;
CQelRez* g_pRez = nullptr;
CRezMgr* g_pRezMgr = nullptr;
std::string g_sMetaFile;
bool g_bMetaFileOnDisk = false;
