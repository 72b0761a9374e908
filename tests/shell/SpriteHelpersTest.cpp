// The sprite, image and text helpers on the game's engine, started headless.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/kiv/KivFixtures.h"
#include "engine/kiv/DynamicMgr.h"
#include "game/shell/GameServices.h"
#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/LogicMgr.h"
#include "render/QelD3DTexture.h"
#include "render/text/QelText.h"
#include "engine/kiv/Sprite.h"
#include "engine/kiv/SpriteNum.h"
#include "game/shell/SpriteHelpers.h"

namespace {

// Runs the sprite, image and text helpers against the global engine and reads the results back
// from sprites, textures and return values. SetUp starts the engine on a 64 x 48 window and
// registers CountingLogic as "Count", the logic Make gives its sprites, so g_nRuns shows how often
// a helper ran one. Blank adds frames to named image sets, which the helpers then find by set and
// frame number. The text tests put g_Text on top of the running engine and take it down first.
int g_nRuns = 0;
// Answers 7 so that a result passed through by RunSpriteLogic differs from the 0 it gives for a
// null sprite.
int CountingLogic(CDynamic*) {
  ++g_nRuns;
  return 7;
}

void SetPixel(CImage* pImage, int x, int y, DWORD nColor) {
  D3DLOCKED_RECT lr;
  ASSERT_TRUE(pImage->m_pTexture->LockRect(&lr, nullptr, 0));
  // Pitch counts bytes, so the row offset is added to a byte pointer before the cast; x then
  // counts whole 32-bit pixels.
  reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch)[x] = nColor;
  pImage->m_pTexture->UnlockRect();
}

void Fill(CImage* pImage, DWORD nColor) {
  // Right and bottom name the last pixel, not one past it: an 8 x 8 image gives {0, 0, 7, 7}.
  RECT r{0, 0, pImage->m_nWidth - 1, pImage->m_nHeight - 1};
  ASSERT_TRUE(pImage->m_pTexture->FillRegion(nColor, 0xFFFFFFFFu, &r));
}

class SpriteHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    kivfix::OpenLog();
    ASSERT_TRUE(g_Kiv.Init(kivfix::TestWindow(), 64, 48, 32, KIVFLAG_WINDOWED, nullptr, nullptr));
    // Registered before any sprite is made, because Make refers to the logic by this name.
    g_Kiv.m_pLogicMgr->Create(CountingLogic, "Count", 0);
    g_nRuns = 0;
  }
  void TearDown() override { g_Kiv.Term(); }
  CSprite* Make(int nId, int x = 10, int y = 10) { return g_Kiv.m_pDynamicMgr->CreateSprite(nId, x, y, 5, "Count", 0); }
  CImage* Blank(const char* sSet, int nFrame, int w, int h) {
    return g_Kiv.m_pImageMgr->CreateFrameBlank(w, h, sSet, nFrame, 1);
  }
};

TEST_F(SpriteHelpers, QueriesById) {
  CSprite* a = Make(5);
  Make(5)->m_pLogic->m_nState = 15;
  Make(6);
  EXPECT_TRUE(HasSpriteWithId(5));
  EXPECT_EQ(SetSpritesLogicState(5, 3), 2);
  // Both sprites went to state 3 just above and 3 is the state left out, so none changes. Once one
  // of them is set to 1, that one alone goes to 9.
  EXPECT_EQ(SetSpritesLogicStateExcept(5, 9, 3), 0);
  a->m_pLogic->m_nState = 1;
  EXPECT_EQ(SetSpritesLogicStateExcept(5, 9, 3), 1);
  EXPECT_EQ(a->m_pLogic->m_nState, 9);
  EXPECT_EQ(RunSpriteLogic(a), 7);
  EXPECT_EQ(RunSpriteLogic(nullptr), 0);
  EXPECT_EQ(RunSpritesLogic(5), 2);
  // One direct run, none for null, two by id.
  EXPECT_EQ(g_nRuns, 3);

  EXPECT_EQ(KillSpritesById(5, true), 2);
  EXPECT_FALSE(HasSpriteWithId(5));
  CSprite* c = Make(6);
  // Copied first, since the sprite must not be read after the kill.
  const DWORD nSerial = c->m_nSerial;
  EXPECT_TRUE(KillSpriteBySerial(nSerial, true));
  EXPECT_FALSE(KillSpriteBySerial(nSerial, true));
  EXPECT_TRUE(HasSpriteWithId(6));

  CSprite* d = Make(8);
  d->SetDepth(1);
  // SetDepth only marks the sprite; its place in the list changes at the next Update.
  EXPECT_NE(d->m_nFlags & DYNFLAG_RESORT, 0u);
  g_Kiv.m_pDynamicMgr->Update(0);
  EXPECT_EQ(g_Kiv.m_pDynamicMgr->GetList().front(), d);

  // A number display is a sprite of many parts: it goes by its id like any other.
  for (int nFrame = 1; nFrame <= 13; ++nFrame) ASSERT_TRUE(Blank("NUMS", nFrame, 4, 4));
  ASSERT_TRUE(CreateSpriteNum(&g_Kiv, 9, 42, "NUMS", 10, 10, 5, 2, 1, 0));
  // The display counts as one sprite however many digits it shows, and the loop below checks that
  // no part with its id stays behind.
  EXPECT_EQ(KillSpritesById(9, true), 1);
  for (CDynamic* p : g_Kiv.m_pDynamicMgr->GetList()) EXPECT_NE(p->m_nId, 9);

  // With the engine down the helpers must still answer, with false or 0. TearDown then calls Term
  // a second time.
  g_Kiv.Term();
  EXPECT_FALSE(HasSpriteWithId(6));
  EXPECT_EQ(KillSpritesById(6, true), 0);
}

// An 8 x 8 image with a transparent corner at the sprite's place, hotspot taken from the image.
TEST_F(SpriteHelpers, HitTests) {
  CImage* pImage = Blank("HIT", 1, 8, 8);
  ASSERT_TRUE(pImage);
  Fill(pImage, 0xFF102030);
  SetPixel(pImage, 0, 0, 0x00000000);
  SetPixel(pImage, 7, 7, 0xFE000000);
  CSprite* s = Make(1, 20, 30);
  s->SetImageSet(g_Kiv.m_pImageMgr->GetImageSet("HIT"), 1);
  ASSERT_EQ(s->m_pImage, pImage);
  // The image's top left corner: the sprite's position less the hotspot.
  const int l = 20 - pImage->m_nHotspotX, t = 30 - pImage->m_nHotspotY;
  EXPECT_TRUE(SpriteHitTestRect(s, l, t, 0, 0));
  EXPECT_TRUE(SpriteHitTestRect(s, l + 7, t + 7, 0, 0));
  EXPECT_FALSE(SpriteHitTestRect(s, l + 8, t, 0, 0));
  // The last two arguments widen the point: l + 9 - 2 = l + 7 reaches the last column and t - 2 +
  // 2 = t the first row. From l + 10 the reach ends at l + 8, one column outside.
  EXPECT_TRUE(SpriteHitTestRect(s, l + 9, t - 2, 2, 2));
  EXPECT_FALSE(SpriteHitTestRect(s, l + 10, t, 2, 2));
  EXPECT_FALSE(SpriteHitTest(s, l, t));           // transparent corner
  EXPECT_FALSE(SpriteHitTest(s, l + 7, t + 7));   // alpha below 0xFF
  EXPECT_TRUE(SpriteHitTest(s, l + 1, t));
  EXPECT_FALSE(SpritePixelOpaque(s, l - 1, t));
  s->SetFrame(2);  // outside the set: no image
  EXPECT_FALSE(SpriteHitTestRect(s, l + 1, t, 5, 5));
}

TEST_F(SpriteHelpers, CopiesAndBlends) {
  CImage* pDst = Blank("DST", 1, 8, 8);
  CImage* pSrc = Blank("DST", 2, 2, 2);
  CImage* pSame = Blank("DST", 3, 8, 8);
  ASSERT_TRUE(pDst && pSrc && pSame);
  Fill(pDst, 0xFF000000);
  Fill(pSrc, 0xFFFF0000);
  Fill(pSame, 0x800000FF);
  EXPECT_FALSE(CopyImage(pDst, pSrc, false, 0, 0));  // sizes differ
  // The 2 x 2 source covers x 3 to 4 and y 4 to 5, so (5, 4) keeps the old colour.
  EXPECT_TRUE(CopyImage(pDst, pSrc, true, 3, 4));
  EXPECT_EQ(pDst->m_pTexture->GetPixel(3, 4), 0xFFFF0000u);
  EXPECT_EQ(pDst->m_pTexture->GetPixel(5, 4), 0xFF000000u);
  // Adding the hotspot puts the source's corner at (6, 6), so its last pixel lands on (7, 7), the
  // last of the target.
  EXPECT_TRUE(BlitImageAtHotspot(pDst, pSrc, 6 + pSrc->m_nHotspotX, 6 + pSrc->m_nHotspotY));
  EXPECT_EQ(pDst->m_pTexture->GetPixel(7, 7), 0xFFFF0000u);
  EXPECT_EQ(CopyImageSetFrame("DST", 3, 1), pDst);
  // The half-transparent source pixel arrives unchanged, alpha included, instead of being mixed
  // with what was there.
  EXPECT_EQ(pDst->m_pTexture->GetPixel(0, 0), 0x800000FFu);
  EXPECT_EQ(CopyImageSetFrame("DST", 3, 9), nullptr);
  // Here the sizes may differ: frame 2 fills the top left 2 x 2 of frame 3 and the rest stays.
  EXPECT_EQ(CopyImageSetFrameInSet(g_Kiv.m_pImageMgr->GetImageSet("DST"), 2, 3), pSame);
  EXPECT_EQ(pSame->m_pTexture->GetPixel(1, 1), 0xFFFF0000u);
  EXPECT_EQ(pSame->m_pTexture->GetPixel(2, 2), 0x800000FFu);
  EXPECT_FALSE(BlitImageAtHotspot(nullptr, pSrc, 0, 0));
}

class SpriteHelpersText : public SpriteHelpers {
 protected:
  void SetUp() override {
    SpriteHelpers::SetUp();
    ASSERT_TRUE(g_Text.Init(&g_Info, nullptr, nullptr, false));
    ASSERT_NE(g_Text.AddFont("dejavu/DejaVuSans.ttf", "Primary", true, 0, false, 3000), nullptr);
    std::memset(&m_Style, 0, sizeof m_Style);
    std::strcpy(m_Style.sFontName, "Primary");
    // Sizes are given times 64, so this is 2560 and a step of 64 in the fit call takes one unit
    // off.
    m_Style.nSizeY = 40 * 64;
    m_Style.nColor = 0xFFFFFF;
    m_Style.nOpacity = 255;
  }
  void TearDown() override {
    g_Text.Term();
    SpriteHelpers::TearDown();
  }
  CTextStyle m_Style;
};

TEST_F(SpriteHelpersText, FitShrinksTheCopyOnly) {
  CImage* pImage = Blank("TXT", 1, 64, 32);
  ASSERT_TRUE(pImage);
  Fill(pImage, 0x00000000);
  const RECT r{0, 0, 63, 31};
  EXPECT_FALSE(TextFitsRect(pImage, "Wide text", &r, &m_Style));
  CTextStyle small = m_Style;
  small.nSizeY = 4 * 64;
  EXPECT_TRUE(TextFitsRect(pImage, "Wide text", &r, &small));
  // Tries sizes from 2560 down in steps of 64, with 256 as the floor; the caller's style must keep
  // its own size.
  EXPECT_TRUE(DrawTextOnImageFit(pImage, "Wide text", &r, &m_Style, 64, 4 * 64));
  EXPECT_EQ(m_Style.nSizeY, 40 * 64);
  int nLit = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) nLit += (pImage->m_pTexture->GetPixel(x, y) & 0xFFFFFF) != 0;  // the text keeps the alpha
  EXPECT_GT(nLit, 0);
  // A step that never lowers the size draws once at the given size.
  EXPECT_TRUE(DrawTextOnImageFit(pImage, "Wide text", &r, &m_Style, 0, 4 * 64));
  EXPECT_FALSE(DrawTextOnImage(pImage, "", &r, &m_Style));
  EXPECT_FALSE(DrawTextOnImage(nullptr, "x", &r, &m_Style));
}

TEST_F(SpriteHelpersText, TextWithMaskCarriesItsOwnAlpha) {
  CImage* pImage = Blank("TXT", 2, 48, 32);
  ASSERT_TRUE(pImage);
  Fill(pImage, 0xFF00FF00);
  m_Style.nSizeY = 24 * 64;
  // The style holds red in the low byte, while GetPixel returns it above green and blue, hence
  // 0xFFFF0000 below.
  m_Style.nColor = 0x0000FF;
  ASSERT_TRUE(DrawTextWithMask("H", pImage, &m_Style, nullptr));
  EXPECT_EQ(pImage->m_pTexture->GetPixel(0, 0) >> 24, 0u);  // outside the glyph: transparent
  // Glyph edges may be partly covered, so one fully opaque red pixel anywhere is enough.
  bool bRedOpaque = false;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 48; ++x)
      if (pImage->m_pTexture->GetPixel(x, y) == 0xFFFF0000u) bRedOpaque = true;
  EXPECT_TRUE(bRedOpaque);
}

}  // namespace
