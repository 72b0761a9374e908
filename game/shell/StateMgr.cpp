/*
 * Turns state ids into names and into state objects. CreateState first looks for the id among the
 * known names, then in the creator table the application has installed, so SetStateTable must run
 * before the first state is made.
 */
#include "game/shell/StateMgr.h"

#include "engine/core/QelLog.h"
#include "game/shell/BaseState.h"

// Static, so shared by all managers. Only the pointer is held: the table must live as long as
// states are created from it.
const SStateCreator* CStateMgr::s_pTable = nullptr;
int CStateMgr::s_nCount = 0;

namespace {

struct SStateName {
  int nId;
  const char* pName;
};

const SStateName kStateNames[] = {
    {STATE_LOGO, "LOGO"},
    {STATE_LOGO2, "LOGO2"},
    {STATE_TITLE, "TITLE"},
    {STATE_PLAY, "PLAY"},
    {STATE_LOADING, "LOADING"},
    {STATE_DIALOGS_INGAMEMENU, "DIALOGS_INGAMEMENU"},
    {STATE_DIALOGS_GENERIC, "DIALOGS_GENERIC"},
    {STATE_DIALOGS_EMAILCAPTURE, "DIALOGS_EMAILCAPTURE"},
    {STATE_DIALOGS_TELLFRIEND, "DIALOGS_TELLFRIEND"},
    {STATE_DIALOGS_QUIT, "DIALOGS_QUIT"},
    {STATE_DIALOGS_OPTIONS, "DIALOGS_OPTIONS"},
    {STATE_DIALOGS_USERNAME, "DIALOGS_USERNAME"},
    {STATE_DIALOGS_USERLIST, "DIALOGS_USERLIST"},
    {STATE_DIALOGS_HELP, "DIALOGS_HELP"},
    {STATE_DIALOGS_HELPSHOPS, "DIALOGS_HELPSHOPS"},
    {STATE_MALL, "MALL"},
    {STATE_INTRO, "INTRO"},
};

bool IsKnownState(int nId) {
  for (const SStateName& s : kStateNames)
    if (s.nId == nId) return true;
  return false;
}

}  // namespace

const char* GetStateName(int nId) {
  for (const SStateName& s : kStateNames)
    if (s.nId == nId) return s.pName;
  return "Unknown";
}

bool CStateMgr::ChangeState(int nId, int nParam1, int nParam2, int nParam3) {
  return CQelGameStateMgr::ChangeState(nId, nParam1, nParam2, nParam3);
}

CQelGameState* CStateMgr::CreateState(int nId) {
  if (!IsKnownState(nId)) return nullptr;
  for (int i = 0; i < s_nCount; ++i) {
    // The first row with the id and a function wins; a row with a null function is passed over and
    // the search goes on.
    if (s_pTable[i].nId == nId && s_pTable[i].pfnCreate) return s_pTable[i].pfnCreate();
  }
  // There is no current state before the first one is up, hence the "(no)" in the log line.
  const CQelGameState* pCurrent = GetCurrentState();
  g_Log.Printf("CStateMgr::CreateState - the %s state (%i) is not part of the game yet; the %s state stays\n",
               GetStateName(nId), nId, pCurrent ? GetStateName(pCurrent->GetId()) : "(no)");
  return nullptr;
}

void CStateMgr::SetStateTable(const SStateCreator* pTable, int nCount) {
  s_pTable = pTable;
  // A null table also gets a count of 0, so the search loop never reads through the null pointer.
  s_nCount = pTable ? nCount : 0;
}
