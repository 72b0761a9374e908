// A small HTTP server for the online tests: one thread serving on 127.0.0.1 at an ephemeral
// port. It answers each request as told, keeps what it received, and stops by itself after a
// bounded number of requests or seconds (or when destroyed).
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CFakeHttpServer {
 public:
  enum class Mode {
    Reply,       // reads the request, sends the reply bytes, closes
    Silent,      // reads the request and never answers
    CloseEarly,  // reads the request and closes without a byte
  };

  CFakeHttpServer(Mode mode, std::string reply, int nMaxRequests = 16, int nMaxSeconds = 30);
  ~CFakeHttpServer();
  CFakeHttpServer(const CFakeHttpServer&) = delete;
  CFakeHttpServer& operator=(const CFakeHttpServer&) = delete;

  int Port() const { return m_nPort; }
  std::vector<std::string> Requests();

  // A complete reply with this body and a fitting Content-Length.
  static std::string OkReply(const std::string& body);
  // A port on 127.0.0.1 where nothing listens (bound and closed again).
  static int UnusedPort();

 private:
  void Run();
  bool ReadRequest(int fd, std::string& request);

  Mode m_mode;
  std::string m_reply;
  int m_nMaxRequests;
  int m_nMaxSeconds;
  int m_listen = -1;
  int m_nPort = 0;
  std::atomic<bool> m_bStop{false};
  std::mutex m_lock;
  std::vector<std::string> m_requests;
  std::thread m_thread;
};
