// Pixels of the text system: kit images and textures, opacity, anti-aliasing, shadow and clipping.
#include <gtest/gtest.h>

#include <memory>

#include "render/QelD3DMgr.h"
#include "tests/support/render/RenderTestTextures.h"
#include "tests/support/text/TextFixture.h"

namespace {

using namespace textfix;

constexpr uint32_t kWhite = 0xFFFFFF;

TEST_F(TextTest, InkLiesInTheMeasuredBox) {
  const char* pParagraph = "The quick brown fox jumps over the lazy dog, then naps under a tree.";
  const Rect box{10, 10, 190, 150};
  for (DWORD nAlign : {DWORD(0), DWORD(QELTEXT_HALIGN_LEFT | QELTEXT_VALIGN_TOP),
                       DWORD(QELTEXT_HALIGN_RIGHT | QELTEXT_VALIGN_BOTTOM)}) {
    for (DWORD nExtra : {DWORD(0), DWORD(QELTEXT_HINTING), DWORD(QELTEXT_NO_ANTIALIAS)}) {
      SCOPED_TRACE(nAlign | nExtra);
      Rect measured = box;
      ASSERT_TRUE(Measure(pParagraph, &measured, nAlign | nExtra, kSize, 2, 2));
      int nLines = text.GetLastLineCount();
      EXPECT_GE(nLines, 3);
      Canvas canvas(200, 160);
      ASSERT_TRUE(Paint(canvas, pParagraph, box, nAlign | nExtra, kWhite, 255, kSize, 2, 2, 0x0000FF));
      EXPECT_EQ(text.GetLastLineCount(), nLines);
      Rect ink;
      ASSERT_TRUE(canvas.Ink(0, &ink));
      // The drawn ink sits inside the measured box and reaches near each of its edges.
      EXPECT_GE(ink.left, measured.left - 1);
      EXPECT_LE(ink.right, measured.right);
      EXPECT_GE(ink.top, measured.top);
      EXPECT_LE(ink.bottom, measured.bottom);
      EXPECT_LE(ink.left - measured.left, 2);
      EXPECT_LE(measured.right - ink.right, 3);
      EXPECT_LE(ink.top - measured.top, 1);
      EXPECT_LE(measured.bottom - ink.bottom, 2);
    }
  }
}

TEST_F(TextTest, FullCoverageWritesTheColourUpright) {
  // A 40-pixel "T": red written exactly in its stem, its bar at the top (kit rows count from the bottom).
  Canvas canvas(60, 60);
  ASSERT_TRUE(Paint(canvas, "T", Rect{0, 0, 59, 59}, 0, 0x0000FF, 255, 40 * 64));
  Rect ink;
  ASSERT_TRUE(canvas.Ink(0, &ink));
  int cx = (ink.left + ink.right) / 2, cy = (ink.top + ink.bottom) / 2;
  EXPECT_EQ(canvas.At(cx, cy), 0xFF0000u);  // 0x00BBGGRR red is kit red
  int nTopRow = 0, nBottomRow = 0;
  for (int x = 0; x < canvas.W(); ++x) {
    nTopRow += canvas.At(x, ink.top + 1) != 0;
    nBottomRow += canvas.At(x, ink.bottom - 1) != 0;
  }
  EXPECT_GT(nTopRow, 3 * nBottomRow);

  // Anti-aliased edges blend; without anti-aliasing every pixel is the colour or untouched.
  auto Partial = [](const Canvas& c) {
    int n = 0;
    for (int y = 0; y < c.H(); ++y)
      for (int x = 0; x < c.W(); ++x) n += c.At(x, y) != 0 && c.At(x, y) != 0xFF0000u;
    return n;
  };
  Canvas smooth(60, 60), sharp(60, 60);
  ASSERT_TRUE(Paint(smooth, "O", Rect{0, 0, 59, 59}, 0, 0x0000FF, 255, 40 * 64));
  ASSERT_TRUE(Paint(sharp, "O", Rect{0, 0, 59, 59}, QELTEXT_NO_ANTIALIAS, 0x0000FF, 255, 40 * 64));
  EXPECT_GT(Partial(smooth), 10);
  EXPECT_EQ(Partial(sharp), 0);
  EXPECT_GT(sharp.CountNot(0), 50);
}

TEST_F(TextTest, OpacityAndMeasuringLeaveTheImage) {
  Canvas canvas(100, 40, 0x80);
  ASSERT_TRUE(Paint(canvas, "Hello", Rect{0, 0, 99, 39}, 0, kWhite, 0));
  EXPECT_EQ(canvas.CountNot(0x808080), 0);
  ASSERT_TRUE(Paint(canvas, "Hello", Rect{0, 0, 99, 39}, QELTEXT_MEASURE_ONLY, kWhite));
  EXPECT_EQ(canvas.CountNot(0x808080), 0);
  // Half opacity gives a blend of the two.
  ASSERT_TRUE(Paint(canvas, "Hello", Rect{0, 0, 99, 39}, QELTEXT_NO_ANTIALIAS, kWhite, 128));
  Rect ink;
  ASSERT_TRUE(canvas.Ink(0x808080, &ink));
  uint32_t p = canvas.At(ink.left, ink.top);
  EXPECT_GT(p & 0xFF, 0x80u);
  EXPECT_LT(p & 0xFF, 0xFFu);
}

TEST_F(TextTest, ShadowIsDrawnBehindAtItsOffset) {
  Canvas plain(80, 80), shadowed(80, 80);
  ASSERT_TRUE(Paint(plain, "I", Rect{0, 0, 60, 60}, QELTEXT_HALIGN_LEFT | QELTEXT_VALIGN_TOP, kWhite, 255, 40 * 64));
  ASSERT_TRUE(Paint(shadowed, "I", Rect{0, 0, 60, 60}, QELTEXT_HALIGN_LEFT | QELTEXT_VALIGN_TOP, kWhite, 255,
                    40 * 64, 6, 5, 0xFF0000));
  Rect a, b;
  ASSERT_TRUE(plain.Ink(0, &a));
  ASSERT_TRUE(shadowed.Ink(0, &b));
  // The text keeps its place; the shadow (blue, 0x00BBGGRR) reaches 6 and 5 pixels further.
  EXPECT_EQ(b.left, a.left);
  EXPECT_EQ(b.top, a.top);
  EXPECT_EQ(b.right, a.right + 6);
  EXPECT_EQ(b.bottom, a.bottom + 5);
  int cx = (a.left + a.right) / 2, cy = (a.top + a.bottom) / 2;
  EXPECT_EQ(shadowed.At(cx + 6, cy + 5), 0x0000FFu);
  // Where text and shadow overlap, the text is on top.
  EXPECT_EQ(shadowed.At(cx, cy), kWhite);
}

TEST_F(TextTest, ClipKeepsPixelsInsideTheRectangle) {
  const Rect box{20, 20, 50, 35};
  Canvas clipped(100, 60), loose(100, 60);
  ASSERT_TRUE(Paint(clipped, "Wide text", box, QELTEXT_CLIP | QELTEXT_NO_WRAP, kWhite, 255, 30 * 64));
  ASSERT_TRUE(Paint(loose, "Wide text", box, QELTEXT_NO_WRAP, kWhite, 255, 30 * 64));
  Rect ink;
  ASSERT_TRUE(clipped.Ink(0, &ink));
  EXPECT_GE(ink.left, box.left);
  EXPECT_GE(ink.top, box.top);
  EXPECT_LE(ink.right, box.right);
  EXPECT_LE(ink.bottom, box.bottom);
  ASSERT_TRUE(loose.Ink(0, &ink));
  EXPECT_LT(ink.left, box.left);
  EXPECT_GT(ink.right, box.right);
  // Text far outside the image draws nothing and still succeeds.
  Canvas away(20, 20);
  ASSERT_TRUE(Paint(away, "Hi", Rect{-500, -500, -400, -450}, 0, kWhite));
  EXPECT_EQ(away.CountNot(0), 0);
  // An image that holds no picture is no target.
  CQelKitImage none;
  Rect r{0, 0, 50, 50};
  EXPECT_TRUE(text.DrawToImage(&none, "Hi", &r.left, &r.top, &r.right, &r.bottom, "Sans", kSize, kSize, kWhite, 255,
                               0, 0, 0, 0, 0, 0, 0));
}

TEST(TextTextureTest, TextureTexelsBlendAndKeepAlpha) {
  CQelTestWindow window(64, 64);
  CQelTestLog log;
  CQelD3DMgr mgr;
  mgr.SetLog(log.Get());
  ASSERT_TRUE(mgr.Init(window.Get(), 64, 64, false, 0));
  CQelText text;
  text.SetLog(log.Get());
  ASSERT_NE(text.AddFont(kSansPath, "Sans", false, 0, false, 3000), nullptr);
  auto pTex = MakeSolid(mgr, 64, 64, 0x80000000u);
  ASSERT_TRUE(pTex);
  int l = 0, t = 0, r = 63, b = 63;
  ASSERT_TRUE(text.DrawToTexture(pTex.get(), "T", &l, &t, &r, &b, "Sans", 40 * 64, 40 * 64, 0x0000FF, 255, 0, 0, 0,
                                 0, 0, 0, 0));
  CQelTestImage image = ReadTexture(pTex->GetD3DTexture());
  int nFull = 0, nPartial = 0, nOther = 0;
  for (uint32_t p : image.pixels) {
    if (p == 0x80FF0000u)
      ++nFull;
    else if ((p & 0xFF00FFFFu) == 0x80000000u && (p & 0x00FF0000u) != 0)
      ++nPartial;
    else if (p != 0x80000000u)
      ++nOther;
  }
  EXPECT_GT(nFull, 50);     // red in the texel's R channel, alpha kept
  EXPECT_GT(nPartial, 5);   // edges blended
  EXPECT_EQ(nOther, 0);
  // The same text drawn into an image gives the same red coverage.
  Canvas canvas(64, 64);
  l = 0, t = 0, r = 63, b = 63;
  ASSERT_TRUE(text.DrawToImage(&canvas.image, "T", &l, &t, &r, &b, "Sans", 40 * 64, 40 * 64, 0x0000FF, 255, 0, 0, 0,
                               0, 0, 0, 0));
  EXPECT_EQ(canvas.CountNot(0), nFull + nPartial);
  // A texture that does not exist is no target; nothing breaks.
  CQelD3DTexture empty(&mgr);
  EXPECT_TRUE(text.DrawToTexture(&empty, "T", &l, &t, &r, &b, "Sans", kSize, kSize, 0, 255, 0, 0, 0, 0, 0, 0, 0));
}

}  // namespace
