// WinINet on libcurl: one network thread with a curl multi handle runs every transfer and
// delivers the status callbacks. Handles are ids into a table, so a stale handle is refused
// instead of touching freed memory.
#include "platform/QelWinINet.h"

#include <curl/curl.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Kept per thread, so a failure on one thread does not disturb another's GetLastError. Successful
// calls leave the old value standing.
thread_local DWORD t_dwLastError = 0;

// The kinds form a tree through Handle::parent: a request belongs to a connection, and a
// connection to a session.
enum class Kind { Session, Connect, Request };
enum class Pending { None, Read };

// One record serves the three kinds, and the kind decides which fields mean something. The table
// in Net owns it, so a Handle pointer is good just while the table lock is held.
struct Handle {
  Kind kind = Kind::Session;
  uintptr_t id = 0;
  uintptr_t parent = 0;
  DWORD_PTR context = 0;
  INTERNET_STATUS_CALLBACK callback = nullptr;  // on the session
  std::string agent;
  std::string host;
  int port = 80;
  std::string verb;
  std::string object;
  std::vector<std::string> accept;
  std::string headers;
  std::string body;
  // sent is set by HttpSendRequestExA and started by HttpEndRequestA. The body can grow between
  // the two and is frozen afterwards, as the transfer then reads it.
  bool sent = false;
  bool started = false;
  // Transfer state, guarded by the table lock.
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  curl_slist* connectTo = nullptr;
  // headersDone means the reply's head is in, finished that no more bytes will come. endPending
  // marks an HttpEndRequestA still waiting for either of them.
  bool headersDone = false;
  bool finished = false;
  bool endPending = false;
  DWORD error = 0;
  std::string reply;
  // Bytes stay in reply after being read; the unread part is reply.size() - readPos.
  size_t readPos = 0;
  Pending pending = Pending::None;
  // This is the caller's own structure, filled in later by the network thread, so it and its
  // buffer must live until the read completes.
  INTERNET_BUFFERSA* pendingRead = nullptr;
  // Canned replies: bytes still to arrive.
  std::string cannedRest;
  size_t cannedChunk = 0;
  bool canned = false;
};

// Holds an id instead of a pointer, because the handle may be closed while the event waits in the
// queue.
struct Event {
  uintptr_t id;
  DWORD status;
  INTERNET_ASYNC_RESULT result;
  DWORD number;  // RESPONSE_RECEIVED's byte count
};

// Holds the state shared by the API functions and the network thread. Where two locks are nested,
// threadLock or delivery is taken before lock; taking them the other way round could deadlock.
class Net {
 public:
  std::mutex lock;                 // the table, the events and the transfers
  // Recursive because a callback may call InternetCloseHandle, which takes this lock again on the
  // same thread.
  std::recursive_mutex delivery;   // held while a callback runs
  std::map<uintptr_t, std::unique_ptr<Handle>> handles;
  uintptr_t nextId = 1;
  std::deque<Event> events;
  std::vector<uintptr_t> toStart;
  // Transfers wait here until DropRemoved can detach them from the multi handle.
  std::vector<CURL*> toRemove;
  std::vector<curl_slist*> toFree;  // header lists of closed transfers, freed with them
  std::string redirectAddress;
  int redirectPort = 0;
  bool cannedSet = false;
  std::string cannedData;
  size_t cannedChunk = 1;

  std::mutex threadLock;  // starting and stopping the thread
  std::thread thread;
  bool stop = false;
  CURLM* multi = nullptr;

  Handle* Find(HINTERNET h) {
    auto it = handles.find(reinterpret_cast<uintptr_t>(h));
    return it == handles.end() ? nullptr : it->second.get();
  }
  // The handle when it is open and of that kind, else null with ERROR_INVALID_HANDLE.
  Handle* Find(HINTERNET h, Kind kind) {
    Handle* p = Find(h);
    if (p && p->kind == kind) return p;
    t_dwLastError = ERROR_INVALID_HANDLE;
    return nullptr;
  }
  // Climbs from a request over its connection to the session, where the callback is kept; a
  // missing parent gives null.
  INTERNET_STATUS_CALLBACK CallbackOf(const Handle* p) {
    while (p && p->kind != Kind::Session) {
      auto it = handles.find(p->parent);
      p = it == handles.end() ? nullptr : it->second.get();
    }
    return p ? p->callback : nullptr;
  }
  // Needs the table lock. The callback is not run here but later by Deliver, once that lock has
  // been released.
  void Queue(uintptr_t id, DWORD status, DWORD_PTR result, DWORD error, DWORD number = 0) {
    events.push_back(Event{id, status, INTERNET_ASYNC_RESULT{result, error}, number});
  }
  // The receive notices come only within an operation, before its completion, as the
  // completion's result word must be the last thing written to the caller's context.
  void QueueReceived(uintptr_t id, DWORD nBytes) {
    Queue(id, INTERNET_STATUS_RECEIVING_RESPONSE, 0, 0);
    Queue(id, INTERNET_STATUS_RESPONSE_RECEIVED, 0, 0, nBytes);
  }
  // Cuts short the network thread's curl_multi_poll. A wakeup sent while it is not polling makes
  // its next poll return at once, so new work is not left waiting.
  void Wake() {
    if (multi) curl_multi_wakeup(multi);
  }

  void EnsureThread();
  void StopThreadIfIdle();
  void Run();
  void StartTransfer(Handle* p);
  void Finish(Handle* p, CURLcode code);
  void ServePendingRead(Handle* p);
  void Deliver();
  void CloseLocked(uintptr_t id);
  // Called with the lock held, on the network thread or once it has stopped.
  void DropRemoved() {
    // An easy handle must leave the multi handle before its cleanup, and the lists go last because
    // curl uses them without copying.
    for (CURL* e : toRemove) {
      curl_multi_remove_handle(multi, e);
      curl_easy_cleanup(e);
    }
    toRemove.clear();
    for (curl_slist* l : toFree) curl_slist_free_all(l);
    toFree.clear();
  }
};

Net& TheNet() {
  static Net* s_pNet = new Net;  // lives to the end of the process; the thread is joined idle
  return *s_pNet;
}

// Called with threadLock held.
void Net::EnsureThread() {
  if (thread.joinable()) return;
  // The thread may be started and joined many times in one process, but curl's global setup is
  // done once.
  static std::once_flag s_curlInit;
  std::call_once(s_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  {
    std::lock_guard<std::mutex> l(lock);
    // Both are set before the thread exists, so Run never sees a null multi handle or the stop
    // flag of an earlier thread.
    multi = curl_multi_init();
    stop = false;
  }
  thread = std::thread([this] { Run(); });
}

// The thread runs while any handle is open, and is joined when the last one closes.
void Net::StopThreadIfIdle() {
  std::lock_guard<std::mutex> guard(threadLock);
  // When a callback closes the last handle, this runs on the network thread, which cannot join
  // itself. The thread then goes on with an empty table, and the next InternetOpenA uses it again.
  if (!thread.joinable() || thread.get_id() == std::this_thread::get_id()) return;
  {
    std::lock_guard<std::mutex> l(lock);
    // InternetOpenA also needs threadLock, so no session can appear between this check and the
    // join.
    if (!handles.empty()) return;
    stop = true;
    Wake();
  }
  // The table lock is released by now; Run needs it to see the stop flag, and joining with it held
  // would hang.
  thread.join();
  std::lock_guard<std::mutex> l(lock);
  // Transfers closed just before the stop may still be attached, and must go before the multi
  // handle does.
  DropRemoved();
  curl_multi_cleanup(multi);
  multi = nullptr;
}

// pUser is the request's Handle. It is still alive here because Run drops the transfers of closed
// handles before it calls curl_multi_perform.
size_t WriteBody(char* pData, size_t size, size_t count, void* pUser) {
  Handle* p = static_cast<Handle*>(pUser);
  size_t n = size * count;
  // Called inside curl_multi_perform, which the network thread runs under the table lock.
  if (p->reply.size() + n > kQelInternetMaxReply) {
    p->reply.append(pData, kQelInternetMaxReply - p->reply.size());
    return 0;  // stops the transfer; Finish takes the cut reply as complete
  }
  p->reply.append(pData, n);
  p->headersDone = true;
  return n;
}

size_t ReadHeader(char* pData, size_t size, size_t count, void* pUser) {
  Handle* p = static_cast<Handle*>(pUser);
  size_t n = size * count;
  // curl passes the head line by line, and an empty line ends it.
  if (n <= 2 && (n == 0 || pData[0] == '\r' || pData[0] == '\n')) {
    long code = 0;
    curl_easy_getinfo(p->easy, CURLINFO_RESPONSE_CODE, &code);
    // An interim reply such as 100 Continue has its own empty line and must not count as the real
    // head.
    if (code >= 200) p->headersDone = true;  // the head of the final reply is in
  }
  return n;
}

// Runs on the network thread with the table lock held. A failure here goes through Finish, so the
// waiting HttpEndRequestA still gets its completion.
void Net::StartTransfer(Handle* p) {
  Handle* pConnect = handles.count(p->parent) ? handles[p->parent].get() : nullptr;
  if (!pConnect) {
    Finish(p, CURLE_FAILED_INIT);
    return;
  }
  // A canned reply needs no curl handle: Run hands out cannedRest piece by piece, and the head
  // counts as received at once.
  if (cannedSet) {
    p->canned = true;
    p->cannedRest = cannedData;
    p->cannedChunk = cannedChunk ? cannedChunk : 1;
    p->headersDone = true;
    return;
  }
  CURL* e = curl_easy_init();
  if (!e) {
    Finish(p, CURLE_OUT_OF_MEMORY);
    return;
  }
  p->easy = e;
  std::string url = "http://" + pConnect->host + ":" + std::to_string(pConnect->port) + p->object;
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http");
  // Keeps curl from using signals for timeouts, which is unsuitable in a program with several
  // threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // Run uses this id to find the request again when curl reports the transfer as done.
  curl_easy_setopt(e, CURLOPT_PRIVATE, reinterpret_cast<void*>(p->id));
  Handle* pSession = handles.count(pConnect->parent) ? handles[pConnect->parent].get() : nullptr;
  if (pSession && !pSession->agent.empty())
    curl_easy_setopt(e, CURLOPT_USERAGENT, pSession->agent.c_str());
  if (!redirectAddress.empty()) {
    // The two empty fields before the address match any host and port. The connection goes
    // elsewhere while the URL and the Host header stay as they were, and the empty proxy text
    // switches off proxies set in the environment.
    std::string to = "::" + redirectAddress + ":" + std::to_string(redirectPort);
    p->connectTo = curl_slist_append(nullptr, to.c_str());
    curl_easy_setopt(e, CURLOPT_CONNECT_TO, p->connectTo);
    curl_easy_setopt(e, CURLOPT_PROXY, "");
  }
  size_t start = 0;
  // Splits the header text into lines and skips empty pieces: in "A: 1\r\nB: 2" the first line
  // ends at 4, the piece at 5 is empty and the next line starts at 6.
  while (start < p->headers.size()) {
    size_t end = p->headers.find_first_of("\r\n", start);
    if (end == std::string::npos) end = p->headers.size();
    if (end > start)
      p->headerList = curl_slist_append(p->headerList, p->headers.substr(start, end - start).c_str());
    start = end + 1;
  }
  std::string accept;
  for (const std::string& s : p->accept) accept += (accept.empty() ? "" : ", ") + s;
  if (!accept.empty()) p->headerList = curl_slist_append(p->headerList, ("Accept: " + accept).c_str());
  // A name without a value removes a header curl would add itself, here the "Expect: 100-continue"
  // it may send with larger bodies.
  p->headerList = curl_slist_append(p->headerList, "Expect:");
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, p->headerList);
  if (p->verb == "POST") {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
  } else {
    // This replaces just the method word; the body set below goes along with other verbs too.
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, p->verb.c_str());
    curl_easy_setopt(e, CURLOPT_UPLOAD, 0L);
  }
  // curl keeps this pointer and makes no copy, so the body must neither move nor change during the
  // transfer; InternetWriteFile refuses started requests. The explicit size lets the body contain
  // zero bytes.
  curl_easy_setopt(e, CURLOPT_POSTFIELDS, p->body.data());
  curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(p->body.size()));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, p);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, ReadHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, p);
  if (curl_multi_add_handle(multi, e) != CURLM_OK) Finish(p, CURLE_FAILED_INIT);
}

// Several curl codes share one WinINet error: a connection lost while sending, while receiving or
// in mid-reply is reported as aborted. Codes not listed become an internal error.
DWORD MapError(CURLcode code) {
  switch (code) {
    case CURLE_OK: return 0;
    case CURLE_COULDNT_RESOLVE_HOST: return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT: return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT: return ERROR_INTERNET_TIMEOUT;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE: return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL: return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_OUT_OF_MEMORY: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_INTERNET_INTERNAL_ERROR;
  }
}

// Ends a transfer, good or bad. Clearing easy after queueing it for removal keeps CloseLocked from
// queueing it again, which would free it twice.
void Net::Finish(Handle* p, CURLcode code) {
  p->finished = true;
  // A reply cut at the limit counts as complete.
  if (code == CURLE_WRITE_ERROR && p->reply.size() >= kQelInternetMaxReply) code = CURLE_OK;
  p->error = MapError(code);
  if (p->easy) {
    toRemove.push_back(p->easy);
    p->easy = nullptr;
  }
}

// Completes the operations waiting on this request: first the end of the request, then a read. Run
// calls it for the open handles on each pass, so it does nothing when there is no progress to
// report.
void Net::ServePendingRead(Handle* p) {
  if (p->endPending && (p->headersDone || p->finished)) {
    p->endPending = false;
    // The end of the request succeeds once the head is in, even if the body failed later; that
    // error shows up in a read. Without a head it fails with the transfer's error, or as aborted
    // when there is none.
    bool ok = p->headersDone;
    if (ok) QueueReceived(p->id, 0);
    Queue(p->id, INTERNET_STATUS_REQUEST_COMPLETE, ok ? TRUE : FALSE,
          ok ? 0 : (p->error ? p->error : ERROR_INTERNET_CONNECTION_ABORTED));
  }
  if (p->pending != Pending::Read) return;
  size_t avail = p->reply.size() - p->readPos;
  // Nothing to hand over yet, but more may come, so the read stays pending.
  if (avail == 0 && !p->finished) return;
  INTERNET_BUFFERSA* pOut = p->pendingRead;
  p->pending = Pending::None;
  p->pendingRead = nullptr;
  // Bytes received before an error are handed out first; the error is reported when they are used
  // up.
  if (avail == 0 && p->error) {
    Queue(p->id, INTERNET_STATUS_REQUEST_COMPLETE, FALSE, p->error);
    return;
  }
  // With 300 bytes unread and a buffer of 1024, 300 are copied and dwBufferLength becomes 300. A
  // length of 0 with success marks the end of the reply.
  size_t n = avail < pOut->dwBufferLength ? avail : pOut->dwBufferLength;
  if (n) std::memcpy(pOut->lpvBuffer, p->reply.data() + p->readPos, n);
  p->readPos += n;
  pOut->dwBufferLength = static_cast<DWORD>(n);
  if (n) QueueReceived(p->id, static_cast<DWORD>(n));
  Queue(p->id, INTERNET_STATUS_REQUEST_COMPLETE, TRUE, 0);
}

void Net::Deliver() {
  for (;;) {
    // Taken before the event leaves the queue. A close on another thread therefore either removes
    // the handle before the lookup below, or waits until this callback has returned.
    std::lock_guard<std::recursive_mutex> d(delivery);
    Event ev;
    INTERNET_STATUS_CALLBACK cb = nullptr;
    HINTERNET h = nullptr;
    DWORD_PTR context = 0;
    {
      std::lock_guard<std::mutex> l(lock);
      if (events.empty()) return;
      ev = events.front();
      events.pop_front();
      auto it = handles.find(ev.id);
      if (it == handles.end()) continue;  // closed since: dropped
      // Looked up at delivery, so events already queued go to the callback set last.
      cb = CallbackOf(it->second.get());
      h = reinterpret_cast<HINTERNET>(ev.id);
      context = it->second->context;
    }
    if (!cb || cb == INTERNET_INVALID_STATUS_CALLBACK) continue;
    // The table lock is free here, so the callback may call the functions of this API.
    if (ev.status == INTERNET_STATUS_RECEIVING_RESPONSE)
      cb(h, context, ev.status, nullptr, 0);
    else if (ev.status == INTERNET_STATUS_RESPONSE_RECEIVED)
      cb(h, context, ev.status, &ev.number, sizeof(ev.number));
    else
      cb(h, context, ev.status, &ev.result, sizeof(ev.result));
  }
}

// A pass detaches closed transfers, starts new ones, lets curl work, collects results and serves
// waiting operations under the table lock, then runs the callbacks without it.
void Net::Run() {
  for (;;) {
    bool busy = false;
    {
      std::lock_guard<std::mutex> l(lock);
      if (stop) break;
      // Must come before curl_multi_perform: the Handle of a closed request is already freed, and
      // curl would still pass its address to WriteBody and ReadHeader.
      DropRemoved();
      for (uintptr_t id : toStart) {
        auto it = handles.find(id);
        // A request closed before its start is no longer in the table and is skipped.
        if (it != handles.end()) StartTransfer(it->second.get());
      }
      toStart.clear();
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        void* pId = nullptr;
        curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &pId);
        auto it = handles.find(reinterpret_cast<uintptr_t>(pId));
        if (it != handles.end() && it->second->easy == m->easy_handle) Finish(it->second.get(), m->data.result);
      }
      for (auto& entry : handles) {
        Handle* p = entry.second.get();
        if (p->canned && !p->finished) {
          // Adds one chunk per pass: 10 bytes in chunks of 4 arrive as 4, 4 and 2, the last one
          // setting finished. An empty reply finishes on the first pass.
          size_t n = p->cannedRest.size() < p->cannedChunk ? p->cannedRest.size() : p->cannedChunk;
          size_t room = kQelInternetMaxReply - p->reply.size();
          if (n > room) n = room;
          p->reply.append(p->cannedRest, 0, n);
          p->cannedRest.erase(0, n);
          if (p->cannedRest.empty() || room == n) p->finished = true;
          busy = true;
        }
        ServePendingRead(p);
      }
      // Detaches the transfers finished in this pass now, not after the wait below.
      DropRemoved();
      // After callbacks the loop goes round without waiting, since they may have asked for more
      // work.
      busy = busy || !events.empty() || !toStart.empty();
    }
    Deliver();
    // Waits without the table lock, so other threads can make calls meanwhile. Socket activity,
    // Wake or 20 ms end the wait.
    if (!busy) curl_multi_poll(multi, nullptr, 0, 20, nullptr);
  }
}

void Net::CloseLocked(uintptr_t id) {
  auto it = handles.find(id);
  if (it == handles.end()) return;
  // The ids are collected first, because closing a child erases it from the map being walked.
  std::vector<uintptr_t> children;
  for (auto& entry : handles)
    if (entry.second->parent == id) children.push_back(entry.first);
  for (uintptr_t child : children) CloseLocked(child);
  it = handles.find(id);
  Handle* p = it->second.get();
  // The multi handle belongs to the network thread, which may be waiting in it now without the
  // lock: the transfer is taken out there, before its next perform.
  if (p->easy) toRemove.push_back(p->easy);
  // curl still points at these lists until the transfer is detached, so DropRemoved frees them
  // afterwards.
  if (p->headerList) toFree.push_back(p->headerList);
  if (p->connectTo) toFree.push_back(p->connectTo);
  handles.erase(it);
  Wake();
}

// Needs the table lock. Ids count up from 1 and are not given out again, so a stale handle finds
// nothing and 0 can stand for "no parent".
Handle* NewHandle(Net& net, Kind kind, uintptr_t parent, DWORD_PTR context) {
  auto p = std::make_unique<Handle>();
  p->kind = kind;
  p->id = net.nextId++;
  p->parent = parent;
  p->context = context;
  Handle* pRaw = p.get();
  net.handles[pRaw->id] = std::move(p);
  return pRaw;
}

// Also returns ERROR_IO_PENDING, which here means the operation was accepted and its completion
// comes through the callback.
BOOL Fail(DWORD error) {
  t_dwLastError = error;
  return FALSE;
}

// Refuses ":", "/" and "@", which could add a port, a path or a user name to the URL.
bool IsPlainHostName(const char* s) {
  if (!s || !*s || std::strlen(s) > 253) return false;
  for (; *s; ++s) {
    char c = *s;
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
      return false;
  }
  return true;
}

// A blank or control character would break up the request line, and "#" would start a fragment
// that is not sent. Empty text passes, as do bytes from 0x80 up.
bool IsPlainPath(const char* s) {
  if (!s) return false;
  for (; *s; ++s)
    if (static_cast<unsigned char>(*s) <= 0x20 || *s == 0x7f || *s == '#') return false;
  return true;
}

// Letters of either case and nothing else: "GET" passes, "M-SEARCH" does not.
bool IsToken(const char* s) {
  if (!s || !*s) return false;
  for (; *s; ++s)
    if (!((*s >= 'A' && *s <= 'Z') || (*s >= 'a' && *s <= 'z'))) return false;
  return true;
}

}  // namespace

DWORD GetLastError() { return t_dwLastError; }

HINTERNET InternetOpenA(const char* lpszAgent, DWORD, const char*, const char*, DWORD dwFlags) {
  if (!(dwFlags & INTERNET_FLAG_ASYNC)) {
    t_dwLastError = ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  Net& net = TheNet();
  std::lock_guard<std::mutex> guard(net.threadLock);  // so that an idle stop cannot race the open
  // The thread is started before the table lock is taken, because EnsureThread takes that lock
  // itself.
  net.EnsureThread();
  std::lock_guard<std::mutex> l(net.lock);
  Handle* p = NewHandle(net, Kind::Session, 0, 0);
  if (lpszAgent) p->agent = lpszAgent;
  return reinterpret_cast<HINTERNET>(p->id);
}

INTERNET_STATUS_CALLBACK InternetSetStatusCallback(HINTERNET hInternet, INTERNET_STATUS_CALLBACK cb) {
  Net& net = TheNet();
  std::lock_guard<std::mutex> l(net.lock);
  Handle* p = net.Find(hInternet, Kind::Session);
  if (!p) return INTERNET_INVALID_STATUS_CALLBACK;
  INTERNET_STATUS_CALLBACK prev = p->callback;
  p->callback = cb;
  return prev;
}

HINTERNET InternetConnectA(HINTERNET hInternet, const char* lpszServerName, INTERNET_PORT nServerPort,
                           const char*, const char*, DWORD dwService, DWORD, DWORD_PTR dwContext) {
  Net& net = TheNet();
  std::lock_guard<std::mutex> l(net.lock);
  Handle* pSession = net.Find(hInternet, Kind::Session);
  if (!pSession) return nullptr;
  // The name goes into the URL: anything but a plain host name could change the request.
  if (dwService != INTERNET_SERVICE_HTTP || !IsPlainHostName(lpszServerName)) {
    t_dwLastError = ERROR_INTERNET_INVALID_URL;
    return nullptr;
  }
  Handle* p = NewHandle(net, Kind::Connect, pSession->id, dwContext);
  p->host = lpszServerName;
  p->port = nServerPort ? nServerPort : INTERNET_DEFAULT_HTTP_PORT;
  // The callback can run before the caller has received the return value, since the lock is
  // released on return.
  net.Queue(p->id, INTERNET_STATUS_HANDLE_CREATED, p->id, 0);
  net.Wake();
  return reinterpret_cast<HINTERNET>(p->id);
}

HINTERNET HttpOpenRequestA(HINTERNET hConnect, const char* lpszVerb, const char* lpszObjectName,
                           const char*, const char*, const char** lplpszAcceptTypes, DWORD,
                           DWORD_PTR dwContext) {
  Net& net = TheNet();
  std::lock_guard<std::mutex> l(net.lock);
  Handle* pConnect = net.Find(hConnect, Kind::Connect);
  if (!pConnect) return nullptr;
  const char* pVerb = lpszVerb ? lpszVerb : "GET";
  const char* pObject = lpszObjectName ? lpszObjectName : "/";
  if (!IsToken(pVerb) || !IsPlainPath(pObject)) {
    t_dwLastError = ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  Handle* p = NewHandle(net, Kind::Request, pConnect->id, dwContext);
  p->verb = pVerb;
  // "index.html" becomes "/index.html", and empty text becomes "/".
  p->object = pObject[0] == '/' ? pObject : std::string("/") + pObject;
  // The list ends with a null pointer; a type containing blanks is left out without an error.
  for (const char** pp = lplpszAcceptTypes; pp && *pp; ++pp)
    if (IsPlainPath(*pp)) p->accept.push_back(*pp);
  net.Queue(p->id, INTERNET_STATUS_HANDLE_CREATED, p->id, 0);
  net.Wake();
  return reinterpret_cast<HINTERNET>(p->id);
}

// Nothing goes out yet: the headers are stored and a completion is queued, so the caller can go on
// to write the body. The transfer itself begins with HttpEndRequestA.
BOOL HttpSendRequestExA(HINTERNET hRequest, INTERNET_BUFFERSA* lpBuffersIn, INTERNET_BUFFERSA*, DWORD,
                        DWORD_PTR) {
  Net& net = TheNet();
  std::lock_guard<std::mutex> l(net.lock);
  Handle* p = net.Find(hRequest, Kind::Request);
  if (!p) return FALSE;
  if (p->sent) return Fail(ERROR_INVALID_PARAMETER);
  if (lpBuffersIn && lpBuffersIn->lpcszHeader) {
    std::string headers(lpBuffersIn->lpcszHeader, lpBuffersIn->dwHeadersLength);
    // Cuts the text at its first zero byte, for a length that counts the terminator: "A: 1" given
    // as 5 bytes is stored as 4.
    headers = headers.substr(0, std::strlen(headers.c_str()));
    p->headers = headers;
  }
  p->sent = true;
  net.Queue(p->id, INTERNET_STATUS_REQUEST_COMPLETE, TRUE, 0);
  net.Wake();
  return Fail(ERROR_IO_PENDING);
}

BOOL InternetWriteFile(HINTERNET hFile, const void* lpBuffer, DWORD dwNumberOfBytesToWrite,
                       DWORD* lpdwNumberOfBytesWritten) {
  Net& net = TheNet();
  std::lock_guard<std::mutex> l(net.lock);
  Handle* p = net.Find(hFile);
  if (!p || p->kind != Kind::Request || !p->sent || p->started) return Fail(ERROR_INVALID_HANDLE);
  if (!lpBuffer && dwNumberOfBytesToWrite) return Fail(ERROR_INVALID_PARAMETER);
  // Successive writes are joined in memory and sent as one body.
  if (dwNumberOfBytesToWrite) p->body.append(static_cast<const char*>(lpBuffer), dwNumberOfBytesToWrite);
  if (lpdwNumberOfBytesWritten) *lpdwNumberOfBytesWritten = dwNumberOfBytesToWrite;
  net.Queue(p->id, INTERNET_STATUS_REQUEST_COMPLETE, TRUE, 0);
  net.Wake();
  return Fail(ERROR_IO_PENDING);
}

BOOL HttpEndRequestA(HINTERNET hRequest, INTERNET_BUFFERSA*, DWORD, DWORD_PTR) {
  Net& net = TheNet();
  std::lock_guard<std::mutex> l(net.lock);
  Handle* p = net.Find(hRequest);
  if (!p || p->kind != Kind::Request || !p->sent || p->started) return Fail(ERROR_INVALID_HANDLE);
  p->started = true;
  p->endPending = true;
  // The start is left to the network thread, which alone drives the multi handle while it runs.
  net.toStart.push_back(p->id);
  net.Wake();
  return Fail(ERROR_IO_PENDING);
}

BOOL InternetReadFileExA(HINTERNET hFile, INTERNET_BUFFERSA* lpBuffersOut, DWORD, DWORD_PTR) {
  Net& net = TheNet();
  std::lock_guard<std::mutex> l(net.lock);
  Handle* p = net.Find(hFile);
  // One read at a time, and none until the end of the request has been completed.
  if (!p || p->kind != Kind::Request || !p->started || p->endPending || p->pending != Pending::None)
    return Fail(ERROR_INVALID_HANDLE);
  if (!lpBuffersOut || (!lpBuffersOut->lpvBuffer && lpBuffersOut->dwBufferLength))
    return Fail(ERROR_INVALID_PARAMETER);
  size_t avail = p->reply.size() - p->readPos;
  // With no bytes ready the buffer is remembered and ServePendingRead fills it later; otherwise
  // the read is answered here with TRUE and no callback follows.
  if (avail == 0 && !p->finished) {
    p->pending = Pending::Read;
    p->pendingRead = lpBuffersOut;
    net.Wake();
    return Fail(ERROR_IO_PENDING);
  }
  if (avail == 0 && p->error) return Fail(p->error);
  size_t n = avail < lpBuffersOut->dwBufferLength ? avail : lpBuffersOut->dwBufferLength;
  if (n) std::memcpy(lpBuffersOut->lpvBuffer, p->reply.data() + p->readPos, n);
  p->readPos += n;
  lpBuffersOut->dwBufferLength = static_cast<DWORD>(n);
  return TRUE;
}

BOOL InternetCloseHandle(HINTERNET hInternet) {
  Net& net = TheNet();
  {
    std::lock_guard<std::mutex> l(net.lock);
    if (!net.Find(hInternet)) return Fail(ERROR_INVALID_HANDLE);
    // Closes the handles below this one too. The table lock is released before delivery is taken,
    // as Deliver takes the two in the opposite order.
    net.CloseLocked(reinterpret_cast<uintptr_t>(hInternet));
  }
  // Waits out a callback that is running now, so none follows the close.
  { std::lock_guard<std::recursive_mutex> d(net.delivery); }
  net.StopThreadIfIdle();
  return TRUE;
}

void QelInternetRedirect(const char* pAddress, int nPort) {
  Net& net = TheNet();
  std::lock_guard<std::mutex> l(net.lock);
  // Affects transfers started from now on; null or empty text restores normal connections.
  net.redirectAddress = pAddress ? pAddress : "";
  net.redirectPort = nPort;
}

void QelInternetSetCannedReply(const void* pData, size_t nSize, size_t nChunk) {
  Net& net = TheNet();
  std::lock_guard<std::mutex> l(net.lock);
  // A non-null pointer with size 0 is a valid empty reply, while null goes back to real transfers.
  // The bytes are copied, so the caller may free them.
  net.cannedSet = pData != nullptr;
  net.cannedData.assign(pData ? static_cast<const char*>(pData) : "", pData ? nSize : 0);
  net.cannedChunk = nChunk ? nChunk : 1;
}
