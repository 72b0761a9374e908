/*
 * Sends an invitation to friends in two steps. StartComm queues a scrambled check post under the
 * service domain; its reply names the host that Update then sends the invitation form to, over a
 * plain HTTP post. Nothing advances by itself after the check: the owner must keep calling Update,
 * which returns true while work goes on and once more when the invitation was accepted. Both steps
 * share m_szReply, so the poster is stopped before the second one uses it.
 */
#include "online/QelTellAFriend.h"

#include <cstring>

#include "engine/core/QelLog.h"
#include "online/QelFormText.h"
#include "online/QelTellAFriendMgr.h"

namespace {

const char kCheckPrefix[] = "retval=ok&check=ok&";
const int kCheckTimeOut = 60;
const int kCheckAttempts = 3;
const int kCheckInterval = 5;
const int kInviteTimeOut = 60;

}  // namespace

CQelTellAFriend::CQelTellAFriend(CQelTellAFriendMgr* pMgr) : m_pMgr(pMgr) { InitializeCriticalSection(&m_lock); }

CQelTellAFriend::~CQelTellAFriend() {
  // The worker may write into m_szReply, so it has to end before the members go.
  m_ServerPost.Term();
  m_HTTPPost.Term();
  DeleteCriticalSection(&m_lock);
}

void CQelTellAFriend::SetSender(const char* pAddress, const char* pName) {
  CQelCriticalSectionLock guard(&m_lock);
  m_sAddress = pAddress ? pAddress : "";
  m_sName = pName ? pName : "";
}

void CQelTellAFriend::SetGameInfo(const char* pGameId, const char* pVersion, const char* pInstallGuid,
                                  const char* pLanguage, const char* pRegion) {
  CQelCriticalSectionLock guard(&m_lock);
  m_sGameId = pGameId ? pGameId : "";
  m_sVersion = pVersion ? pVersion : "";
  m_sInstallGuid = pInstallGuid ? pInstallGuid : "";
  m_sLanguage = pLanguage ? pLanguage : "";
  m_sRegion = pRegion ? pRegion : "";
}

void CQelTellAFriend::AddFriend(const char* pAddress) {
  CQelCriticalSectionLock guard(&m_lock);
  m_Friends.push_back(pAddress ? pAddress : "");
}

int CQelTellAFriend::GetState() {
  CQelCriticalSectionLock guard(&m_lock);
  return m_nState;
}

bool CQelTellAFriend::WasSent() {
  CQelCriticalSectionLock guard(&m_lock);
  return m_bSent;
}

std::string CQelTellAFriend::GetInviteHost() {
  CQelCriticalSectionLock guard(&m_lock);
  return m_sHost;
}

bool CQelTellAFriend::StartComm() {
  CQelLog* pLog = m_pMgr->GetLog();
  if (pLog) pLog->Printf("CQelTellAFriend::StartComm : Enter\n");
  CQelCriticalSectionLock guard(&m_lock);
  m_ServerPost.SetLog(pLog);
  // The key must be in place before the post below, which has no flags set and so is scrambled and
  // sent to a rotating host.
  m_ServerPost.SetScrambleKey(m_pMgr->GetScrambleKey().c_str());
  std::memset(m_szReply, 0, sizeof m_szReply);
  CQelForm form(kCheckFormSize - 1);
  form.Append("action", "check");
  form.Append("version", m_sVersion.c_str());
  form.Append("installguid", m_sInstallGuid.c_str());
  form.Append("language", m_sLanguage.c_str());
  form.Append("region", m_sRegion.c_str());
  // The order matters: a form that overflowed never starts the worker, and the post needs a
  // running poster.
  const bool bOk = !form.Overflowed() && m_ServerPost.Init() &&
                   m_ServerPost.PostString(m_pMgr->GetHost().c_str(), m_pMgr->GetPath().c_str(), form.Text().c_str(),
                                           0, m_szReply, sizeof m_szReply, &m_pRecord, 0, kCheckTimeOut,
                                           kCheckAttempts, kCheckInterval, nullptr);
  if (!bOk) {
    m_ServerPost.Term();
    m_pRecord = nullptr;
    m_nState = kFinished;
    if (pLog) pLog->Printf("CQelTellAFriend::StartComm : Exit Fail\n");
    return false;
  }
  m_nState = kChecking;
  if (pLog) pLog->Printf("CQelTellAFriend::StartComm : Exit Success\n");
  return true;
}

std::string CQelTellAFriend::TakeInviteHost(const char* pReply, const char* pDomain) {
  // Compared with exact case, though the poster accepts "retval=ok" in any case.
  if (!pReply || std::strncmp(pReply, kCheckPrefix, sizeof kCheckPrefix - 1) != 0) return std::string();
  const char* pName = pReply + sizeof kCheckPrefix - 1;
  const char* pEquals = pName;
  while (*pEquals && *pEquals != '=' && *pEquals != '&') ++pEquals;
  // The field's name is not examined, but it must not be empty: after the prefix, "h=abc&x=1"
  // gives "abc" and "=abc" gives nothing.
  if (*pEquals != '=' || pEquals == pName) return std::string();
  const char* pValue = pEquals + 1;
  size_t n = 0;
  while (pValue[n] && pValue[n] != '&' && static_cast<unsigned char>(pValue[n]) > ' ') ++n;
  std::string sHost(pValue, n);
  // The invitation carries e-mail addresses, so a reply may direct it only to a host under the
  // service domain.
  if (!QelIsHostUnderDomain(sHost.c_str(), pDomain)) return std::string();
  return sHost;
}

bool CQelTellAFriend::Fail() {
  // Called with the lock held. Term frees the record, so the pointer must go with it; the false
  // result lets Update return this call directly.
  m_ServerPost.Term();
  m_pRecord = nullptr;
  m_HTTPPost.Term();
  m_nState = kFinished;
  return false;
}

bool CQelTellAFriend::Update() {
  CQelCriticalSectionLock guard(&m_lock);
  if (m_nState == kChecking) {
    // The reply buffer is read only after the state has left active, when the worker has finished
    // with it. State 0, from a poster that is not running, counts as failure.
    const int nCheck = m_ServerPost.GetPostState(m_pRecord);
    if (nCheck == SERVERPOST_ACTIVE) return true;
    if (nCheck != SERVERPOST_SUCCEEDED) return Fail();
    m_sHost = TakeInviteHost(m_szReply, m_pMgr->GetHost().c_str());
    CQelLog* pLog = m_pMgr->GetLog();
    if (m_sHost.empty()) {
      if (pLog) pLog->Printf("CQelTellAFriend::Update : the check reply names no host under the service domain\n");
      return Fail();
    }
    m_nState = kPosting;
    // Joins the worker while this object's lock is held, which cannot lock up because the worker
    // never takes that lock. The host was copied out above, before the buffer is cleared.
    m_ServerPost.Term();
    m_pRecord = nullptr;
    m_HTTPPost.SetLog(pLog);
    if (m_HTTPPost.Init(m_sHost.c_str(), m_pMgr->GetPath().c_str(), 2, kInviteTimeOut) != CQelHTTPPost::kReady)
      return Fail();
    CQelForm form(kInviteFormSize - 1);
    form.Append("action", "tellfriend");
    form.Append("game", m_sGameId.c_str());
    form.Append("name", m_sName.c_str());
    form.Append("fromemail", m_sAddress.c_str());
    // Numbered from 1 in the order added: toemail1, toemail2 and so on.
    for (size_t i = 0; i < m_Friends.size(); ++i)
      form.Append(("toemail" + std::to_string(i + 1)).c_str(), m_Friends[i].c_str());
    form.Append("version", m_sVersion.c_str());
    form.Append("installguid", m_sInstallGuid.c_str());
    form.Append("language", m_sLanguage.c_str());
    form.Append("region", m_sRegion.c_str());
    // A form too long to send whole is not sent cut.
    if (form.Overflowed()) return Fail();
    m_sInvite = form.Text();
    std::memset(m_szReply, 0, sizeof m_szReply);
    const int n = m_HTTPPost.PostString(m_sInvite.c_str(), m_szReply, sizeof m_szReply);
    if (n != CQelHTTPPost::kPosted) return Fail();
    return true;
  }
  if (m_nState == kPosting) {
    const int n = m_HTTPPost.Update();
    if (CQelHTTPPost::IsInProgress(n) || n == CQelHTTPPost::kPosted) return true;
    // Both are needed: the transfer may succeed while the service's answer refuses the invitation.
    const bool bOk = CQelHTTPPost::IsSuccess(n) && std::strncmp(m_szReply, "retval=ok", 9) == 0;
    m_HTTPPost.Term();
    m_nState = kFinished;
    m_bSent = bOk;
    return bOk;
  }
  // Idle, finished and cancelled all end here, so after the last step WasSent tells the outcome.
  return false;
}

void CQelTellAFriend::Cancel() {
  CQelCriticalSectionLock guard(&m_lock);
  if (m_nState == kChecking) {
    m_ServerPost.Term();
    m_pRecord = nullptr;
  } else if (m_nState == kPosting) {
    m_HTTPPost.Term();
  }
  // Set in any state, even after the end; m_bSent is left alone, so an invitation already accepted
  // still counts as sent.
  m_nState = kCancelled;
}
