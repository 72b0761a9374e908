// The owner of the game states: one current state and at most one paused under it while a
// dialog-like state is pushed over it. States are made by id through a factory.
#pragma once

#include "engine/core/QelGameState.h"

// Commands of the game manager whose lParam is a state id: change to it, push it.
enum { QEL_CMD_CHANGE_STATE = 42023, QEL_CMD_PUSH_STATE = 42024 };

typedef CQelGameState* (*QelGameStateFactory)(int nId, int nParam1, int nParam2, int nParam3);

class CQelGameStateMgr {
 public:
  CQelGameStateMgr();
  virtual ~CQelGameStateMgr();
  CQelGameStateMgr(const CQelGameStateMgr&) = delete;
  CQelGameStateMgr& operator=(const CQelGameStateMgr&) = delete;

  virtual bool Init(QelGameStateFactory pfnFactory);
  virtual void Term();
  virtual void Reset();
  virtual bool ChangeState(int nId, int nParam1 = 0, int nParam2 = 0, int nParam3 = 0);
  virtual bool PushState(int nId, int nParam1 = 0, int nParam2 = 0, int nParam3 = 0);
  virtual bool PopState();
  virtual CQelGameState* CreateState(int nId);
  // Ends the state (Term) now; the object itself is destroyed later, at DeleteDeferredStates,
  // so a state that changes or pops the state from inside its own hook is never deleted under
  // its own feet.
  virtual void DeleteState(CQelGameState* pState);

  CQelGameState* GetCurrentState() const { return m_pCurrentState; }
  CQelGameState* GetPushedState() const { return m_pPushedState; }
  int GetPrevStateId() const { return m_nPrevStateId; }

  // Destroys the states ended so far. The message pump calls it between messages, where no
  // state's hook is running; Term and the destructor call it too.
  static void DeleteDeferredStates();

 protected:
  QelGameStateFactory m_pfnFactory;
  CQelGameState* m_pCurrentState;
  CQelGameState* m_pPushedState;
  int m_nPrevStateId;

 private:
  static CQelGameState* s_pDeleted;
  static CQelGameState* s_pDeletedTail;
};
