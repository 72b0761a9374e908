// The HTTP form post against the fake server on 127.0.0.1: every host the post names is
// redirected there, so the request still carries its own host name.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/net/FakeHttpServer.h"
#include "engine/core/QelLog.h"
#include "online/QelHTTPPost.h"
#include "platform/QelWinINet.h"
#include "tests/support/TempFolder.h"

namespace {

using Mode = CFakeHttpServer::Mode;

// Drives a posted request to its end in any mode; gives up after 20 s.
int RunToEnd(CQelHTTPPost& post, int nMode, int nFirst, std::vector<int>* pStates = nullptr) {
  int nState = nFirst;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((CQelHTTPPost::IsInProgress(nState) || nState == CQelHTTPPost::kPosted) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    nState = nMode == 2 ? post.Update() : post.GetStatus();
    if (pStates && (pStates->empty() || pStates->back() != nState)) pStates->push_back(nState);
  }
  return nState;
}

class HttpPost : public ::testing::Test {
 protected:
  void Redirect(int nPort) { QelInternetRedirect("127.0.0.1", nPort); }
  void TearDown() override { QelInternetRedirect(nullptr, 0); }

  // Posts the body to "shop.example" and returns the final state; the reply lands in buffer.
  int PostOnce(int nMode, const std::string& body, char* pBuffer, uint32_t nSize, int nTimeOut = 20) {
    CQelHTTPPost post;
    EXPECT_EQ(CQelHTTPPost::kReady, post.Init("shop.example", "/cgi/post.php", nMode, nTimeOut));
    int n = post.Post(body.data(), static_cast<uint32_t>(body.size()), pBuffer, nSize);
    return RunToEnd(post, nMode, n);
  }
};

TEST_F(HttpPost, InitAndPostRefuseBadCalls) {
  struct Case {
    const char* host;
    const char* file;
    int mode;
    int timeOut;
  } cases[] = {{"h", "/f", 0, 5}, {"h", "/f", 4, 5}, {"h", "/f", 2, 0}, {"", "/f", 2, 5}, {"h", "", 2, 5},
               {nullptr, "/f", 2, 5}};
  for (const Case& c : cases) {
    CQelHTTPPost post;
    EXPECT_EQ(CQelHTTPPost::kBadArgument, post.Init(c.host, c.file, c.mode, c.timeOut)) << c.mode << c.timeOut;
  }
  CQelHTTPPost post;
  char buf[16];
  EXPECT_EQ(CQelHTTPPost::kNotInitialised, post.PostString("a=1", buf, sizeof(buf)));
  EXPECT_EQ(CQelHTTPPost::kNotInitialised, post.Update());
  EXPECT_EQ(CQelHTTPPost::kReady, post.Init("h", "/f", 2, 5));
  EXPECT_EQ(CQelHTTPPost::kAlreadyInitialised, post.Init("h", "/f", 2, 5));
  EXPECT_EQ(CQelHTTPPost::kBadArgument, post.PostString("a=1", buf, 0));
  EXPECT_EQ(CQelHTTPPost::kPosted, post.PostString("a=1", buf, sizeof(buf)));
  EXPECT_EQ(CQelHTTPPost::kBusy, post.PostString("a=1", buf, sizeof(buf)));
  post.Term();
  EXPECT_EQ(CQelHTTPPost::kNotInitialised, post.GetStatus());
}

// Mode 2 walks the seven steps in order and the peer gets the request it expects.
TEST_F(HttpPost, PolledPostWalksTheStepsAndSendsTheForm) {
  CFakeHttpServer server(Mode::Reply, CFakeHttpServer::OkReply("retval=ok"));
  Redirect(server.Port());
  CQelHTTPPost post;
  ASSERT_EQ(CQelHTTPPost::kReady, post.Init("shop.example", "/cgi/post.php", 2, 20));
  char buf[64];
  std::memset(buf, 'x', sizeof(buf));
  const char* form = "action=check&version=1.0";
  ASSERT_EQ(CQelHTTPPost::kPosted, post.PostString(form, buf, sizeof(buf)));
  std::vector<int> states;
  EXPECT_EQ(CQelHTTPPost::kDone, RunToEnd(post, 2, CQelHTTPPost::kPosted, &states));
  EXPECT_STREQ("retval=ok", buf);
  // Every state seen is a later step than the one before, ending in done.
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(CQelHTTPPost::kDone, states.back());
  for (size_t i = 1; i + 1 < states.size(); ++i) EXPECT_LT(states[i - 1], states[i]);
  EXPECT_EQ(CQelHTTPPost::kConnecting, states.front());
  EXPECT_NE(states.end(), std::find(states.begin(), states.end(), CQelHTTPPost::kReading));

  std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(1u, requests.size());
  const std::string& r = requests[0];
  EXPECT_EQ(0u, r.find("POST /cgi/post.php HTTP/1.1\r\n")) << r;
  for (const char* line : {"\r\nHost: shop.example\r\n", "\r\nContent-Type: application/x-www-form-urlencoded\r\n",
                           "\r\nUser-Agent: QEL\r\n", "\r\nAccept: */*\r\n", "\r\nContent-Length: 24\r\n"})
    EXPECT_NE(std::string::npos, r.find(line)) << line;
  EXPECT_EQ(std::string("\r\n\r\n") + form, r.substr(r.size() - std::strlen(form) - 4));

  // Done, the post can go again on the same session.
  std::memset(buf, 'x', sizeof(buf));
  ASSERT_EQ(CQelHTTPPost::kPosted, post.PostString("a=2", buf, sizeof(buf)));
  EXPECT_EQ(CQelHTTPPost::kDone, RunToEnd(post, 2, CQelHTTPPost::kPosted));
  EXPECT_STREQ("retval=ok", buf);
}

// Every step and notice is logged; the form itself, with its addresses, never is.
TEST_F(HttpPost, LogNamesTheStepsButNotTheForm) {
  CFakeHttpServer server(Mode::Reply, CFakeHttpServer::OkReply("retval=ok"));
  Redirect(server.Port());
  TempFolder folder;
  std::string path = folder / "net.log";
  {
    CQelLog log;
    ASSERT_TRUE(log.Open(path.c_str(), true, false));
    CQelHTTPPost post;
    post.SetLog(&log);
    ASSERT_EQ(CQelHTTPPost::kReady, post.Init("shop.example", "/p", 1, 20));
    char buf[32];
    EXPECT_EQ(CQelHTTPPost::kDone, post.PostString("fromemail=me%40mail.example&name=Ann", buf, sizeof(buf)));
    post.Term();
    log.Close();
  }
  std::string text = TempFolder::Read(path);
  for (const char* step : {"CommStateInternetOpen::Start", "CommStateInternetConnect::Update",
                           "CommStateOpenRequest::Update", "CommStateSendRequest::Start", "CommStateWriteFile::Start",
                           "CommStateEndRequest::Update", "CommStateReadFile::Update", "countRequestCompleted=1",
                           "CQelHTTPPost::Term this="})
    EXPECT_NE(std::string::npos, text.find(step)) << step;
  EXPECT_EQ(std::string::npos, text.find("mail.example"));
  EXPECT_EQ(std::string::npos, text.find("Ann"));
}

TEST_F(HttpPost, EveryModeReadsTheWholeReply) {
  std::string body(70000, 'r');
  for (size_t i = 0; i < body.size(); i += 97) body[i] = static_cast<char>('a' + i % 26);
  CFakeHttpServer server(Mode::Reply, CFakeHttpServer::OkReply(body));
  Redirect(server.Port());
  for (int nMode : {1, 2, 3}) {
    std::vector<char> buf(body.size() + 100, 'x');
    EXPECT_EQ(CQelHTTPPost::kDone, PostOnce(nMode, "k=v", buf.data(), static_cast<uint32_t>(buf.size())))
        << nMode;
    EXPECT_EQ(body, std::string(buf.data())) << nMode;
  }
}

// The reply fills at most size - 1 bytes and is always terminated; nothing past the buffer.
TEST_F(HttpPost, ReplyIsCutToTheBuffer) {
  const std::string body = "retval=ok&check=ok";  // 18 bytes
  CFakeHttpServer server(Mode::Reply, CFakeHttpServer::OkReply(body));
  Redirect(server.Port());
  for (uint32_t nSize : {1u, 2u, 10u, 18u, 19u, 20u}) {
    char area[64];
    std::memset(area, '#', sizeof(area));
    EXPECT_EQ(CQelHTTPPost::kDone, PostOnce(2, "a=1", area, nSize)) << nSize;
    size_t nKept = std::min<size_t>(body.size(), nSize - 1);
    EXPECT_EQ(body.substr(0, nKept), std::string(area)) << nSize;
    for (size_t i = nSize; i < sizeof(area); ++i) ASSERT_EQ('#', area[i]) << nSize;
  }
}

// A reply beyond the transport's limit is cut there and still read as a whole reply.
TEST_F(HttpPost, OversizedReplyIsCutAtTheTransportLimit) {
  CFakeHttpServer server(Mode::Reply, CFakeHttpServer::OkReply(std::string(kQelInternetMaxReply + 300000, 'o')));
  Redirect(server.Port());
  std::vector<char> buf(2 * kQelInternetMaxReply, 'x');
  EXPECT_EQ(CQelHTTPPost::kDone, PostOnce(2, "a=1", buf.data(), static_cast<uint32_t>(buf.size())));
  EXPECT_EQ(kQelInternetMaxReply, std::strlen(buf.data()));
}

TEST_F(HttpPost, SilentServerTimesOutInEveryMode) {
  CFakeHttpServer server(Mode::Silent, "", 8, 60);
  Redirect(server.Port());
  for (int nMode : {1, 2, 3}) {
    char buf[32] = "untouched";
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CQelHTTPPost::kTimedOut, PostOnce(nMode, "a=1", buf, sizeof(buf), 1)) << nMode;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << nMode;
    EXPECT_STREQ("untouched", buf);
  }
}

TEST_F(HttpPost, FailedConnectionsEndInAnError) {
  char buf[32];
  Redirect(CFakeHttpServer::UnusedPort());
  EXPECT_EQ(CQelHTTPPost::kEndFailed, PostOnce(2, "a=1", buf, sizeof(buf)));
  CFakeHttpServer server(Mode::CloseEarly, "");
  Redirect(server.Port());
  for (int nMode : {1, 3}) EXPECT_EQ(CQelHTTPPost::kEndFailed, PostOnce(nMode, "a=1", buf, sizeof(buf))) << nMode;
  EXPECT_FALSE(server.Requests().empty());
}

// A reply that stops short of its length ends in an error, not in a cut reply taken as whole.
TEST_F(HttpPost, ReplyCutShortByTheServerFails) {
  std::string reply = CFakeHttpServer::OkReply(std::string(100, 'z'));
  reply.resize(reply.size() - 50);
  CFakeHttpServer server(Mode::Reply, reply);
  Redirect(server.Port());
  char buf[256];
  int n = PostOnce(2, "a=1", buf, sizeof(buf));
  EXPECT_TRUE(n == CQelHTTPPost::kEndFailed || n == CQelHTTPPost::kReadFailed) << std::hex << n;
}

// A host name that would change the request (another port, a user, a path) is refused.
TEST_F(HttpPost, HostMustBeAPlainName) {
  CFakeHttpServer server(Mode::Reply, CFakeHttpServer::OkReply("x"));
  Redirect(server.Port());
  for (const char* host : {"shop.example:8080", "user@shop.example", "shop.example/other", "shop example"}) {
    CQelHTTPPost post;
    ASSERT_EQ(CQelHTTPPost::kReady, post.Init(host, "/p", 2, 5));
    char buf[16];
    EXPECT_EQ(CQelHTTPPost::kNotOpened, RunToEnd(post, 2, post.PostString("a=1", buf, sizeof(buf)))) << host;
  }
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpPost, PoolHoldsThirtyTwoPosts) {
  std::vector<std::unique_ptr<CQelHTTPPost>> posts;
  for (int i = 0; i < CQelHTTPPost::kContextPoolSize / 2; ++i) {
    posts.push_back(std::make_unique<CQelHTTPPost>());
    ASSERT_EQ(CQelHTTPPost::kReady, posts.back()->Init("h", "/f", 2, 5)) << i;
  }
  CQelHTTPPost extra;
  EXPECT_EQ(CQelHTTPPost::kNoContext, extra.Init("h", "/f", 2, 5));
  posts[7]->Term();
  EXPECT_EQ(CQelHTTPPost::kReady, extra.Init("h", "/f", 2, 5));
}

// Cancelling a threaded post that waits on a silent server stops and joins its worker at once,
// and the post can be ended and set up again.
TEST_F(HttpPost, CancelStopsTheWorker) {
  CFakeHttpServer server(Mode::Silent, "", 4, 60);
  Redirect(server.Port());
  CQelHTTPPost post;
  ASSERT_EQ(CQelHTTPPost::kReady, post.Init("shop.example", "/p", 3, 30));
  char buf[32] = "untouched";
  post.PostString("a=1", buf, sizeof(buf));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (post.GetStatus() != CQelHTTPPost::kEnding && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(CQelHTTPPost::kEnding, post.GetStatus());
  auto start = std::chrono::steady_clock::now();
  post.DoCancel();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  post.Term();
  EXPECT_STREQ("untouched", buf);
  EXPECT_EQ(CQelHTTPPost::kReady, post.Init("shop.example", "/p", 3, 30));
}

// Several threads post at once, in all three modes, through the one network thread.
TEST(HttpPostThreaded, SeveralThreadsPostAtOnce) {
  CFakeHttpServer server(Mode::Reply, CFakeHttpServer::OkReply("retval=ok"), 64, 60);
  QelInternetRedirect("127.0.0.1", server.Port());
  std::atomic<int> nDone{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([t, &nDone] {
      for (int i = 0; i < 3; ++i) {
        int nMode = 1 + (t + i) % 3;
        CQelHTTPPost post;
        if (post.Init("shop.example", "/p", nMode, 20) != CQelHTTPPost::kReady) continue;
        char buf[32] = {};
        int n = RunToEnd(post, nMode, post.PostString("a=1&b=2", buf, sizeof(buf)));
        if (n == CQelHTTPPost::kDone && std::strcmp(buf, "retval=ok") == 0) nDone++;
      }
    });
  }
  for (std::thread& th : threads) th.join();
  QelInternetRedirect(nullptr, 0);
  EXPECT_EQ(18, nDone.load());
}

}  // namespace
