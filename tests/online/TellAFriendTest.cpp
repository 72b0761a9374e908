// Tell-a-friend end to end against the fake server: the scrambled check to the rotating hosts
// of the service domain, then the invitation to the host the check names.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "online/QelFormText.h"
#include "online/QelScrambler.h"
#include "online/QelTellAFriend.h"
#include "online/QelTellAFriendMgr.h"
#include "platform/QelWinINet.h"
#include "tests/support/net/FakeHttpServer.h"

namespace {

using Mode = CFakeHttpServer::Mode;
using Answer = CFakeHttpServer::Answer;
const char kKey[] = "friends key";
const char kDomain[] = "friends.example";

bool WaitFor(const std::function<bool()>& done, int nSeconds = 20) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
  while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done();
}

// The service: checks come to try*.srv*.friends.example and name the invitation host; the
// invitation host says "retval=ok".
struct Service {
  std::mutex lock;  // the fields below are read and set on the server's thread too
  std::string sInviteHost = "inv.friends.example";
  std::string sCheckPlain;  // the last check, unscrambled
  CFakeHttpServer server{[this](const std::string& request) { return Answer(request); }};

  CFakeHttpServer::Answer Answer(const std::string& request) {
    const std::string host = CFakeHttpServer::HostOf(request);
    std::lock_guard<std::mutex> guard(lock);
    if (host.rfind("try", 0) == 0) {
      CQelScrambler s;
      s.SetKey(kKey);
      const std::string body = CFakeHttpServer::BodyOf(request);
      s.UnscrambleText(body.data(), body.size(), &sCheckPlain);
      return {Mode::Reply, CFakeHttpServer::OkReply("retval=ok&check=ok&address=" + sInviteHost), 0};
    }
    return {Mode::Reply, CFakeHttpServer::OkReply("retval=ok"), 0};
  }
  std::vector<std::string> Invitations() {
    std::vector<std::string> out;
    for (const std::string& r : server.Requests())
      if (CFakeHttpServer::HostOf(r).rfind("try", 0) != 0) out.push_back(r);
    return out;
  }
};

class TellAFriend : public ::testing::Test {
 protected:
  void SetUp() override {
    QelInternetRedirect("127.0.0.1", service.server.Port());
    mgr.SetScrambleKey(kKey);
    ASSERT_TRUE(mgr.Init(kDomain, nullptr, 180, 3, 10, nullptr));
  }
  void TearDown() override {
    mgr.Term();
    QelInternetRedirect(nullptr, 0);
  }
  static void Fill(CQelTellAFriend& request, const char* pName) {
    request.SetGameInfo("vendaro", "v1.5.unl", "{0F1E2D3C-AAAA-BBBB-CCCC-001122334455}", "english", "northamerica");
    request.SetSender("ann@mail.example", pName);
    for (const char* f : {"bob@mail.example", "cy+d@mail.example", "", ""}) request.AddFriend(f);
  }
  // Drives a request by hand until it has finished.
  static int Run(CQelTellAFriend& request) {
    WaitFor([&request] {
      request.Update();
      return request.GetState() == CQelTellAFriend::kFinished;
    });
    return request.GetState();
  }
  Service service;
  CQelTellAFriendMgr mgr;
};

TEST_F(TellAFriend, CheckThenInvitationWithEncodedValues) {
  CQelTellAFriend request(&mgr);
  Fill(request, "Ann & Co=1 50%\x01");
  ASSERT_TRUE(request.StartComm());
  EXPECT_EQ(CQelTellAFriend::kChecking, request.GetState());
  EXPECT_EQ(CQelTellAFriend::kFinished, Run(request));
  EXPECT_TRUE(request.WasSent());
  EXPECT_EQ("inv.friends.example", request.GetInviteHost());
  std::lock_guard<std::mutex> guard(service.lock);
  EXPECT_EQ("action=check&version=v1.5.unl&installguid=%7B0F1E2D3C-AAAA-BBBB-CCCC-001122334455%7D"
            "&language=english&region=northamerica",
            service.sCheckPlain);
  std::vector<std::string> invitations = service.Invitations();
  ASSERT_EQ(1u, invitations.size());
  EXPECT_EQ(0u, invitations[0].find("POST /QelTellAFriendServer/QelTellAFriendServer HTTP/1.1\r\n")) << invitations[0];
  EXPECT_EQ("action=tellfriend&game=vendaro&name=Ann+%26+Co%3D1+50%25%01&fromemail=ann%40mail.example"
            "&toemail1=bob%40mail.example&toemail2=cy%2Bd%40mail.example&toemail3=&toemail4="
            "&version=v1.5.unl&installguid=%7B0F1E2D3C-AAAA-BBBB-CCCC-001122334455%7D&language=english"
            "&region=northamerica",
            CFakeHttpServer::BodyOf(invitations[0]));
}

// The service may only send the invitation to a host under its own domain.
TEST_F(TellAFriend, ForeignInvitationHostIsRefused) {
  for (const char* host : {"collect.evil.example", "inv.friends.example:81", "friends.example.evil.example"}) {
    {
      std::lock_guard<std::mutex> guard(service.lock);
      service.sInviteHost = host;
    }
    CQelTellAFriend request(&mgr);
    Fill(request, "Ann");
    ASSERT_TRUE(request.StartComm());
    EXPECT_EQ(CQelTellAFriend::kFinished, Run(request)) << host;
    EXPECT_FALSE(request.WasSent()) << host;
  }
  EXPECT_TRUE(service.Invitations().empty());
}

TEST(TellAFriendReply, InviteHostIsTakenOnlyFromAWellFormedReply) {
  struct Case {
    const char* reply;
    const char* host;
  } cases[] = {{"retval=ok&check=ok&address=inv.friends.example", "inv.friends.example"},
               {"retval=ok&check=ok&address=inv.friends.example\r\n", "inv.friends.example"},
               {"retval=ok&check=ok&host=friends.example&more=1", "friends.example"},
               {"retval=ok&check=no&address=inv.friends.example", ""},
               {"retval=ok&check=ok", ""},
               {"retval=ok&check=ok&address=", ""},
               {"retval=ok&check=ok&address=inv.friends.example/path", ""},
               {"retval=ok&check=ok&address=user@inv.friends.example", ""},
               {"retval=ok&check=ok&address=other.example", ""}};
  for (const Case& c : cases) EXPECT_EQ(c.host, CQelTellAFriend::TakeInviteHost(c.reply, kDomain)) << c.reply;
}

// Two quick submits make two requests; the manager's worker runs both to their end and removes
// them.
TEST_F(TellAFriend, ManagerRunsEveryRequest) {
  for (int i = 0; i < 2; ++i) {
    CQelTellAFriend* p = mgr.Create();
    ASSERT_NE(nullptr, p);
    Fill(*p, i ? "Second" : "First");
    ASSERT_TRUE(p->StartComm());
  }
  EXPECT_TRUE(WaitFor([this] { return mgr.GetRequestCount() == 0; }));
  std::vector<std::string> invitations = service.Invitations();
  ASSERT_EQ(2u, invitations.size());
  int nFirst = 0, nSecond = 0;
  for (const std::string& r : invitations) {
    nFirst += r.find("name=First") != std::string::npos;
    nSecond += r.find("name=Second") != std::string::npos;
  }
  EXPECT_EQ(1, nFirst);
  EXPECT_EQ(1, nSecond);
}

TEST(TellAFriendMgrState, NotRunningMakesNothing) {
  CQelTellAFriendMgr mgr;
  EXPECT_EQ(nullptr, mgr.Create());
  mgr.Term();
  ASSERT_TRUE(mgr.Init(nullptr, nullptr, 180, 3, 10, nullptr));
  EXPECT_EQ(CQelTellAFriendMgr::kDefaultHost, mgr.GetHost());
  EXPECT_EQ(CQelTellAFriendMgr::kDefaultPath, mgr.GetPath());
  // Without a key the check cannot be scrambled, so it is not queued; the worker then removes
  // the request (the maker keeps no pointer to it after starting it).
  CQelTellAFriend* p = mgr.Create();
  ASSERT_NE(nullptr, p);
  EXPECT_FALSE(p->StartComm());
  EXPECT_TRUE(WaitFor([&mgr] { return mgr.GetRequestCount() == 0; }));
  mgr.Term();
}

// Shut-down while requests wait on a silent service: the manager's worker and each request's
// poster stop by their flags and are joined.
TEST(TellAFriendThreaded, ShutDownWithRequestsInFlight) {
  CFakeHttpServer server([](const std::string&) { return Answer{Mode::Silent, "", 0}; });
  QelInternetRedirect("127.0.0.1", server.Port());
  CQelTellAFriendMgr mgr;
  mgr.SetScrambleKey(kKey);
  ASSERT_TRUE(mgr.Init(kDomain, nullptr, 180, 3, 10, nullptr));
  for (int i = 0; i < 3; ++i) {
    CQelTellAFriend* p = mgr.Create();
    p->SetSender("ann@mail.example", "Ann");
    p->AddFriend("bob@mail.example");
    ASSERT_TRUE(p->StartComm());
  }
  EXPECT_TRUE(WaitFor([&server] { return server.Requests().size() >= 3; }));
  auto start = std::chrono::steady_clock::now();
  mgr.Term();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_EQ(0, mgr.GetRequestCount());
  QelInternetRedirect(nullptr, 0);
}

}  // namespace
