// The background poster of the online features. A caller queues a post and returns at once; one
// worker thread drives every queued post through its HTTP attempts (polled, so a pass never
// blocks), which may go to different hosts, checks and when asked unscrambles the replies, and
// records the outcome in the post's state. Hosts are fixed or rotate under a domain; the memory
// of good and failed hosts lasts as long as the poster.
//
// The log gets the host, path, flags and body length of a post, never its form values (they hold
// e-mail addresses) nor its replies.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "online/QelNetURLMgr.h"
#include "online/QelScrambler.h"
#include "online/QelServerPostRecord.h"
#include "platform/QelCriticalSection.h"

class CQelLog;

class CQelServerPost {
 public:
  // Flags of a post.
  static constexpr int kFixedHost = 0x01;  // the host text is the host; else a domain to rotate under
  static constexpr int kRawBody = 0x02;    // the data are sent as given
  static constexpr int kNoUnscramble = 0x04;
  static constexpr int kAnyReply = 0x08;   // with 0x04: any reply is taken as it is
  static constexpr int kBinary = 0x10;     // binary scrambling (else the text form)

  // The pause between passes of the worker.
  static constexpr int kPassMs = 50;

  CQelServerPost();
  ~CQelServerPost();
  CQelServerPost(const CQelServerPost&) = delete;
  CQelServerPost& operator=(const CQelServerPost&) = delete;

  void SetLog(CQelLog* pLog);
  // The scrambler's key (a setting of the game). Without one, scrambled posts are refused.
  bool SetScrambleKey(const char* pKey);
  const CQelScrambler& GetScrambler() const { return m_Scrambler; }

  // False when already running or the worker cannot start.
  bool Init();
  // Stops the worker by its flag and joins it (its last pass cancels every active post), then
  // frees the hosts and the records. Nothing when not running.
  void Term();
  bool IsInitialised() const { return m_bInitialised; }

  // Queues a post. False when not running, for an empty host, path or data, a time-out, number
  // of attempts or interval not above 0, or a scrambled body without a key. The reply buffer
  // stays the caller's and must outlive the post (or the poster). With ppRecord the record is
  // kept for the caller, who may watch its state until the poster ends.
  bool Post(const char* sURLSuffix, const char* sFileName, const char* sData, uint32_t nLength, int nFlags,
            char* pReply, uint32_t nReplySize, CQelServerPostRecord** ppRecord, int nCallerValue, int nTimeOut,
            int nAttempts, int nInterval, const char* sCallerText);
  // The data text with its terminating 0 byte (part of a raw body).
  bool PostString(const char* sURLSuffix, const char* sFileName, const char* sData, int nFlags, char* pReply,
                  uint32_t nReplySize, CQelServerPostRecord** ppRecord, int nCallerValue, int nTimeOut,
                  int nAttempts, int nInterval, const char* sCallerText);
  // The record's state (0 for null or when not running).
  int GetPostState(const CQelServerPostRecord* pRecord);
  // The bytes of the accepted reply delivered to the caller.
  uint32_t GetReplyLength(const CQelServerPostRecord* pRecord);
  // Asks for a kept record to be cancelled at the next pass.
  void CancelPost(CQelServerPostRecord* pRecord);
  // How many records are active (for the tests and the log).
  int GetActiveCount();
  // The URL manager of a host text and kind, made on first use (under the lock; for the tests).
  CQelNetURLMgr* GetURLMgr(const char* pHost, bool bFixed);

 private:
  struct SURLMgrItem {
    std::string sHost;
    bool bFixed = false;
    std::unique_ptr<CQelNetURLMgr> pMgr;
  };

  void ThreadProc();
  void DoUpdateThread();
  CQelServerPostRecord* CreatePostRecord(const char* sURLSuffix, const char* sFileName, const char* sData,
                                         uint32_t nLength, int nFlags, char* pReply, uint32_t nReplySize,
                                         int nCallerValue, int nTimeOut, int nAttempts, int nInterval,
                                         const char* sCallerText);
  CQelNetURLMgr* FindURLMgr(const char* pHost, bool bFixed);
  // Examines a finished attempt: true when its reply was delivered.
  bool ExamineReply(CQelServerPostRecord* pRecord, CQelServerPostAttempt* pAttempt);
  // Copies a reply into the caller's buffer, cut to leave room for the terminator.
  static void DeliverUnchanged(CQelServerPostRecord* pRecord, const char* pData, size_t nLength);
  void StartAttempt(CQelServerPostRecord* pRecord);
  static void EndAttempt(CQelServerPostAttempt* pAttempt);
  static void EndAllAttempts(CQelServerPostRecord* pRecord);
  void Log(const char* pFormat, ...) const __attribute__((format(printf, 2, 3)));

  bool m_bInitialised = false;
  CRITICAL_SECTION m_lock;
  std::condition_variable_any m_Wake;
  std::thread m_Worker;
  bool m_bStop = false;      // under the lock
  bool m_bFinished = false;  // under the lock
  std::vector<SURLMgrItem> m_URLMgrs;
  std::vector<std::unique_ptr<CQelServerPostRecord>> m_Active;  // newest first
  std::vector<std::unique_ptr<CQelServerPostRecord>> m_Free;
  CQelScrambler m_Scrambler;
  std::atomic<CQelLog*> m_pLog{nullptr};
};
