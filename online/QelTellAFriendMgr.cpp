/*
 * Keeps the requests in a list that one worker thread steps while it holds the manager's lock.
 * Init copies its settings before it starts the worker, so the worker finds them complete, and
 * Create appends to the list under the same lock. Term raises the stop flag under the lock, wakes
 * and joins the worker, and only then cancels and drops what is left.
 */
#include "online/QelTellAFriendMgr.h"

#include <chrono>
#include <mutex>

#include "engine/core/QelLog.h"
#include "online/QelTellAFriend.h"

namespace {

const int kPassMs = 50;

}  // namespace

CQelTellAFriendMgr::CQelTellAFriendMgr() { InitializeCriticalSection(&m_lock); }

CQelTellAFriendMgr::~CQelTellAFriendMgr() {
  Term();
  DeleteCriticalSection(&m_lock);
}

bool CQelTellAFriendMgr::Init(const char* pHost, const char* pPath, int nValue1, int nValue2, int nValue3,
                              CQelLog* pLog) {
  if (m_bInitialised) return true;
  if (pLog) pLog->Printf("CQelTellAFriendMgr::Init : Enter\n");
  m_sHost = pHost && *pHost ? pHost : kDefaultHost;
  if (m_sHost.size() > 255) m_sHost.resize(255);
  m_sPath = pPath && *pPath ? pPath : kDefaultPath;
  if (m_sPath.size() > 255) m_sPath.resize(255);
  m_nValues[0] = nValue1;
  m_nValues[1] = nValue2;
  m_nValues[2] = nValue3;
  m_pLog = pLog;
  // Cleared for a second Init after Term: a flag still set would end the new worker's loop before
  // its first wait.
  m_bStop = false;
  try {
    m_Worker = std::thread([this] { ThreadProc(); });
  } catch (...) {
    // m_bInitialised stays false here, so Init may be tried again and Term has nothing to join.
    if (pLog) pLog->Printf("CQelTellAFriendMgr::Init : Failed (the worker could not be started)\n");
    return false;
  }
  m_bInitialised = true;
  if (pLog) pLog->Printf("CQelTellAFriendMgr::Init : Success\n");
  return true;
}

CQelTellAFriend* CQelTellAFriendMgr::Create() {
  if (!m_bInitialised) return nullptr;
  if (m_pLog) m_pLog->Printf("CQelTellAFriendMgr::Create : Enter (before lock)\n");
  CQelCriticalSectionLock guard(&m_lock);
  m_Requests.push_back(std::make_unique<CQelTellAFriend>(this));
  if (m_pLog) m_pLog->Printf("CQelTellAFriendMgr::Create : Exit\n");
  return m_Requests.back().get();
}

int CQelTellAFriendMgr::GetRequestCount() {
  CQelCriticalSectionLock guard(&m_lock);
  return int(m_Requests.size());
}

void CQelTellAFriendMgr::UpdateAll() {
  for (auto it = m_Requests.begin(); it != m_Requests.end();) {
    CQelTellAFriend* p = it->get();
    p->Update();
    const int nState = p->GetState();
    // States 4 to 6 end a request, while one in state 1, made but not yet started, stays on the
    // list.
    if (nState >= 4 && nState <= CQelTellAFriend::kCancelled) {
      p->Cancel();
      it = m_Requests.erase(it);
    } else {
      ++it;
    }
  }
}

void CQelTellAFriendMgr::ThreadProc() {
  // The lock is held through a whole pass and given up only inside the wait, so Create and
  // GetRequestCount block while UpdateAll runs.
  std::unique_lock<std::recursive_mutex> lock(m_lock.mutex);
  while (!m_bStop) {
    UpdateAll();
    m_Wake.wait_for(lock, std::chrono::milliseconds(kPassMs), [this] { return m_bStop; });
  }
  UpdateAll();
}

void CQelTellAFriendMgr::Term() {
  if (m_pLog) m_pLog->Printf("CQelTellAFriendMgr::Term : Enter\n");
  if (!m_bInitialised) {
    if (m_pLog) m_pLog->Printf("CQelTellAFriendMgr::Term : Exit not initialized\n");
    return;
  }
  {
    CQelCriticalSectionLock guard(&m_lock);
    m_bStop = true;
  }
  // The block above has released the lock by now. The worker needs it to return from its wait, so
  // joining while holding it would hang.
  m_Wake.notify_all();
  if (m_Worker.joinable()) m_Worker.join();
  {
    CQelCriticalSectionLock guard(&m_lock);
    for (auto& p : m_Requests) p->Cancel();
    m_Requests.clear();
  }
  m_bInitialised = false;
  if (m_pLog) m_pLog->Printf("CQelTellAFriendMgr::Term : Exit Complete\n");
}
