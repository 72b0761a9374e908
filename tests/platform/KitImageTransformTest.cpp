// Whole-picture transforms of the image kit.
#include <gtest/gtest.h>

#include "platform/QelKitImage.h"

namespace {

// A w x h picture whose pixel at (x, top-down y) has red x * 10 and green y * 10, alpha x + y.
CQelKitImage Grid(DWORD w, DWORD h, bool bAlpha = true) {
  CQelKitImage img;
  EXPECT_TRUE(img.Create(w, h));
  if (bAlpha) img.AlphaCreate();
  for (DWORD y = 0; y < h; ++y)
    for (DWORD x = 0; x < w; ++x) {
      img.SetPixelColor(LONG(x), LONG(h - 1 - y), RGBQUAD{0, BYTE(y * 10), BYTE(x * 10), 0});
      img.AlphaSet(LONG(x), LONG(h - 1 - y), BYTE(x + y));
    }
  return img;
}

// (red / 10, green / 10) of the pixel at (x, top-down y): where it came from.
std::pair<int, int> From(const CQelKitImage& img, LONG x, LONG y) {
  const RGBQUAD c = img.GetPixelColor(x, LONG(img.GetHeight()) - 1 - y);
  return {c.rgbRed / 10, c.rgbGreen / 10};
}

TEST(KitImageTransform, FlipsAndQuarterTurns) {
  const struct {
    const char* sName;
    bool (CQelKitImage::*pOp)();
    DWORD w, h;
    LONG x, y;  // where the top-left pixel of the 3 x 2 grid ends up
  } cases[] = {
      {"flip", &CQelKitImage::Flip, 3, 2, 0, 1},
      {"mirror", &CQelKitImage::Mirror, 3, 2, 2, 0},
      {"right", &CQelKitImage::RotateRight, 2, 3, 1, 0},
      {"left", &CQelKitImage::RotateLeft, 2, 3, 0, 2},
      {"180", &CQelKitImage::Rotate180, 3, 2, 2, 1},
  };
  for (const auto& c : cases) {
    CQelKitImage img = Grid(3, 2);
    ASSERT_TRUE((img.*c.pOp)()) << c.sName;
    EXPECT_EQ(img.GetWidth(), c.w) << c.sName;
    EXPECT_EQ(img.GetHeight(), c.h) << c.sName;
    EXPECT_EQ(From(img, c.x, c.y), std::make_pair(0, 0)) << c.sName;
    EXPECT_EQ(img.AlphaGet(c.x, LONG(c.h) - 1 - c.y), 0) << c.sName;  // alpha moved along
  }
  // Right angles of the free rotation are the quarter turns.
  CQelKitImage a = Grid(3, 2), b = Grid(3, 2);
  ASSERT_TRUE(a.Rotate2(90.0f, IM_BILINEAR, OM_TRANSPARENT, nullptr, true, false));
  ASSERT_TRUE(b.RotateRight());
  for (LONG y = 0; y < 3; ++y)
    for (LONG x = 0; x < 2; ++x) EXPECT_EQ(From(a, x, y), From(b, x, y));
}

TEST(KitImageTransform, FreeRotationFillsUncoveredPixels) {
  CQelKitImage img = Grid(9, 9);
  const RGBQUAD fill{1, 2, 3, 0};
  ASSERT_TRUE(img.Rotate2(45.0f, IM_NEAREST_NEIGHBOUR, OM_TRANSPARENT, &fill, true, true));
  EXPECT_EQ(img.GetWidth(), 9u);
  EXPECT_EQ(From(img, 4, 4), std::make_pair(4, 4));  // the centre stays
  const RGBQUAD corner = img.GetPixelColor(0, 0);
  EXPECT_EQ(corner.rgbRed, 3);
  EXPECT_EQ(corner.rgbBlue, 1);
  EXPECT_EQ(img.AlphaGet(0, 0), 0);
  CQelKitImage grown = Grid(9, 9);
  ASSERT_TRUE(grown.Rotate2(45.0f, IM_BILINEAR, OM_COLOR, &fill, true, false));
  EXPECT_EQ(grown.GetWidth(), 13u);
  EXPECT_EQ(grown.AlphaGet(0, 0), 255);
}

TEST(KitImageTransform, Resampling) {
  CQelKitImage img = Grid(2, 2);
  ASSERT_TRUE(img.Resample2(4, 6, IM_NEAREST_NEIGHBOUR, OM_REPEAT, true));
  EXPECT_EQ(img.GetWidth(), 4u);
  EXPECT_EQ(img.GetHeight(), 6u);
  EXPECT_EQ(From(img, 1, 2), std::make_pair(0, 0));
  EXPECT_EQ(From(img, 2, 3), std::make_pair(1, 1));
  // Shrinking with averaging takes the mean of the covered pixels; without it, one sample.
  CQelKitImage avg = Grid(4, 1), pick = Grid(4, 1);
  ASSERT_TRUE(avg.Resample2(1, 1, IM_NEAREST_NEIGHBOUR, OM_REPEAT, false));
  EXPECT_EQ(avg.GetPixelColor(0, 0).rgbRed, 15);
  ASSERT_TRUE(pick.Resample2(1, 1, IM_NEAREST_NEIGHBOUR, OM_REPEAT, true));
  EXPECT_EQ(pick.GetPixelColor(0, 0).rgbRed, 20);
  // Bicubic on a flat picture stays flat.
  CQelKitImage flat;
  ASSERT_TRUE(flat.Create(5, 5));
  for (LONG y = 0; y < 5; ++y)
    for (LONG x = 0; x < 5; ++x) flat.SetPixelColor(x, y, RGBQUAD{77, 77, 77, 0});
  ASSERT_TRUE(flat.Resample2(13, 7, IM_CATROM, OM_TRANSPARENT, true));
  EXPECT_EQ(flat.GetPixelColor(12, 6).rgbGreen, 77);
  EXPECT_EQ(flat.GetPixelColor(6, 3).rgbGreen, 77);
  EXPECT_FALSE(flat.Resample2(0, 3));
}

TEST(KitImageTransform, FilterLightGamma) {
  CQelKitImage img = Grid(3, 3, false);
  const LONG identity[9] = {0, 0, 0, 0, 1, 0, 0, 0, 0};
  const LONG up[9] = {0, 1, 0, 0, 0, 0, 0, 0, 0};  // each pixel takes the one above it
  ASSERT_TRUE(img.Filter(identity, 3, 1, 0));
  EXPECT_EQ(From(img, 2, 1), std::make_pair(2, 1));
  ASSERT_TRUE(img.Filter(up, 3, 1, 0));
  EXPECT_EQ(From(img, 2, 1), std::make_pair(2, 0));
  EXPECT_EQ(From(img, 2, 0), std::make_pair(2, 0));  // the edge repeats

  CQelKitImage l = Grid(3, 1, false);
  ASSERT_TRUE(l.Light(0, 0));
  EXPECT_EQ(l.GetPixelColor(2, 0).rgbRed, 20);
  ASSERT_TRUE(l.Light(10, 0));
  EXPECT_EQ(l.GetPixelColor(2, 0).rgbRed, 30);
  ASSERT_TRUE(l.Light(0, 100));  // contrast doubles the distance from 128
  EXPECT_EQ(l.GetPixelColor(2, 0).rgbRed, 0);

  CQelKitImage g = Grid(3, 1, false);
  ASSERT_TRUE(g.Gamma(1.0f));
  EXPECT_EQ(g.GetPixelColor(2, 0).rgbRed, 20);
  ASSERT_TRUE(g.Gamma(2.0f));
  EXPECT_EQ(g.GetPixelColor(2, 0).rgbRed, 71);  // 255 x sqrt(20 / 255)
}

}  // namespace
