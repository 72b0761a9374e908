// The game's singletons: the Kiv engine, the main info store, the text system, the archives and
// their reader, the save buffer, and the service table of pointers through which code below the
// game finds them. Start-up fills the table first thing and starts the objects; until then the
// helpers see an engine that is not running and an empty store.
#pragma once

#include <cstddef>
#include <string>

#include "engine/core/QelInfo.h"
#include "engine/kiv/Kiv.h"
#include "engine/rez/QelRezWrapRezMgr.h"
#include "engine/rez/RezMgr.h"
#include "platform/QelTypes.h"
#include "render/text/QelText.h"

class CQelGameStateMgr;
class CQelServerPost;
class CQelTellAFriendMgr;
class QelStringFormatter;

extern CKiv g_Kiv;
extern CQelInfo g_Info;
extern CQelText g_Text;
extern CRezMgr g_RezMgr;
// The archive reader over g_RezMgr.
extern CQelRezWrapRezMgr g_RezWrap;
// The meta file whose blocks override info files (empty: none), and whether it was found in the
// program folder (read from disk) rather than in the archive.
extern std::string g_sMetaFile;
extern bool g_bMetaFileOnDisk;

// The saved game's buffer. Two of its bytes belong to the save file: the version and the game
// mode, stamped when it is written and checked when it is read.
constexpr size_t kSaveGameBufferSize = 452000;
constexpr size_t kSaveVersionOffset = 451905;
constexpr size_t kSaveModeOffset = 451910;
constexpr int kSaveVersion = 12;
extern BYTE g_SaveGameBuffer[kSaveGameBufferSize];

// The service table. Null until start-up fills it; the server-post and tell-a-friend slots are
// filled when the network step of start-up starts the poster.
extern CKiv* g_pKiv;
extern CRezMgr* g_pRezMgr;
extern CQelRez* g_pRez;
extern CQelInfo* g_pInfo;
extern CQelText* g_pText;
extern CQelGameStateMgr* g_pStateMgr;
extern CQelServerPost* g_pServerPost;
extern CQelTellAFriendMgr* g_pTellAFriendMgr;
extern QelStringFormatter* g_pStringFormatter;

// Points the table at the game's objects (the state manager given).
void FillServiceTable(CQelGameStateMgr* pStateMgr);
