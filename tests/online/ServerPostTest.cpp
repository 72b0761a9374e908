// The server poster against the fake server on 127.0.0.1 (every host is redirected there; the
// server answers by the Host header the request still carries).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/QelLog.h"
#include "online/QelServerPost.h"
#include "platform/QelClock.h"
#include "platform/QelWinINet.h"
#include "tests/support/TempFolder.h"
#include "tests/support/net/FakeHttpServer.h"

namespace {

using Mode = CFakeHttpServer::Mode;
using Answer = CFakeHttpServer::Answer;
// The fixture's poster and the scramblers made in the tests share this key, so each side can undo
// what the other has scrambled.
const char kKey[] = "test key";
// Every attempt failed, within the first second (6) or later (5), as the machine's speed has it.
const int kFailedEitherWay = -1;

Answer Ok(const std::string& body, int nDripMs = 0) { return Answer{Mode::Reply, CFakeHttpServer::OkReply(body), nDripMs}; }

// Waits (real time, at most 20 s) until the record has left the active state.
int WaitForEnd(CQelServerPost& poster, CQelServerPostRecord* pRecord) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int n = poster.GetPostState(pRecord);
  // If the time runs out, the function returns SERVERPOST_ACTIVE, so a stuck post shows up as a
  // wrong state in the caller's check and not as a test that hangs.
  while (n == SERVERPOST_ACTIVE && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    n = poster.GetPostState(pRecord);
  }
  return n;
}

// The condition is asked once more after the loop, so one that comes true during the last sleep
// still counts. It may run many times and has to stay true once it is.
bool WaitFor(const std::function<bool()>& done, int nSeconds = 10) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
  while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done();
}

// The poster is keyed and running before each test body starts. The redirect belongs to the
// process and not to the poster, so it has to be undone after every test or it would leak into the
// next one.
class ServerPost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(poster.SetScrambleKey(kKey));
    ASSERT_TRUE(poster.Init());
  }
  void TearDown() override {
    // Term comes first, so the poster has stopped before its hosts stop being redirected.
    poster.Term();
    QelInternetRedirect(nullptr, 0);
  }
  void Serve(CFakeHttpServer& server) { QelInternetRedirect("127.0.0.1", server.Port()); }
  // One post of "k=v", waited for; the reply lands in reply.
  int PostOnce(int nFlags, const char* pHost, int nAttempts = 1, int nInterval = 1) {
    // The whole buffer is filled with '#' but PostString is told of 32 bytes. A '#' left at index
    // 0 then means nothing was delivered, and one at index 32 means the write kept to its size.
    std::memset(reply, '#', sizeof reply);
    CQelServerPostRecord* pRecord = nullptr;
    // The check is an EXPECT because ASSERT macros need a function that returns void. The post
    // gets a timeout of 20, equal to the limit in WaitForEnd.
    EXPECT_TRUE(poster.PostString(pHost, "/svc/post.php", "k=v", nFlags, reply, 32, &pRecord, 7, 20, nAttempts,
                                  nInterval, "note"));
    return WaitForEnd(poster, pRecord);
  }
  CQelServerPost poster;
  char reply[64];
};

TEST_F(ServerPost, PostRefusesBadCalls) {
  CQelServerPost idle;
  char buf[8];
  EXPECT_FALSE(idle.PostString("h.example", "/p", "a", 15, buf, 8, nullptr, 0, 5, 1, 1, nullptr));
  EXPECT_EQ(SERVERPOST_FREE, idle.GetPostState(nullptr));
  // Each row spoils one argument and leaves the others valid, so a refusal can be put down to that
  // argument: empty host, empty file, null data, then 0 for timeout, attempts and interval.
  struct Case {
    const char* host;
    const char* file;
    const char* data;
    int timeOut, attempts, interval;
  } cases[] = {{"", "/p", "a", 5, 1, 1},  {"h", "", "a", 5, 1, 1},  {"h", "/p", nullptr, 5, 1, 1},
               {"h", "/p", "a", 0, 1, 1}, {"h", "/p", "a", 5, 0, 1}, {"h", "/p", "a", 5, 1, 0}};
  for (const Case& c : cases)
    EXPECT_FALSE(poster.PostString(c.host, c.file, c.data, 15, buf, 8, nullptr, 0, c.timeOut, c.attempts, c.interval,
                                   nullptr));
  CQelServerPost keyless;
  ASSERT_TRUE(keyless.Init());
  EXPECT_FALSE(keyless.PostString("h", "/p", "a", 0, buf, 8, nullptr, 0, 5, 1, 1, nullptr)) << "scrambled, no key";
  EXPECT_TRUE(keyless.PostString("h", "/p", "a", 15, buf, 8, nullptr, 0, 5, 1, 1, nullptr)) << "raw needs none";
}

// Each kind of reply against the flags: what the record ends in and what the caller gets.
TEST_F(ServerPost, RepliesAreCheckedAndDelivered) {
  CQelScrambler scrambler;
  scrambler.SetKey(kKey);
  const std::string sealed = CQelScrambler::kTextPrefix + scrambler.ScrambleText("retval=ok&x=1", 13);
  std::string broken = sealed;
  // The letter becomes 'a', or 'b' if it was 'a' already, so the text is sure to differ from the
  // sealed one whatever the key makes of it.
  broken[broken.size() - 3] = broken[broken.size() - 3] == 'a' ? 'b' : 'a';
  struct Case {
    const char* name;
    Answer answer;
    int flags;
    int state;
    // "#" stands for an untouched buffer. Other texts are cut to the 32 bytes offered: the
    // over-long reply arrives as 9 + 22 = 31 characters and a terminating 0. A scrambled reply
    // with a bad check byte is still handed over in its scrambled form, cut the same way.
    std::string delivered;
  } cases[] = {
      {"ok", Ok("retval=ok&a=1"), 0x01 | 0x04, SERVERPOST_SUCCEEDED, "retval=ok&a=1"},
      {"ok any case", Ok("OK then"), 0x01 | 0x04, SERVERPOST_SUCCEEDED, "OK then"},
      {"any reply", Ok("hello"), 15, SERVERPOST_SUCCEEDED, "hello"},
      {"check failed", Ok("hello"), 0x01, SERVERPOST_CHECK_FAILED, "#"},
      {"check failed plain", Ok("action=decrypt&x=1"), 0x01 | 0x04, SERVERPOST_CHECK_FAILED, "#"},
      {"scrambled", Ok(sealed), 0x01, SERVERPOST_SUCCEEDED, "retval=ok&x=1"},
      {"scrambled, bad check byte", Ok(broken), 0x01, SERVERPOST_CHECK_FAILED, broken.substr(0, 31)},
      {"slow", Ok("retval=ok&slowly=1", 40), 0x01 | 0x04, SERVERPOST_SUCCEEDED, "retval=ok&slowly=1"},
      {"over-long", Ok("retval=ok" + std::string(5000, 'z')), 15, SERVERPOST_SUCCEEDED,
       "retval=ok" + std::string(22, 'z')},
      {"closed early", Answer{Mode::CloseEarly, "", 0}, 15, kFailedEitherWay, "#"},
  };
  for (const Case& c : cases) {
    // A new server for each case starts with an empty request list, so the count at the end of the
    // loop belongs to this case alone. The lambda may hold c by reference because the server dies
    // within the same pass.
    CFakeHttpServer server([&c](const std::string&) { return c.answer; });
    Serve(server);
    const int n = PostOnce(c.flags, "mail.example");
    if (c.state == kFailedEitherWay) {
      EXPECT_TRUE(n == SERVERPOST_FAILED || n == SERVERPOST_FAILED_AT_ONCE) << c.name << " " << n;
    } else {
      EXPECT_EQ(c.state, n) << c.name;
    }
    // Just the first byte is compared here: an untouched buffer is all '#' with no terminating 0,
    // so reading it as a string would run past its end.
    if (c.delivered == "#") {
      EXPECT_EQ('#', reply[0]) << c.name;
    } else {
      EXPECT_EQ(c.delivered, std::string(reply)) << c.name;
    }
    EXPECT_EQ('#', reply[32]) << c.name << ": nothing past the caller's buffer";
    // PostOnce allows one attempt by default, so a failed check or a closed connection must not
    // lead to a second request.
    ASSERT_EQ(1u, server.Requests().size()) << c.name;
  }
}

// The body as it goes out: raw with its terminating 0 byte, or scrambled in either form.
TEST_F(ServerPost, BodyIsRawOrScrambled) {
  // The reply "ok" passes under all three sets of flags, and PostOnce waits for each post to end.
  // The requests therefore stand in the order of the calls, and can be told apart by index.
  CFakeHttpServer server([](const std::string&) { return Ok("ok"); });
  Serve(server);
  EXPECT_EQ(SERVERPOST_SUCCEEDED, PostOnce(15, "mail.example"));
  EXPECT_EQ(SERVERPOST_SUCCEEDED, PostOnce(0x01, "mail.example"));
  EXPECT_EQ(SERVERPOST_SUCCEEDED, PostOnce(0x01 | 0x10, "mail.example"));
  std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(3u, requests.size());
  // The length 4 is needed: without it the string would be built up to the 0 byte and hold three
  // characters.
  EXPECT_EQ(std::string("k=v\0", 4), CFakeHttpServer::BodyOf(requests[0]));
  CQelScrambler s;
  s.SetKey(kKey);
  std::string text = CFakeHttpServer::BodyOf(requests[1]), plain;
  ASSERT_TRUE(s.UnscrambleText(text.data(), text.size(), &plain)) << text;
  EXPECT_EQ("k=v", plain);
  std::string binary = CFakeHttpServer::BodyOf(requests[2]);
  EXPECT_EQ(0u, binary.find(CQelScrambler::kBinaryPrefix));
  ASSERT_TRUE(s.UnscrambleBinary(binary.data(), binary.size(), &plain));
  // The binary form brings back all 4 bytes, while the text form above stops at the 0 byte and
  // gives back 3.
  EXPECT_EQ(std::string("k=v\0", 4), plain);
}

// Attempts start one interval apart on the poster's seconds clock and end at the deadline.
TEST_F(ServerPost, SilentHostRunsToItsDeadline) {
  CQelScopedFakeClock clock;
  CFakeHttpServer server([](const std::string&) { return Answer{Mode::Silent, "", 0}; });
  Serve(server);
  CQelServerPostRecord* pRecord = nullptr;
  // With a timeout of 180, 3 attempts and an interval of 60, the attempts are due at 0, 60 and 120
  // seconds, and the record may live until 180.
  ASSERT_TRUE(poster.PostString("mail.example", "/p", "k=v", 15, nullptr, 0, &pRecord, 0, 180, 3, 60, nullptr));
  auto requests = [&server] { return server.Requests().size(); };
  // The first attempt must have reached the server before the clock moves, or it could start at a
  // later fake time and upset the counts below.
  EXPECT_TRUE(WaitFor([&] { return requests() == 1; }));
  for (int nSecond : {59, 60, 119, 120, 180, 181}) {
    // The list holds absolute seconds, so the clock moves by the difference: from 59 to 60 that is
    // 60000 - 59000 = 1000 ms.
    clock->Advance(uint32_t(nSecond * 1000 - int(clock->NowMs())));
    // This pause is real time. Without it the wait below would pass at once at second 59, before
    // an attempt started too early could show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const size_t nExpected = nSecond < 60 ? 1 : nSecond < 120 ? 2 : 3;
    EXPECT_TRUE(WaitFor([&] { return requests() == nExpected; })) << nSecond;
    // The deadline itself still counts as active: the record is live at 180 and cancelled at 181.
    EXPECT_EQ(nSecond > 180 ? SERVERPOST_CANCELLED : SERVERPOST_ACTIVE, poster.GetPostState(pRecord)) << nSecond;
  }
  EXPECT_EQ(3u, requests());
}

// Failing hosts are left for the next try on the same server at once; the host that answered
// is remembered, so the next post goes straight to it.
TEST_F(ServerPost, HostsRotateAcrossFailures) {
  std::vector<std::string> hosts;
  CFakeHttpServer server([](const std::string& request) {
    // Searching backwards from position 0 can match at the start alone, so this asks whether the
    // host begins with "try3.".
    return CFakeHttpServer::HostOf(request).rfind("try3.", 0) == 0 ? Ok("retval=ok") : Answer{Mode::CloseEarly, "", 0};
  });
  Serve(server);
  // Fixing the server number makes the host names below predictable.
  poster.GetURLMgr("svc.example", false)->SetServer(5);
  // The interval of 30 is longer than the timeout of 20 and than the wait in WaitForEnd. Three
  // attempts fit only if a failed one is followed by the next without waiting for the interval.
  EXPECT_EQ(SERVERPOST_SUCCEEDED, PostOnce(0x04, "svc.example", 3, 30));
  EXPECT_EQ(SERVERPOST_SUCCEEDED, PostOnce(0x04, "svc.example", 3, 30));
  for (const std::string& r : server.Requests()) hosts.push_back(CFakeHttpServer::HostOf(r));
  const std::vector<std::string> expected = {"try1.srv5.svc.example", "try2.srv5.svc.example",
                                             "try3.srv5.svc.example", "try3.srv5.svc.example"};
  EXPECT_EQ(expected, hosts);
  // The domain is written in another case on purpose: it must lead to the same manager, with its
  // remembered host.
  EXPECT_EQ("try3.srv5.svc.example", poster.GetURLMgr("SVC.example", false)->GetGoodHost());
  // Every attempt failing: the record ends in 5 or 6 by its age.
  CFakeHttpServer refusing([](const std::string&) { return Answer{Mode::CloseEarly, "", 0}; });
  Serve(refusing);
  const int n = PostOnce(0x04, "other.example", 3, 30);
  EXPECT_TRUE(n == SERVERPOST_FAILED || n == SERVERPOST_FAILED_AT_ONCE) << n;
  EXPECT_EQ(3u, refusing.Requests().size());
}

// The log names hosts and flags; the form, with its address, never appears, nor the reply.
TEST_F(ServerPost, LogHoldsNoFormValues) {
  TempFolder folder;
  const std::string path = folder / "net.log";
  CQelLog log;
  ASSERT_TRUE(log.Open(path.c_str(), true, false));
  poster.SetLog(&log);
  // The reply fails the check and holds an address of its own, so the failure path is tried with
  // something it must not write down.
  CFakeHttpServer server([](const std::string&) { return Ok("nope, me@mail.example"); });
  Serve(server);
  CQelServerPostRecord* pRecord = nullptr;
  ASSERT_TRUE(poster.PostString("mail.example", "/p", "email=me%40mail.example", 0x01, reply, 32, &pRecord, 0, 20, 1,
                                1, nullptr));
  EXPECT_EQ(SERVERPOST_CHECK_FAILED, WaitForEnd(poster, pRecord));
  // The poster holds a pointer to the log, which is local to this test, while the poster lives on
  // in the fixture. It has to stop before the log is closed and destroyed; TearDown then calls
  // Term a second time.
  poster.Term();
  log.Close();
  const std::string text = TempFolder::Read(path);
  // These two finds prove that the log was written. On an empty file the absence checks below
  // would pass without showing anything.
  EXPECT_NE(std::string::npos, text.find("CQelServerPost::Post sURLSuffix=mail.example sFileName=/p")) << text;
  EXPECT_NE(std::string::npos, text.find("Failed response check")) << text;
  EXPECT_EQ(std::string::npos, text.find("me@")) << text;
  EXPECT_EQ(std::string::npos, text.find("me%40")) << text;
}

// A kept record can be cancelled while its attempt waits on a silent server.
TEST(ServerPostThreaded, CancelWhileInFlight) {
  CFakeHttpServer server([](const std::string&) { return Answer{Mode::Silent, "", 0}; });
  QelInternetRedirect("127.0.0.1", server.Port());
  CQelServerPost poster;
  ASSERT_TRUE(poster.Init());
  CQelServerPostRecord* pRecord = nullptr;
  ASSERT_TRUE(poster.PostString("mail.example", "/p", "k=v", 15, nullptr, 0, &pRecord, 0, 60, 1, 1, nullptr));
  // Waiting for the request makes sure the cancel meets an attempt in flight and not one still in
  // the queue.
  EXPECT_TRUE(WaitFor([&] { return server.Requests().size() == 1; }));
  poster.CancelPost(pRecord);
  // A passed deadline also ends in SERVERPOST_CANCELLED, but this post has 60 seconds and
  // WaitForEnd gives up after 20, so the state seen here comes from CancelPost.
  EXPECT_EQ(SERVERPOST_CANCELLED, WaitForEnd(poster, pRecord));
  poster.Term();
  QelInternetRedirect(nullptr, 0);
}

// Shut-down with posts in flight from several threads: the worker is stopped by its flag and
// joined at once, every attempt ends, and nothing is left running.
TEST(ServerPostThreaded, ShutDownWithPostsInFlight) {
  CFakeHttpServer server([](const std::string& request) {
    return CFakeHttpServer::HostOf(request) == "slow.example" ? Answer{Mode::Silent, "", 0} : Ok("retval=ok");
  });
  QelInternetRedirect("127.0.0.1", server.Port());
  // The first round stops the poster after 300 ms, when posts have had time to start; the second
  // stops it right after the last one is queued.
  for (int round = 0; round < 2; ++round) {
    CQelServerPost poster;
    poster.SetScrambleKey(kKey);
    ASSERT_TRUE(poster.Init());
    std::atomic<int> nQueued{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t) {
      // t is copied because the loop goes on changing it; the poster and the counter may be
      // references, since the threads are joined before either goes away.
      callers.emplace_back([&poster, &nQueued, t] {
        for (int i = 0; i < 5; ++i) {
          // Even threads make 2 slow posts and odd threads 3, so 10 of the 20 wait on a silent
          // host.
          const char* pHost = (t + i) % 2 ? "slow.example" : "fast.example";
          nQueued += poster.PostString(pHost, "/p", "k=v", (t % 2) ? 15 : 0x05, nullptr, 0, nullptr, 0, 30, 2, 1,
                                       nullptr);
        }
      });
    }
    for (std::thread& th : callers) th.join();
    EXPECT_EQ(20, nQueued.load());
    std::this_thread::sleep_for(std::chrono::milliseconds(round == 0 ? 300 : 0));
    auto start = std::chrono::steady_clock::now();
    poster.Term();
    // The slow posts have a timeout of 30 seconds, so ending within 2 shows that Term breaks them
    // off and does not wait them out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(poster.IsInitialised());
  }
  QelInternetRedirect(nullptr, 0);
}

}  // namespace
