/*
 * Answers HTTP requests with scripted replies from one background thread. Both constructors store
 * a handler and call Start, which opens the listening socket before it launches Run. Run takes one
 * connection at a time: it reads and records the request, asks the handler for an answer, and then
 * replies, closes or holds the connection. The request list is shared with the test's thread under
 * m_lock, and the atomic m_bStop ends the loops.
 */
#include "tests/support/net/FakeHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

int ListenOnLoopback(int* pPort) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 makes the kernel choose a free port; getsockname then writes the chosen number back
  // into a, in network byte order.
  a.sin_port = 0;
  socklen_t n = sizeof(a);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || listen(fd, 64) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
    close(fd);
    return -1;
  }
  *pPort = ntohs(a.sin_port);
  return fd;
}

}  // namespace

CFakeHttpServer::CFakeHttpServer(Mode mode, std::string reply, int nMaxRequests, int nMaxSeconds)
    : m_nMaxRequests(nMaxRequests), m_nMaxSeconds(nMaxSeconds) {
  Answer answer{mode, std::move(reply), 0};
  // The answer is captured by value, so each request gets a copy of the same one.
  m_handler = [answer](const std::string&) { return answer; };
  Start();
}

CFakeHttpServer::CFakeHttpServer(Handler handler, int nMaxRequests, int nMaxSeconds)
    : m_handler(std::move(handler)), m_nMaxRequests(nMaxRequests), m_nMaxSeconds(nMaxSeconds) {
  Start();
}

void CFakeHttpServer::Start() {
  m_listen = ListenOnLoopback(&m_nPort);
  // The port is stored before the thread starts, so Port() needs no lock. If listening failed, no
  // thread runs and the port stays 0.
  if (m_listen >= 0) m_thread = std::thread([this] { Run(); });
}

CFakeHttpServer::~CFakeHttpServer() {
  m_bStop = true;
  // The thread polls m_listen, so it must have ended before the socket is closed.
  if (m_thread.joinable()) m_thread.join();
  if (m_listen >= 0) close(m_listen);
}

std::vector<std::string> CFakeHttpServer::Requests() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_requests;
}

std::string CFakeHttpServer::OkReply(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

std::string CFakeHttpServer::HostOf(const std::string& request) {
  size_t at = request.find("\r\nHost: ");
  if (at == std::string::npos) return std::string();
  // Skips the 8 characters of the line break and "Host: ". A value of "localhost:8080" comes back
  // as "localhost".
  at += 8;
  size_t end = request.find("\r\n", at);
  std::string host = request.substr(at, end == std::string::npos ? std::string::npos : end - at);
  size_t colon = host.find(':');
  return colon == std::string::npos ? host : host.substr(0, colon);
}

std::string CFakeHttpServer::BodyOf(const std::string& request) {
  size_t at = request.find("\r\n\r\n");
  return at == std::string::npos ? std::string() : request.substr(at + 4);
}

int CFakeHttpServer::UnusedPort() {
  int nPort = 0;
  int fd = ListenOnLoopback(&nPort);
  if (fd >= 0) close(fd);
  return nPort;
}

// Reads the head and as many body bytes as its Content-Length gives, with a short wait per read.
bool CFakeHttpServer::ReadRequest(int fd, std::string& request) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // npos means that the end of the head has not arrived yet.
  size_t nNeed = std::string::npos;
  while (std::chrono::steady_clock::now() < deadline && !m_bStop) {
    if (nNeed != std::string::npos && request.size() >= nNeed) return true;
    pollfd p{fd, POLLIN, 0};
    // The 50 ms wait lets the loop notice m_bStop and the deadline while the client is quiet.
    if (poll(&p, 1, 50) <= 0) continue;
    char buf[4096];
    ssize_t n = recv(fd, buf, sizeof(buf), 0);
    if (n <= 0) return false;
    request.append(buf, static_cast<size_t>(n));
    size_t nHead = request.find("\r\n\r\n");
    if (nHead != std::string::npos && nNeed == std::string::npos) {
      size_t nLength = 0;
      size_t at = request.find("Content-Length:");
      // Only a match inside the head counts, not the same words in a body. 15 is the length of
      // "Content-Length:", and strtoul skips the space after it.
      if (at != std::string::npos && at < nHead) nLength = std::strtoul(request.c_str() + at + 15, nullptr, 10);
      // With the blank line at offset 100 and a length of 20, the request is whole at 124 bytes.
      nNeed = nHead + 4 + nLength;
    }
  }
  return nNeed != std::string::npos && request.size() >= nNeed;
}

void CFakeHttpServer::Run() {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_nMaxSeconds);
  std::vector<int> held;  // silent connections, kept open until the server stops
  int nServed = 0;
  while (!m_bStop && std::chrono::steady_clock::now() < deadline) {
    // Held connections keep the thread alive past the request limit, since leaving the loop closes
    // them.
    if (nServed >= m_nMaxRequests && held.empty()) break;
    pollfd p{m_listen, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    int fd = accept(m_listen, nullptr, nullptr);
    if (fd < 0) continue;
    std::string request;
    bool bWhole = ReadRequest(fd, request);
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_requests.push_back(request);
    }
    ++nServed;
    const Answer answer = m_handler(request);
    if (answer.mode == Mode::Silent) {
      held.push_back(fd);
      continue;
    }
    if (answer.mode == Mode::Reply && bWhole) {
      const std::string& reply = answer.reply;
      // A slow server sends its reply in small pieces with pauses between them.
      const size_t nPiece = answer.nDripMs > 0 ? 8 : reply.size();
      size_t nSent = 0;
      while (nSent < reply.size() && !m_bStop) {
        if (nSent && answer.nDripMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(answer.nDripMs));
        // MSG_NOSIGNAL turns a vanished client into an error result instead of a SIGPIPE that
        // would end the test program. send may take fewer bytes than offered, so nSent advances by
        // its result.
        ssize_t n = send(fd, reply.data() + nSent, std::min(nPiece, reply.size() - nSent), MSG_NOSIGNAL);
        if (n <= 0) break;
        nSent += static_cast<size_t>(n);
      }
    }
    close(fd);
  }
  for (int fd : held) close(fd);
}
