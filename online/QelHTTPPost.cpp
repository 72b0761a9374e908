/*
 * Drives one HTTP request through asynchronous WinINet calls from a list of step objects. Tick
 * starts the first step or updates the current one, and a step whose operation has ended calls
 * Advance, which starts the next. The status callback never moves the post on: it records outcomes
 * in a callback context under that context's lock, and a later tick picks them up. A context must
 * be reset before each operation that uses it and detached before its owner goes away. Init comes
 * first, then Post; Term, also run by the destructor, ends the use.
 */
#include "online/QelHTTPPost.h"

#include <cinttypes>
#include <cstdarg>
#include <cstring>
#include <mutex>

#include "platform/QelClock.h"
#include "engine/core/QelLog.h"
#include "engine/core/QelUtil.h"

// What the status callback records for one post: type 1 the connection, type 2 the request.
struct QelHTTPPostCallbackContext {
  CQelHTTPPost* pOwner = nullptr;  // null when detached: late callbacks are ignored
  int nType = 0;
  DWORD dwStatus = 0;
  DWORD dwError = 0;
  DWORD_PTR dwResult = 0;
  // Zero means that the notice has not arrived yet; the steps wait on countHandleCreated and
  // countRequestCompleted.
  int countHandleCreated = 0;
  int countRequestCompleted = 0;
  int countReceivingResponse = 0;
  int countResponseReceived = 0;
  DWORD dwBytes = 0;
  CRITICAL_SECTION lock;
  bool bInUse = false;

  // Clears the outcome but keeps nType, pOwner and bInUse, which last as long as the context is
  // leased. It must run before the WinINet call that carries this context: the notice may arrive
  // on another thread before that call returns, and a later reset would erase it and leave the
  // step waiting until the time-out.
  void Reset() {
    CQelCriticalSectionLock guard(&lock);
    dwStatus = 0;
    dwError = 0;
    dwResult = 0;
    countHandleCreated = countRequestCompleted = countReceivingResponse = countResponseReceived = 0;
    dwBytes = 0;
  }
};

namespace {

// The shared pool. Its contexts live to the end of the process, so a callback that arrives
// late still finds valid memory.
struct ContextPool {
  QelHTTPPostCallbackContext contexts[CQelHTTPPost::kContextPoolSize];
  CRITICAL_SECTION lock;
  int nCursor = 0;
};

ContextPool& Pool() {
  static ContextPool* s_pPool = new ContextPool;
  return *s_pPool;
}

// Leases a free context, or returns null when none is found. The search starts at the cursor and
// wraps round, and the cursor then moves past the slot taken: after slot 63 it is 0. The pool's
// lock is taken before the context's, here and in GiveBackContext; with the opposite order in one
// of them, two threads could deadlock.
QelHTTPPostCallbackContext* TakeContext(int nType) {
  ContextPool& pool = Pool();
  CQelCriticalSectionLock guard(&pool.lock);
  for (int i = 0; i <= CQelHTTPPost::kContextPoolSize; ++i) {
    int n = (pool.nCursor + i) % CQelHTTPPost::kContextPoolSize;
    QelHTTPPostCallbackContext& c = pool.contexts[n];
    CQelCriticalSectionLock cguard(&c.lock);
    if (!c.bInUse) {
      c.bInUse = true;
      c.nType = nType;
      c.pOwner = nullptr;
      pool.nCursor = (n + 1) % CQelHTTPPost::kContextPoolSize;
      return &c;
    }
  }
  return nullptr;
}

// Taking the context's lock waits for a callback still running in it; later ones find no owner and
// return. Null is accepted because Init may have got no first context to give back.
void GiveBackContext(QelHTTPPostCallbackContext* pContext) {
  if (!pContext) return;
  ContextPool& pool = Pool();
  CQelCriticalSectionLock guard(&pool.lock);
  CQelCriticalSectionLock cguard(&pContext->lock);
  pContext->pOwner = nullptr;
  pContext->bInUse = false;
}

// Posts alive now; the callback does nothing while there are none.
std::atomic<int> g_nLivePosts{0};

int64_t NowMs() { return static_cast<int64_t>(GetUtcMilliseconds()); }

}  // namespace

// Holds the context's lock to the end, logging included, so AttachContexts(nullptr) cannot return
// while pPost is still in use here. It must not take the owner's m_lock: the worker holds that one
// while a step takes a context's lock, and the reverse order could deadlock.
void QelHTTPPostInternetCallback(HINTERNET, DWORD_PTR dwContext, DWORD dwStatus, void* pInfo,
                                 DWORD dwInfoLength) {
  if (g_nLivePosts.load() <= 0 || !dwContext) return;
  auto* c = reinterpret_cast<QelHTTPPostCallbackContext*>(dwContext);
  CQelCriticalSectionLock guard(&c->lock);
  if (!c->bInUse || !c->pOwner) return;
  CQelHTTPPost* pPost = c->pOwner;
  // Without a full result structure, error and result are recorded as 0, which TakeCompletion
  // reports as a failed operation and TakeCreatedHandle as a null handle.
  const auto* pResult =
      dwInfoLength >= sizeof(INTERNET_ASYNC_RESULT) ? static_cast<const INTERNET_ASYNC_RESULT*>(pInfo) : nullptr;
  switch (dwStatus) {
    case INTERNET_STATUS_REQUEST_COMPLETE:
      c->dwStatus = dwStatus;
      c->dwError = pResult ? pResult->dwError : 0;
      c->dwResult = pResult ? pResult->dwResult : 0;
      c->countRequestCompleted++;
      c->dwBytes = 0;
      pPost->Log("QelHTTPPostInternetCallback type=%i countRequestCompleted=%i pQelHTTPPost=%p status=%u error=%u result=%u\n",
                 c->nType, c->countRequestCompleted, static_cast<void*>(pPost), dwStatus, c->dwError,
                 static_cast<unsigned>(c->dwResult));
      break;
    case INTERNET_STATUS_HANDLE_CREATED:
      c->dwStatus = dwStatus;
      c->dwResult = pResult ? pResult->dwResult : 0;
      c->dwError = pResult ? pResult->dwError : 0;
      c->countHandleCreated++;
      pPost->Log("QelHTTPPostInternetCallback type=%i countHandleCreated=%i pQelHTTPPost=%p status=%u\n",
                 c->nType, c->countHandleCreated, static_cast<void*>(pPost), dwStatus);
      break;
    case INTERNET_STATUS_RECEIVING_RESPONSE:
      c->dwStatus = dwStatus;
      c->dwError = 0;
      c->dwResult = 0;
      c->countReceivingResponse++;
      pPost->Log("QelHTTPPostInternetCallback type=%i countReceivingResponse=%i pQelHTTPPost=%p status=%u\n",
                 c->nType, c->countReceivingResponse, static_cast<void*>(pPost), dwStatus);
      break;
    case INTERNET_STATUS_RESPONSE_RECEIVED:
      c->dwStatus = dwStatus;
      c->dwError = 0;
      c->dwResult = 0;
      c->countResponseReceived++;
      if (pInfo && dwInfoLength >= sizeof(DWORD)) std::memcpy(&c->dwBytes, pInfo, sizeof(DWORD));
      pPost->Log("QelHTTPPostInternetCallback type=%i countResponseReceived=%i pQelHTTPPost=%p status=%u bytes=%u\n",
                 c->nType, c->countResponseReceived, static_cast<void*>(pPost), dwStatus, c->dwBytes);
      break;
    default:
      pPost->Log("QelHTTPPostInternetCallback type=%i pQelHTTPPost=%p status=%u time=%" PRId64 "\n", c->nType,
                 static_cast<void*>(pPost), dwStatus, NowMs());
      break;
  }
}

// ---- the steps ----

class CQelHTTPPost::CommStateInternetOpen : public CommStateBase {
 public:
  using CommStateBase::CommStateBase;
  // Does not wait for any notice: on success the connect step starts within the same tick.
  // m_nState stays kPosted meanwhile, which the drivers treat as still running.
  void Start() override {
    CQelHTTPPost* p = m_pQelHTTPPost;
    p->LogStep("CommStateInternetOpen", "Start");
    // A post made again keeps its session.
    if (!p->m_hInternet) {
      p->m_hInternet = InternetOpenA("QEL", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, INTERNET_FLAG_ASYNC);
      if (!p->m_hInternet) return p->Fail(kNotOpened);
      // Handles opened under a session inherit its callback, so it is set before the connection is
      // made. If it is refused, the session is closed and nulled so that a later Post opens a new
      // one instead of keeping one without notices.
      p->m_pPrevCallback = InternetSetStatusCallback(p->m_hInternet, QelHTTPPostInternetCallback);
      if (p->m_pPrevCallback == INTERNET_INVALID_STATUS_CALLBACK) {
        InternetCloseHandle(p->m_hInternet);
        p->m_hInternet = nullptr;
        return p->Fail(kCallbackRefused);
      }
    }
    p->Advance();
  }
};

class CQelHTTPPost::CommStateInternetConnect : public CommStateBase {
 public:
  using CommStateBase::CommStateBase;
  // m_sUrl is passed as the server name, so it has to be a bare host without scheme or path. Even
  // when the handle is returned at once, the step moves on only after Update has seen the created
  // notice.
  void Start() override {
    CQelHTTPPost* p = m_pQelHTTPPost;
    p->LogStep("CommStateInternetConnect", "Start");
    p->m_nState = kConnecting;
    p->m_pConnectContext->Reset();
    HINTERNET h = InternetConnectA(p->m_hInternet, p->m_sUrl.c_str(), INTERNET_DEFAULT_HTTP_PORT, nullptr, nullptr,
                                   INTERNET_SERVICE_HTTP, 0, reinterpret_cast<DWORD_PTR>(p->m_pConnectContext));
    if (!h && GetLastError() != ERROR_IO_PENDING) return p->Fail(kNotOpened);
    p->m_hConnect = h;  // known now, so that a cancel can close it before its notice arrives
  }
  void Update() override {
    CQelHTTPPost* p = m_pQelHTTPPost;
    p->LogStep("CommStateInternetConnect", "Update");
    HINTERNET h = nullptr;
    if (!p->TakeCreatedHandle(p->m_pConnectContext, &h)) return;
    if (!h) return p->Fail(kNoConnection);
    p->m_hConnect = h;
    p->Advance();
  }
};

class CQelHTTPPost::CommStateOpenRequest : public CommStateBase {
 public:
  using CommStateBase::CommStateBase;
  // A connection is open by now, so failures go through FailAndCleanup, where the connect step
  // could use Fail. The flags ask for a reply from the server itself and keep it out of the local
  // cache.
  void Start() override {
    CQelHTTPPost* p = m_pQelHTTPPost;
    p->LogStep("CommStateOpenRequest", "Start");
    p->m_pRequestContext->Reset();
    HINTERNET h = HttpOpenRequestA(p->m_hConnect, p->m_sVerb.c_str(), p->m_sFile.c_str(), nullptr, nullptr,
                                   p->m_acceptTypes, INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE,
                                   reinterpret_cast<DWORD_PTR>(p->m_pRequestContext));
    if (!h && GetLastError() != ERROR_IO_PENDING) return p->FailAndCleanup(kRequestNotOpened);
    p->m_hHttpRequest = h;
    p->m_nState = kOpeningRequest;
  }
  void Update() override {
    CQelHTTPPost* p = m_pQelHTTPPost;
    p->LogStep("CommStateOpenRequest", "Update");
    HINTERNET h = nullptr;
    if (!p->TakeCreatedHandle(p->m_pRequestContext, &h)) return;
    if (!h) return p->FailAndCleanup(kRequestNotOpened);
    p->m_hHttpRequest = h;
    p->Advance();
  }
};

class CQelHTTPPost::CommStateSendRequest : public CommStateBase {
 public:
  using CommStateBase::CommStateBase;
  // Sends the headers only. dwBufferTotal announces the length of the whole body, which the write
  // step then delivers, so both must use the same m_nDataLength.
  void Start() override {
    CQelHTTPPost* p = m_pQelHTTPPost;
    p->LogStep("CommStateSendRequest", "Start");
    std::memset(&p->m_sendBuffers, 0, sizeof(p->m_sendBuffers));
    p->m_sendBuffers.dwStructSize = sizeof(INTERNET_BUFFERSA);
    p->m_sendBuffers.lpcszHeader = p->m_sHeaders.c_str();
    p->m_sendBuffers.dwHeadersLength = static_cast<DWORD>(p->m_sHeaders.size());
    p->m_sendBuffers.dwBufferTotal = p->m_nDataLength;
    p->m_pRequestContext->Reset();
    p->m_bSendResult = HttpSendRequestExA(p->m_hHttpRequest, &p->m_sendBuffers, nullptr, 0,
                                          reinterpret_cast<DWORD_PTR>(p->m_pRequestContext));
    p->Started(p->m_bSendResult, kSending, kSendFailed);
  }
  void Update() override {
    m_pQelHTTPPost->LogStep("CommStateSendRequest", "Update");
    m_pQelHTTPPost->Completed(kSendFailed);
  }
};

class CQelHTTPPost::CommStateWriteFile : public CommStateBase {
 public:
  using CommStateBase::CommStateBase;
  // An empty body skips the write, which also covers a null m_sData. The written count is a member
  // because a pending write may fill it in after this call has returned.
  void Start() override {
    CQelHTTPPost* p = m_pQelHTTPPost;
    p->LogStep("CommStateWriteFile", "Start");
    p->m_dwBytesWritten = 0;
    if (p->m_nDataLength == 0) return p->Advance();
    p->m_pRequestContext->Reset();
    BOOL bOk = InternetWriteFile(p->m_hHttpRequest, p->m_sData, p->m_nDataLength, &p->m_dwBytesWritten);
    p->Started(bOk, kSending, kWriteFailed);
  }
  void Update() override {
    m_pQelHTTPPost->LogStep("CommStateWriteFile", "Update");
    m_pQelHTTPPost->Completed(kWriteFailed);
  }
};

class CQelHTTPPost::CommStateEndRequest : public CommStateBase {
 public:
  using CommStateBase::CommStateBase;
  // Tells WinINet that the body is complete. This has to succeed before the reply can be read.
  void Start() override {
    CQelHTTPPost* p = m_pQelHTTPPost;
    p->LogStep("CommStateEndRequest", "Start");
    p->m_pRequestContext->Reset();
    p->m_bEndResult =
        HttpEndRequestA(p->m_hHttpRequest, nullptr, HSR_INITIATE, reinterpret_cast<DWORD_PTR>(p->m_pRequestContext));
    p->Started(p->m_bEndResult, kEnding, kEndFailed);
  }
  void Update() override {
    m_pQelHTTPPost->LogStep("CommStateEndRequest", "Update");
    m_pQelHTTPPost->Completed(kEndFailed);
  }
};

class CQelHTTPPost::CommStateReadFile : public CommStateBase {
 public:
  using CommStateBase::CommStateBase;
  // Starts no operation; the first read is left to the next tick. A long reply is thus spread over
  // many ticks, and the driver can check for a time-out or a cancel between the pieces.
  void Start() override {
    CQelHTTPPost* p = m_pQelHTTPPost;
    p->LogStep("CommStateReadFile", "Start");
    p->m_dwBytesReceived = 0;
    p->m_bReadPending = false;
    p->m_nState = kReading;
  }
  // Each call either collects a pending read or issues a new one. While a read is pending no
  // second one may start, since both would use m_readBuffers and the same place in the response
  // buffer.
  void Update() override {
    CQelHTTPPost* p = m_pQelHTTPPost;
    p->LogStep("CommStateReadFile", "Update");
    if (p->m_bReadPending) {
      int nResult = p->TakeCompletion();
      if (nResult < 0) return;
      p->m_bReadPending = false;
      if (!nResult) return p->FailAndCleanup(kEndFailed);
      return Received(p->m_readBuffers.dwBufferLength);
    }
    // One byte stays for the terminator.
    uint32_t nRoom = p->m_dwResponseSize - 1 - p->m_dwBytesReceived;
    // With a 100-byte buffer and 60 bytes received, 39 more fit. A 1-byte buffer has no room from
    // the start, so the post ends as done with an empty string.
    if (nRoom == 0) return Received(0);
    // The structure is a member, not a local, because WinINet stores the length read in it after a
    // pending call has returned.
    std::memset(&p->m_readBuffers, 0, sizeof(p->m_readBuffers));
    p->m_readBuffers.dwStructSize = sizeof(INTERNET_BUFFERSA);
    p->m_readBuffers.lpvBuffer = p->m_sResponse + p->m_dwBytesReceived;
    p->m_readBuffers.dwBufferLength = nRoom;
    p->m_pRequestContext->Reset();
    if (InternetReadFileExA(p->m_hHttpRequest, &p->m_readBuffers, IRF_ASYNC,
                            reinterpret_cast<DWORD_PTR>(p->m_pRequestContext))) {
      return Received(p->m_readBuffers.dwBufferLength);
    }
    if (GetLastError() == ERROR_IO_PENDING) {
      p->m_bReadPending = true;
      return;
    }
    p->FailAndCleanup(kReadFailed);
  }

 private:
  // Counts a piece and decides whether the read is over. Zero bytes mean the end of the reply; a
  // full buffer ends it too, without asking whether more follows. With a 100-byte buffer, pieces
  // of 60 and 39 bytes reach 99, and the terminator goes to index 99. As m_dwBytesReceived never
  // passes m_dwResponseSize - 1, the unsigned subtraction cannot wrap and the terminator always
  // has its place.
  void Received(DWORD nBytes) {
    CQelHTTPPost* p = m_pQelHTTPPost;
    uint32_t nRoom = p->m_dwResponseSize - 1 - p->m_dwBytesReceived;
    if (nBytes > nRoom) nBytes = nRoom;  // never past the buffer, whatever the transport says
    p->m_dwBytesReceived += nBytes;
    if (nBytes != 0 && p->m_dwBytesReceived < p->m_dwResponseSize - 1) return;
    if (nBytes != 0)
      p->Log("CQelHTTPPost::CommStateReadFile::Update m_pQelHTTPPost=%p reply cut at %u bytes\n",
             static_cast<void*>(p), p->m_dwBytesReceived);
    p->SessionCleanup();
    p->m_sResponse[p->m_dwBytesReceived] = 0;
    p->m_nState = kDone;
  }
};

// ---- the post ----

CQelHTTPPost::CQelHTTPPost() { InitializeCriticalSection(&m_lock); }

// Term joins the worker, which uses m_lock, so it has to run before the lock is deleted.
CQelHTTPPost::~CQelHTTPPost() {
  Term();
  DeleteCriticalSection(&m_lock);
}

// Lines are cut at 1023 characters. The finished text is passed through "%s" because it may
// contain percent signs, from an encoded path for instance, that must not be read as a format
// again.
void CQelHTTPPost::Log(const char* pFormat, ...) const {
  if (!m_pLog) return;
  char szLine[1024];
  va_list args;
  va_start(args, pFormat);
  vsnprintf(szLine, sizeof(szLine), pFormat, args);
  va_end(args);
  m_pLog->Printf("%s", szLine);
}

void CQelHTTPPost::LogStep(const char* pStep, const char* pOperation) const {
  Log("CQelHTTPPost::%s::%s m_pQelHTTPPost=%p time=%" PRId64 "\n", pStep, pOperation,
      static_cast<const void*>(this), NowMs());
}

// nTimeOut counts seconds, and the strings are copied. All the failure returns come before
// g_nLivePosts is raised, and Term acts only on an initialised post, so the count goes up and down
// once per successful Init.
int CQelHTTPPost::Init(const char* sUrl, const char* sFile, int nMode, int64_t nTimeOut, const char* sVerb) {
  if (m_bInitialised) return kAlreadyInitialised;
  if (!sUrl || !*sUrl || !sFile || !*sFile || nMode < 1 || nMode > 3 || nTimeOut <= 0) {
    m_nState = kBadArgument;
    return kBadArgument;
  }
  Log("CQelHTTPPost::Init sUrl=%s sFile=%s nMode=%i nTimeOut=%i\n", sUrl, sFile, nMode, static_cast<int>(nTimeOut));
  m_sUrl = sUrl;
  m_sFile = sFile;
  m_sVerb = sVerb && *sVerb ? sVerb : "POST";
  m_sHeaders = "Content-Type: application/x-www-form-urlencoded";
  m_pConnectContext = TakeContext(1);
  m_pRequestContext = m_pConnectContext ? TakeContext(2) : nullptr;
  // A post needs both contexts or takes neither. Testing the second is enough, as it is null
  // whenever the first is.
  if (!m_pRequestContext) {
    GiveBackContext(m_pConnectContext);
    m_pConnectContext = nullptr;
    m_nState = kNoContext;
    return kNoContext;
  }
  m_nMode = nMode;
  m_nTimeOut = nTimeOut;
  m_nStartTime = GetUtcSeconds();
  g_nLivePosts++;
  m_steps.clear();
  // m_nStep is an index into this list, so its order is the order of the request; -1 means that
  // not even the first step has started.
  m_steps.push_back(std::make_unique<CommStateInternetOpen>(this));
  m_steps.push_back(std::make_unique<CommStateInternetConnect>(this));
  m_steps.push_back(std::make_unique<CommStateOpenRequest>(this));
  m_steps.push_back(std::make_unique<CommStateSendRequest>(this));
  m_steps.push_back(std::make_unique<CommStateWriteFile>(this));
  m_steps.push_back(std::make_unique<CommStateEndRequest>(this));
  m_steps.push_back(std::make_unique<CommStateReadFile>(this));
  m_nStep = -1;
  AttachContexts(this);
  m_bInitialised = true;
  m_nState = kReady;
  return kReady;
}

// Taking each context's lock makes this wait for a callback already inside. Once it returns from a
// call with null, no callback reaches this post until the contexts are attached again.
void CQelHTTPPost::AttachContexts(CQelHTTPPost* pOwner) {
  for (QelHTTPPostCallbackContext* c : {m_pConnectContext, m_pRequestContext}) {
    if (!c) continue;
    CQelCriticalSectionLock guard(&c->lock);
    c->pOwner = pOwner;
  }
}

// Mode 1 returns the final state, mode 2 kPosted, and mode 3 whatever state the worker has reached
// by then. The session handle of an earlier post is kept; connection and request are made anew.
int CQelHTTPPost::Post(const char* sData, uint32_t nDataLength, char* sResponse, uint32_t dwResponseSize) {
  if (!m_bInitialised) return kNotInitialised;
  if (m_bRunning.load() || IsInProgress(GetStatus()) || GetStatus() == kPosted) return kBusy;
  // The read keeps one byte for the terminator, so there must be at least that one.
  if (!sResponse || dwResponseSize == 0 || (!sData && nDataLength)) return kBadArgument;
  // Assigning to a std::thread that is still joinable ends the process, even when its function has
  // already returned.
  if (m_worker.joinable()) m_worker.join();  // a finished worker of the last post
  Log("CQelHTTPPost::Post m_sUrl=%s m_sFile=%s m_nMode=%i m_nTimeOut=%" PRId64
      " sData=%p sResponse=%p dwResponseSize=%u\n",
      m_sUrl.c_str(), m_sFile.c_str(), m_nMode, m_nTimeOut, static_cast<const void*>(sData),
      static_cast<void*>(sResponse), dwResponseSize);
  SessionCleanup();  // handles a cancelled post left open
  m_nStep = -1;
  m_sData = sData;
  m_nDataLength = nDataLength;
  m_sResponse = sResponse;
  m_dwResponseSize = dwResponseSize;
  m_dwBytesWritten = 0;
  m_dwBytesReceived = 0;
  m_bReadPending = false;
  m_pConnectContext->Reset();
  m_pRequestContext->Reset();
  AttachContexts(this);
  m_nState = kPosted;
  m_nStartTime = GetUtcSeconds();

  switch (m_nMode) {
    case 1:
      for (;;) {
        Tick();
        if (!IsInProgress(m_nState) && m_nState != kPosted) break;
        // Blocking posts keep the time-out too, so a silent server cannot hold the caller.
        if (IsTimedOut()) {
          SessionCleanup();
          m_nState = kTimedOut;
          break;
        }
        Sleep(20);
      }
      return m_nState;
    case 2:
      return kPosted;
    case 3: {
      m_bCancel = false;
      m_bFinished = false;
      // Raised before the thread exists, so that a second Post is refused even if the worker has
      // not run yet, and lowered again when no thread could be made.
      m_bRunning = true;
      try {
        m_worker = std::thread([this] { WorkerLoop(); });
      } catch (...) {
        m_bRunning = false;
        m_nState = kNoThread;
        return kNoThread;
      }
      return GetStatus();
    }
    default:
      m_nState = kBadMode;
      return kBadMode;
  }
}

int CQelHTTPPost::PostString(const char* sData, char* sResponse, uint32_t dwResponseSize) {
  return Post(sData, sData ? static_cast<uint32_t>(std::strlen(sData)) : 0, sResponse, dwResponseSize);
}

// Drives the post in mode 2 only. In mode 3 a tick from here would run beside the worker's, so the
// call just reports. The time-out is checked before the tick, so no further step runs once the
// time is up.
int CQelHTTPPost::Update() {
  if (!m_bInitialised) return kNotInitialised;
  if (m_nMode != 2) return GetStatus();
  if (IsInProgress(m_nState) || m_nState == kPosted) {
    if (IsTimedOut()) {
      SessionCleanup();
      m_nState = kTimedOut;
    } else {
      Tick();
    }
  }
  return m_nState;
}

// In mode 3 the worker changes m_nState under m_lock, so this call may wait for the tick under
// way.
int CQelHTTPPost::GetStatus() {
  if (!m_bInitialised) return kNotInitialised;
  if (m_nMode != 3) return m_nState;
  CQelCriticalSectionLock guard(&m_lock);
  return m_nState;
}

// The limit itself is still in time: started at second 1000 with a time-out of 30, a post runs
// through 1030 and times out at 1031.
bool CQelHTTPPost::IsTimedOut() const {
  return static_cast<int64_t>(GetUtcSeconds()) > static_cast<int64_t>(m_nStartTime) + m_nTimeOut;
}

// Closes the request before the connection it was opened on, and leaves m_hInternet open for the
// next Post. The handles are nulled, so a repeated call closes nothing twice.
void CQelHTTPPost::SessionCleanup() {
  Log("CQelHTTPPost::SessionCleanup  this=%p time=%" PRId64 "\n", static_cast<void*>(this),
      static_cast<int64_t>(GetUtcSeconds()));
  if (m_hHttpRequest) InternetCloseHandle(m_hHttpRequest);
  m_hHttpRequest = nullptr;
  if (m_hConnect) InternetCloseHandle(m_hConnect);
  m_hConnect = nullptr;
  m_bReadPending = false;
}

// One tick can pass through several steps, because a Start that finishes at once calls Advance.
// The state is not checked here: the driver has to stop ticking once it is final.
void CQelHTTPPost::Tick() {
  if (m_nStep < 0) {
    m_nStep = 0;
    m_steps[0]->Start();
  } else if (m_nStep < static_cast<int>(m_steps.size())) {
    m_steps[m_nStep]->Update();
  }
}

// A Start may call Advance again, so calls nest, bounded by the number of steps. The index is
// raised before Start so that a nested call ends the step just started and not the one before it.
void CQelHTTPPost::Advance() {
  m_steps[m_nStep]->End();
  ++m_nStep;
  if (m_nStep < static_cast<int>(m_steps.size())) m_steps[m_nStep]->Start();
}

void CQelHTTPPost::Fail(int nCode) { m_nState = nCode; }

void CQelHTTPPost::FailAndCleanup(int nCode) {
  SessionCleanup();
  m_nState = nCode;
}

// A true result means that the operation has already finished, so no notice is awaited. The error
// code is read straight after the test, before another call, such as a log line, can change it.
void CQelHTTPPost::Started(BOOL bOk, int nPendingState, int nFailure) {
  if (bOk) return Advance();
  if (GetLastError() == ERROR_IO_PENDING) {
    m_nState = nPendingState;
    return;
  }
  FailAndCleanup(nFailure);
}

bool CQelHTTPPost::TakeCreatedHandle(QelHTTPPostCallbackContext* pContext, HINTERNET* pHandle) {
  CQelCriticalSectionLock guard(&pContext->lock);
  if (pContext->countHandleCreated == 0) return false;
  *pHandle = reinterpret_cast<HINTERNET>(pContext->dwResult);
  return true;
}

// Reading does not consume the notice; it stays until the next operation resets the context. The
// result word is reduced to 1 or 0.
int CQelHTTPPost::TakeCompletion() {
  CQelCriticalSectionLock guard(&m_pRequestContext->lock);
  if (m_pRequestContext->countRequestCompleted == 0) return -1;
  return m_pRequestContext->dwResult ? 1 : 0;
}

void CQelHTTPPost::Completed(int nFailure) {
  int nResult = TakeCompletion();
  if (nResult < 0) return;
  if (nResult) return Advance();
  FailAndCleanup(nFailure);
}

// The lock is held for a whole tick and released for the pause, which is when GetStatus gets its
// turn. The cancel flag is checked first, so no tick begins after it has been seen.
void CQelHTTPPost::WorkerLoop() {
  for (;;) {
    {
      CQelCriticalSectionLock guard(&m_lock);
      if (m_bCancel.load()) break;
      if (IsTimedOut()) {
        SessionCleanup();
        m_nState = kTimedOut;
        break;
      }
      if (!IsInProgress(m_nState) && m_nState != kPosted) break;
      Tick();
    }
    Sleep(50);
  }
  m_bFinished = true;
  m_bRunning = false;
}

// The worker is asked to stop by its flag and joined; it never blocks inside a tick, so the
// join takes at most one 50 ms pause.
void CQelHTTPPost::StopWorker() {
  if (!m_worker.joinable()) return;
  m_bCancel = true;
  m_worker.join();
}

// The order matters. Joining the worker first leaves a single thread using the handles; detaching
// the contexts next drops the notices that closing causes; only then are the handles closed, the
// request before its connection.
void CQelHTTPPost::DoCancel() {
  Log("CQelHTTPPost::DoCancel this=%p m_nState=%i start\n", static_cast<void*>(this), GetStatus());
  StopWorker();
  AttachContexts(nullptr);
  Log("CQelHTTPPost::DoCancel this=%p m_nState=%i middle\n", static_cast<void*>(this), m_nState);
  if (m_hHttpRequest) {
    Log("CQelHTTPPost::DoCancel this=%p m_nState=%i m_hHttpRequest=%p\n", static_cast<void*>(this), m_nState,
        m_hHttpRequest);
    InternetCloseHandle(m_hHttpRequest);
    m_hHttpRequest = nullptr;
  }
  // Whatever the state, an open connection is closed too, so that nothing of it outlives the
  // cancel (and nothing more is written into the caller's buffer).
  if (m_hConnect) {
    Log("CQelHTTPPost::DoCancel this=%p m_nState=%i m_hConnect=%p\n", static_cast<void*>(this), m_nState,
        m_hConnect);
    InternetCloseHandle(m_hConnect);
    m_hConnect = nullptr;
  }
  m_bReadPending = false;
  Log("CQelHTTPPost::DoCancel this=%p m_nState=%i end\n", static_cast<void*>(this), m_nState);
}

// A second call returns at once. The contexts go back last, after they are detached and the
// handles closed, because another post may lease them immediately.
void CQelHTTPPost::Term() {
  if (!m_bInitialised) return;
  Log("CQelHTTPPost::Term this=%p start\n", static_cast<void*>(this));
  DoCancel();
  Log("CQelHTTPPost::Term this=%p middle 1\n", static_cast<void*>(this));
  if (m_hInternet) InternetCloseHandle(m_hInternet);
  m_hInternet = nullptr;
  m_sUrl.clear();
  m_sFile.clear();
  m_sVerb.clear();
  m_sHeaders.clear();
  Log("CQelHTTPPost::Term this=%p middle 2\n", static_cast<void*>(this));
  m_steps.clear();
  m_nStep = -1;
  Log("CQelHTTPPost::Term this=%p middle 3\n", static_cast<void*>(this));
  g_nLivePosts--;
  GiveBackContext(m_pConnectContext);
  GiveBackContext(m_pRequestContext);
  m_pConnectContext = m_pRequestContext = nullptr;
  m_bInitialised = false;
  m_nState = kNotInitialised;
  Log("CQelHTTPPost::Term this=%p end\n", static_cast<void*>(this));
}
