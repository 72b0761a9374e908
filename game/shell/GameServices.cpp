/*
 * Defines the game's singletons and the pointer table to them. FillServiceTable sets seven of the
 * nine slots and leaves the server-post and tell-a-friend slots as they are.
 */
#include "game/shell/GameServices.h"

#include "engine/core/QelStringFormatter.h"

CKiv g_Kiv;
CQelInfo g_Info;
CQelText g_Text;
CRezMgr g_RezMgr;
CQelRezWrapRezMgr g_RezWrap(&g_RezMgr);
std::string g_sMetaFile;
bool g_bMetaFileOnDisk = false;
BYTE g_SaveGameBuffer[kSaveGameBufferSize];

CKiv* g_pKiv = nullptr;
CRezMgr* g_pRezMgr = nullptr;
CQelRez* g_pRez = nullptr;
CQelInfo* g_pInfo = nullptr;
CQelText* g_pText = nullptr;
CQelGameStateMgr* g_pStateMgr = nullptr;
CQelServerPost* g_pServerPost = nullptr;
CQelTellAFriendMgr* g_pTellAFriendMgr = nullptr;
QelStringFormatter* g_pStringFormatter = nullptr;

void FillServiceTable(CQelGameStateMgr* pStateMgr) {
  g_pKiv = &g_Kiv;
  g_pRezMgr = &g_RezMgr;
  // The table offers the reader through its CQelRez base, not the archive manager itself.
  g_pRez = &g_RezWrap;
  g_pInfo = &g_Info;
  g_pText = &g_Text;
  g_pStateMgr = pStateMgr;
  g_pStringFormatter = &g_QelStringFormatter;
}
