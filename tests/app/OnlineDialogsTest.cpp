// The e-mail capture and tell-a-friend dialogs in the running game, posting to the fake server
// on 127.0.0.1 (every host is redirected there; it answers by the Host header).
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "game/shell/DialogEditBase.h"
#include "game/shell/GameMgr.h"
#include "game/shell/OnlineServices.h"
#include "online/QelScrambler.h"
#include "engine/kiv/Kiv.h"
#include "platform/QelD3D9.h"
#include "platform/QelKeys.h"
#include "platform/QelPngWriter.h"
#include "render/QelD3DMgr.h"
#include "platform/QelWinINet.h"
#include "tests/app/GameFixture.h"
#include "tests/support/net/FakeHttpServer.h"

namespace {

using Answer = CFakeHttpServer::Answer;

// Real time, since the poster's threads run on it.
bool WaitFor(const std::function<bool()>& done, int nSeconds = 15) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
  while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done();
}

// With VENDARO_SHOT_DIR set, the last presented frame is written there as NAME.png (to look at
// the screens these tests reach).
void Shot(const char* pName) {
  const char* pDir = std::getenv("VENDARO_SHOT_DIR");
  if (!pDir || !g_Kiv.m_pD3DMgr) return;
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  if (QelD3DTest::ReadLastPresented(g_Kiv.m_pD3DMgr->GetDevice(), &pixels, &w, &h))
    QelWritePng((std::string(pDir) + "/" + pName + ".png").c_str(), pixels.data(), w, h, w);
}

std::string Unscrambled(const std::string& body) {
  CQelScrambler s;
  s.SetKey(g_GameMgr.m_Build.sScrambleKey.c_str());
  std::string plain;
  return s.UnscrambleText(body.data(), body.size(), &plain) ? plain : "(not scrambled)";
}

class OnlineDialogs : public GameFixture {
 protected:
  void TearDown() override {
    QelInternetRedirect(nullptr, 0);
    g_TellFriendForm = STellFriendForm();
    GameFixture::TearDown();
  }
  // The title with the build's online settings, and the fake server in place of every host.
  void Start(CFakeHttpServer& server, const std::function<void(SBuildParams&)>& build) {
    QelInternetRedirect("127.0.0.1", server.Port());
    Options();
    Frames(2);
    Then([build] {
      build(g_GameMgr.m_Build);
      PostMessageA(g_hMainWnd, WM_COMMAND, CMD_CHANGE_STATE, STATE_TITLE);
    });
    Frames(2);
  }
  void Type(const std::string& s) {
    for (char c : s) Input(WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 1);
    Frames(1);
  }
  void Command(int nId, LPARAM lParam = 0) {
    Then([nId, lParam] { PostMessageA(g_hMainWnd, WM_COMMAND, WPARAM(nId), lParam); });
    FramesFor(500);
  }
  static CDialogEditBase* Dialog() { return dynamic_cast<CDialogEditBase*>(g_StateMgr.GetCurrentState()); }
};

// The title's prompt opens the dialog a moment in, once per run (after that, command 42086 opens
// it). Without and with the redundant setting: a bad address keeps the dialog open; a good one
// is stored and posted, raw to the fixed host or scrambled to the rotating hosts under it.
TEST_F(OnlineDialogs, EmailCaptureStoresAValidAddressAndPostsIt) {
  for (bool bRedundant : {false, true}) {
    CFakeHttpServer server([](const std::string&) { return Answer{CFakeHttpServer::Mode::Reply, CFakeHttpServer::OkReply("retval=ok"), 0}; });
    Start(server, [bRedundant](SBuildParams& b) {
      b.bDoEmailCapture = true;
      b.bRedundantEmailPost = bRedundant;
      b.sEmailServer = "mail.example";
      b.sEmailFile = "/collect.php";
      b.sEmailPostString = "email=%s&list=news%d 100%";
      g_GameMgr.m_Options.szEmail[0] = '\0';
      g_GameMgr.m_Options.bDidEmailDlg = false;
    });
    FramesFor(800);
    Then([this] {
      if (CurrentStateId() == STATE_TITLE) PostMessageA(g_hMainWnd, WM_COMMAND, CMD_EMAIL_CAPTURE, 0);
    });
    FramesFor(500);
    Then([this, bRedundant] {
      ASSERT_EQ(CurrentStateId(), STATE_DIALOGS_EMAILCAPTURE);
      EXPECT_TRUE(g_GameMgr.m_Options.bDidEmailDlg);
      if (!bRedundant) Shot("title-email-prompt");
    });
    Type("not an address");
    Command(DLGBTN_SUBMIT);
    Then([this] {
      ASSERT_EQ(CurrentStateId(), STATE_DIALOGS_EMAILCAPTURE);
      EXPECT_EQ(g_GameMgr.m_Options.szEmail[0], '\0');
      Dialog()->GetField(0)->SetText("");
    });
    Type("a+b@mail.example");
    Command(DLGBTN_SUBMIT);
    FramesFor(1000);
    Then([this, &server, bRedundant] {
      EXPECT_EQ(CurrentStateId(), STATE_TITLE);
      EXPECT_STREQ(g_GameMgr.m_Options.szEmail, "a+b@mail.example");
      ASSERT_TRUE(WaitFor([&server] { return server.Requests().size() == 1; })) << bRedundant;
      const std::string request = server.Requests()[0];
      const std::string body = CFakeHttpServer::BodyOf(request);
      const std::string host = CFakeHttpServer::HostOf(request);
      EXPECT_EQ(0u, request.find("POST /collect.php HTTP/1.1\r\n"));
      if (bRedundant) {
        EXPECT_EQ(0u, host.find("try1.srv")) << host;
        EXPECT_EQ(host.size() - 13, host.find(".mail.example")) << host;
        EXPECT_EQ("email=a%2Bb%40mail.example&list=news%d 100%", Unscrambled(body));
      } else {
        EXPECT_EQ("mail.example", host);
        EXPECT_EQ(std::string("email=a%2Bb%40mail.example&list=news%d 100%\0", 44), body);
      }
    });
    CloseGame();
    ASSERT_EQ(RunGame(), 1);
    EXPECT_EQ(Log().find("a+b@"), std::string::npos);
    EXPECT_EQ(Log().find("a%2Bb"), std::string::npos);
  }
}

// A form without a valid friend's address only sets the input-error flag and sends nothing; the
// corrected form (name and sender kept from the first try) goes out as check and invitation.
TEST_F(OnlineDialogs, TellAFriendSendsOnlyAWholeForm) {
  std::mutex lock;
  std::string sCheck;
  CFakeHttpServer server([&](const std::string& request) {
    const std::string host = CFakeHttpServer::HostOf(request);
    std::string reply = "retval=ok";
    if (host.rfind("try", 0) == 0) {
      std::lock_guard<std::mutex> guard(lock);
      sCheck = CFakeHttpServer::BodyOf(request);
      reply = "retval=ok&check=ok&address=inv.friends.example";
    }
    return Answer{CFakeHttpServer::Mode::Reply, CFakeHttpServer::OkReply(reply), 0};
  });
  Start(server, [](SBuildParams& b) { b.sTellFriendServer = "friends.example"; });
  Then([] { ASSERT_TRUE(OpenDialog(STATE_DIALOGS_TELLFRIEND, true, 512, 350)); });
  FramesFor(500);
  Type("Ann & Co");
  Key(VK_TAB);
  Type("ann@mail.example");
  Key(VK_TAB);
  Type("nobody");
  Command(DLGBTN_SEND);
  Then([this, &server] {
    EXPECT_EQ(CurrentStateId(), STATE_TITLE);
    EXPECT_TRUE(g_TellFriendForm.bInputError);
    EXPECT_FALSE(g_TellFriendForm.bRequestStarted);
    EXPECT_TRUE(server.Requests().empty());
    ASSERT_TRUE(OpenDialog(STATE_DIALOGS_TELLFRIEND, true, 512, 350));
  });
  FramesFor(500);
  Then([] {
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_STREQ(Dialog()->GetFieldText(0), "Ann & Co");
    EXPECT_STREQ(Dialog()->GetFieldText(1), "ann@mail.example");
    EXPECT_STREQ(Dialog()->GetFieldText(2), "");
  });
  Key(VK_TAB);
  Key(VK_TAB);
  Type("bob@mail.example");
  Command(DLGBTN_SEND);
  Then([&] {
    EXPECT_FALSE(g_TellFriendForm.bInputError);
    EXPECT_TRUE(g_TellFriendForm.bRequestStarted);
    ASSERT_TRUE(WaitFor([&server] { return server.Requests().size() == 2; }));
    const std::string invitation = server.Requests()[1];
    EXPECT_EQ("inv.friends.example", CFakeHttpServer::HostOf(invitation));
    const std::string body = CFakeHttpServer::BodyOf(invitation);
    EXPECT_EQ(0u, body.find("action=tellfriend&game=vendaro&name=Ann+%26+Co&fromemail=ann%40mail.example"
                            "&toemail1=bob%40mail.example&toemail2=&toemail3=&toemail4=&version=v1.5.unl"))
        << body;
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(0u, Unscrambled(sCheck).find("action=check&version=v1.5.unl&installguid=")) << sCheck;
  });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
  EXPECT_EQ(Log().find("ann@"), std::string::npos);
}

// The About box: "MSG_ABOUT" with the version as its variable, in the generic dialog.
TEST_F(OnlineDialogs, AboutBoxShowsTheVersion) {
  CFakeHttpServer server([](const std::string&) { return Answer{}; });
  Start(server, [](SBuildParams&) {});
  Then([] { EXPECT_EQ(0u, MakeAboutText("v1.5.unl").find("Vendaro! v1.5.unl Run the mall")) << MakeAboutText("v1.5.unl"); });
  Command(CMD_ABOUT);
  Then([this] { EXPECT_EQ(CurrentStateId(), STATE_DIALOGS_GENERIC); });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
}

}  // namespace
