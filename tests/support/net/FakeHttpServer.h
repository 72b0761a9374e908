// A small HTTP server for the online tests: one thread serving on 127.0.0.1 at an ephemeral
// port. It answers each request as told, keeps what it received, and stops by itself after a
// bounded number of requests or seconds (or when destroyed).
#pragma once

#include <atomic>
#include <functional>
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

  // What one request gets: the mode, the reply bytes and, when above 0, a pause between the
  // reply's pieces (a slow server).
  struct Answer {
    Mode mode = Mode::Reply;
    std::string reply;
    int nDripMs = 0;
  };
  // Answers each request as the handler decides (on the server's thread).
  using Handler = std::function<Answer(const std::string& request)>;

  CFakeHttpServer(Mode mode, std::string reply, int nMaxRequests = 16, int nMaxSeconds = 30);
  CFakeHttpServer(Handler handler, int nMaxRequests = 64, int nMaxSeconds = 60);
  ~CFakeHttpServer();
  CFakeHttpServer(const CFakeHttpServer&) = delete;
  CFakeHttpServer& operator=(const CFakeHttpServer&) = delete;

  int Port() const { return m_nPort; }
  std::vector<std::string> Requests();

  // A complete reply with this body and a fitting Content-Length.
  static std::string OkReply(const std::string& body);
  // A port on 127.0.0.1 where nothing listens (bound and closed again).
  static int UnusedPort();
  // The Host header's value and the body of a recorded request.
  static std::string HostOf(const std::string& request);
  static std::string BodyOf(const std::string& request);

 private:
  void Start();
  void Run();
  bool ReadRequest(int fd, std::string& request);

  Handler m_handler;
  int m_nMaxRequests;
  int m_nMaxSeconds;
  int m_listen = -1;
  int m_nPort = 0;
  std::atomic<bool> m_bStop{false};
  std::mutex m_lock;
  std::vector<std::string> m_requests;
  std::thread m_thread;
};
