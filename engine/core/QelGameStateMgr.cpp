/*
 * Switches between game states so that an ended state is never destroyed while its own code may
 * still be running. A change leaves and ends the old state before the new one is initialised and
 * entered; a push pauses the old state instead, and a pop brings it back. Ended states are
 * unhooked from the manager and queued on one static list, which DeleteDeferredStates empties
 * later.
 */
#include "engine/core/QelGameStateMgr.h"

#include "engine/core/QelLog.h"

// Shared by all managers. Head and tail are both null when the list is empty.
CQelGameState* CQelGameStateMgr::s_pDeleted = nullptr;
CQelGameState* CQelGameStateMgr::s_pDeletedTail = nullptr;

CQelGameStateMgr::CQelGameStateMgr()
    : m_pfnFactory(nullptr), m_pCurrentState(nullptr), m_pPushedState(nullptr), m_nPrevStateId(-1) {}

CQelGameStateMgr::~CQelGameStateMgr() { CQelGameStateMgr::Term(); }

// Reset only forgets the state pointers, so a manager that still holds states needs Term first.
bool CQelGameStateMgr::Init(QelGameStateFactory pfnFactory) {
  Reset();
  m_pfnFactory = pfnFactory;
  return true;
}

// Destroys the queued states at once, so it must not be called from inside a state's hook.
void CQelGameStateMgr::Term() {
  DeleteState(m_pCurrentState);
  DeleteState(m_pPushedState);
  Reset();
  DeleteDeferredStates();
}

void CQelGameStateMgr::Reset() {
  m_pfnFactory = nullptr;
  m_pCurrentState = nullptr;
  m_pPushedState = nullptr;
  m_nPrevStateId = -1;
}

// Going from state 3 to 5 runs OnLeave(5) and Term on 3, then Init and OnEnter(3) on 5. The new
// object is made first, so an unknown id leaves the current state running. A paused state is not
// touched.
bool CQelGameStateMgr::ChangeState(int nId, int nParam1, int nParam2, int nParam3) {
  if (nId == -1) return false;
  CQelGameState* pNew = CreateState(nId);
  if (!pNew) {
    g_Log.Printf("CQelGameStateMgr::ChangeState - no state with id %i\n", nId);
    return false;
  }
  int nOldId = -1;
  int nOldParams[3] = {0, 0, 0};
  if (m_pCurrentState) {
    CQelGameState* pOld = m_pCurrentState;
    // Copied now because Term, called through DeleteState, sets the id to -1 and the parameters to
    // 0.
    nOldId = pOld->GetId();
    nOldParams[0] = pOld->GetParam1();
    nOldParams[1] = pOld->GetParam2();
    nOldParams[2] = pOld->GetParam3();
    pOld->OnLeave(nId);
    DeleteState(pOld);
  }
  int nSavedPrevId = m_nPrevStateId;
  // Set before Init so that the new state can already ask GetPrevStateId there.
  m_nPrevStateId = nOldId;
  if (!pNew->Init(nId, nParam1, nParam2, nParam3)) {
    // The failed state goes, and the one it was to replace starts again with its own
    // parameters, so the game is never left without a current state. The old object is already
    // ended (its resources went before the new state loaded its own), hence a new instance.
    g_Log.Printf("CQelGameStateMgr::ChangeState - Init of state %i failed\n", nId);
    DeleteState(pNew);
    m_nPrevStateId = nSavedPrevId;
    if (nOldId != -1) {
      CQelGameState* pAgain = CreateState(nOldId);
      if (pAgain && pAgain->Init(nOldId, nOldParams[0], nOldParams[1], nOldParams[2])) {
        m_pCurrentState = pAgain;
        pAgain->OnEnter(-1);
      } else {
        g_Log.Printf("CQelGameStateMgr::ChangeState - state %i could not start again\n", nOldId);
        DeleteState(pAgain);
      }
    }
    return false;
  }
  m_pCurrentState = pNew;
  pNew->OnEnter(nOldId);
  return true;
}

// Only one state can be paused, so a second push is refused. Without a current state the new one
// simply becomes current and there is nothing to pop.
bool CQelGameStateMgr::PushState(int nId, int nParam1, int nParam2, int nParam3) {
  if (nId == -1 || m_pPushedState) return false;
  CQelGameState* pNew = CreateState(nId);
  if (!pNew) {
    g_Log.Printf("CQelGameStateMgr::PushState - no state with id %i\n", nId);
    return false;
  }
  if (m_pCurrentState) {
    m_pPushedState = m_pCurrentState;
    m_pCurrentState = nullptr;
    m_pPushedState->OnPause(nId);
  }
  if (!pNew->Init(nId, nParam1, nParam2, nParam3)) {
    // As if the failed state had been popped: the paused state runs again.
    g_Log.Printf("CQelGameStateMgr::PushState - Init of state %i failed\n", nId);
    DeleteState(pNew);
    if (m_pPushedState) {
      m_pCurrentState = m_pPushedState;
      m_pPushedState = nullptr;
      m_pCurrentState->OnResume(nId);
      m_pCurrentState->OnEnter(nId);
    }
    return false;
  }
  m_pCurrentState = pNew;
  pNew->OnEnter(-1);
  return true;
}

// With 3 paused under 7, 7 gets OnLeave(3) and Term, then 3 gets OnResume(7) and OnEnter(7).
bool CQelGameStateMgr::PopState() {
  if (!m_pPushedState) return false;
  int nOldId = -1;
  if (m_pCurrentState) {
    CQelGameState* pOld = m_pCurrentState;
    nOldId = pOld->GetId();
    pOld->OnLeave(m_pPushedState->GetId());
    DeleteState(pOld);
  }
  m_pCurrentState = m_pPushedState;
  m_pPushedState = nullptr;
  m_pCurrentState->OnResume(nOldId);
  m_pCurrentState->OnEnter(nOldId);
  return true;
}

// The factory gets zeros; the real parameters reach the state through Init.
CQelGameState* CQelGameStateMgr::CreateState(int nId) {
  return m_pfnFactory ? m_pfnFactory(nId, 0, 0, 0) : nullptr;
}

// Null and already ended states are ignored, so a repeated call cannot queue an object twice. The
// manager's pointers are cleared before Term, which therefore no longer finds this state as
// current or paused.
void CQelGameStateMgr::DeleteState(CQelGameState* pState) {
  if (!pState || pState->m_bDeleted) return;
  if (m_pCurrentState == pState) m_pCurrentState = nullptr;
  if (m_pPushedState == pState) m_pPushedState = nullptr;
  pState->m_bDeleted = true;
  pState->Term();
  // Destroyed later in the order they were ended.
  pState->m_pNextDeleted = nullptr;
  if (s_pDeletedTail) {
    s_pDeletedTail->m_pNextDeleted = pState;
  } else {
    s_pDeleted = pState;
  }
  s_pDeletedTail = pState;
}

void CQelGameStateMgr::DeleteDeferredStates() {
  while (s_pDeleted) {
    CQelGameState* p = s_pDeleted;
    // Unlinked before the delete, so a destructor that ends further states finds a sound list, and
    // the loop picks those up too.
    s_pDeleted = p->m_pNextDeleted;
    if (!s_pDeleted) s_pDeletedTail = nullptr;
    delete p;
  }
}
