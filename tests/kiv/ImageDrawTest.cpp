// CImage::Draw read back from the headless screen and from page 2: hotspot, clip, hidden,
// translucency, page-2 stamping, blinking and the pivot.
#include "tests/support/kiv/KivFixtures.h"

#include <climits>
#include <cmath>

#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/Page.h"
#include "engine/kiv/Visual.h"

using namespace kivfix;
using testimg::Picture;

namespace {

constexpr DWORD kBlack = 0xFF000000;

class ImageDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pKiv = StartEngine(KIVFLAG_WINDOWED, 64, 48);
    m_Pic = testimg::MakePattern(4, 4, false);
    const testimg::Bytes png = testimg::EncodePng(m_Pic, testimg::PngKind::Rgb);
    m_pImage = m_pKiv->m_pImageMgr->CreateFrameFromMemory(png.data(), DWORD(png.size()), "T", 1, 1);
    ASSERT_TRUE(m_pImage);
    m_pScreen = m_pKiv->m_pScreenMgr;
    m_pFrames = std::make_unique<CFrameReader>(m_pKiv.get());
    m_pPage1 = m_pKiv->m_pPageMgr->m_pVirtPage1;
    m_pPage2 = m_pKiv->m_pPageMgr->m_pVirtPage2;
    m_Visual.m_nPosX = 10;
    m_Visual.m_nPosY = 10;
  }
  DWORD Texel(int u, int v) const {
    const uint8_t* q = m_Pic.At(u, v);
    return kBlack | DWORD(q[0]) << 16 | DWORD(q[1]) << 8 | q[2];
  }
  // One frame on a black screen with the visual drawn on page 1.
  void DrawFrame() {
    m_pFrames->Begin();
    m_pImage->Draw(&m_Visual, m_pPage1);
    m_pFrames->End();
  }
  DWORD At(int x, int y) const { return m_pFrames->At(x, y); }
  // Pixels of the screen equal to the picture placed with its top-left at (x0, y0) inside r.
  void ExpectPictureAt(int x0, int y0, RECT r) const {
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        const bool bIn = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
        ASSERT_EQ(At(x, y), bIn ? Texel(x - x0, y - y0) : kBlack) << x << "," << y;
      }
  }

  std::unique_ptr<CKiv> m_pKiv;
  Picture m_Pic;
  CImage* m_pImage = nullptr;
  CQelScreenMgr* m_pScreen = nullptr;
  std::unique_ptr<CFrameReader> m_pFrames;
  CVirtPage* m_pPage1 = nullptr;
  CVirtPage* m_pPage2 = nullptr;
  CVisual m_Visual;
};

}  // namespace

TEST_F(ImageDraw, HotspotPlacesTheCentre) {
  DrawFrame();
  ExpectPictureAt(8, 8, RECT{8, 8, 11, 11});
  EXPECT_EQ(m_Visual.m_nDrawn, 0);
  EXPECT_EQ(m_Visual.m_DrawnRect.left, 8);
  EXPECT_EQ(m_Visual.m_DrawnRect.bottom, 11);
  EXPECT_EQ(m_Visual.m_nDrawnWidth, 4);
  // Draw offset and image offset move it; float placement puts the centre at the float position.
  m_Visual.m_nDrawOffsetX = 5;
  m_pImage->m_nOffsetY = 2;
  DrawFrame();
  ExpectPictureAt(13, 10, RECT{13, 10, 16, 13});
  m_pImage->m_nOffsetY = 0;
  m_Visual.m_nDrawFlags = VISFLAG_FLOAT;
  m_Visual.m_fPosX = 30;
  m_Visual.m_fPosY = 20;
  DrawFrame();
  ExpectPictureAt(28, 18, RECT{28, 18, 31, 21});
  EXPECT_EQ(m_Visual.m_DrawnRect.left, 28);
}

TEST_F(ImageDraw, ClipRectangleAndPageEdge) {
  m_Visual.m_ClipRect = RECT{9, 7, 10, 30};
  DrawFrame();
  ExpectPictureAt(8, 8, RECT{9, 8, 10, 11});
  EXPECT_EQ(m_Visual.m_DrawnRect.left, 9);
  EXPECT_EQ(m_Visual.m_DrawnRect.right, 10);
  EXPECT_EQ(m_Visual.m_nDrawnWidth, 2);
  // Wholly outside its clipping: nothing drawn, not marked drawn.
  m_Visual.m_ClipRect = RECT{40, 40, 50, 47};
  DrawFrame();
  ExpectPictureAt(0, 0, RECT{-1, -1, -2, -2});
  EXPECT_EQ(m_Visual.m_nDrawn, -1);
  // Without a clip rectangle the page bounds the recorded rectangle.
  m_Visual.m_ClipRect.left = VISUAL_UNSET;
  m_Visual.m_nPosX = 63;
  DrawFrame();
  EXPECT_EQ(m_Visual.m_DrawnRect.right, 63);
  EXPECT_EQ(m_Visual.m_nDrawnWidth, 3);
}

TEST_F(ImageDraw, UnsetOrFarPositionsDrawNothing) {
  const struct {
    int x, y;
    DWORD nFlags;
    float f;
  } cases[] = {{VISUAL_UNSET, 10, 0, 0},     {10, VISUAL_UNSET, 0, 0},       {INT_MAX, 10, 0, 0},
               {10, INT_MAX - 1, 0, 0},      {10, 10, VISFLAG_FLOAT, 1e30f}, {10, 10, VISFLAG_FLOAT, NAN}};
  for (const auto& c : cases) {
    m_Visual.m_nPosX = c.x;
    m_Visual.m_nPosY = c.y;
    m_Visual.m_nDrawFlags = c.nFlags;
    m_Visual.m_fPosX = m_Visual.m_fPosY = c.f;
    m_Visual.m_nDrawn = 0;
    DrawFrame();
    EXPECT_EQ(m_Visual.m_nDrawn, -1) << c.x << "," << c.y << "," << c.f;
    ExpectPictureAt(0, 0, RECT{-1, -1, -2, -2});
  }
}

TEST_F(ImageDraw, HiddenKeepsTheOldRectangle) {
  DrawFrame();
  const RECT Old = m_Visual.m_DrawnRect;
  m_Visual.m_nDrawFlags = VISFLAG_HIDDEN;
  m_Visual.m_nPosX = 30;
  DrawFrame();
  EXPECT_EQ(m_Visual.m_nDrawn, -1);
  EXPECT_EQ(m_Visual.m_DrawnRect.left, Old.left);
  ExpectPictureAt(0, 0, RECT{-1, -1, -2, -2});
}

TEST_F(ImageDraw, Translucency) {
  m_Visual.m_nDrawFlags = VISFLAG_TRANSLUCENT;
  m_Visual.m_nTranslucency = 0;
  DrawFrame();
  ExpectPictureAt(8, 8, RECT{8, 8, 11, 11});
  m_Visual.m_nTranslucency = 255;
  DrawFrame();
  ExpectPictureAt(0, 0, RECT{-1, -1, -2, -2});
  m_Visual.m_nTranslucency = 128;  // about half of the picture over black
  DrawFrame();
  const DWORD t = Texel(1, 1), p = At(9, 9);
  EXPECT_NEAR(int((p >> 16) & 0xFF), int(((t >> 16) & 0xFF) * 127 / 255), 2);
  EXPECT_NEAR(int(p & 0xFF), int((t & 0xFF) * 127 / 255), 2);
}

TEST_F(ImageDraw, StampingIntoPageTwo) {
  m_pPage2->m_pTexture->FillRegion(0xFF204060, 0xFFFFFFFF, nullptr);
  m_Visual.m_ClipRect = RECT{0, 0, 10, 47};
  m_pImage->Draw(&m_Visual, m_pPage2);
  CQelD3DTexture* pBg = m_pPage2->m_pTexture;
  EXPECT_EQ(pBg->GetPixel(8, 8), Texel(0, 0));
  EXPECT_EQ(pBg->GetPixel(10, 11), Texel(2, 3));
  EXPECT_EQ(pBg->GetPixel(11, 8), 0xFF204060u) << "clipped away";
  EXPECT_EQ(pBg->GetPixel(7, 8), 0xFF204060u);
  // Translucent stamps blend the picture at opacity (255 - t) / 255.
  m_Visual.m_ClipRect.left = VISUAL_UNSET;
  m_Visual.m_nPosX = 30;
  m_Visual.m_nDrawFlags = VISFLAG_TRANSLUCENT;
  m_Visual.m_nTranslucency = 55;
  m_pImage->Draw(&m_Visual, m_pPage2);
  const DWORD s = Texel(0, 0);
  const DWORD w = 200;
  const DWORD nRed = (0x20 * (255 - w) + ((s >> 16) & 0xFF) * w) / 255;
  EXPECT_EQ((pBg->GetPixel(28, 8) >> 16) & 0xFF, nRed);
  // The stamped background reaches the screen through page 2.
  m_pFrames->Begin();
  EXPECT_TRUE(m_pPage2->DrawToScreen());
  m_pFrames->End();
  EXPECT_EQ(At(8, 8), Texel(0, 0));
  EXPECT_EQ(At(0, 0), 0xFF204060u);
}

TEST_F(ImageDraw, BlinkShowsForThePeriodAndHidesForHalf) {
  m_Visual.m_nDrawFlags = VISFLAG_BLINK | VISFLAG_BLINK_SHORT_HIDE;
  m_Visual.m_nBlinkPeriod = 100;
  g_nKivElapsed = 10;
  std::string sPattern;
  for (int i = 0; i < 32; ++i) {
    m_pImage->Draw(&m_Visual, m_pPage2);
    sPattern += m_Visual.m_nDrawn == 0 ? 'S' : 'h';
  }
  g_nKivElapsed = 0;
  // 10 ms frames: 100 ms shown, 50 ms hidden.
  EXPECT_EQ(sPattern, "SSSSSSSSSShhhhhSSSSSSSSSShhhhhSS");
}

TEST_F(ImageDraw, PivotTurnsThePictureWithoutMovingIt) {
  // Unrotated, a pivot changes neither the picture nor the recorded rectangle.
  m_Visual.m_nPosX = 20;
  m_Visual.m_nPosY = 20;
  m_Visual.m_fPivotX = 2;
  DrawFrame();
  ExpectPictureAt(18, 18, RECT{18, 18, 21, 21});
  EXPECT_EQ(m_Visual.m_DrawnRect.left, 18);
  // Half a turn about the pivot (22, 20): the picture lands right of it (22..25), upside down.
  // Rotated copies are approximate, so only clear pixels are checked.
  m_Visual.m_fRotation = float(M_PI);
  DrawFrame();
  EXPECT_EQ(At(25, 21), Texel(0, 0));
  EXPECT_NE(At(24, 19), kBlack);
  EXPECT_EQ(At(21, 19), kBlack);
  EXPECT_EQ(At(19, 19), kBlack);
  // The same in float placement.
  m_Visual.m_nDrawFlags = VISFLAG_FLOAT;
  m_Visual.m_fPosX = 20;
  m_Visual.m_fPosY = 20;
  m_Visual.m_fRotation = 0;
  DrawFrame();
  ExpectPictureAt(18, 18, RECT{18, 18, 21, 21});
  EXPECT_EQ(m_Visual.m_DrawnRect.left, 18);
}
