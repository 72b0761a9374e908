// The game's state manager and its factory. Every state id has a name (the state's archive
// folder and the prefix of its resources); the application installs the table that makes a state
// object for each id, so a state whose screen is not part of the game yet is refused by id.
#pragma once

#include "engine/core/QelGameStateMgr.h"

class CBaseState;

enum : int {
  STATE_LOGO = 1,
  STATE_LOGO2 = 2,
  STATE_TITLE = 3,
  STATE_PLAY = 4,
  STATE_LOADING = 18,
  STATE_DIALOGS_INGAMEMENU = 54,
  STATE_DIALOGS_GENERIC = 55,
  STATE_DIALOGS_EMAILCAPTURE = 58,
  STATE_DIALOGS_TELLFRIEND = 59,
  STATE_DIALOGS_QUIT = 60,
  STATE_DIALOGS_OPTIONS = 61,
  STATE_DIALOGS_USERNAME = 62,
  STATE_DIALOGS_USERLIST = 63,
  STATE_DIALOGS_HELP = 64,
  STATE_DIALOGS_HELPSHOPS = 65,
  STATE_MALL = 66,
  STATE_INTRO = 67,
};

// The name of a state id: "LOGO", "TITLE", ... and "Unknown" for an id outside the table.
const char* GetStateName(int nId);

// One row of the application's state table: an id and the function that makes its state.
struct SStateCreator {
  int nId;
  CBaseState* (*pfnCreate)();
};

class CStateMgr : public CQelGameStateMgr {
 public:
  // Forwards to the engine's change unchanged.
  bool ChangeState(int nId, int nParam1 = 0, int nParam2 = 0, int nParam3 = 0) override;
  // A new state of the id's class; null for an id outside the table, and null with a log line
  // for an id whose state the application does not make (yet).
  CQelGameState* CreateState(int nId) override;

  // The application's table (kept, not copied); null empties it.
  static void SetStateTable(const SStateCreator* pTable, int nCount);

 private:
  static const SStateCreator* s_pTable;
  static int s_nCount;
};

extern CStateMgr g_StateMgr;
