/*
 * Runs queued posts on one worker thread. Post builds the body and puts a record in m_Active; the
 * worker's passes then poll the HTTP attempts, judge their replies, start further attempts and set
 * the final state, which callers read by asking for it. One lock guards the records, the host
 * managers and the scrambler: the public calls take it, and the helpers that work on records count
 * on its being held. Finished records go to m_Free for reuse unless the caller kept a pointer.
 * Init must come before a post, and Term makes every record pointer invalid.
 */
#include "online/QelServerPost.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/core/QelLog.h"
#include "engine/core/QelUtil.h"
#include "online/QelFormText.h"

namespace {

// Bits 16 to 23 of a status hold its class, and 2 is the error class: 0x00020005 is an error,
// 0x00010005 is not.
bool IsError(int nStatus) { return (nStatus & 0x00ff0000) == 0x00020000; }

int64_t Now() { return int64_t(GetUtcSeconds()); }

}  // namespace

CQelServerPost::CQelServerPost() { InitializeCriticalSection(&m_lock); }

CQelServerPost::~CQelServerPost() {
  // Must come before the lock is deleted, since Term and the worker's last pass both use it.
  Term();
  DeleteCriticalSection(&m_lock);
}

void CQelServerPost::SetLog(CQelLog* pLog) { m_pLog = pLog; }

void CQelServerPost::Log(const char* pFormat, ...) const {
  // Read once, so the pointer tested is the pointer used even if SetLog runs meanwhile.
  CQelLog* pLog = m_pLog.load();
  if (!pLog) return;
  char szLine[1024];
  va_list args;
  va_start(args, pFormat);
  vsnprintf(szLine, sizeof szLine, pFormat, args);
  va_end(args);
  pLog->Printf("%s", szLine);
}

bool CQelServerPost::SetScrambleKey(const char* pKey) {
  // The worker reads the tables in ExamineReply, so they must not change during a pass. A refused
  // key also drops the one before it.
  CQelCriticalSectionLock guard(&m_lock);
  return m_Scrambler.SetKey(pKey);
}

bool CQelServerPost::Init() {
  if (m_bInitialised) return false;
  Log("CQelServerPost::Init\n");
  {
    CQelCriticalSectionLock guard(&m_lock);
    // Reset before the thread starts, as its loop tests m_bStop first; without this the poster
    // could not run again after a Term.
    m_bStop = false;
    m_bFinished = false;
  }
  try {
    m_Worker = std::thread([this] { ThreadProc(); });
  } catch (...) {
    Log("CQelServerPost::Init : the worker could not be started\n");
    return false;
  }
  m_bInitialised = true;
  return true;
}

void CQelServerPost::Term() {
  if (!m_bInitialised) return;
  Log("CQelServerPost::Term start\n");
  {
    CQelCriticalSectionLock guard(&m_lock);
    // Set under the lock, so the change cannot fall between the worker's test of the flag and its
    // wait, where the wake would be lost.
    m_bStop = true;
  }
  // The lock must be free again here: the worker needs it for its last pass, or the join would not
  // end.
  m_Wake.notify_all();
  // A pass never blocks (the attempts are polled), so the join waits one pass at most.
  if (m_Worker.joinable()) m_Worker.join();
  {
    CQelCriticalSectionLock guard(&m_lock);
    for (SURLMgrItem& item : m_URLMgrs) item.pMgr->Term();
    m_URLMgrs.clear();
    m_Active.clear();  // each attempt's post ends with it
    m_Free.clear();
  }
  m_bInitialised = false;
  Log("CQelServerPost::Term end\n");
}

void CQelServerPost::ThreadProc() {
  // Held through each pass and given up only in the wait, which is when callers get in. The wait
  // releases a single hold of the recursive mutex, so this thread must not hold it twice. Post
  // does not wake the worker; a new record is seen at the next pass.
  std::unique_lock<std::recursive_mutex> lock(m_lock.mutex);
  while (!m_bStop) {
    DoUpdateThread();
    m_Wake.wait_for(lock, std::chrono::milliseconds(kPassMs), [this] { return m_bStop; });
  }
  DoUpdateThread();  // with the stop asked for, this cancels every active record
  m_bFinished = true;
}

CQelNetURLMgr* CQelServerPost::FindURLMgr(const char* pHost, bool bFixed) {
  // Fixed and rotating managers of the same text are kept apart. Records hold the returned
  // pointer, which survives growth of the vector because each manager is its own allocation.
  for (SURLMgrItem& item : m_URLMgrs)
    if (item.bFixed == bFixed && QelEqualsNoCase(item.sHost.c_str(), pHost)) return item.pMgr.get();
  SURLMgrItem item;
  item.sHost = pHost;
  item.bFixed = bFixed;
  item.pMgr = bFixed ? std::unique_ptr<CQelNetURLMgr>(new CQelNetURLMgrFixed) : std::make_unique<CQelNetURLMgr>();
  item.pMgr->Init(pHost);
  m_URLMgrs.push_back(std::move(item));
  return m_URLMgrs.back().pMgr.get();
}

CQelNetURLMgr* CQelServerPost::GetURLMgr(const char* pHost, bool bFixed) {
  if (!pHost || !*pHost) return nullptr;
  CQelCriticalSectionLock guard(&m_lock);
  return FindURLMgr(pHost, bFixed);
}

bool CQelServerPost::Post(const char* sURLSuffix, const char* sFileName, const char* sData, uint32_t nLength,
                          int nFlags, char* pReply, uint32_t nReplySize, CQelServerPostRecord** ppRecord,
                          int nCallerValue, int nTimeOut, int nAttempts, int nInterval, const char* sCallerText) {
  // Cleared first, so every refusal leaves the caller with null.
  if (ppRecord) *ppRecord = nullptr;
  if (!m_bInitialised || !sURLSuffix || !*sURLSuffix || !sFileName || !*sFileName || !sData || nLength == 0 ||
      nTimeOut <= 0 || nAttempts <= 0 || nInterval <= 0)
    return false;
  // The body's length and not its text: form values carry addresses and the body may be binary.
  Log("CQelServerPost::Post sURLSuffix=%s sFileName=%s, sData=(%u bytes) flags=%i\n", sURLSuffix, sFileName,
      nLength, nFlags);
  CQelCriticalSectionLock guard(&m_lock);
  CQelServerPostRecord* pRecord = CreatePostRecord(sURLSuffix, sFileName, sData, nLength, nFlags, pReply, nReplySize,
                                                   nCallerValue, nTimeOut, nAttempts, nInterval, sCallerText);
  if (!pRecord) return false;
  if (ppRecord) {
    // Still under the lock that made the record; otherwise the worker could finish and recycle it
    // before the mark is set.
    pRecord->bKeep = true;
    *ppRecord = pRecord;
  }
  return true;
}

bool CQelServerPost::PostString(const char* sURLSuffix, const char* sFileName, const char* sData, int nFlags,
                                char* pReply, uint32_t nReplySize, CQelServerPostRecord** ppRecord,
                                int nCallerValue, int nTimeOut, int nAttempts, int nInterval,
                                const char* sCallerText) {
  if (!sData) return false;
  // "abc" counts as 4 bytes, so even an empty text passes Post's length test. The text form cuts
  // the 0 off again; raw and binary bodies carry it.
  return Post(sURLSuffix, sFileName, sData, uint32_t(std::strlen(sData) + 1), nFlags, pReply, nReplySize, ppRecord,
              nCallerValue, nTimeOut, nAttempts, nInterval, sCallerText);
}

CQelServerPostRecord* CQelServerPost::CreatePostRecord(const char* sURLSuffix, const char* sFileName,
                                                       const char* sData, uint32_t nLength, int nFlags,
                                                       char* pReply, uint32_t nReplySize, int nCallerValue,
                                                       int nTimeOut, int nAttempts, int nInterval,
                                                       const char* sCallerText) {
  std::string body;
  // The body is made before a record is taken, so a refusal leaves m_Free untouched. Raw is tested
  // first: it needs no key and wins over kBinary.
  if (nFlags & kRawBody) {
    body.assign(sData, nLength);
  } else if (!m_Scrambler.IsReady()) {
    Log("CQelServerPost::CreatePostRecord : no scramble key set, post refused\n");
    return nullptr;
  } else if (nFlags & kBinary) {
    body = std::string(CQelScrambler::kBinaryPrefix) + m_Scrambler.ScrambleBinary(sData, nLength);
  } else {
    body = std::string(CQelScrambler::kTextPrefix) + m_Scrambler.ScrambleText(sData, nLength);
  }
  std::unique_ptr<CQelServerPostRecord> pRecord;
  if (!m_Free.empty()) {
    pRecord = std::move(m_Free.back());
    m_Free.pop_back();
  } else {
    pRecord = std::make_unique<CQelServerPostRecord>();
  }
  CQelServerPostRecord& r = *pRecord;
  r.pURLMgr = FindURLMgr(sURLSuffix, (nFlags & kFixedHost) != 0);
  r.sFileName = sFileName;
  r.body = std::move(body);
  // A recycled record keeps its attempt arrays when the count is the same.
  if (int(r.attempts.size()) != nAttempts) {
    r.attempts.clear();
    r.attempts.resize(size_t(nAttempts));
  }
  r.pReply = pReply;
  r.nReplySize = pReply ? nReplySize : 0;
  r.nTimeOut = nTimeOut;
  r.nAttempts = nAttempts;
  r.nInterval = nInterval;
  r.nFlags = nFlags;
  r.nCallerValue = nCallerValue;
  r.sCallerText = sCallerText ? sCallerText : "";
  r.bKeep = r.bCancel = r.bFailedCheck = false;
  r.nState = SERVERPOST_ACTIVE;
  // The first attempt is due at once. A post created at 1000 with a time-out of 60 may still run
  // at 1060 and is cancelled at 1061.
  r.nCreated = r.nNextAttempt = Now();
  r.nDeadline = r.nCreated + nTimeOut;
  r.nStarted = 0;
  r.sLatestHost.clear();
  r.sPreviousHost.clear();
  r.nAccepted = 0;
  m_Active.insert(m_Active.begin(), std::move(pRecord));
  return m_Active.front().get();
}

int CQelServerPost::GetPostState(const CQelServerPostRecord* pRecord) {
  // Tested before the record is touched, because Term frees the records.
  if (!pRecord || !m_bInitialised) return SERVERPOST_FREE;
  CQelCriticalSectionLock guard(&m_lock);
  return pRecord->nState;
}

uint32_t CQelServerPost::GetReplyLength(const CQelServerPostRecord* pRecord) {
  if (!pRecord || !m_bInitialised) return 0;
  CQelCriticalSectionLock guard(&m_lock);
  // Not a sign of success: a text reply that fails to unscramble is delivered as it came, and
  // counted.
  return pRecord->nAccepted;
}

void CQelServerPost::CancelPost(CQelServerPostRecord* pRecord) {
  if (!pRecord || !m_bInitialised) return;
  CQelCriticalSectionLock guard(&m_lock);
  pRecord->bCancel = true;
}

int CQelServerPost::GetActiveCount() {
  CQelCriticalSectionLock guard(&m_lock);
  int n = 0;
  // Kept records stay in m_Active after they finish, so its size would count too many.
  for (const auto& p : m_Active) n += p->nState == SERVERPOST_ACTIVE;
  return n;
}

void CQelServerPost::EndAttempt(CQelServerPostAttempt* pAttempt) {
  // The HTTP object stays in the attempt, to be used again with a recycled record.
  if (pAttempt->pPost) pAttempt->pPost->Term();
  pAttempt->bAlive = false;
}

void CQelServerPost::EndAllAttempts(CQelServerPostRecord* pRecord) {
  for (CQelServerPostAttempt& a : pRecord->attempts) EndAttempt(&a);
}

void CQelServerPost::DeliverUnchanged(CQelServerPostRecord* pRecord, const char* pData, size_t nLength) {
  if (!pRecord->pReply || pRecord->nReplySize == 0) {
    pRecord->nAccepted = 0;
    return;
  }
  // Always terminated: the callers read their reply as text.
  const size_t n = std::min<size_t>(nLength, pRecord->nReplySize - 1);
  // A reply of 12 bytes for a buffer of 10 gives 9 bytes and the 0.
  std::memcpy(pRecord->pReply, pData, n);
  pRecord->pReply[n] = 0;
  pRecord->nAccepted = uint32_t(n);
}

bool CQelServerPost::ExamineReply(CQelServerPostRecord* pRecord, CQelServerPostAttempt* pAttempt) {
  const char* pData = pAttempt->reply.data();
  // StartAttempt makes the buffer at least 16 bytes, so the subtraction cannot wrap.
  const size_t nLength = std::min<size_t>(pAttempt->pPost->GetBytesReceived(), pAttempt->reply.size() - 1);
  const int nFlags = pRecord->nFlags;
  bool bUnscramble = false;
  // Both flags together let any reply through. kNoUnscramble alone accepts just the ok replies,
  // and kAnyReply alone changes nothing.
  if ((nFlags & (kNoUnscramble | kAnyReply)) == (kNoUnscramble | kAnyReply)) {
  } else if (QelStartsWithNoCase(pData, nLength, "retval=ok") || QelStartsWithNoCase(pData, nLength, "ok")) {
  } else if (!(nFlags & kNoUnscramble) && QelStartsWithNoCase(pData, nLength, "action=de")) {
    bUnscramble = true;
  } else {
    // One bad reply does not end the post: other attempts go on, and the mark counts only if none
    // of them succeeds.
    pRecord->bFailedCheck = true;
    Log("CQelServerPost::DoUpdateThread : Failed response check. sUrl=%s response=(%u bytes) flags=%i post=%p\n",
        pAttempt->sHost.c_str(), unsigned(nLength), nFlags, static_cast<void*>(pRecord));
    pRecord->pURLMgr->SetFailedHost(pAttempt->sHost.c_str());
    EndAttempt(pAttempt);
    return false;
  }
  if (!bUnscramble) {
    DeliverUnchanged(pRecord, pData, nLength);
    return true;
  }
  std::string plain;
  bool bOk;
  if (nFlags & kBinary) {
    bOk = m_Scrambler.UnscrambleBinary(pData, nLength, &plain);
    if (bOk && pRecord->pReply && pRecord->nReplySize) {
      // Cut to the buffer; terminated when there is room for it.
      const size_t n = std::min<size_t>(plain.size(), pRecord->nReplySize);
      std::memcpy(pRecord->pReply, plain.data(), n);
      if (n < pRecord->nReplySize) pRecord->pReply[n] = 0;
      pRecord->nAccepted = uint32_t(n);
    } else if (!bOk && nLength < 16) {
      DeliverUnchanged(pRecord, pData, nLength);
    }
  } else {
    // Text is delivered whole or fails: a buffer of 10 takes 9 characters and the 0, while 10
    // characters count as a failed reply.
    bOk = m_Scrambler.UnscrambleText(pData, nLength, &plain) &&
          (!pRecord->pReply || plain.size() < pRecord->nReplySize);
    if (bOk)
      DeliverUnchanged(pRecord, plain.data(), plain.size());
    else
      DeliverUnchanged(pRecord, pData, nLength);
  }
  if (!bOk) {
    pRecord->bFailedCheck = true;
    Log("CQelServerPost::DoUpdateThread : Decryption failed. sUrl=%s flags=%i post=%p\n", pAttempt->sHost.c_str(),
        nFlags, static_cast<void*>(pRecord));
    pRecord->pURLMgr->SetFailedHost(pAttempt->sHost.c_str());
    EndAttempt(pAttempt);
    return false;
  }
  return true;
}

void CQelServerPost::StartAttempt(CQelServerPostRecord* pRecord) {
  CQelServerPostRecord& r = *pRecord;
  // Needs nStarted below nAttempts, which DoUpdateThread tests before the call.
  CQelServerPostAttempt& a = r.attempts[size_t(r.nStarted++)];
  r.nNextAttempt += r.nInterval;
  a.sHost = r.pURLMgr->GetURL(r.sLatestHost.empty() ? nullptr : r.sLatestHost.c_str(),
                              r.sPreviousHost.empty() ? nullptr : r.sPreviousHost.c_str());
  // A scrambled reply has two letters per byte, a prefix and a check pair. A caller's buffer of
  // 100 gives 250 here; 99 characters of text need 39 + 198 + 2 = 239.
  uint32_t nSize = (r.nFlags & kNoUnscramble) ? r.nReplySize : r.nReplySize * 2 + 50;
  if (nSize < 16) nSize = 64;
  a.reply.assign(nSize, 0);
  if (!a.pPost) a.pPost = std::make_unique<CQelHTTPPost>();
  a.pPost->Term();
  a.pPost->SetLog(m_pLog.load());
  a.bAlive = true;  // a post that cannot start reports its error at the next examination
  if (a.pPost->Init(a.sHost.c_str(), r.sFileName.c_str(), 2, r.nTimeOut + 1) != CQelHTTPPost::kReady) return;
  r.sPreviousHost = r.sLatestHost;
  r.sLatestHost = a.sHost;
  a.pPost->Post(r.body.data(), uint32_t(r.body.size()), a.reply.data(), nSize);
}

void CQelServerPost::DoUpdateThread() {
  const int64_t now = Now();
  for (auto& pRecord : m_Active)
    for (CQelServerPostAttempt& a : pRecord->attempts)
      if (a.bAlive && a.pPost) a.pPost->Update();

  for (auto& pRecord : m_Active) {
    CQelServerPostRecord& r = *pRecord;
    // Once a post is cancelled or the poster stops, its replies are no longer examined, even one
    // that arrived in this pass.
    if (r.nState == SERVERPOST_ACTIVE && !m_bStop && !r.bCancel) {
      for (int i = 0; i < r.nStarted; ++i) {
        CQelServerPostAttempt& a = r.attempts[size_t(i)];
        if (!a.bAlive) continue;
        const int nStatus = a.pPost->GetStatus();
        if (IsError(nStatus)) {
          r.pURLMgr->SetFailedHost(a.sHost.c_str());
          EndAttempt(&a);
        } else if (nStatus == CQelHTTPPost::kDone && ExamineReply(&r, &a)) {
          // The first good reply in starting order wins; attempts still running are ended.
          r.nState = SERVERPOST_SUCCEEDED;
          r.pURLMgr->SetGoodHost(a.sHost.c_str());
          EndAllAttempts(&r);
          break;
        }
      }
    }
    const bool bAnyAlive =
        std::any_of(r.attempts.begin(), r.attempts.end(), [](const CQelServerPostAttempt& a) { return a.bAlive; });
    if (r.nState == SERVERPOST_ACTIVE && r.nStarted >= r.nAttempts && !bAnyAlive) {
      // For a post created at 100, running out of attempts at 101 is a failure at once, at 102 a
      // plain one.
      r.nState = r.bFailedCheck ? SERVERPOST_CHECK_FAILED
                                : (now - r.nCreated > 1 ? SERVERPOST_FAILED : SERVERPOST_FAILED_AT_ONCE);
      EndAllAttempts(&r);
    }
    if (r.nState == SERVERPOST_ACTIVE && (m_bStop || r.bCancel || now > r.nDeadline)) {
      EndAllAttempts(&r);
      r.nState = SERVERPOST_CANCELLED;
    }
    // With nothing in flight the interval is not waited out: at interval 5, if the first attempt
    // fails after 2 s, the second starts now and the third is due at 7 s. A slow attempt keeps
    // running while the next one joins it.
    if (!bAnyAlive) r.nNextAttempt = now;
    if (r.nState == SERVERPOST_ACTIVE && now >= r.nNextAttempt && r.nStarted < r.nAttempts) StartAttempt(&r);
  }

  for (auto it = m_Active.begin(); it != m_Active.end();) {
    CQelServerPostRecord& r = **it;
    // A kept record is not recycled, since the caller's pointer would then show another post's
    // state.
    if (r.nState >= SERVERPOST_SUCCEEDED && !r.bKeep) {
      r.sFileName.clear();
      r.body.clear();
      r.sCallerText.clear();
      r.pReply = nullptr;
      r.nState = SERVERPOST_FREE;
      m_Free.push_back(std::move(*it));
      it = m_Active.erase(it);
    } else {
      ++it;
    }
  }
}
