// One tell-a-friend request. It first asks the service (through its own server post, scrambled,
// to rotating hosts under the service domain) which host takes invitations, then posts the
// invitation there. Every failure ends it in state 5; a host that the service names is used only
// when it lies under the service domain, since the invitation carries the player's and the
// friends' addresses.
#pragma once

#include <string>
#include <vector>

#include "online/QelHTTPPost.h"
#include "online/QelServerPost.h"
#include "platform/QelCriticalSection.h"

class CQelTellAFriendMgr;

class CQelTellAFriend {
 public:
  enum : int { kNew = 1, kChecking = 2, kPosting = 3, kFinished = 5, kCancelled = 6 };
  static constexpr size_t kCheckFormSize = 1024;
  static constexpr size_t kInviteFormSize = 4096;
  static constexpr size_t kReplySize = 4096;

  explicit CQelTellAFriend(CQelTellAFriendMgr* pMgr);
  ~CQelTellAFriend();
  CQelTellAFriend(const CQelTellAFriend&) = delete;
  CQelTellAFriend& operator=(const CQelTellAFriend&) = delete;

  void SetSender(const char* pAddress, const char* pName);
  void SetGameInfo(const char* pGameId, const char* pVersion, const char* pInstallGuid, const char* pLanguage,
                   const char* pRegion);
  void AddFriend(const char* pAddress);

  // Queues the check; true when it is queued (state 2), else state 5.
  bool StartComm();
  // One step; false when the request has just failed (or is not running).
  bool Update();
  void Cancel();
  int GetState();
  // The invitation was taken by the service ("retval=ok").
  bool WasSent();
  // The invitation host the service named, once accepted.
  std::string GetInviteHost();

  // Reads the check reply: "retval=ok&check=ok&<name>=<host>"; the host (up to "&" or a blank)
  // only when it is a plain host name under the domain. Empty when the reply is not that.
  static std::string TakeInviteHost(const char* pReply, const char* pDomain);

 private:
  bool Fail();

  CRITICAL_SECTION m_lock;
  int m_nState = kNew;
  CQelTellAFriendMgr* m_pMgr;
  std::string m_sAddress;
  std::string m_sName;
  std::vector<std::string> m_Friends;
  std::string m_sGameId, m_sVersion, m_sInstallGuid, m_sLanguage, m_sRegion;
  std::string m_sHost;
  CQelServerPost m_ServerPost;
  CQelServerPostRecord* m_pRecord = nullptr;
  CQelHTTPPost m_HTTPPost;
  std::string m_sInvite;
  char m_szReply[kReplySize] = {};
  bool m_bSent = false;
};
