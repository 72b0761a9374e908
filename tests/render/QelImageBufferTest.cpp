/*
 * Checks the 8-bit and 32-bit image buffers: copying, colour keys, grey tinting, scaling, gamma,
 * dilation, stamping, circles and outlines. Two small helper types fill an image and reach its
 * pixels directly, so expected values can be placed and read without going through the access
 * rules under test. Most cases use tiny images whose results can be worked out by hand; the last
 * test compares stamping with a plain reference loop on pseudo-random images. Operations report
 * refusal by returning false, and rectangles include their right and bottom edges.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "render/QelImageGray8.h"
#include "render/QelImageRGBA32.h"

namespace {

// A 32-bit image filled with one value.
struct Img32 : CQelImageRGBA32Generic {
  // Fills through the pixel pointer without locking. For an empty image the pixel pointer is null,
  // so the loop relies on a pixel count of 0.
  Img32(int32_t w, int32_t h, uint32_t v = 0) : CQelImageRGBA32Generic(w, h) {
    for (int32_t i = 0; i < GetPixelCount(); ++i) GetPixels32()[i] = v;
  }
  // Rows are stepped by GetPitch, counted in pixels here because the pointer is to 32-bit values.
  // There is no bounds check and no need for Lock, so callers must stay inside the image.
  uint32_t At(int32_t x, int32_t y) const { return GetPixels32()[y * GetPitch() + x]; }
  void Put(int32_t x, int32_t y, uint32_t v) { GetPixels32()[y * GetPitch() + x] = v; }
};

// The 8-bit counterpart; the fill value goes to the base constructor, so no loop is needed.
struct Img8 : CQelImageGray8Generic {
  Img8(int32_t w, int32_t h, uint8_t v = 0) : CQelImageGray8Generic(w, h, v) {}
  uint8_t At(int32_t x, int32_t y) const { return GetPixels8()[y * GetPitch() + x]; }
  void Put(int32_t x, int32_t y, uint8_t v) { GetPixels8()[y * GetPitch() + x] = v; }
};

TEST(QelImageBuffer, EmptyImagesRefuseEveryOperation) {
  Img32 empty(0, 5), full(4, 4, 0xFF102030);
  Img8 empty8(0, 0), full8(4, 4);
  EXPECT_EQ(empty.GetPixels(), nullptr);
  EXPECT_EQ(empty.GetWidth(), 0);
  // Each entry pairs an empty image with a usable one, in either role, except MakeTransparent32
  // and Fill8, which have a single image. The index in the failure text is the position in this
  // list.
  const std::vector<std::function<bool()>> ops = {
      [&] { return empty.CopyImage32(&full); },
      [&] { return full.CopyImage32(&empty); },
      [&] { return empty.MakeTransparent32(nullptr, 0xFFFFFF, 255); },
      [&] { return empty.Gray8ToImage32(&full8, 0xFFFFFFFF, false, false); },
      [&] { return full8.Gray8FromImage32(&empty, 0xFFFFFFFF, false); },
      [&] { return empty8.CopyImage8(&full8); },
      [&] { return empty8.Fill8(1); },
      [&] { return full.OutlineImage32(&empty, 5.5f, 0xFFFFFFFF, 0, true, 4, 2.2f, false); },
  };
  for (size_t i = 0; i < ops.size(); ++i) EXPECT_FALSE(ops[i]()) << "operation " << i;
}

TEST(QelImageBuffer, CopyNeedsEqualClippedSizes) {
  Img32 src(4, 4, 0xFF00FF00), dst(6, 6, 0x11111111);
  EXPECT_FALSE(dst.CopyImage32(&src));
  // Both rectangles are 2 x 2, as edges are inclusive: source 1..2 by 1..2 goes to columns 3..4
  // and rows 4..5.
  const RECT rs{1, 1, 2, 2}, rd{3, 4, 4, 5};
  EXPECT_TRUE(dst.CopyImage32(&src, &rs, &rd));
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 6; ++x)
      EXPECT_EQ(dst.At(x, y), (x >= 3 && x <= 4 && y >= 4) ? 0xFF00FF00u : 0x11111111u) << x << "," << y;
  // A rectangle reaching past the image is cut to it; one starting beyond it is refused.
  const RECT rBig{4, 4, 100, 100}, rOut{6, 0, 9, 1}, rFit{0, 0, 1, 1};
  // rBig is cut to 4..5 in the 6 x 6 image, which makes it 2 x 2 like rFit. Sizes are compared
  // after this cut, not before.
  EXPECT_TRUE(dst.CopyImage32(&src, &rFit, &rBig));
  EXPECT_EQ(dst.At(5, 5), 0xFF00FF00u);
  // rOut starts at column 6, equal to the width, so nothing of it lies in the image.
  EXPECT_FALSE(dst.CopyImage32(&src, &rFit, &rOut));
}

TEST(QelImageBuffer, PixelAccessNeedsTheLockAndOperationsUnlock) {
  Img32 img(3, 3), src(3, 3);
  // Without Lock the write is dropped silently; At shows the buffer unchanged.
  img.SetPixel32(1, 1, 7);
  EXPECT_EQ(img.At(1, 1), 0u);
  ASSERT_TRUE(img.Lock());
  img.SetPixel32(1, 1, 7);
  // With a width of 3, an unchecked (3, 0) would run past the end of the row, and (-1, 0) would
  // fall before the buffer. Both writes have to be ignored.
  img.SetPixel32(3, 0, 9);
  img.SetPixel32(-1, 0, 9);
  EXPECT_EQ(img.GetPixel32(1, 1), 7u);
  EXPECT_EQ(img.GetPixel32(0, 3), 0u);
  // The source is zero throughout and 0 is the key, so no pixel is copied. The call still ends the
  // lock, which is why GetPixel32 then gives 0 while the buffer holds 7.
  img.CopyImage32Keyed(&src, 0);
  EXPECT_EQ(img.GetPixel32(1, 1), 0u);  // unlocked by the operation
  EXPECT_EQ(img.At(1, 1), 7u);          // the key colour was not copied
}

TEST(QelImageBuffer, MakeTransparentFromColour) {
  Img32 img(4, 1);
  img.Put(0, 0, 0x00000000);
  img.Put(1, 0, 0x00FFFFFF);
  img.Put(2, 0, 0x12303030);
  img.Put(3, 0, 0x00FF0000);
  // The new alpha is the mean of three channel ratios to the key, and the old alpha is discarded.
  // Against white, 0x303030 gives 0x30 in place of 0x12, and pure red gives (255 + 0 + 0) / 3 = 85
  // = 0x55. The colour itself is kept.
  ASSERT_TRUE(img.MakeTransparent32(nullptr, 0xFFFFFF, 255));
  EXPECT_EQ(img.At(0, 0), 0x00000000u);
  EXPECT_EQ(img.At(1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(img.At(2, 0), 0x30303030u);
  EXPECT_EQ(img.At(3, 0), 0x55FF0000u);
  // The key's red is its low byte: a red key makes pure red opaque, pure blue faint.
  Img32 rb(2, 1);
  rb.Put(0, 0, 0x00FF0000);
  rb.Put(1, 0, 0x000000FF);
  ASSERT_TRUE(rb.MakeTransparent32(nullptr, 0x0000FF, 300));
  // Red: ratios 255 (red), 255 (green key 0, pixel not black), 255 -> 255.
  EXPECT_EQ(rb.At(0, 0), 0xFFFF0000u);
  // Blue: red ratio 0, the other two 255 -> 170.
  EXPECT_EQ(rb.At(1, 0), 0xAA0000FFu);
}

TEST(QelImageBuffer, GrayToImageModes) {
  struct Case {
    uint32_t nColour;
    bool bPremul, bKeep;
    uint8_t g;
    uint32_t nBefore, nAfter;
  };
  // With bPremul the grey value scales all four channels: for 0x80FF4000 and grey 128, alpha is
  // 128 x 128 / 255 = 0x40, red 0x80 and green 0x20. With bKeep the colour is scaled and the
  // pixel's old alpha stays, but grey 0 clears the whole pixel, alpha included. With neither flag
  // the colour is scaled and the alpha comes from nColour, so white at 0x20 gives 0xFF202020.
  const Case cases[] = {
      {0xFFFFFFFF, true, false, 0x80, 0x12345678, 0x80808080},
      {0x80FF4000, true, false, 0xFF, 0x12345678, 0x80FF4000},
      {0x80FF4000, true, false, 0x80, 0x12345678, 0x40802000},
      {0x00FFFFFF, false, true, 0x40, 0x7F000000, 0x7F404040},
      {0x00FF0000, false, true, 0x80, 0x7F000000, 0x7F800000},
      {0x00FF0000, false, true, 0x00, 0x7F123456, 0x00000000},
      {0xFFFFFFFF, false, false, 0x20, 0x00000000, 0xFF202020},
      {0x40FF00FF, false, false, 0xFF, 0x00000000, 0x40FF00FF},
  };
  for (const Case& c : cases) {
    Img32 img(1, 1, c.nBefore);
    Img8 g(1, 1, c.g);
    ASSERT_TRUE(img.Gray8ToImage32(&g, c.nColour, c.bPremul, c.bKeep));
    EXPECT_EQ(img.At(0, 0), c.nAfter) << std::hex << c.nColour << " g " << int(c.g);
  }
}

TEST(QelImageBuffer, TintReadsRedFromTheLowByteAndKeepsAlpha) {
  Img32 img(3, 1, 0x7F000000);
  Img8 g(3, 1);
  g.Put(0, 0, 255);
  g.Put(1, 0, 0);  // outside 1..255: untouched
  g.Put(2, 0, 128);
  img.Put(1, 0, 0x7F010203);
  // The arguments 1 and 255 bound the grey values that take part. The grey value counts twice, as
  // colour scale and as blend weight, so 128 gives 64 (0x40) rather than 128.
  ASSERT_TRUE(img.TintImage32ByGray8(&g, 1, 255, 0x000000FF));
  EXPECT_EQ(img.At(0, 0), 0x7FFF0000u);
  EXPECT_EQ(img.At(1, 0), 0x7F010203u);
  EXPECT_EQ(img.At(2, 0), 0x7F400000u);  // 128 x (128 x 255 / 255) / 255
}

TEST(QelImageBuffer, GreyArithmetic) {
  Img8 a(2, 1, 100), b(2, 1, 50);
  // The third number is a divisor; 0 is refused, here and in MapRange8.
  EXPECT_FALSE(a.Combine8(&b, 0, 1, 0, 0, 0, 255, 0, 255, 0, 255));
  EXPECT_FALSE(a.MapRange8(0, 1, 0, 0, 0, 255, 0, 255));
  b.Put(1, 0, 250);
  // Adds the two images and clamps to 0..255: 100 + 50 = 150, while 100 + 250 = 350 becomes 255.
  ASSERT_TRUE(a.Combine8(&b, 0, 1, 1, 0, 0, 255, 0, 255, 0, 255));
  EXPECT_EQ(a.At(0, 0), 150);
  EXPECT_EQ(a.At(1, 0), 255);
  // The value gets 10 added, is multiplied by 1, divided by 2, and gets 1 added: 150 gives 81, cut
  // to the upper limit 60. The second pixel, 255, lies outside the input range 0..200 and is left
  // as it is.
  ASSERT_TRUE(a.MapRange8(10, 1, 2, 1, 0, 200, 0, 60));  // only values in 0..200
  EXPECT_EQ(a.At(0, 0), 60);                            // 1 + 160 / 2 = 81, clamped
  EXPECT_EQ(a.At(1, 0), 255);

  Img8 small(2, 2), big(4, 6), back(2, 2);
  small.Put(1, 0, 200);
  small.Put(0, 1, 40);
  // Factors 2 and 2 would give 4 x 4, but the target is 4 x 6; the sizes must match exactly.
  EXPECT_FALSE(big.Enlarge8(&small, 2, 2));
  ASSERT_TRUE(big.Enlarge8(&small, 2, 3));
  // Target (3, 2) comes from source (3 / 2, 2 / 3) = (1, 0), by integer division.
  EXPECT_EQ(big.At(3, 2), 200);
  EXPECT_EQ(big.At(1, 3), 40);
  EXPECT_EQ(big.At(2, 3), 0);
  // The blocks are uniform, so reducing them gives back 200 and 40, which then pass through the
  // gamma table.
  ASSERT_TRUE(back.Reduce8(&big, 2, 3, 1.0f));
  EXPECT_EQ(back.At(1, 0), GetGammaTable(1.0f)[200]);
  EXPECT_EQ(back.At(0, 1), GetGammaTable(1.0f)[40]);
}

TEST(QelImageBuffer, GammaTableIsSharedAndClamped) {
  const uint8_t* p = GetGammaTable(2.2f);
  const uint8_t nMid = p[128];
  // Asking again for the same gamma must give the same pointer with its contents intact, as
  // callers may hold on to it.
  EXPECT_EQ(GetGammaTable(2.2f), p);
  EXPECT_EQ(p[128], nMid);
  uint8_t t5[256], t10[256];
  BuildGammaTable(5.0f, t5);
  BuildGammaTable(10.0f, t10);
  // Gamma 10 is treated as 5, so both tables match byte for byte. An entry is (i / 255) to the
  // power 1 / gamma, times 255, with the fraction dropped: entry 128 comes to 222.
  EXPECT_EQ(0, memcmp(t5, t10, 256));
  EXPECT_EQ(0, memcmp(GetGammaTable(10.0f), t5, 256));
  EXPECT_EQ(t5[0], 0);
  EXPECT_EQ(t5[255], 255);
  EXPECT_EQ(t5[128], uint8_t(std::pow(128 / 255.0, 0.2) * 255));
}

TEST(QelImageBuffer, DilateAndStamp) {
  Img8 src(9, 9), dst(0, 0);
  src.Put(4, 4, 200);
  EXPECT_FALSE(dst.Dilate8(&src, nullptr, 3, 1));
  ASSERT_TRUE(dst.Dilate8(&src, nullptr, 5, 0));  // sized to the source, nothing written
  EXPECT_EQ(dst.GetWidth(), 9);
  EXPECT_EQ(dst.At(4, 4), 0);
  // The single bright pixel at (4, 4) is within two pixels of each written position: (2, 2) looks
  // as far as 4, and (5, 5) looks back to 3. So the whole written block becomes 200.
  ASSERT_TRUE(dst.Dilate8(&src, nullptr, 5, 3));
  // Only rows and columns h .. last - h - 1 (2..5) are written, each the maximum around it.
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 9; ++x)
      EXPECT_EQ(dst.At(x, y), (x >= 2 && x <= 5 && y >= 2 && y <= 5) ? 200 : 0) << x << "," << y;

  Img8 canvas(8, 8, 250), mask(8, 8), brush(3, 3, 10);
  mask.Put(1, 1, 5);  // brush at 0..2: fits
  mask.Put(7, 7, 5);  // would reach past the edge: skipped
  mask.Put(4, 4, 0);  // value outside the range
  canvas.Put(0, 0, 100);
  // The brush is centred on mask pixels within 1..255 and its values are added, whatever the mask
  // value is: 100 + 10 = 110, and 250 + 10 stops at 255. At (7, 7) the brush would cover 6..8, so
  // the whole stamp is dropped, not cut.
  ASSERT_TRUE(canvas.Stamp8(&mask, &brush, 1, 255));
  EXPECT_EQ(canvas.At(0, 0), 110);
  EXPECT_EQ(canvas.At(2, 2), 255);
  EXPECT_EQ(canvas.At(3, 3), 250);
  EXPECT_EQ(canvas.At(7, 7), 250);
}

TEST(QelImageBuffer, CirclesAndDisc) {
  Img8 img(11, 11);
  EXPECT_FALSE(img.DrawCircle8(255, 5, 5, 0, true));
  ASSERT_TRUE(img.DrawCircle8(255, 5, 5, 3, false));
  EXPECT_EQ(img.At(8, 5), 255);
  EXPECT_EQ(img.At(5, 2), 255);
  EXPECT_EQ(img.At(5, 5), 0);
  // The farthest corner, (0, 0), is about 7.1 pixels from the centre, well inside radius 20, so
  // the filled circle reaches it.
  ASSERT_TRUE(img.DrawCircle8(9, 5, 5, 20, true));  // clipped
  EXPECT_EQ(img.At(0, 0), 9);

  Img8 disc(9, 9);
  // The image serves as its own source. The disc is centred at (4, 4) with radius 3, so (4, 1)
  // lies right on the rim, while (0, 0) is about 5.7 pixels away.
  ASSERT_TRUE(disc.DrawSmoothDisc8(&disc, 255, 0, 3.0f, 0));
  EXPECT_EQ(disc.At(4, 4), 255);
  EXPECT_EQ(disc.At(0, 0), 0);
  EXPECT_GT(disc.At(4, 1), 0);     // the rim is partly covered
  EXPECT_LT(disc.At(1, 1), 255);
}

// A 10 x 10 opaque square in the middle of a transparent 40 x 40 image.
Img32* MakeSquare(uint32_t nInside, uint32_t nOutside) {
  // The caller owns the returned image; the tests put it into a unique_ptr at once.
  Img32* p = new Img32(40, 40, nOutside);
  for (int32_t y = 15; y < 25; ++y)
    for (int32_t x = 15; x < 25; ++x) p->Put(x, y, nInside);
  return p;
}

TEST(QelImageBuffer, OutlineGrowsASoftBorder) {
  std::unique_ptr<Img32> img(MakeSquare(0xFF336699, 0x00000000));
  // A copy of all 40 x 40 = 1600 pixels, to show that the two refused calls below change nothing.
  const std::vector<uint32_t> before(img->GetPixels32(), img->GetPixels32() + 1600);
  EXPECT_FALSE(img->OutlineImage32(img.get(), 0.0f, 0xFFFFFFFF, 0, true, 4, 2.2f, false));
  EXPECT_FALSE(img->OutlineImage32(img.get(), 5.5f, 0xFFFFFFFF, 0, true, 0, 2.2f, false));
  EXPECT_EQ(std::vector<uint32_t>(img->GetPixels32(), img->GetPixels32() + 1600), before);

  ASSERT_TRUE(img->OutlineImage32(img.get(), 5.5f, 0xFFFFFFFF, 0, true, 4, 2.2f, false));
  EXPECT_EQ(img->At(20, 20), 0xFF336699u);  // the shape itself
  EXPECT_EQ(img->At(15, 15), 0xFF336699u);
  EXPECT_EQ(img->At(13, 20) >> 24, 255u);  // close to the edge: opaque border
  // Starts above the largest alpha, 255, so the first comparison passes. The walk then goes
  // outward from two pixels beyond the square's left edge at 15.
  uint32_t nPrev = 256;
  for (int32_t x = 13; x >= 8; --x) {  // alpha falls off outward along the row
    const uint32_t a = img->At(x, 20) >> 24;
    EXPECT_LE(a, nPrev) << x;
    nPrev = a;
  }
  EXPECT_LT(img->At(10, 20) >> 24, 255u);
  EXPECT_EQ(img->At(2, 2), 0u);  // far away: untouched

  // Without alpha the shape is every pixel not of the key colour; the border is the colour
  // (A, R, G, B): red stays red.
  std::unique_ptr<Img32> keyed(MakeSquare(0xFF00FF00, 0xFF000000));
  // The key 0x000000 carries no alpha, yet it has to match the opaque black surroundings, so alpha
  // plays no part in the comparison.
  ASSERT_TRUE(keyed->OutlineImage32(keyed.get(), 5.5f, 0xFFFF0000, 0x000000, false, 4, 2.2f, false));
  EXPECT_EQ(keyed->At(20, 20), 0xFF00FF00u);
  EXPECT_EQ(keyed->At(13, 20), 0xFFFF0000u);
  EXPECT_EQ(keyed->At(2, 2), 0xFF000000u);
}

}  // namespace

namespace {

// Stamping gathers per pixel; the result must equal adding every stamp one after the other.
TEST(QelImageBuffer, StampEqualsStampsAddedInTurn) {
  // A fixed seed makes each run use the same images, so a failing round can be repeated.
  uint32_t nSeed = 12345;
  auto Next = [&] { return (nSeed = nSeed * 214013u + 2531011u) >> 16; };
  for (int nRound = 0; nRound < 20; ++nRound) {
    // Canvases measure 5..34 and brushes 1..7 per side, so a brush can even exceed the canvas;
    // then no stamp fits and the canvas must stay unchanged.
    const int32_t w = 5 + int32_t(Next() % 30), h = 5 + int32_t(Next() % 30);
    const int32_t bw = 1 + int32_t(Next() % 7), bh = 1 + int32_t(Next() % 7);
    Img8 canvas(w, h), mask(w, h), brush(bw, bh);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        // About two thirds of the canvas and three quarters of the mask are set to zero, mixing
        // lone stamps with overlapping ones.
        canvas.Put(x, y, uint8_t(Next() % 3 ? 0 : Next()));
        mask.Put(x, y, uint8_t(Next() % 4 ? 0 : Next()));
      }
    for (int32_t y = 0; y < bh; ++y)
      for (int32_t x = 0; x < bw; ++x) brush.Put(x, y, uint8_t(Next() % 90));
    std::vector<int> want(size_t(w * h));
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) want[size_t(y * w + x)] = canvas.At(x, y);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const int32_t x0 = x - bw / 2, y0 = y - bh / 2;
        // The same rules as Stamp8: mask values below 1 are skipped, and so is a stamp that does
        // not fit completely.
        if (mask.At(x, y) < 1 || x0 < 0 || y0 < 0 || x0 + bw > w || y0 + bh > h) continue;
        for (int32_t j = 0; j < bh; ++j)
          for (int32_t i = 0; i < bw; ++i) {
            int& v = want[size_t((y0 + j) * w + x0 + i)];
            // Brush values are not negative, so clamping after each addition gives the same as
            // clamping the total once. That is why gathering per pixel can match this loop.
            v = std::min(255, v + brush.At(i, j));
          }
      }
    ASSERT_TRUE(canvas.Stamp8(&mask, &brush, 1, 255));
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        ASSERT_EQ(canvas.At(x, y), want[size_t(y * w + x)]) << "round " << nRound << " at " << x << "," << y;
  }
}

}  // namespace
