// The game manager's display set-up: the screen record for each mode, the wide-screen frame
// image and mouse mapping, on a headless engine.
#include <gtest/gtest.h>

#include "tests/support/kiv/KivFixtures.h"
#include "game/shell/DisplayState.h"
#include "game/shell/GameMgr.h"
#include "engine/kiv/ImageMgr.h"
#include "game/shell/ProgramEntry.h"
#include "engine/core/QelGameState.h"
#include "engine/core/QelGameStateMgr.h"
#include "render/QelD3DLoadMgr.h"
#include "render/QelD3DMgr.h"
#include "render/QelD3DTexture.h"
#include "render/QelScreenMgr.h"
#include "engine/rez/RezMgr.h"

namespace {

using kivfix::ScratchDir;

// Checks how the game manager turns options and desktop size into a screen record, loads the frame
// picture that record points to, and carries both through mouse mapping, start-up, restores and
// mode switches. Tests on the base fixture share one headless windowed engine, whose device
// manager is lent to the game manager before each test. A derived fixture adds an image tree and a
// state manager, with counting states that show which callbacks ran. Tear-down runs in reverse:
// states end first, then the frame texture is freed, and the engine goes last.
class DisplayMode : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pKiv = kivfix::StartEngine(KIVFLAG_WINDOWED, 1024, 768);
    m_Mgr.m_pKiv = m_pKiv.get();
    m_Mgr.m_pD3DMgr = m_pKiv->m_pD3DMgr;
  }
  void TearDown() override {
    // The frame texture was made with the engine's device manager, so it is freed before Term.
    m_Mgr.FreeWidescreenFrameImage();
    m_pKiv->Term();
  }
  // Frame pictures in a scratch archive: WIDESCREEN/FRAMES/<name>.PNG (and a broken one).
  void OpenFrames() {
    // The picture is 1366 by 792, large enough to hold the game rectangle and frame region the
    // tests expect. The underscores in a resource name stand for folder levels, so
    // WIDESCREEN_FRAMES_BLACK finds WIDESCREEN/FRAMES/BLACK.PNG.
    const testimg::Picture pic = testimg::MakePattern(1366, 792, false);
    m_Dir.File("WIDESCREEN/FRAMES/BLACK.PNG", testimg::EncodePng(pic, testimg::PngKind::Rgb));
    m_Dir.File("WIDESCREEN/FRAMES/PLAY.JP2", testimg::EncodeJp2(testimg::MakePattern(20, 10, false), 3));
    m_Dir.File("WIDESCREEN/FRAMES/BAD.PNG", testimg::Bytes(40, 7));
    ASSERT_TRUE(m_Rez.Open(m_Dir.path.string().c_str()));
    m_Mgr.m_pRezMgr = &m_Rez;
  }
  std::unique_ptr<CKiv> m_pKiv;
  CGameMgr m_Mgr;
  ScratchDir m_Dir;
  CRezMgr m_Rez;
};

TEST_F(DisplayMode, DesktopAspectDecidesTheFourThreeFlag) {
  struct Case {
    int w, h;
    bool b4x3;
  } cases[] = {{1024, 768, true}, {1280, 1024, true}, {1440, 900, false}, {1200, 1000, false},
               {1920, 1080, false}, {1100, 750, false}, {1280, 960, true}};
  for (const Case& c : cases) {
    m_Mgr.SetDesktopSize(c.w, c.h);
    EXPECT_EQ(m_Mgr.m_bDesktop4x3, c.b4x3) << c.w << "x" << c.h;
  }
  // One zero dimension rejects the pair: the valid height of 900 is dropped too, and both fall
  // back to 1024x768.
  m_Mgr.SetDesktopSize(0, 900);
  EXPECT_EQ(m_Mgr.m_nDesktopWidth, 1024);
  EXPECT_EQ(m_Mgr.m_nDesktopHeight, 768);
}

// Walks the order in which the options decide. Disabling wide screen beats both a wide desktop and
// a forced window, and in these cases it alone sets the flag. After that, full screen goes wide
// when the desktop is not 4:3 and wide modes are not ignored, while a window goes wide when
// forced, even on a 1280x1024 desktop.
TEST_F(DisplayMode, RecordForEachMode) {
  CQelD3DTexture frame(m_Mgr.m_pD3DMgr);
  // A local texture stands in for a loaded frame, since the record needs just its address.
  m_Mgr.m_pFrameImage = &frame;
  struct Case {
    const char* sName;
    bool bFull, bDisable, bIgnore, bMinimal, bForceWindowed;
    int nDeskW, nDeskH;
    DWORD nFlags;
    int nOutX, nOutY;
    bool bFrame, bRegion;
  } cases[] = {
      {"disabled, wide full screen", true, true, false, false, false, 1440, 900, 1, 1024, 768, false, false},
      {"disabled, forced window", false, true, false, false, true, 1440, 900, 1, 1024, 768, false, false},
      {"full screen 4:3", true, false, false, false, false, 1280, 1024, 0, 1024, 768, false, false},
      {"full screen ignoring wide", true, false, true, false, false, 1440, 900, 0, 1024, 768, false, false},
      {"full screen wide", true, false, false, false, false, 1440, 900, 0, 1440, 900, true, true},
      {"full screen wide, minimal", true, false, false, true, false, 1920, 1080, 0, 1920, 1080, true, false},
      {"window forced wide", false, false, false, false, true, 1280, 1024, 0, 1267, 792, true, true},
      {"window", false, false, false, false, false, 1440, 900, 0, 1024, 768, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    m_Mgr.m_Options.bDisableAllWidescreen = c.bDisable;
    m_Mgr.m_Options.bIgnoreWidescreenResolutions = c.bIgnore;
    m_Mgr.m_Options.bForceMinimalWidescreenRegion = c.bMinimal;
    m_Mgr.m_Options.bForceWidescreenInWindowedMode = c.bForceWindowed;
    m_Mgr.SetDesktopSize(c.nDeskW, c.nDeskH);
    CQelScreenMgrInit r;
    m_Mgr.SetupScreenMgrInit(&r, c.bFull);
    EXPECT_EQ(r.m_pD3DMgr, m_Mgr.m_pD3DMgr);
    // The work size is the game's own 1024x768 in each mode; what varies is the output size around
    // it.
    EXPECT_EQ(r.m_nWorkSizeX, 1024);
    EXPECT_EQ(r.m_nWorkSizeY, 768);
    EXPECT_EQ(r.m_nFlags, c.nFlags);
    EXPECT_EQ(r.m_nOutputSizeX, c.nOutX);
    EXPECT_EQ(r.m_nOutputSizeY, c.nOutY);
    EXPECT_EQ(r.m_pBorderTexture, c.bFrame ? &frame : nullptr);
    // An ASSERT, because the lines below read through the pointer. The minimal option drops this
    // region but keeps the border texture and the game rectangle.
    ASSERT_EQ(r.m_pFrameRegion != nullptr, c.bRegion);
    if (c.bRegion) {
      // The edges are inclusive: 133 to 1232 is 1100 columns, and a bottom of 791 is the last of
      // the frame's 792 lines.
      EXPECT_EQ(r.m_pFrameRegion->left, 133);
      EXPECT_EQ(r.m_pFrameRegion->right, 1232);
      EXPECT_EQ(r.m_pFrameRegion->bottom, 791);
    }
    ASSERT_EQ(r.m_pGameRect != nullptr, c.bFrame);
    if (c.bFrame) {
      // Inclusive as well: 171 to 1194 gives 1024 columns and 12 to 779 gives 768 lines, so the
      // game is drawn on the frame unscaled.
      EXPECT_EQ(r.m_pGameRect->left, 171);
      EXPECT_EQ(r.m_pGameRect->top, 12);
      EXPECT_EQ(r.m_pGameRect->right, 1194);
      EXPECT_EQ(r.m_pGameRect->bottom, 779);
    }
  }
  // Cleared before TearDown, which would otherwise hand this stack object to
  // FreeWidescreenFrameImage.
  m_Mgr.m_pFrameImage = nullptr;
}

TEST_F(DisplayMode, FrameImageLoadsByNameAndKeepsTheOldOneOnFailure) {
  OpenFrames();
  ASSERT_TRUE(m_Mgr.LoadWidescreenFrameImage("WIDESCREEN_FRAMES_BLACK"));
  CQelD3DTexture* pBlack = m_Mgr.m_pFrameImage;
  ASSERT_TRUE(pBlack);
  EXPECT_EQ(pBlack->GetXSizeInt(), 1366);
  // One name leads to a file that does not decode, the other to no file. Either way the pointer
  // must be unchanged, since a screen record may still refer to that texture.
  for (const char* pBad : {"WIDESCREEN_FRAMES_BAD", "WIDESCREEN_FRAMES_NONE"}) {
    EXPECT_FALSE(m_Mgr.LoadWidescreenFrameImage(pBad)) << pBad;
    EXPECT_EQ(m_Mgr.m_pFrameImage, pBlack);
  }
  // Found with an extension appended; a name with its own extension is taken as it is.
  ASSERT_TRUE(m_Mgr.LoadWidescreenFrameImage("WIDESCREEN_FRAMES_PLAY"));
  EXPECT_EQ(m_Mgr.m_pFrameImage->GetXSizeInt(), 20);
  ASSERT_TRUE(m_Mgr.LoadWidescreenFrameImage("WIDESCREEN_FRAMES_BLACK.PNG"));
  EXPECT_EQ(m_Mgr.m_pFrameImage->GetXSizeInt(), 1366);
  // A null name is a request for no frame: it succeeds and drops the current image, unlike a name
  // that fails to load.
  EXPECT_TRUE(m_Mgr.LoadWidescreenFrameImage(nullptr));
  EXPECT_EQ(m_Mgr.m_pFrameImage, nullptr);
  // An overlong name is refused rather than cut to fit.
  EXPECT_FALSE(m_Mgr.LoadWidescreenFrameImage(std::string(2000, 'A').c_str()));
}

// Each screen's frame reaches the display surface for the current (windowed, forced wide) mode;
// a frame that cannot load changes nothing.
TEST_F(DisplayMode, SetWidescreenFrameLaysTheScreenOut) {
  // The fixture's engine is windowed, so the forced option set next is what makes the layout wide.
  OpenFrames();
  m_Mgr.m_Options.bForceWidescreenInWindowedMode = true;
  ASSERT_TRUE(m_Mgr.SetWidescreenFrame("WIDESCREEN_FRAMES_BLACK"));
  const CQelScreenMgrInit* pStored = m_pKiv->m_pScreenMgr->GetInitRecord();
  ASSERT_TRUE(pStored);
  EXPECT_EQ(pStored->m_pBorderTexture, m_Mgr.m_pFrameImage);
  EXPECT_EQ(pStored->m_nOutputSizeX, 1267);
  EXPECT_EQ(pStored->m_nOutputSizeY, 792);
  CQelD3DTexture* pBlack = m_Mgr.m_pFrameImage;
  EXPECT_FALSE(m_Mgr.SetWidescreenFrame("WIDESCREEN_FRAMES_NONE"));
  // The record is fetched again because the failed call could have stored a new one.
  EXPECT_EQ(m_pKiv->m_pScreenMgr->GetInitRecord()->m_pBorderTexture, pBlack);

  // The game area sits at (171, 12) of the frame; the frame region starts at x 133.
  int x = 0, y = 0;
  // Window corner (0, 0) lies left of the game area, so the mapped x is negative. Points outside
  // the game are passed on as they are, not clamped to its edge.
  EXPECT_TRUE(m_Mgr.MapMousePoint(&x, &y));
  int gx = 0, gy = 0;
  m_pKiv->m_pScreenMgr->WindowToGame(&gx, &gy);
  EXPECT_EQ(x, gx);
  EXPECT_EQ(y, gy);
  EXPECT_LT(x, 0);
  POINT pt{0, 0};
  // The POINT form is reached through the base class and must agree with the form that takes two
  // ints.
  EXPECT_TRUE(static_cast<CQelGameMgr&>(m_Mgr).MapMousePoint(&pt));
  EXPECT_EQ(pt.x, gx);
  EXPECT_EQ(pt.y, gy);

  // Without a running engine the point stays as it is.
  CGameMgr idle;
  // This manager was never given an engine, so there is no screen manager to map with; the call
  // still reports success.
  x = 5, y = 6;
  EXPECT_TRUE(idle.MapMousePoint(&x, &y));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
}

// Start-up: the record comes back with the frame loaded and the device made to its output size;
// the engine then takes the manager over with the record.
TEST(DisplayStartup, InitD3DFillsTheRecordWithTheFrame) {
  kivfix::OpenLog();
  // The window has to exist before InitD3D, which makes the device, and the same handle is passed
  // to the engine below.
  g_hMainWnd = kivfix::TestWindow();
  ScratchDir dir;
  dir.File("WIDESCREEN/FRAMES/BLACK.PNG",
           testimg::EncodePng(testimg::MakePattern(1366, 792, false), testimg::PngKind::Rgb));
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(dir.path.string().c_str()));
  // Declared outside the block so that the engine outlives the game manager whose device manager
  // it takes over.
  CKiv kiv;
  {
    CGameMgr mgr;
    mgr.m_pRezMgr = &rez;
    mgr.m_bUseSecondDisplay = true;  // one adapter here: the first stays in use
    mgr.m_Options.bForceWidescreenInWindowedMode = true;
    CQelScreenMgrInit record;
    ASSERT_TRUE(mgr.InitD3D(&record, false, "WIDESCREEN_FRAMES_BLACK"));
    EXPECT_EQ(mgr.m_nAdapter, 0u);
    ASSERT_TRUE(mgr.m_pD3DMgr);
    EXPECT_EQ(record.m_pD3DMgr, mgr.m_pD3DMgr);
    EXPECT_EQ(record.m_nOutputSizeX, 1267);
    EXPECT_EQ(record.m_pBorderTexture, mgr.m_pFrameImage);
    ASSERT_TRUE(record.m_pBorderTexture);
    EXPECT_TRUE(mgr.m_pD3DMgr->GetLoadMgr()->GetLoader(QEL_LOADER_TYPE_QVM)) << "image scripts load";
    // The record filled by InitD3D is passed on, so engine and game manager end up with the same
    // device manager and border texture.
    ASSERT_TRUE(kiv.Init(g_hMainWnd, 1024, 768, 32, KIVFLAG_WINDOWED, &record, nullptr));
    EXPECT_EQ(kiv.m_pD3DMgr, mgr.m_pD3DMgr);
    EXPECT_EQ(kiv.m_pScreenMgr->GetInitRecord()->m_pBorderTexture, mgr.m_pFrameImage);
    // Freed while the device manager still exists; Term follows after the block.
    mgr.FreeWidescreenFrameImage();
  }
  kiv.Term();
}

// A state that counts its restores and fails them when told.
class CRestoreState : public CQelGameState, public CDisplayState {
 public:
  bool OnRestore() override {
    // Counted before the result is returned, so a failed restore shows up in the count as well.
    ++m_nRestores;
    return m_bRestoreWorks;
  }
  bool OnDisplayModeChanged() override {
    ++m_nModeChanges;
    return true;
  }
  bool Redraw(int) override {
    ++m_nRedraws;
    return true;
  }
  int m_nModeChanges = 0;
  int m_nRedraws = 0;
  const char* GetName() const override { return "TEST"; }
  int m_nRestores = 0;
  bool m_bRestoreWorks = true;
};

// The factory ignores its arguments and makes the same type for each state number, which is what
// makes the casts to CRestoreState valid.
CQelGameState* MakeRestoreState(int, int, int, int) { return new CRestoreState; }

// Adds what a restore works on: an image tree loaded from the scratch archive, and a state manager
// that starts without a current state.
class Restoration : public DisplayMode {
 protected:
  void SetUp() override {
    DisplayMode::SetUp();
    const testimg::Picture pic = testimg::MakePattern(8, 8, false);
    m_Dir.File("GAME/IMAGES/ICON/ICON1.PNG", testimg::EncodePng(pic, testimg::PngKind::Rgb));
    m_Dir.File("GAME/IMAGES/ARROW/ARROW1.PNG", testimg::EncodePng(pic, testimg::PngKind::Rgb));
    // Opened after the pictures are written, so that the archive's directory includes them.
    ASSERT_TRUE(m_Rez.Open(m_Dir.path.string().c_str()));
    m_Mgr.m_pRezMgr = &m_Rez;
    // The number of sets loaded is kept so that a later restore of the same tree can be compared
    // with it.
    m_nSets = m_pKiv->m_pImageMgr->LoadDirTree(m_Rez.GetDir("GAME_IMAGES"), "GAME", "_");
    ASSERT_GT(m_nSets, 0);
    ASSERT_TRUE(m_States.Init(MakeRestoreState));
    m_Mgr.m_pStateMgr = &m_States;
  }
  void TearDown() override {
    // The states end while the engine and game manager are still up, then the base fixture takes
    // those down.
    m_States.Term();
    DisplayMode::TearDown();
  }
  CRestoreState* Current() const { return static_cast<CRestoreState*>(m_States.GetCurrentState()); }
  CQelGameStateMgr m_States;
  int m_nSets = 0;
};

// A restore reaches both the current state and the one pushed beneath it. With no state it returns
// 0, yet the manager stays ready for a later attempt.
TEST_F(Restoration, RestoresStatesAndSchedulesARedraw) {
  EXPECT_EQ(m_Mgr.RestorationHandler(), 0);  // no current state yet
  EXPECT_TRUE(m_Mgr.m_bRestoreReady);
  ASSERT_TRUE(m_States.ChangeState(3));
  // Pushing leaves state 3 underneath, so there are two separate objects whose counts can be
  // checked.
  ASSERT_TRUE(m_States.PushState(60));
  CRestoreState* pPushed = Current();
  CRestoreState* pUnder = static_cast<CRestoreState*>(m_States.GetPushedState());
  ASSERT_NE(pPushed, pUnder);
  g_nFrameCount = 41;
  g_nRedrawFrame = 0;
  EXPECT_EQ(m_Mgr.RestorationHandler(), 1);
  EXPECT_EQ(pPushed->m_nRestores, 1);
  EXPECT_EQ(pUnder->m_nRestores, 1);
  // The redraw is set for the frame after the current one: 41 + 1 = 42.
  EXPECT_EQ(g_nRedrawFrame, 42u);
  EXPECT_TRUE(m_Mgr.m_bRestoreReady);
  EXPECT_FALSE(m_Mgr.m_bRestoring);
  // Restoring the tree directly gives the same count as loading it did, so the handler left the
  // image sets intact.
  EXPECT_EQ(m_pKiv->m_pImageMgr->RestoreDirTree(m_Rez.GetDir("GAME_IMAGES"), "GAME", "_"), m_nSets);
  // A successful restore can be repeated, and the states are called again.
  EXPECT_EQ(m_Mgr.RestorationHandler(), 1);
  EXPECT_EQ(pPushed->m_nRestores, 2);
}

// A failing state stops this restore and every later one, with no redraw scheduled.
TEST_F(Restoration, AFailureStopsLaterRestores) {
  ASSERT_TRUE(m_States.ChangeState(3));
  Current()->m_bRestoreWorks = false;
  g_nFrameCount = 10;
  g_nRedrawFrame = 0;
  EXPECT_EQ(m_Mgr.RestorationHandler(), 0);
  EXPECT_EQ(Current()->m_nRestores, 1);
  EXPECT_EQ(g_nRedrawFrame, 0u);
  EXPECT_FALSE(m_Mgr.m_bRestoreReady);
  // The in-progress mark is cleared on failure too; it is the ready flag that stays down and
  // blocks later calls.
  EXPECT_FALSE(m_Mgr.m_bRestoring);
  // The state would now succeed, but its count stays at 1 because the handler gives up before
  // asking it.
  Current()->m_bRestoreWorks = true;
  EXPECT_EQ(m_Mgr.RestorationHandler(), 0);
  EXPECT_EQ(Current()->m_nRestores, 1);
}

// Follows one engine through a chain of switches, so each step depends on the mode and desktop
// size left by the one before.
TEST_F(Restoration, ToggleScreenSwitchesOrRefuses) {
  // Nothing happens without a state or on the logo screens.
  EXPECT_FALSE(m_Mgr.ToggleScreen());
  for (int nLogo : {1, 2}) {
    ASSERT_TRUE(m_States.ChangeState(nLogo));
    EXPECT_FALSE(m_Mgr.ToggleScreen());
    EXPECT_TRUE(m_pKiv->IsWindowed());
    EXPECT_EQ(Current()->m_nModeChanges, 0);
  }
  ASSERT_TRUE(m_States.ChangeState(3));
  // This size allows the switch to full screen, but its 768 lines are what makes the switch back
  // fail below.
  m_Mgr.SetDesktopSize(1024, 768);
  ASSERT_TRUE(m_Mgr.ToggleScreen());
  EXPECT_FALSE(m_pKiv->IsWindowed());
  EXPECT_EQ(Current()->m_nModeChanges, 1);
  EXPECT_EQ(Current()->m_nRedraws, 1);
  // Both switch marks must be down again once the call returns.
  EXPECT_FALSE(m_Mgr.m_bDisplaySwitch);
  EXPECT_EQ(m_pKiv->m_bModeChange, 0);

  // A window needs 800 lines and no palette.
  EXPECT_FALSE(m_Mgr.ToggleScreen());
  EXPECT_STREQ(m_Mgr.m_pRefusedModeText, "CANTRUNWINDOWED");
  // With 900 lines the height test passes, so the refusal that follows comes from the palette
  // alone and has its own text.
  m_Mgr.SetDesktopSize(1440, 900);
  m_Mgr.m_bPalette256 = true;
  EXPECT_FALSE(m_Mgr.ToggleScreen());
  EXPECT_STREQ(m_Mgr.m_pRefusedModeText, "CANTRUNWINDOWED256");
  EXPECT_FALSE(m_pKiv->IsWindowed());
  m_Mgr.m_bPalette256 = false;
  m_Mgr.m_Options.bForceWidescreenInWindowedMode = true;
  ASSERT_TRUE(m_Mgr.ToggleScreen());
  EXPECT_TRUE(m_pKiv->IsWindowed());
  EXPECT_EQ(m_pKiv->m_pScreenMgr->GetInitRecord()->m_nOutputSizeX, 1267);
  // Still one call for each completed switch; the refused attempts in between did not reach the
  // state.
  EXPECT_EQ(Current()->m_nModeChanges, 2);

  // Nothing changed: no new layout and no word to the state. Then a change of option takes.
  EXPECT_TRUE(m_Mgr.ReapplyScreenSetup());
  EXPECT_EQ(Current()->m_nModeChanges, 2);
  m_Mgr.m_Options.bForceWidescreenInWindowedMode = false;
  EXPECT_TRUE(m_Mgr.ReapplyScreenSetup());
  EXPECT_EQ(Current()->m_nModeChanges, 3);
  EXPECT_EQ(m_pKiv->m_pScreenMgr->GetInitRecord()->m_nOutputSizeX, 1024);

  // A desktop change while windowed fits the window again; when the switch is refused (a desktop
  // too small, a logo screen) the window stays and the engine still knows it is one.
  m_Mgr.OnDisplayChange(1680, 1050, false);
  EXPECT_TRUE(m_pKiv->IsWindowed());
  EXPECT_EQ(m_Mgr.m_nDesktopHeight, 1050);
  // 600 lines are below the 800 a window needs, so the switch is refused.
  m_Mgr.OnDisplayChange(1024, 600, false);
  EXPECT_TRUE(m_pKiv->IsWindowed());
  EXPECT_STREQ(m_Mgr.m_pRefusedModeText, "CANTRUNWINDOWED");
  ASSERT_TRUE(m_States.ChangeState(1));
  m_Mgr.OnDisplayChange(1680, 1050, false);
  EXPECT_TRUE(m_pKiv->IsWindowed());
}

}  // namespace
