// One queued server post: its prepared body, the caller's reply buffer, its timing and the
// HTTP attempts made for it. Only the poster touches a record, under its lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "online/QelHTTPPost.h"

class CQelNetURLMgr;

// Record states.
enum : int {
  SERVERPOST_FREE = 0,
  SERVERPOST_ACTIVE = 1,
  SERVERPOST_SUCCEEDED = 2,
  SERVERPOST_CANCELLED = 3,    // cancelled, or the deadline passed
  SERVERPOST_CHECK_FAILED = 4, // every attempt ended, a reply failed the check or to unscramble
  SERVERPOST_FAILED = 5,       // every attempt ended, later than 1 s after the post was made
  SERVERPOST_FAILED_AT_ONCE = 6,
};

struct CQelServerPostAttempt {
  std::unique_ptr<CQelHTTPPost> pPost;
  std::vector<char> reply;
  std::string sHost;
  bool bAlive = false;  // started and not yet ended
};

struct CQelServerPostRecord {
  std::string sFileName;
  std::string body;
  char* pReply = nullptr;  // the caller's; may be null
  uint32_t nReplySize = 0;
  int nTimeOut = 0;
  int nAttempts = 0;
  int nInterval = 0;
  int nFlags = 0;
  int nCallerValue = 0;
  std::string sCallerText;
  bool bKeep = false;
  bool bCancel = false;
  bool bFailedCheck = false;
  CQelNetURLMgr* pURLMgr = nullptr;
  int nState = SERVERPOST_FREE;
  int64_t nCreated = 0;
  int64_t nNextAttempt = 0;
  int64_t nDeadline = 0;
  int nStarted = 0;
  std::string sLatestHost;
  std::string sPreviousHost;
  std::vector<CQelServerPostAttempt> attempts;
  uint32_t nAccepted = 0;
};
