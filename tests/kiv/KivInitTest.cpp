// Engine start and stop: the order of failures and their first error code, sound flags, shared
// engine objects, window-mode switches and the load-progress hook.
#include "tests/support/kiv/KivFixtures.h"

#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/Page.h"
#include "engine/kiv/WorldMgr.h"

using namespace kivfix;

// Starts, restarts and stops engines on the one shared test window and reads their public state
// back after a step. Failures are forced from outside: a back buffer 100000 wide, the record from
// BadSetup, or a CKivNoSound engine. Init builds the managers and keeps the first error code, and
// Term takes them down again. Since the engines share a window, a test that needs several engines
// drawing on it puts them in blocks, so that one is destroyed before the next starts. An object
// made by InitShared borrows from a running engine instead, which has to outlive it.
class KivInit : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests here build CKiv directly, so the log that StartEngine would open has to be opened
    // first; OpenLog does nothing when it is already open.
    OpenLog();
  }
};

// A set-up record whose output size the display surface cannot lay out.
CQelScreenMgrInit* BadSetup() {
  // Static, so the returned pointer stays valid after the call. The Direct3D manager in it must
  // still be new each time, because the engine that took the last one has deleted it.
  static CQelScreenMgrInit s_Setup;
  s_Setup.Set(new CQelD3DMgr, 320, 200, 0, 0, nullptr, nullptr, nullptr, 1);
  return &s_Setup;
}

TEST_F(KivInit, FailuresRecordTheirCode) {
  {
    CKiv kiv;  // a back buffer no device can make
    EXPECT_FALSE(kiv.Init(TestWindow(), 100000, 768, 32, KIVFLAG_WINDOWED, nullptr, nullptr));
    EXPECT_EQ(kiv.m_nLastError, KIVERR_D3DMGR);
    // The flag stays 1 when Init gives up part way; InitTermLifecycle shows it at 0 after a start
    // that succeeds.
    EXPECT_EQ(kiv.m_bModeChange, 1);
    EXPECT_EQ(kiv.m_bInitialised, 0);
  }
  {
    CKiv kiv;
    EXPECT_FALSE(kiv.Init(TestWindow(), 320, 200, 32, KIVFLAG_WINDOWED, BadSetup(), nullptr));
    EXPECT_EQ(kiv.m_nLastError, KIVERR_SCREENMGR);
    EXPECT_EQ(kiv.m_bInitialised, 0);
  }  // the record's Direct3D manager is the engine's and goes with it (ASan checks)
}

TEST_F(KivInit, MissingSoundFailsOnlyWhenRequired) {
  {
    CKivNoSound kiv;
    EXPECT_FALSE(kiv.Init(TestWindow(), 320, 200, 32, KIVFLAG_WINDOWED | KIVFLAG_SOUND_REQUIRED, nullptr, nullptr));
    EXPECT_EQ(kiv.m_nLastError, KIVERR_DIRECTSOUND);
    EXPECT_EQ(kiv.m_pDSMgr, nullptr);
  }
  // The same forced DirectSound failure, but without KIVFLAG_SOUND_REQUIRED: Init succeeds,
  // records no code and leaves a sound manager that reports itself off.
  CKivNoSound quiet;  // (one engine at a time draws on the test window)
  ASSERT_TRUE(quiet.Init(TestWindow(), 320, 200, 32, KIVFLAG_WINDOWED, nullptr, nullptr));
  EXPECT_EQ(quiet.m_pDSMgr, nullptr);
  EXPECT_EQ(quiet.m_nLastError, 0);
  EXPECT_TRUE(quiet.m_pSoundMgr->IsSoundOff());
}

TEST_F(KivInit, OnlyTheFirstFailureIsKept) {
  CKiv kiv;
  // Has to come first: it fails without recording a code, so the next failure is still the first
  // one to be recorded.
  EXPECT_FALSE(kiv.Init(nullptr, 1024, 768, 32, KIVFLAG_WINDOWED, nullptr, nullptr));
  EXPECT_EQ(kiv.m_nLastError, 0) << "a missing window records nothing";
  EXPECT_FALSE(kiv.Init(TestWindow(), 320, 200, 32, KIVFLAG_WINDOWED, BadSetup(), nullptr));
  EXPECT_EQ(kiv.m_nLastError, KIVERR_SCREENMGR);
  // On a new engine this call records KIVERR_D3DMGR, as FailuresRecordTheirCode shows, so finding
  // the old code proves that it was not overwritten.
  EXPECT_FALSE(kiv.Init(TestWindow(), 100000, 768, 32, KIVFLAG_WINDOWED, nullptr, nullptr));
  EXPECT_EQ(kiv.m_nLastError, KIVERR_SCREENMGR);
  // A later success does not clear it either; the page code of a failed page is not recorded
  // over it.
  EXPECT_TRUE(kiv.Init(TestWindow(), 1024, 768, 32, KIVFLAG_WINDOWED, nullptr, nullptr));
  EXPECT_EQ(kiv.m_nLastError, KIVERR_SCREENMGR);
  // A width of 0 is refused; with no earlier failure this would have recorded
  // KIVERR_VIRTPAGE2_SIZE.
  EXPECT_FALSE(kiv.m_pPageMgr->m_pVirtPage2->CreateTexture(0, 10, 32, 0));
  EXPECT_EQ(kiv.m_nLastError, KIVERR_SCREENMGR);
}

TEST_F(KivInit, InitTermLifecycle) {
  CKiv kiv;
  const DWORD nFlags = KIVFLAG_WINDOWED | KIVFLAG_WORLD_FLAG4 | KIVFLAG_CLAMP_LOGIC_WAIT;
  ASSERT_TRUE(kiv.Init(TestWindow(), 1024, 768, 32, nFlags, nullptr, nullptr));
  EXPECT_TRUE(kiv.IsValid());
  EXPECT_EQ(kiv.m_nLastError, 0);
  EXPECT_EQ(kiv.m_bModeChange, 0);
  EXPECT_TRUE(kiv.m_pDSMgr);
  // KIVFLAG_WORLD_FLAG4 is handed on to the world manager, which keeps it under a flag of its own.
  EXPECT_TRUE(kiv.m_pWorldMgr->m_nFlags & CWorldMgr::kFlagFromEngine20);
  EXPECT_EQ(kiv.m_pPageMgr->m_pVirtPage1->m_nBitsPerPixel, 0) << "windowed pages take the view page's depth";
  EXPECT_TRUE(kiv.m_pPageMgr->AreVirtualPagesValid());
  // A second Init starts clean.
  ASSERT_TRUE(kiv.Init(TestWindow(), 640, 480, 32, nFlags, nullptr, nullptr));
  // The view page has the new width, so the second Init rebuilt the pages instead of keeping those
  // of 1024 x 768.
  EXPECT_EQ(kiv.m_pPageMgr->m_pViewPage->m_nWidth, 640);
  kiv.Term();
  // A second Term finds the managers already gone and must do no harm, since the destructor may
  // also run after an explicit Term.
  kiv.Term();
  EXPECT_FALSE(kiv.IsValid());
  EXPECT_EQ(kiv.m_pD3DMgr, nullptr);
  EXPECT_EQ(kiv.m_nFlags, nFlags) << "flags survive Term";
}

TEST_F(KivInit, SoundFlags) {
  {
    CKiv kiv;
    ASSERT_TRUE(kiv.Init(TestWindow(), 320, 200, 32, KIVFLAG_WINDOWED | KIVFLAG_SOUND_OFF, nullptr, nullptr));
    // With sound switched off there is no DirectSound manager, but the sound manager still exists
    // and can be asked.
    EXPECT_EQ(kiv.m_pDSMgr, nullptr);
    EXPECT_TRUE(kiv.m_pSoundMgr->IsSoundOff());
  }
  {
    CKiv kiv;
    ASSERT_TRUE(kiv.Init(TestWindow(), 320, 200, 32, KIVFLAG_WINDOWED | KIVFLAG_SOUND_PRIORITY, nullptr, nullptr));
    ASSERT_TRUE(kiv.m_pDSMgr);
    EXPECT_TRUE(kiv.m_pDSMgr->IsStarted());
    EXPECT_EQ(kiv.m_pSoundMgr->GetDSMgr(), kiv.m_pDSMgr);
  }
}

TEST_F(KivInit, SetupRecordHandsOverItsD3DManager) {
  auto* pD3D = new CQelD3DMgr;
  ASSERT_TRUE(pD3D->Init(TestWindow(), 800, 600, false, 0));
  CQelScreenMgrInit Setup;
  // The record only names the manager. Nothing in this test deletes pD3D, because a delete here
  // would free it twice.
  Setup.Set(pD3D, 800, 600, 800, 600, nullptr, nullptr, nullptr, 1);
  CKiv kiv;
  ASSERT_TRUE(kiv.Init(TestWindow(), 800, 600, 32, KIVFLAG_WINDOWED, &Setup, nullptr));
  EXPECT_EQ(kiv.m_pD3DMgr, pD3D);
  // Started again from the same record: the manager it names is still the engine's one.
  ASSERT_TRUE(kiv.Init(TestWindow(), 800, 600, 32, KIVFLAG_WINDOWED, &Setup, nullptr));
  // If the restart had deleted the manager as a leftover of the first run, the record would now
  // name freed memory. Init must therefore recognise its own manager in the record and keep it.
  EXPECT_EQ(kiv.m_pD3DMgr, pD3D);
  EXPECT_TRUE(kiv.IsValid());
  kiv.Term();  // deletes it: the engine owns it from Init on (ASan checks)
  EXPECT_EQ(kiv.m_pD3DMgr, nullptr);
}

TEST_F(KivInit, SharedEngineObject) {
  auto main = StartEngine();
  CKiv shared;
  EXPECT_FALSE(shared.InitShared(nullptr));
  CKiv idle;
  // An engine that was never started has no managers to lend, so it is refused like a null one.
  // Neither refusal spoils the object for the valid call that follows.
  EXPECT_FALSE(shared.InitShared(&idle));
  ASSERT_TRUE(shared.InitShared(main.get()));
  EXPECT_TRUE(shared.IsShared());
  EXPECT_EQ(shared.m_pImageMgr, main->m_pImageMgr);
  // Images are borrowed from the origin, while sprites and worlds get managers of their own.
  EXPECT_NE(shared.m_pDynamicMgr, main->m_pDynamicMgr);
  EXPECT_NE(shared.m_pWorldMgr, main->m_pWorldMgr);
  // A shared object may not change the window mode; both switches return 0.
  EXPECT_EQ(shared.SwitchToWindowed(nullptr), 0);
  EXPECT_EQ(shared.SwitchToFullScreen(nullptr), 0);
  shared.Term();  // runs TermShared: the origin's managers stay
  EXPECT_EQ(shared.m_pImageMgr, nullptr);
  // Unlike a full engine, whose flags survive Term, a shared one goes back to 0.
  EXPECT_EQ(shared.m_nFlags, 0u);
  EXPECT_TRUE(main->IsValid());
}

TEST_F(KivInit, WindowModeSwitches) {
  // The rectangle matches the test window: left 10, top 20, and 1034 - 10 = 1024 by 788 - 20 =
  // 768.
  const RECT Rect{10, 20, 1034, 788};
  CKiv kiv;
  ASSERT_TRUE(kiv.Init(TestWindow(), 1024, 768, 32, KIVFLAG_WINDOWED, nullptr, &Rect));
  EXPECT_EQ(kiv.SwitchToWindowed(nullptr), 1);
  EXPECT_FALSE(kiv.m_pD3DMgr->IsFullScreen()) << "already windowed: nothing changes";
  // Set to a known value, so the check after the switch can tell a restored flag from one left at
  // 1.
  kiv.m_bModeChange = 0;
  RECT Before;
  GetWindowRect(TestWindow(), &Before);
  // Differs from the 1024 x 768 start, so the back buffer width shows whether the mode was
  // applied.
  const CKivDisplayMode Mode{1280, 800};
  EXPECT_EQ(kiv.SwitchToFullScreen(&Mode), 1);
  EXPECT_FALSE(kiv.IsWindowed());
  EXPECT_TRUE(kiv.m_pD3DMgr->IsFullScreen());
  EXPECT_EQ(kiv.m_pD3DMgr->GetBackBufferWidth(), 1280);
  // The whole style is compared, so a caption or sizing border left over from the windowed style
  // would fail here.
  EXPECT_EQ(GetWindowLongA(TestWindow(), GWL_STYLE), WS_VISIBLE | WS_SYSMENU);
  EXPECT_TRUE(GetWindowLongA(TestWindow(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(kiv.m_bModeChange, 0) << "restored after the switch";
  // Already in full screen: this call must not save the current rectangle over the windowed one,
  // or the comparison with Before further down would fail.
  EXPECT_EQ(kiv.SwitchToFullScreen(nullptr), 1);
  EXPECT_EQ(kiv.SwitchToWindowed(nullptr), 1);
  EXPECT_TRUE(kiv.IsWindowed());
  EXPECT_FALSE(kiv.m_pD3DMgr->IsFullScreen());
  EXPECT_EQ(kiv.m_pD3DMgr->GetBackBufferWidth(), 1280) << "no mode keeps the size";
  RECT Now;
  GetWindowRect(TestWindow(), &Now);
  EXPECT_EQ(Now.left, Before.left) << "the rectangle from before full screen comes back";
  EXPECT_EQ(Now.bottom, Before.bottom);
  EXPECT_EQ(GetWindowLongA(TestWindow(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  // This object was never attached to a window, so it has nothing to switch or restore and both
  // calls return false.
  CKivWindowMode Never;
  EXPECT_FALSE(Never.EnterFullScreen());
  EXPECT_FALSE(Never.LeaveFullScreen());
}

namespace {
// The callback receives nothing but the engine, so it leaves what it saw in these variables for
// the test to read.
int g_nCalls = 0;
const void* g_pSeen = nullptr;
void OnProgress(CKiv* pKiv) {
  ++g_nCalls;
  // The item is not an argument: ReportLoadProgress puts it in the engine before calling, and the
  // callback fetches it from there.
  g_pSeen = pKiv->m_pLoadProgressItem;
}
}  // namespace

TEST_F(KivInit, LoadProgressHook) {
  CKiv kiv;
  int nItem = 0;
  kiv.ReportLoadProgress(&nItem);
  EXPECT_EQ(kiv.m_pLoadProgressItem, nullptr) << "no callback: nothing happens";
  kiv.m_pLoadProgress = OnProgress;
  kiv.ReportLoadProgress(&nItem);
  EXPECT_EQ(g_nCalls, 1);
  EXPECT_EQ(g_pSeen, &nItem);
  kiv.SetRestoreHandler([] { return true; });
}
