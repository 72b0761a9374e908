// One HTTP POST of form data to a host on port 80, read whole into the caller's buffer. The
// request runs as seven asynchronous steps; each step's operation completes on the network
// thread, whose status callback records the outcome in a callback context that the step's next
// update reads. Mode 1 drives the steps inside Post, mode 2 by the caller's Update, mode 3 on a
// worker thread of the post's own.
//
// The body is sent as given: callers URL-encode their form values.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/QelCriticalSection.h"
#include "platform/QelWinINet.h"

class CQelLog;
struct QelHTTPPostCallbackContext;

class CQelHTTPPost {
 public:
  // Status codes.
  static constexpr int kDone = 1;
  static constexpr int kConnecting = 0x10001;
  static constexpr int kOpeningRequest = 0x10002;
  static constexpr int kSending = 0x10003;
  static constexpr int kEnding = 0x10004;
  static constexpr int kReading = 0x10005;
  static constexpr int kReady = 0x30001;
  static constexpr int kPosted = 0x30002;
  static constexpr int kBadMode = 0x20001;
  static constexpr int kBadArgument = 0x20002;
  static constexpr int kOutOfMemory = 0x20003;
  static constexpr int kNotOpened = 0x20005;
  static constexpr int kCallbackRefused = 0x20006;
  static constexpr int kSendFailed = 0x20007;
  static constexpr int kEndFailed = 0x20008;
  static constexpr int kNotInitialised = 0x20009;
  static constexpr int kRequestNotOpened = 0x2000a;
  static constexpr int kNoConnection = 0x2000b;
  static constexpr int kBusy = 0x2000c;
  static constexpr int kNoThread = 0x2000d;
  static constexpr int kAlreadyInitialised = 0x2000e;
  static constexpr int kReadFailed = 0x2000f;
  static constexpr int kTimedOut = 0x20011;
  static constexpr int kNoContext = 0x20012;
  static constexpr int kWriteFailed = 0x20013;

  // The size of the shared callback-context pool (two per post).
  static constexpr int kContextPoolSize = 64;

  // A code above 0 whose bits 16 to 23 are clear (that is, 1) is success.
  static bool IsSuccess(int nState) { return nState > 0 && (nState & 0x00ff0000) == 0; }
  static bool IsInProgress(int nState) { return (nState >> 16) == 1; }

  CQelHTTPPost();
  ~CQelHTTPPost();
  CQelHTTPPost(const CQelHTTPPost&) = delete;
  CQelHTTPPost& operator=(const CQelHTTPPost&) = delete;

  // Every step and callback writes a line to the log when one is set (null: none).
  void SetLog(CQelLog* pLog) { m_pLog = pLog; }

  int Init(const char* sUrl, const char* sFile, int nMode, int64_t nTimeOut, const char* sVerb = nullptr);
  // sData (nDataLength bytes) and sResponse (dwResponseSize bytes) stay the caller's and must
  // live until the post has ended or Term has run.
  int Post(const char* sData, uint32_t nDataLength, char* sResponse, uint32_t dwResponseSize);
  int PostString(const char* sData, char* sResponse, uint32_t dwResponseSize);
  int Update();
  int GetStatus();
  bool IsTimedOut() const;
  // The body bytes read into the response buffer (its terminator not counted).
  uint32_t GetBytesReceived() const { return m_dwBytesReceived; }
  void SessionCleanup();
  void DoCancel();
  void Term();

  // One step of the request: Start begins its operation, Update checks on it, End closes it.
  class CommStateBase {
   public:
    explicit CommStateBase(CQelHTTPPost* pPost) : m_pQelHTTPPost(pPost) {}
    virtual ~CommStateBase() = default;
    virtual void Start() = 0;
    virtual void Update() {}
    virtual void End() {}

   protected:
    CQelHTTPPost* m_pQelHTTPPost;
  };
  class CommStateInternetOpen;
  class CommStateInternetConnect;
  class CommStateOpenRequest;
  class CommStateSendRequest;
  class CommStateWriteFile;
  class CommStateEndRequest;
  class CommStateReadFile;

 private:
  friend void QelHTTPPostInternetCallback(HINTERNET, DWORD_PTR, DWORD, void*, DWORD);

  void Tick();
  void Advance();
  void Fail(int nCode);                 // an error before the send
  void FailAndCleanup(int nCode);       // an error from the send on: handles closed
  // After an operation started: advance, wait in nPendingState, or fail with nFailure.
  void Started(BOOL bOk, int nPendingState, int nFailure);
  // In a step's Update: advance on a true completion, fail with nFailure on a false one.
  void Completed(int nFailure);
  void Log(const char* pFormat, ...) const __attribute__((format(printf, 2, 3)));
  void LogStep(const char* pStep, const char* pOperation) const;
  void WorkerLoop();
  void StopWorker();
  void AttachContexts(CQelHTTPPost* pOwner);
  // The completion seen by the request context: -1 none yet, else its result word.
  int TakeCompletion();
  // False until the context has seen its handle created; then the handle (null on failure).
  bool TakeCreatedHandle(QelHTTPPostCallbackContext* pContext, HINTERNET* pHandle);

  bool m_bInitialised = false;
  int m_nMode = 0;
  std::string m_sUrl;
  std::string m_sFile;
  std::string m_sVerb;
  std::string m_sHeaders;
  const char* m_acceptTypes[2] = {"*/*", nullptr};
  int64_t m_nTimeOut = 0;
  uint64_t m_nStartTime = 0;

  int m_nStep = -1;
  std::vector<std::unique_ptr<CommStateBase>> m_steps;

  HINTERNET m_hInternet = nullptr;
  INTERNET_STATUS_CALLBACK m_pPrevCallback = nullptr;
  HINTERNET m_hConnect = nullptr;
  HINTERNET m_hHttpRequest = nullptr;
  BOOL m_bSendResult = FALSE;
  BOOL m_bEndResult = FALSE;

  const char* m_sData = nullptr;
  uint32_t m_nDataLength = 0;
  char* m_sResponse = nullptr;
  uint32_t m_dwResponseSize = 0;
  DWORD m_dwBytesWritten = 0;
  uint32_t m_dwBytesReceived = 0;
  bool m_bReadPending = false;
  INTERNET_BUFFERSA m_sendBuffers = {};
  INTERNET_BUFFERSA m_readBuffers = {};

  int m_nState = kNotInitialised;

  std::thread m_worker;
  std::atomic<bool> m_bCancel{false};
  std::atomic<bool> m_bFinished{false};
  std::atomic<bool> m_bRunning{false};
  CRITICAL_SECTION m_lock;  // used in mode 3 only

  QelHTTPPostCallbackContext* m_pConnectContext = nullptr;
  QelHTTPPostCallbackContext* m_pRequestContext = nullptr;

  CQelLog* m_pLog = nullptr;
};

void QelHTTPPostInternetCallback(HINTERNET hInternet, DWORD_PTR dwContext, DWORD dwStatus,
                                 void* pInfo, DWORD dwInfoLength);
