/*
 * Checks CQelScreenMgr: how it computes its layout, draws a frame into a main target with margins
 * around the game area, and presents that target scaled to the output. The layout and init record
 * tests need no device; the others share a fixture that starts one at a chosen size. A frame runs
 * from BeginFrame through the draws to EndFrame, and the results are read from the main target or
 * from the last presented image. Game coordinates start at the game area's corner, not at the
 * corner of the target or window.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/QelClock.h"
#include "render/QelScreenMgr.h"
#include "tests/support/RenderTestSupport.h"
#include "tests/support/core/TestLog.h"
#include "tests/support/render/RenderTestTextures.h"

namespace {

constexpr D3DCOLOR kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;

// RECT has no comparison operator; a vector can be compared and is printed element by element when
// a check fails.
std::vector<LONG> Edges(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

TEST(ScreenLayout, TableOfLayouts) {
  const RECT frame{133, 0, 1232, 791}, game{171, 12, 1194, 779};
  const RECT small{0, 0, 999, 767}, gameOutside{100, 12, 1123, 779};
  const RECT wideRegion{0, 0, 1099, 767}, largeRegion{0, 0, 1099, 799};
  // In the wide-screen case the region is 1100 x 792 and the output 1280 x 800, so the target
  // keeps the height 792 and gets the width 792 x 1280 / 800 = 1267. Centred on the game's middle,
  // 171 + 512 = 683, it starts at 683 - 633 = 50, which puts the game at 171 - 50 = 121. Without a
  // game rectangle the game is centred in the region: (1100 - 1024) / 2 = 38. Where target and
  // output sizes differ, the expected scale is (output + 1) / target; where they are equal, it is
  // 1.
  struct Case {
    const char* name;
    int W, H, OW, OH, BW, BH;
    const RECT *F, *G;
    DWORD flags;
    bool ok;
    int TW, TH;
    std::vector<LONG> targetRect, gameInTarget;
    float sx, sy;
    bool bFills;
  } cases[] = {
      // clang-format off
      {"identity", 1024, 768, 1024, 768, 0, 0, nullptr, nullptr, 0, true, 1024, 768, {0, 0, 1023, 767}, {0, 0, 1023, 767}, 1.0f, 1.0f, true},
      {"stretched without a frame", 1024, 768, 1280, 800, 0, 0, nullptr, nullptr, 0, true, 1024, 768, {0, 0, 1023, 767}, {0, 0, 1023, 767}, 1281.0f / 1024, 801.0f / 768, true},
      {"wide-screen frame", 1024, 768, 1280, 800, 1366, 800, &frame, &game, 0, true, 1267, 792, {50, 0, 1316, 791}, {121, 12, 1144, 779}, 1281.0f / 1267, 801.0f / 792, false},
      // A region the output cannot show whole is cut to the output, and the game stays centred.
      {"region cut to the output", 1024, 768, 1060, 768, 0, 0, &wideRegion, nullptr, 0, true, 1060, 768, {20, 0, 1079, 767}, {18, 0, 1041, 767}, 1.0f, 1.0f, false},
      {"region cut to the work area", 1024, 768, 1024, 768, 0, 0, &largeRegion, nullptr, 0, true, 1024, 768, {38, 16, 1061, 783}, {0, 0, 1023, 767}, 1.0f, 1.0f, true},
      {"direct", 800, 600, 800, 600, 0, 0, &frame, nullptr, CQelScreenMgrInit::kDirect, true, 800, 600, {0, 0, 799, 599}, {0, 0, 799, 599}, 1.0f, 1.0f, true},
      {"region smaller than the work area", 1024, 768, 1280, 800, 1366, 800, &small, nullptr, 0, false, 0, 0, {}, {}, 0, 0, false},
      {"direct with another output size", 1024, 768, 1280, 800, 0, 0, nullptr, nullptr, CQelScreenMgrInit::kDirect, false, 0, 0, {}, {}, 0, 0, false},
      {"game rectangle outside the region", 1024, 768, 1280, 800, 1366, 800, &frame, &gameOutside, 0, false, 0, 0, {}, {}, 0, 0, false},
      {"zero output", 1024, 768, 0, 800, 0, 0, nullptr, nullptr, 0, false, 0, 0, {}, {}, 0, 0, false},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CQelScreenLayout L;
    bool bOk = CQelScreenMgr::ComputeScreenLayout(c.W, c.H, c.OW, c.OH, c.BW, c.BH, c.F, c.G, c.flags, &L);
    ASSERT_EQ(bOk, c.ok);
    // A refused layout has no values to compare; those rows hold placeholders in the remaining
    // columns.
    if (!bOk) continue;
    EXPECT_EQ(L.nTargetWidth, c.TW);
    EXPECT_EQ(L.nTargetHeight, c.TH);
    EXPECT_EQ(Edges(L.targetRect), c.targetRect);
    EXPECT_EQ(Edges(L.gameInTarget), c.gameInTarget);
    EXPECT_FLOAT_EQ(L.fScaleX, c.sx);
    EXPECT_FLOAT_EQ(L.fScaleY, c.sy);
    EXPECT_EQ(L.bFillsTarget, c.bFills);
    EXPECT_EQ(L.nCentreX, c.OW / 2);
  }
}

TEST(ScreenMgrInitRecord, CopiesAndComparesRectangleContents) {
  RECT frame{1, 2, 3, 4};
  CQelScreenMgrInit a, b;
  a.Set(nullptr, 1024, 768, 1280, 800, nullptr, &frame, nullptr, 0);
  frame.left = 99;  // the record keeps its own copy
  EXPECT_EQ(a.m_pFrameRegion->left, 1);
  b = a;
  EXPECT_TRUE(a.IsEqual(b));
  // Equal records hold separate rectangles, so changing one below must not reach the other.
  EXPECT_NE(a.m_pFrameRegion, b.m_pFrameRegion);
  b.m_pFrameRegion->bottom = 5;
  EXPECT_FALSE(a.IsEqual(b));
  // A record with a frame region and one without differ, though the other values agree.
  b.Set(nullptr, 1024, 768, 1280, 800, nullptr, nullptr, nullptr, 0);
  EXPECT_FALSE(a.IsEqual(b));
  // The argument points into the record being set, so Set has to read the rectangle before giving
  // up its old copy.
  a.Set(a.m_pD3DMgr, 1024, 768, 1280, 800, nullptr, a.m_pFrameRegion, nullptr,
        0);  // its own RECT
  EXPECT_EQ(a.m_pFrameRegion->right, 3);
  CQelScreenMgr mgr;
  EXPECT_FALSE(mgr.InitFromRecord(nullptr));
}

class ScreenMgrTest : public ::testing::Test {
 protected:
  // Not part of SetUp, because the tests need different output sizes. It must run before
  // screen.Init. A failed ASSERT leaves just this helper, so the test itself would carry on.
  void StartDevice(int OW, int OH) {
    d3d.SetLog(log.Get());
    ASSERT_TRUE(d3d.Init(window.Get(), OW, OH, false, 0));
    QelD3DTest::KeepPresentedFrames(d3d.GetDevice(), true);
    background = MakeSolid(d3d, 1024, 768, kRed);
  }
  uint32_t Presents() { return QelD3DTest::PresentCount(d3d.GetDevice()); }
  // One frame that draws the red background over the whole game area.
  void Frame() {
    // DrawTexture takes game coordinates, so (0, 0) puts the 1024 x 768 background exactly over
    // the game area, clear of the margins.
    ASSERT_TRUE(screen.BeginFrame(false));
    EXPECT_TRUE(screen.DrawTexture(background.get(), 0, 0, nullptr, kWhite, nullptr));
    screen.EndFrame();
  }

  CQelTestWindow window{1280, 800};
  CQelTestLog log;
  CQelD3DMgr d3d;
  std::unique_ptr<CQelD3DTexture> background;
  // Declared last so that it is destroyed first, while the textures, device, log and window still
  // exist.
  CQelScreenMgr screen;
};

// Frame image pixels tell their position, so each margin pixel shows where it
// was cut from.
uint32_t FramePixel(int x, int y) { return 0xFF000000u | uint32_t(x & 0x7FF) << 12 | uint32_t(y & 0x3FF) << 2; }

TEST_F(ScreenMgrTest, WideScreenFrameFillsTheMarginsFromTheImage) {
  StartDevice(1280, 800);
  auto pFrame = MakeTexture(d3d, 1366, 800, false, FramePixel);
  const RECT region{133, 0, 1232, 791}, game{171, 12, 1194, 779};
  ASSERT_TRUE(screen.Init(&d3d, 1024, 768, 1280, 800, pFrame.get(), &region, &game, 0));
  for (int i = 0; i < CQelScreenMgr::kStripCount; ++i) EXPECT_TRUE(screen.GetBorderStrip(i)) << i;
  Frame();
  CQelTestImage target = ReadTexture(screen.GetMainTarget()->GetD3DTexture());
  ASSERT_EQ(target.width, 1267);
  ASSERT_EQ(target.height, 792);
  // Target pixel (x, y) shows image pixel (x + 50, y).
  const int probes[][2] = {{0, 0}, {10, 400}, {120, 791}, {1145, 300}, {1266, 791}, {500, 5}, {600, 11}, {700, 780}};
  // The probes lie on all four sides of the game area, which spans 121..1144 by 12..779: x = 120
  // is the last column to its left, 1145 the first to its right, y = 11 the last row above and 780
  // the first below.
  for (const auto& p : probes) EXPECT_EQ(target.At(p[0], p[1]), FramePixel(p[0] + 50, p[1])) << p[0] << "," << p[1];
  EXPECT_EQ(target.At(121, 12), kRed);
  EXPECT_EQ(target.At(1144, 779), kRed);
  // The presented frame is the target scaled onto the output: its middle is the
  // game area's.
  CQelTestImage frame = ReadLastPresented(d3d.GetDevice());
  ASSERT_EQ(frame.width, 1280);
  EXPECT_EQ(frame.At(640, 400), kRed);
  // Output (5, 400) falls near target (5, 396), which is image (55, 396). Scaling can mix
  // neighbours: one column changes the green byte by 16 and one row the blue byte by 4, so the
  // tolerance is 24.
  EXPECT_TRUE(PixelNear(frame.At(5, 400), FramePixel(55, 396), 24));
  EXPECT_EQ(Presents(), 1u);

  int x = 640, y = 400;
  // The middle of the window is the middle of the game, half of 1024 x 768.
  screen.WindowToGame(&x, &y);
  EXPECT_EQ(x, 512);
  EXPECT_EQ(y, 384);
  screen.GameToWindow(&x, &y);
  EXPECT_NEAR(x, 640, 1);
  EXPECT_NEAR(y, 400, 1);
  x = 0, y = 0;
  // Positions in the margin are not clamped: the window corner is 121 pixels left of the game and
  // 12 above it, so both results are negative.
  screen.WindowToGame(&x, &y);
  EXPECT_EQ(x, -121);
  EXPECT_EQ(y, -12);
}

TEST_F(ScreenMgrTest, MarginsWithoutAStripAreBlackAndTheGameIsStretchedWithout) {
  StartDevice(1280, 800);
  // No frame image, but a region wider than the game area: black margins of 38
  // pixels.
  const RECT region{0, 0, 1099, 767};
  ASSERT_TRUE(screen.Init(&d3d, 1024, 768, 1280, 800, nullptr, &region, nullptr, 0));
  EXPECT_FALSE(screen.GetLayout().bFillsTarget);
  EXPECT_EQ(screen.GetLayout().gameInTarget.left, 38);
  ASSERT_TRUE(screen.BeginFrame(false));
  // White over the margins tests that the following frame paints them black again rather than
  // relying on what the target held before.
  EXPECT_TRUE(screen.ClearTarget(kWhite, nullptr));  // paints the margins too, for this frame
  screen.EndFrame();
  Frame();
  CQelTestImage target = ReadTexture(screen.GetMainTarget()->GetD3DTexture());
  // The game covers columns 38..1061, so 37 and 1062 are the margin columns next to it.
  EXPECT_EQ(target.At(0, 0), kBlack);
  EXPECT_EQ(target.At(37, 500), kBlack);
  EXPECT_EQ(target.At(38, 500), kRed);
  EXPECT_EQ(target.At(1062, 500), kBlack);

  // Without any region the game area is stretched over the whole output.
  ASSERT_TRUE(screen.Init(&d3d, 1024, 768, 1280, 800, nullptr, nullptr, nullptr, 0));
  EXPECT_TRUE(screen.GetLayout().bFillsTarget);
  Frame();
  CQelTestImage frame = ReadLastPresented(d3d.GetDevice());
  EXPECT_EQ(frame.At(1, 1), kRed);
  EXPECT_EQ(frame.At(1278, 798), kRed);
  int x = 1279, y = 799;
  screen.WindowToGame(&x, &y);
  // The last window pixel maps to the last game pixel, not one beyond it.
  EXPECT_EQ(x, 1023);
  EXPECT_EQ(y, 767);
}

TEST_F(ScreenMgrTest, FadesStepOnTheClock) {
  // Installed first, so the device and the screen manager already run on the fake time, which
  // moves only through Advance.
  CQelScopedFakeClock clock(1000);
  StartDevice(1024, 768);
  auto pWhite = MakeSolid(d3d, 1024, 768, kWhite);
  ASSERT_TRUE(screen.Init(&d3d, 1024, 768, 1024, 768, nullptr, nullptr, nullptr, 0));
  // A duration of 0 and a kind other than 1 or 2 are refused. Kind 2 fades in from black, kind 1
  // fades out to it.
  EXPECT_FALSE(screen.StartFade(0, 1));
  EXPECT_FALSE(screen.StartFade(500, 3));
  ASSERT_TRUE(screen.BeginFrame(false));
  // A fade cannot start while a frame is open; the same call succeeds after EndFrame.
  EXPECT_FALSE(screen.StartFade(1000, 2));
  screen.EndFrame();
  ASSERT_TRUE(screen.StartFade(1000, 2));
  auto whiteFrame = [&]() -> uint32_t {
    EXPECT_TRUE(screen.BeginFrame(false));
    screen.DrawTexture(pWhite.get(), 0, 0, nullptr, kWhite, nullptr);
    screen.EndFrame();
    // The image is pure white, so one colour byte is enough to read the brightness.
    return ReadLastPresented(d3d.GetDevice()).At(512, 384) & 0xFF;
  };
  uint32_t nBefore = Presents();
  EXPECT_LE(whiteFrame(), 1u);  // fade in: starts black
  clock->Advance(500);
  // Half of the 1000 ms has passed: 255 x 500 / 1000 = 127.5. One millisecond before the end it is
  // 255 x 999 / 1000, about 254.
  EXPECT_NEAR(int(whiteFrame()), 127, 2);
  clock->Advance(499);
  EXPECT_GE(whiteFrame(), 253u);
  EXPECT_EQ(Presents(), nBefore + 3);
  clock->Advance(1);
  whiteFrame();  // the end of the fade presents nothing
  // Three frames were presented during the fade. The one drawn at exactly 1000 ms ends it and
  // leaves the count unchanged; the next is presented at full brightness.
  EXPECT_EQ(Presents(), nBefore + 3);
  EXPECT_FALSE(screen.IsFading());
  EXPECT_EQ(whiteFrame(), 255u);
  EXPECT_EQ(Presents(), nBefore + 4);

  // Fade out to black over 200 ms.
  ASSERT_TRUE(screen.StartFade(200, 1));
  EXPECT_GE(whiteFrame(), 254u);
  clock->Advance(150);
  // 150 of 200 ms have passed, so a quarter of the brightness remains: 255 x 50 / 200 = 63.75.
  EXPECT_NEAR(int(whiteFrame()), 63, 2);
}

TEST_F(ScreenMgrTest, ViewportsInGameCoordinatesAndMisuse) {
  StartDevice(1024, 768);
  ASSERT_TRUE(screen.Init(&d3d, 1024, 768, 1024, 768, nullptr, nullptr, nullptr, 0));
  // No frame is open yet, so drawing, viewports, clearing and showing a capture are refused.
  EXPECT_FALSE(screen.DrawTexture(background.get(), 0, 0, nullptr, kWhite, nullptr));
  EXPECT_FALSE(screen.SetViewport(0, 0, 10, 10, true));
  EXPECT_FALSE(screen.ClearTarget(kWhite, nullptr));
  EXPECT_FALSE(screen.DrawCapturedScreen());
  ASSERT_TRUE(screen.BeginFrame(false));
  // A frame is already open; a second BeginFrame is refused, as is capturing before EndFrame.
  EXPECT_FALSE(screen.BeginFrame(false));
  EXPECT_FALSE(screen.CaptureScreen());
  D3DVIEWPORT9 vp;
  // 1000 + 100 would pass the game's right edge at 1024, so a width of 24 remains.
  ASSERT_TRUE(screen.SetViewport(1000, 0, 100, 50, true));
  d3d.GetDevice()->GetViewport(&vp);
  EXPECT_EQ(vp.X, 1000u);
  EXPECT_EQ(vp.Width, 24u);
  ASSERT_TRUE(screen.SetViewport(-10, -5, 30, 30, true));  // the cut comes off the size
  d3d.GetDevice()->GetViewport(&vp);
  EXPECT_EQ(vp.X, 0u);
  EXPECT_EQ(vp.Width, 20u);
  EXPECT_EQ(vp.Height, 25u);
  // Nothing of this viewport lies in the game area. The refusal leaves the 20 x 25 one in force,
  // as the pixels read after the frame show.
  EXPECT_FALSE(screen.SetViewport(2000, 0, 10, 10, true));
  EXPECT_TRUE(screen.DrawTexture(background.get(), 0, 0, nullptr, kWhite, nullptr));
  // The left edge is inside the game area but outside the current viewport, and the clear is
  // refused. The pixel at (25, 5) therefore stays black.
  RECT outside{1000, 0, 2000, 10};
  EXPECT_FALSE(screen.ClearTarget(kWhite, &outside));
  screen.EndFrame();
  CQelTestImage target = ReadTexture(screen.GetMainTarget()->GetD3DTexture());
  EXPECT_EQ(target.At(5, 5), kRed);     // inside the last viewport
  EXPECT_EQ(target.At(25, 5), kBlack);  // outside it
  screen.EndFrame();                    // no frame open: nothing happens

  // The region is 100 x 100, smaller than the game area. The failed Init also ends the earlier
  // successful setup, so frames are refused afterwards.
  RECT tooSmall{0, 0, 99, 99};
  EXPECT_FALSE(screen.Init(&d3d, 1024, 768, 1024, 768, nullptr, &tooSmall, nullptr, 0));
  EXPECT_FALSE(screen.IsInitialised());
  EXPECT_FALSE(screen.BeginFrame(false));
}

TEST_F(ScreenMgrTest, CaptureKeepsACopyOfTheScreen) {
  StartDevice(1024, 768);
  ASSERT_TRUE(screen.Init(&d3d, 1024, 768, 1024, 768, nullptr, nullptr, nullptr, 0));
  ASSERT_TRUE(screen.GetCaptureTarget());
  Frame();
  // Capturing works between frames, once EndFrame has completed the picture.
  ASSERT_TRUE(screen.CaptureScreen());
  auto pBlue = MakeSolid(d3d, 1024, 768, 0xFF0000FFu);
  ASSERT_TRUE(screen.BeginFrame(false));
  screen.DrawTexture(pBlue.get(), 0, 0, nullptr, kWhite, nullptr);
  // The captured red picture goes over the blue one drawn just before, so red in the presented
  // frame proves it came from the copy.
  EXPECT_TRUE(screen.DrawCapturedScreen());
  screen.EndFrame();
  EXPECT_EQ(ReadLastPresented(d3d.GetDevice()).At(300, 300), kRed);

  // Without a capture target (flag 2) there is nothing to capture or to draw.
  ASSERT_TRUE(screen.Init(&d3d, 1024, 768, 1024, 768, nullptr, nullptr, nullptr, CQelScreenMgrInit::kNoCapture));
  EXPECT_FALSE(screen.GetCaptureTarget());
  EXPECT_FALSE(screen.CaptureScreen());
}

TEST_F(ScreenMgrTest, AFrameLeftUndrawnDrawsNothingIntoTheMainTarget) {
  StartDevice(1024, 768);
  ASSERT_TRUE(screen.Init(&d3d, 1024, 768, 1024, 768, nullptr, nullptr, nullptr, 0));
  // With an interval of 2, every second frame is drawn, starting with the first one below.
  QelD3DTest::SetDrawnFrameInterval(2);
  auto pBlue = MakeSolid(d3d, 1024, 768, 0xFF0000FFu);
  Frame();  // drawn: red
  // The next frame is left undrawn: its draw reports success, the target keeps the red.
  ASSERT_TRUE(screen.BeginFrame(false));
  EXPECT_TRUE(screen.DrawTexture(pBlue.get(), 0, 0, nullptr, kWhite, nullptr));
  screen.EndFrame();
  EXPECT_EQ(ReadTexture(screen.GetMainTarget()->GetD3DTexture()).At(300, 300), kRed);
  // The one after is drawn again.
  ASSERT_TRUE(screen.BeginFrame(false));
  EXPECT_TRUE(screen.DrawTexture(pBlue.get(), 0, 0, nullptr, kWhite, nullptr));
  screen.EndFrame();
  // The interval is set without naming a device, so it is put back to 1 here to keep it from
  // affecting later tests.
  QelD3DTest::SetDrawnFrameInterval(1);
  EXPECT_EQ(ReadTexture(screen.GetMainTarget()->GetD3DTexture()).At(300, 300), 0xFF0000FFu);
  EXPECT_EQ(ReadLastPresented(d3d.GetDevice()).At(300, 300), 0xFF0000FFu);
  // The undrawn frame is presented too, so the count is three rather than two.
  EXPECT_EQ(Presents(), 3u);
}

TEST_F(ScreenMgrTest, LostDeviceDrawsAndPresentsNothingAndRecovers) {
  StartDevice(1024, 768);
  const RECT region{0, 0, 1099, 767};
  ASSERT_TRUE(screen.Init(&d3d, 1024, 768, 1024, 768, nullptr, &region, nullptr, 0));
  QelD3DTest::InjectDeviceState(d3d.GetDevice(), D3DERR_DEVICELOST);
  // Frame itself expects BeginFrame and DrawTexture to return true, so a lost device must not turn
  // into an error for the caller. Just the present is left out.
  Frame();
  EXPECT_EQ(Presents(), 0u);
  // Not-reset with a failing reset: the targets are gone; margins, clears and
  // draws skip them.
  QelD3DTest::InjectDeviceState(d3d.GetDevice(), D3DERR_DEVICENOTRESET);
  // Makes one reset fail. BeginFrame still succeeds, but the main target no longer exists, so the
  // clear reports false. The following frame's reset works and brings the target back.
  QelD3DTest::FailNextReset(d3d.GetDevice());
  ASSERT_TRUE(screen.BeginFrame(false));
  EXPECT_FALSE(screen.GetMainTarget()->Exists());
  EXPECT_FALSE(screen.ClearTarget(kWhite, nullptr));
  screen.EndFrame();
  Frame();  // the reset succeeds now
  EXPECT_TRUE(screen.GetMainTarget()->Exists());
  EXPECT_EQ(ReadLastPresented(d3d.GetDevice()).At(512, 384), kRed);
}

TEST_F(ScreenMgrTest, DirectModeDrawsStraightToTheBackBuffer) {
  StartDevice(1024, 768);
  // Direct mode has no main target, and fades are refused along with it.
  ASSERT_TRUE(screen.Init(&d3d, 1024, 768, 1024, 768, nullptr, nullptr, nullptr, CQelScreenMgrInit::kDirect));
  EXPECT_FALSE(screen.GetMainTarget());
  EXPECT_FALSE(screen.StartFade(100, 1));
  Frame();
  EXPECT_EQ(Presents(), 1u);
  EXPECT_EQ(ReadLastPresented(d3d.GetDevice()).At(1023, 767), kRed);
}

TEST_F(ScreenMgrTest, WithoutAMainTargetFramesGoToTheBackBufferOnce) {
  StartDevice(1024, 768);
  // A target wider than the device's largest texture cannot be made.
  const RECT region{0, 0, 8999, 767};
  // The region and the output are 9000 wide, so the target would be too. Init still succeeds and
  // falls back to the back buffer, but fades and captures, which need a target, are refused.
  ASSERT_TRUE(screen.Init(&d3d, 1024, 768, 9000, 768, nullptr, &region, nullptr, 0));
  ASSERT_EQ(screen.GetMainTarget(), nullptr);
  EXPECT_FALSE(screen.StartFade(100, 2));
  EXPECT_FALSE(screen.CaptureScreen());
  // The game area is centred in the wide region, at (9000 - 1024) / 2 = 3988. Drawing at -gl
  // cancels that offset, so the picture covers the 1024 pixel wide back buffer from its left edge.
  const float gl = float(screen.GetLayout().gameInTarget.left);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(screen.BeginFrame(false));
    screen.DrawTexture(background.get(), -gl, 0, nullptr, kWhite, nullptr);
    screen.EndFrame();
  }
  EXPECT_EQ(Presents(), 2u);  // one present per frame, no second pass
  // Offset by the game area's place in the target, unscaled.
  EXPECT_EQ(ReadLastPresented(d3d.GetDevice()).At(1023, 767), kRed);
}

}  // namespace
