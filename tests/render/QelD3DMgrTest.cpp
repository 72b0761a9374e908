/*
 * Drives the Direct3D manager on a test device and judges it mostly by pixels read back. A typical
 * test opens a frame on the back buffer or on a texture, draws sprites, ends the frame and
 * compares the last presented image or the target texture. Other tests inject a lost device or a
 * failing reset and follow how textures go away and come back over the next frames. A fixture
 * gives each of these tests its own window, log and manager; the last test holds the manager
 * itself, so that a texture can outlive it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "render/QelD3DMgr.h"
#include "tests/support/RenderTestSupport.h"
#include "tests/support/core/TestLog.h"
#include "tests/support/render/RenderTestTextures.h"

namespace {

constexpr D3DCOLOR kWhite = 0xFFFFFFFFu;
// What a cleared pixel reads as, so finding it shows that no sprite reached that place.
constexpr uint32_t kBlack = 0xFF000000u;

class D3DMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mgr.SetLog(log.Get());
    ASSERT_TRUE(mgr.Init(window.Get(), 1024, 768, false, 0));
    // Set before a test draws, so that the frames shown by EndFrame() can still be read
    // afterwards.
    QelD3DTest::KeepPresentedFrames(mgr.GetDevice(), true);
  }
  IDirect3DDevice9* Device() { return mgr.GetDevice(); }
  uint32_t Presents() { return QelD3DTest::PresentCount(Device()); }

  // Members are destroyed in reverse order: the manager goes first, while the log it writes to and
  // the window it draws in still exist.
  CQelTestWindow window{1024, 768};
  CQelTestLog log;
  CQelD3DMgr mgr;
};

TEST_F(D3DMgrTest, UnscaledDrawAtWholePixelsCopiesTexelsExactly) {
  auto pTex = MakeTexture(mgr, 32, 32, true, PositionPixel);
  ASSERT_TRUE(pTex);
  ASSERT_TRUE(mgr.BeginFrame(true, nullptr));
  RECT src{3, 4, 12, 13};  // inclusive: 10 x 10 texels
  EXPECT_TRUE(mgr.DrawSprite(pTex.get(), 100, 50, nullptr, kWhite, &src));
  D3DXVECTOR3 centre{5, 5, 0};
  EXPECT_TRUE(mgr.DrawSprite(pTex.get(), 300, 300, &centre, kWhite, nullptr));
  ASSERT_TRUE(mgr.EndFrame());
  CQelTestImage frame = ReadLastPresented(Device());
  ASSERT_EQ(frame.width, 1024);
  // The scan reaches beyond the 10 x 10 sprite on all four sides, so a draw that is shifted, too
  // large or blurred at its edge fails as well. Inside, (100, 50) shows texel (3, 4) and (109, 59)
  // shows texel (12, 13).
  for (int y = 45; y < 66; ++y) {
    for (int x = 95; x < 116; ++x) {
      bool bInside = x >= 100 && x < 110 && y >= 50 && y < 60;
      ASSERT_EQ(frame.At(x, y), bInside ? PositionPixel(x - 100 + 3, y - 50 + 4) : kBlack) << x << "," << y;
    }
  }
  // The centre point moves the quad's corner to -centre.
  EXPECT_EQ(frame.At(295, 295), PositionPixel(0, 0));
  // The corner is at 300 - 5 = 295, so the last of 32 texels lands on 295 + 31 = 326, and 294 and
  // 327 are just outside.
  EXPECT_EQ(frame.At(326, 326), PositionPixel(31, 31));
  EXPECT_EQ(frame.At(294, 295), kBlack);
  EXPECT_EQ(frame.At(327, 300), kBlack);
}

TEST_F(D3DMgrTest, ColourModulatesTexelsThenAlphaBlends) {
  // expected is worked out channel by channel: texel times colour over 255, then that value times
  // its alpha plus the layer below times the rest. In the second case alpha is 128: red is 255 *
  // 128 / 255 = 128 (0x80), blue 255 * 127 / 255 = 127 (0x7F).
  struct Case {
    uint32_t texel, colour, under, expected;
  } cases[] = {
      {0xFFFFFFFFu, 0xFF804020u, kBlack, 0xFF804020u},       // colour tints an opaque white texel
      {0x80FF0000u, kWhite, 0xFF0000FFu, 0xFF80007Fu},       // half-transparent red over blue
      {0xFFFF0000u, 0x80FFFFFFu, 0xFF0000FFu, 0xFF80007Fu},  // the colour's alpha fades an opaque texel
      {0xFF00FF00u, 0x00FFFFFFu, 0xFF0000FFu, 0xFF0000FFu},  // alpha 0 draws nothing
      {0xFF808080u, 0xFFFF0000u, kBlack, 0xFF800000u},       // channel by channel
  };
  int i = 0;
  ASSERT_TRUE(mgr.BeginFrame(true, nullptr));
  // Holds the textures until the frame has ended, so that no draw of the frame refers to one
  // already destroyed.
  std::vector<std::unique_ptr<CQelD3DTexture>> keep;
  for (const Case& c : cases) {
    // Each case has its own 10 pixel column: the layer below is drawn first and the sprite under
    // test over it, so the order of the two draws matters. The check reads the middle of the 8 x 8
    // square.
    keep.push_back(MakeSolid(mgr, 8, 8, c.under));
    EXPECT_TRUE(mgr.DrawSprite(keep.back().get(), float(i * 10), 0, nullptr, kWhite, nullptr));
    keep.push_back(MakeSolid(mgr, 8, 8, c.texel));
    EXPECT_TRUE(mgr.DrawSprite(keep.back().get(), float(i * 10), 0, nullptr, c.colour, nullptr));
    ++i;
  }
  ASSERT_TRUE(mgr.EndFrame());
  CQelTestImage frame = ReadLastPresented(Device());
  for (size_t n = 0; n < std::size(cases); ++n) {
    // SDL's blender rounds: one step either way is allowed.
    EXPECT_TRUE(PixelNear(frame.At(int(n) * 10 + 4, 4), cases[n].expected, 1))
        << "case " << n << std::hex << " got " << frame.At(int(n) * 10 + 4, 4);
  }
}

TEST_F(D3DMgrTest, ViewportClipsOnlyTheSpritesAfterIt) {
  auto pWhite = MakeSolid(mgr, 64, 64, kWhite);
  ASSERT_TRUE(mgr.BeginFrame(true, nullptr));
  EXPECT_TRUE(mgr.DrawSprite(pWhite.get(), 200, 0, nullptr, kWhite, nullptr));
  // The viewport covers pixels 10 to 29 both ways, hence the checks at 29 and 30 below.
  ASSERT_TRUE(mgr.SetViewport(10, 10, 20, 20, true));
  EXPECT_TRUE(mgr.DrawSprite(pWhite.get(), 0, 0, nullptr, kWhite, nullptr));
  // This sprite covers x 220 to 283. The check at 270 lies past the end of the first sprite, at
  // 263, so white there could come only from this draw.
  EXPECT_TRUE(mgr.DrawSprite(pWhite.get(), 220, 0, nullptr, kWhite, nullptr));
  ASSERT_TRUE(mgr.EndFrame());
  CQelTestImage frame = ReadLastPresented(Device());
  EXPECT_EQ(frame.At(10, 10), kWhite);
  EXPECT_EQ(frame.At(29, 29), kWhite);
  EXPECT_EQ(frame.At(9, 15), kBlack);
  EXPECT_EQ(frame.At(30, 15), kBlack);
  EXPECT_EQ(frame.At(15, 30), kBlack);
  EXPECT_EQ(frame.At(210, 40), kWhite);  // drawn before the viewport changed
  EXPECT_EQ(frame.At(270, 5), kBlack);   // outside the new viewport
}

TEST_F(D3DMgrTest, DrawsIntoATextureAndThenThatTexture) {
  auto pPattern = MakeTexture(mgr, 16, 16, true, PositionPixel);
  std::unique_ptr<CQelD3DTexture> pTarget(
      mgr.CreateTexture(64, 32, false, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT));
  ASSERT_TRUE(pTarget);
  // With a texture as the second argument, the frame is drawn into that texture instead of the
  // back buffer.
  ASSERT_TRUE(mgr.BeginFrame(true, pTarget.get()));
  EXPECT_TRUE(mgr.DrawSprite(pPattern.get(), 40, 8, nullptr, kWhite, nullptr));
  ASSERT_TRUE(mgr.EndFrame());
  EXPECT_EQ(Presents(), 0u);  // a texture frame presents nothing
  CQelTestImage target = ReadTexture(pTarget->GetD3DTexture());
  ASSERT_EQ(target.width, 64);
  EXPECT_EQ(target.At(40, 8), PositionPixel(0, 0));
  // The 16 x 16 pattern drawn at (40, 8) ends at 40 + 15 = 55 and 8 + 15 = 23.
  EXPECT_EQ(target.At(55, 23), PositionPixel(15, 15));
  EXPECT_EQ(target.At(39, 8), kBlack);
  // The rest of the target keeps its clear.
  EXPECT_EQ(target.At(63, 31), kBlack);

  // The texture frame has to be ended first: Direct3D 9 does not allow a texture to be read while
  // it is the render target. The target's pixel (40, 8) then shows up at (500 + 40, 400 + 8).
  ASSERT_TRUE(mgr.BeginFrame(true, nullptr));
  EXPECT_TRUE(mgr.DrawSprite(pTarget.get(), 500, 400, nullptr, kWhite, nullptr));
  ASSERT_TRUE(mgr.EndFrame());
  CQelTestImage frame = ReadLastPresented(Device());
  EXPECT_EQ(frame.At(540, 408), PositionPixel(0, 0));
  EXPECT_EQ(frame.At(555, 423), PositionPixel(15, 15));
  EXPECT_EQ(Presents(), 1u);
}

TEST_F(D3DMgrTest, ScaleThenRotateAboutTheCentreThenMove) {
  // A green 4 x 4 texture with a red 2 x 2 block at (1, 1)-(2, 2). Scaled and
  // rotated draws are filtered, so the test looks at the middle of areas, not
  // at their edges.
  auto pTex = MakeTexture(mgr, 4, 4, true, [](int x, int y) {
    return (x == 1 || x == 2) && (y == 1 || y == 2) ? 0xFFFF0000u : 0xFF00FF00u;
  });
  ASSERT_TRUE(mgr.BeginFrame(true, nullptr));
  // Without a centre the sprite grows from its corner: four texels by 4 cover 100 to 115, and the
  // red block 104 to 111. So 108 is in the red, 101 and 114 are in the green ring, 117 is outside.
  EXPECT_TRUE(mgr.DrawSpriteEx(pTex.get(), 100, 100, 4, 4, 0, nullptr, kWhite, nullptr));
  // Scale 4, then a quarter turn clockwise about the centre (2, 0): texel (u,
  // v) goes to (300 - 4 v, 200 + 4 (u - 2)).
  D3DXVECTOR3 centre{2, 0, 0};
  EXPECT_TRUE(mgr.DrawSpriteEx(pTex.get(), 300, 200, 4, 4, float(M_PI / 2), &centre, kWhite, nullptr));
  ASSERT_TRUE(mgr.EndFrame());
  CQelTestImage frame = ReadLastPresented(Device());
  EXPECT_TRUE(PixelNear(frame.At(108, 108), 0xFFFF0000u, 8));
  EXPECT_TRUE(PixelNear(frame.At(101, 101), 0xFF00FF00u, 8));
  EXPECT_TRUE(PixelNear(frame.At(114, 114), 0xFF00FF00u, 8));
  EXPECT_EQ(frame.At(117, 108), kBlack);
  EXPECT_EQ(frame.At(108, 98), kBlack);
  // Red block: u, v in 1..3 -> x 288..296, y 196..204; green ring around it;
  // the quad spans x 284..300, y 192..208.
  EXPECT_TRUE(PixelNear(frame.At(292, 200), 0xFFFF0000u, 8)) << std::hex << frame.At(292, 200);
  // Going back through the mapping: v = (300 - 298) / 4 = 0.5 and u = 2 + (194 - 200) / 4 = 0.5,
  // the middle of texel (0, 0). In the same way (286, 206) is the middle of texel (3, 3).
  EXPECT_TRUE(PixelNear(frame.At(298, 194), 0xFF00FF00u, 8)) << std::hex << frame.At(298, 194);
  EXPECT_TRUE(PixelNear(frame.At(286, 206), 0xFF00FF00u, 8)) << std::hex << frame.At(286, 206);
  EXPECT_EQ(frame.At(303, 200), kBlack);
  EXPECT_EQ(frame.At(281, 200), kBlack);
  EXPECT_EQ(frame.At(292, 189), kBlack);
  EXPECT_EQ(frame.At(292, 211), kBlack);
}

TEST_F(D3DMgrTest, DeviceLossCycleRecreatesDefaultPoolTextures) {
  auto pManaged = MakeSolid(mgr, 8, 8, 0xFF123456u);
  std::unique_ptr<CQelD3DTexture> pTarget(
      mgr.CreateTexture(32, 32, false, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT));
  ASSERT_TRUE(pTarget);

  QelD3DTest::InjectDeviceState(Device(), D3DERR_DEVICELOST);
  // While the device is lost no frame opens, so the draw and the end are refused too. Repeating it
  // shows that a failed try leaves no half-open frame behind.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(mgr.BeginFrame(true, nullptr));
    EXPECT_FALSE(mgr.DrawSprite(pManaged.get(), 0, 0, nullptr, kWhite, nullptr));
    EXPECT_FALSE(mgr.EndFrame());
  }
  EXPECT_EQ(Presents(), 0u);
  // Loss alone does not drop the texture; it goes only when a reset is tried, because Direct3D 9
  // cannot reset while default-pool resources are alive.
  EXPECT_TRUE(pTarget->Exists());

  // Not-reset, and the first reset fails: the frame goes on without the
  // default-pool texture.
  QelD3DTest::InjectDeviceState(Device(), D3DERR_DEVICENOTRESET);
  QelD3DTest::FailNextReset(Device());
  // Throws away the log text so far, so that the search below sees only what this BeginFrame()
  // writes.
  log.TakeNew();
  ASSERT_TRUE(mgr.BeginFrame(true, nullptr));
  EXPECT_NE(log.TakeNew().find("DXERROR : call to Reset file=.\\QelD3DMgr line="), std::string::npos);
  EXPECT_FALSE(pTarget->Exists());
  EXPECT_FALSE(mgr.DrawSprite(pTarget.get(), 0, 0, nullptr, kWhite, nullptr));
  mgr.EndFrame();
  EXPECT_NE(mgr.GetLostTime(), 0u);

  // The next frame resets the device: the texture is there again, managed
  // pixels survived.
  ASSERT_TRUE(mgr.BeginFrame(true, nullptr));
  EXPECT_TRUE(pTarget->Exists());
  // Only the success of the draw is checked, since the contents of a default-pool texture do not
  // survive a reset.
  EXPECT_TRUE(mgr.DrawSprite(pTarget.get(), 0, 0, nullptr, kWhite, nullptr));
  EXPECT_TRUE(mgr.DrawSprite(pManaged.get(), 100, 0, nullptr, kWhite, nullptr));
  EXPECT_TRUE(mgr.EndFrame());
  EXPECT_EQ(Presents(), 1u);
  // Direct3D keeps a system memory copy of managed textures, which is why this one needs no
  // re-creation.
  EXPECT_EQ(pManaged->GetPixel(3, 3), 0xFF123456u);
  EXPECT_EQ(ReadLastPresented(Device()).At(104, 4), 0xFF123456u);
  EXPECT_EQ(QelD3DTest::PresentCount(Device()), 1u);
}

TEST_F(D3DMgrTest, TextureReleasedDuringLossLeavesTheList) {
  std::unique_ptr<CQelD3DTexture> pTarget(
      mgr.CreateTexture(16, 16, false, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT));
  ASSERT_TRUE(pTarget);
  QelD3DTest::InjectDeviceState(Device(), D3DERR_DEVICENOTRESET);
  QelD3DTest::FailNextReset(Device());
  ASSERT_TRUE(mgr.BeginFrame(false, nullptr));
  mgr.EndFrame();
  // The Direct3D texture is gone but the object stays linked, and the list is how the next good
  // reset finds the textures to make again.
  EXPECT_TRUE(mgr.IsTextureLinked(pTarget.get()));
  pTarget->Release();
  EXPECT_FALSE(mgr.IsTextureLinked(pTarget.get()));
  // This reset succeeds, so a texture still on the list would come back here.
  ASSERT_TRUE(mgr.BeginFrame(false, nullptr));
  EXPECT_FALSE(pTarget->Exists());  // released for good: not re-created
  mgr.EndFrame();
}

TEST_F(D3DMgrTest, OrthoProjectionHasHalfPixelOffsets) {
  // In Direct3D 9 pixel centres lie at whole coordinates and texel centres at halves. Moving the
  // projection by half a pixel lines them up, which unscaled sprites need for exact copies.
  ASSERT_TRUE(mgr.SetOrthoProjection(0, 0, 1024, 768));
  D3DMATRIX m;
  ASSERT_EQ(Device()->GetTransform(D3DTS_PROJECTION, &m), S_OK);
  // left 0.5, right 1024.5, bottom 768.5, top 0.5
  EXPECT_FLOAT_EQ(m.m[0][0], 2.0f / 1024.0f);
  // Top minus bottom is -768, so the factor is negative and y grows downwards, as on the screen.
  EXPECT_FLOAT_EQ(m.m[1][1], 2.0f / (0.5f - 768.5f));
  EXPECT_FLOAT_EQ(m.m[3][0], (0.5f + 1024.5f) / (0.5f - 1024.5f));
  EXPECT_FLOAT_EQ(m.m[3][1], (0.5f + 768.5f) / (768.5f - 0.5f));
  EXPECT_FLOAT_EQ(m.m[2][2], 1.0f);
  // A width of 0 would put a zero under the division in the x scale.
  EXPECT_FALSE(mgr.SetOrthoProjection(0, 0, 0, 768));
}

TEST_F(D3DMgrTest, ResetKeepsOrSwitchesTheMode) {
  uint64_t nLost = mgr.GetLostTime();
  // Sizes of -1 or 0 mean "keep the present one", so these three calls ask for what is already
  // set.
  EXPECT_TRUE(mgr.Reset(false, -1, -1));
  EXPECT_TRUE(mgr.Reset(false, 0, 0));
  EXPECT_TRUE(mgr.Reset(false, 1024, 768));
  EXPECT_EQ(mgr.GetLostTime(), nLost);  // nothing was reset

  EXPECT_TRUE(mgr.Reset(true, -1, -1));
  EXPECT_EQ(mgr.GetBackBufferWidth(), 1024);
  EXPECT_EQ(mgr.GetBackBufferHeight(), 768);
  EXPECT_EQ(mgr.GetPresentParameters().Windowed, FALSE);
  // Direct3D 9 takes D3DFMT_UNKNOWN for the back buffer only in a window, so the format has to
  // change along with the mode, here and on the way back.
  EXPECT_EQ(mgr.GetPresentParameters().BackBufferFormat, D3DFMT_X8R8G8B8);
  EXPECT_FALSE(QelD3DTest::IsWindowed(Device()));

  EXPECT_TRUE(mgr.Reset(false, 0, 0));  // back to a window, size kept
  EXPECT_EQ(mgr.GetBackBufferWidth(), 1024);
  EXPECT_EQ(mgr.GetPresentParameters().BackBufferFormat, D3DFMT_UNKNOWN);
  EXPECT_TRUE(QelD3DTest::IsWindowed(Device()));

  EXPECT_TRUE(mgr.Reset(false, 800, 600));
  EXPECT_EQ(ReadBackBuffer(Device()).width, 800);
  D3DVIEWPORT9 vp;
  // The viewport has to follow the new size, or sprites would still be clipped to the old one.
  Device()->GetViewport(&vp);
  EXPECT_EQ(vp.Width, 800u);
  EXPECT_EQ(vp.Height, 600u);

  // A failing device reset is reported, and not as success.
  QelD3DTest::FailNextReset(Device());
  EXPECT_FALSE(mgr.Reset(false, 1024, 768));
  // After a failed reset the device stays in this state until another reset succeeds.
  EXPECT_EQ(Device()->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
}

TEST_F(D3DMgrTest, FailingCallWritesOneDxErrorLine) {
  ASSERT_TRUE(mgr.BeginFrame(true, nullptr));
  // The loss comes while the frame is already open, so the first call to notice it is Present at
  // the end of the frame.
  QelD3DTest::InjectDeviceState(Device(), D3DERR_DEVICELOST);
  log.TakeNew();
  // The frame itself was closed, so the result is true; the failed Present shows only in the log.
  EXPECT_TRUE(mgr.EndFrame());
  std::string text = log.TakeNew();
  // regex_match must cover the whole text, so a second line or any other output would fail the
  // test.
  EXPECT_TRUE(std::regex_match(text, std::regex("DXERROR : call to Present file=\\.\\\\QelD3DMgr line=[0-9]+ "
                                                "message=[^\n]+\n")))
      << text;
}

TEST_F(D3DMgrTest, FrameAndDrawMisuseIsRefused) {
  auto pTex = MakeSolid(mgr, 16, 16, kWhite);
  CQelD3DTexture empty(&mgr);
  EXPECT_FALSE(mgr.DrawSprite(pTex.get(), 0, 0, nullptr, kWhite,
                              nullptr));  // no frame open
  EXPECT_FALSE(mgr.EndFrame());
  ASSERT_TRUE(mgr.BeginFrame(true, nullptr));
  EXPECT_FALSE(mgr.BeginFrame(true, nullptr));
  // The refused second BeginFrame() leaves the first frame open.
  EXPECT_TRUE(mgr.IsInFrame());
  EXPECT_FALSE(mgr.DrawSprite(nullptr, 0, 0, nullptr, kWhite, nullptr));
  EXPECT_FALSE(mgr.DrawSprite(&empty, 0, 0, nullptr, kWhite, nullptr));
  // Edges are inclusive, so partly is cut to texels 8 to 15, which is 8 x 8, and lands on pixels
  // 500 to 507.
  RECT outside{100, 100, 200, 200}, inverted{5, 5, 2, 2}, partly{8, 8, 40, 40};
  // A rectangle with nothing to draw counts as success; only a missing frame or texture is an
  // error.
  EXPECT_TRUE(mgr.DrawSprite(pTex.get(), 10, 10, nullptr, kWhite, &outside));
  EXPECT_TRUE(mgr.DrawSprite(pTex.get(), 10, 10, nullptr, kWhite, &inverted));
  EXPECT_TRUE(mgr.DrawSprite(pTex.get(), 500, 500, nullptr, kWhite, &partly));
  EXPECT_TRUE(mgr.DrawSpriteEx(pTex.get(), 10, 10, 0, 0, 0, nullptr, kWhite, nullptr));
  // Numbers far beyond the range of an int must neither fail nor stop the frame.
  EXPECT_TRUE(mgr.DrawSpriteEx(pTex.get(), 1e30f, -1e30f, 1e20f, 1e20f, 0, nullptr, kWhite, nullptr));
  EXPECT_FALSE(mgr.SetViewport(0, 0, 0, 10, true));
  EXPECT_FALSE(mgr.SetViewport(-5, 0, 10, 10, true));
  // 1000 + 100 is past the back buffer's width of 1024; such a viewport is refused, not cut to
  // fit.
  EXPECT_FALSE(mgr.SetViewport(1000, 0, 100, 10, true));
  EXPECT_FALSE(mgr.Reset(true, -1, -1));  // not inside a frame
  ASSERT_TRUE(mgr.EndFrame());
  CQelTestImage frame = ReadLastPresented(Device());
  EXPECT_EQ(frame.At(12, 12),
            kBlack);  // the empty and outside rectangles drew nothing
  EXPECT_EQ(frame.At(500, 500),
            kWhite);  // the part inside the texture was drawn: 8 x 8
  EXPECT_EQ(frame.At(507, 507), kWhite);
  EXPECT_EQ(frame.At(508, 508), kBlack);
}

TEST(D3DMgrLifecycle, InitTermAndTexturesOutlivingTheManager) {
  CQelTestWindow window(320, 200);
  CQelTestLog log;
  auto pMgr = std::make_unique<CQelD3DMgr>();
  pMgr->SetLog(log.Get());
  int w = 0, h = 0, bits = 0, refresh = 0;
  // There is no Direct3D object to ask before CreateD3D().
  EXPECT_FALSE(pMgr->GetAdapterDisplayMode(0, &w, &h, &bits, &refresh));
  ASSERT_TRUE(pMgr->CreateD3D(window.Get()));
  EXPECT_TRUE(pMgr->GetAdapterDisplayMode(0, &w, &h, &bits, &refresh));
  EXPECT_GT(w, 0);
  EXPECT_EQ(bits, 32);
  ASSERT_TRUE(pMgr->Init(window.Get(), 320, 200, false, 0));
  // A second Init() on a running manager is refused.
  EXPECT_FALSE(pMgr->Init(window.Get(), 320, 200, false, 0));
  EXPECT_TRUE(pMgr->GetAlphaTest());
  DWORD nCull = 0;
  pMgr->GetDevice()->GetRenderState(D3DRS_CULLMODE, &nCull);
  EXPECT_EQ(nCull, DWORD(D3DCULL_NONE));
  std::unique_ptr<CQelD3DTexture> pTex(pMgr->CreateTexture(4, 4, true, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
  ASSERT_TRUE(pTex);
  pMgr.reset();  // the texture outlives its manager
  // Destroying the manager let go of the Direct3D texture but not of the object, which the test
  // owns. Release() must therefore still work with no manager to turn to.
  EXPECT_FALSE(pTex->Exists());
  EXPECT_TRUE(pTex->Release());
  // 17 is the 16 characters of the name and the line break, so Init has to be the very first
  // entry.
  EXPECT_EQ(log.Text().substr(0, 17), "CQelD3DMgr::Init\n");
  EXPECT_NE(log.Text().find("CQelD3DMgr::Term\n"), std::string::npos);
}

}  // namespace
