/*
 * Passes the game's start-up and shut-down calls to g_TalkMgr.
 */
#include "game/ui/TalkLibrary.h"

#include "game/ui/TalkMgr.h"

bool CTalkLibrary::LoadTalks() { return g_TalkMgr.LoadAll(); }
void CTalkLibrary::ReleaseTalks() { g_TalkMgr.ReleaseAll(); }
