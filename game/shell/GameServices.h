// The game's singletons that the shared helpers reach: the Kiv engine, the main info store, the
// text system and the archive source, and the meta file that start-up may have found for the language. Start-up fills and starts them; until then the helpers see an engine that is not
// running and an empty store.
#pragma once

#include <string>

#include "engine/kiv/Kiv.h"
#include "engine/core/QelInfo.h"
#include "render/text/QelText.h"

class CQelRez;
class CRezMgr;

extern CKiv g_Kiv;
extern CQelInfo g_Info;
extern CQelText g_Text;
// Null until the archives are open.
extern CQelRez* g_pRez;
// The archive manager behind g_pRez, for walking folders and loading image sets; null until the
// archives are open.
extern CRezMgr* g_pRezMgr;
// The meta file whose blocks override info files (empty: none), and whether it was found in the
// program folder (read from disk) rather than in the archive.
extern std::string g_sMetaFile;
extern bool g_bMetaFileOnDisk;
