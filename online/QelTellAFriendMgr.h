// The tell-a-friend service: a list of requests driven by one worker thread, every 50 ms. The
// game makes a request, fills it and starts it at once; after that only the worker touches it,
// and a finished or cancelled request is removed (and deleted) by the next pass.
#pragma once

#include <condition_variable>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/QelCriticalSection.h"

class CQelLog;
class CQelTellAFriend;

class CQelTellAFriendMgr {
 public:
  // The service domain when none is given: a reserved name that never resolves, so a build that
  // names no service sends nothing anywhere.
  static constexpr const char* kDefaultHost = "tellafriend.invalid";
  static constexpr const char* kDefaultPath = "QelTellAFriendServer/QelTellAFriendServer";

  CQelTellAFriendMgr();
  ~CQelTellAFriendMgr();
  CQelTellAFriendMgr(const CQelTellAFriendMgr&) = delete;
  CQelTellAFriendMgr& operator=(const CQelTellAFriendMgr&) = delete;

  // The key of the checks' scrambler (a setting of the game); set before Init.
  void SetScrambleKey(const char* pKey) { m_sScrambleKey = pKey ? pKey : ""; }
  const std::string& GetScrambleKey() const { return m_sScrambleKey; }

  // The service host (a domain the check rotates under) and script path, null for the
  // defaults; the three numbers are kept and not used. Starts the worker.
  bool Init(const char* pHost, const char* pPath, int nValue1, int nValue2, int nValue3, CQelLog* pLog);
  // Stops the worker by its flag and joins it, then cancels and removes every request.
  void Term();
  bool IsInitialised() const { return m_bInitialised; }

  // A new request (state 1) on the list; the caller fills and starts it at once and keeps no
  // pointer to it afterwards. Null when not running.
  CQelTellAFriend* Create();
  int GetRequestCount();

  const std::string& GetHost() const { return m_sHost; }
  const std::string& GetPath() const { return m_sPath; }
  CQelLog* GetLog() const { return m_pLog; }

 private:
  void ThreadProc();
  void UpdateAll();

  bool m_bInitialised = false;
  bool m_bStop = false;  // under the lock
  std::string m_sHost;
  std::string m_sPath;
  int m_nValues[3] = {};
  std::string m_sScrambleKey;
  CQelLog* m_pLog = nullptr;
  CRITICAL_SECTION m_lock;
  std::condition_variable_any m_Wake;
  std::thread m_Worker;
  std::vector<std::unique_ptr<CQelTellAFriend>> m_Requests;
};
