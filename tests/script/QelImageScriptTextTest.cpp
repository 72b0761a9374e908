// The text commands of the image scripts, drawn with DejaVu Sans.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/ImageEncoders.h"
#include "tests/support/core/MemRez.h"
#include "render/script/QelImageScript.h"
#include "engine/core/QelInfo.h"
#include "tests/support/text/TextFixture.h"

using namespace textfix;

namespace {

class ImageScriptText : public ::testing::Test {
 protected:
  void Init(const char* pInfo) {
    ASSERT_TRUE(info.LoadFromMemory(pInfo, strlen(pInfo)));
    ASSERT_TRUE(text.Init(&info, &rez, nullptr, false));
    ASSERT_NE(text.AddFont(kSansFile, "Sans", true, 0, false, 3000), nullptr);
  }
  int Run(const std::string& sBody, CQelText* pText) {
    const std::string s = "QVM 1.0\nstartsize 160 40\n" + sBody + "\n";
    img.Destroy();
    return CQelImageScript::Run(&rez, reinterpret_cast<const BYTE*>(s.data()), int(s.size()), &img, 9, 26, pText,
                                0);
  }
  // The inked box of the canvas (on black).
  Rect Ink() {
    Canvas c(1, 1);
    c.image = img;
    Rect r{};
    EXPECT_TRUE(c.Ink(0, &r));
    return r;
  }
  uint32_t At(int x, int y) const {
    const RGBQUAD q = img.GetPixelColor(x, int(img.GetHeight()) - 1 - y);
    return uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue;
  }

  testimg::CMemRez rez;
  CQelInfo info;
  CQelText text;
  CQelKitImage img;
};

TEST_F(ImageScriptText, RawTextAndItsParameters) {
  Init("[text]\nid=HI\nval=Hi\n");
  EXPECT_EQ(Run("textraw Hi 0 0 159 39 Sans 1280 1280", nullptr), 2);  // no text object: fails
  EXPECT_EQ(img.GetWidth(), 160u);
  ASSERT_EQ(Run("textraw \"Hi there\" 0 0 159 39 Sans 1280 1280 255 0 0 255 0 0 0 0 0 0 0 LEFT TOP", &text), 2);
  const Rect r = Ink();
  EXPECT_LT(r.left, 4);
  EXPECT_LT(r.top, 10);
  // Opaque red at full coverage: some pixel is pure red; none has green or blue.
  bool bRed = false;
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x) {
      bRed |= At(x, y) == 0xFF0000u;
      EXPECT_EQ(At(x, y) & 0xFFFF, 0u);
    }
  EXPECT_TRUE(bRed);
  // By id, drawn at the same place; the whole-canvas form moves the rectangle.
  ASSERT_EQ(Run("text HI 0 0 159 39 Sans 1280 1280 255 0 0 255 0 0 0 0 0 0 0 LEFT TOP", &text), 2);
  const Rect byId = Ink();
  EXPECT_EQ(byId.left, r.left);
  EXPECT_EQ(byId.top, r.top);
  ASSERT_EQ(Run("textallimg HI 20 5 Sans 1280 1280 255 0 0 255 0 0 0 0 0 0 0 LEFT TOP", &text), 2);
  const Rect moved = Ink();
  EXPECT_EQ(moved.left, byId.left + 20);
  EXPECT_EQ(moved.top, byId.top + 5);
  EXPECT_EQ(Run("text UNKNOWN 0 0 159 39 Sans 1280 1280", &text), 2);
}

TEST_F(ImageScriptText, EntryOverridesAndPicture) {
  const std::string png = [] {
    testimg::Picture p{2, 2, std::vector<uint8_t>(16, 0)};
    for (int i = 0; i < 4; ++i) p.Rgba[size_t(i) * 4 + 1] = 200, p.Rgba[size_t(i) * 4 + 3] = 255;
    const testimg::Bytes b = testimg::EncodePng(p, testimg::PngKind::Rgb);
    return std::string(b.begin(), b.end());
  }();
  rez.Add("PIC.PNG", png);
  Init("[text]\nid=HI\nval=Hi\nxmin_rel=40\nfont_opacity=255\nfont_color_green=255\n"
       "[text]\nid=PIC\nval=x\nimage=PIC.PNG\nhoriz_center=RIGHT\nvert_center=TOP\nimage_adj_y=3\n"
       "[text]\nid=WIDE\nval=x\nimage=PIC.PNG\nvert_center=TOP\nxmin_abs=-2147483648\nxmax_abs=2147483647\n"
       "image_adj_x=2\n");
  ASSERT_EQ(Run("text HI 0 0 159 39 Sans 1280 1280 255 0 0 85 0 0 0 0 0 0 0 LEFT TOP", &text), 2);
  const Rect r = Ink();
  EXPECT_GE(r.left, 40);
  bool bYellow = false;
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x) bYellow |= At(x, y) == 0xFFFF00u;
  EXPECT_TRUE(bYellow);  // the entry's green and opacity over the script's
  // The picture in place of the text: right-aligned, moved down by 3.
  ASSERT_EQ(Run("text PIC 10 0 99 39 Sans 1280 1280", &text), 2);
  EXPECT_EQ(At(97, 3), 0x00C800u);
  EXPECT_EQ(At(98, 4), 0x00C800u);
  EXPECT_EQ(At(96, 3), 0u);
  EXPECT_EQ(At(97, 2), 0u);
  // Edges at the ends of the int range: centred on -1, the picture moved by 2 lands at column 0.
  ASSERT_EQ(Run("text WIDE 0 0 159 39 Sans 1280 1280", &text), 2);
  EXPECT_EQ(At(0, 0), 0x00C800u);
  EXPECT_EQ(At(1, 1), 0x00C800u);
  EXPECT_EQ(At(2, 0), 0u);
}

TEST_F(ImageScriptText, ScaleToFitShrinksDownToTheMinimum) {
  Init("[text_defaults]\nscale_font_to_fit_rect_enabled=true\n"
       "[text]\nid=LONG\nval=A rather long line of text\n"
       "[text]\nid=ZERO\nval=A rather long line of text\nscale_font_to_fit_rect_increment=0\n"
       "scale_font_to_fit_rect_min_font_size =-5\n");
  const std::string sTail = " 255 255 255 255 0 0 0 0 0 0 0 LEFT TOP FALSE";
  // Too small for any size: shrinks by 64 a step to 64, the same as drawing at 64.
  ASSERT_EQ(Run("text LONG 0 0 3 1 Sans 1280 1280" + sTail, &text), 2);
  const CQelKitImage fitted = img;
  ASSERT_EQ(Run("textraw \"A rather long line of text\" 0 0 3 1 Sans 64 64" + sTail, &text), 2);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 160; ++x)
      ASSERT_EQ(fitted.GetPixelColor(x, y).rgbRed, img.GetPixelColor(x, y).rgbRed) << x << "," << y;
  // A size that fits is kept.
  ASSERT_EQ(Run("text LONG 0 0 159 39 Sans 256 256" + sTail, &text), 2);
  const CQelKitImage big = img;
  ASSERT_EQ(Run("textraw \"A rather long line of text\" 0 0 159 39 Sans 256 256" + sTail, &text), 2);
  EXPECT_EQ(0, memcmp(big.GetRow(20), img.GetRow(20), 160 * 3));
  // An increment of 0 and a negative minimum still end.
  EXPECT_EQ(Run("text ZERO 0 0 3 1 Sans 1280 1280" + sTail, &text), 2);
}

}  // namespace
