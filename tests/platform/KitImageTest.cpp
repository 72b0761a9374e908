// The image kit's decoders on real files made by the libraries' encoders and by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "tests/support/ImageEncoders.h"
#include "platform/QelKitImage.h"

using testimg::Bytes;
using testimg::Picture;

namespace {

CQelKitImage Decode(const Bytes& b, DWORD nFormat) { return CQelKitImage(b.data(), b.size(), nFormat); }

// Compares in the kit's row order: kit row 0 is the picture's bottom row.
void ExpectPixels(const CQelKitImage& img, const Picture& pic, bool bAlpha, int nTolerance) {
  ASSERT_TRUE(img.IsValid()) << img.GetLastError();
  ASSERT_EQ(img.GetWidth(), DWORD(pic.nWidth));
  ASSERT_EQ(img.GetHeight(), DWORD(pic.nHeight));
  EXPECT_EQ(img.GetBpp(), 24);
  ASSERT_EQ(img.AlphaIsValid(), bAlpha);
  int nWorst = 0;
  for (int y = 0; y < pic.nHeight; ++y)
    for (int x = 0; x < pic.nWidth; ++x) {
      const uint8_t* q = pic.At(x, y);
      const RGBQUAD c = img.GetPixelColor(x, pic.nHeight - 1 - y);
      nWorst = std::max({nWorst, std::abs(c.rgbRed - q[0]), std::abs(c.rgbGreen - q[1]),
                         std::abs(c.rgbBlue - q[2])});
      if (bAlpha) {
        ASSERT_EQ(img.AlphaGet(x, pic.nHeight - 1 - y), q[3]) << x << "," << y;
      }
    }
  EXPECT_LE(nWorst, nTolerance);
}

Picture Grey(Picture p) {
  for (size_t i = 0; i < p.Rgba.size(); i += 4) p.Rgba[i + 1] = p.Rgba[i + 2] = p.Rgba[i];
  return p;
}

}  // namespace

TEST(KitImage, PngKindsDecodeExactly) {
  const Picture rgb = testimg::MakePattern(13, 9, false);
  const Picture rgba = testimg::MakePattern(13, 9, true);
  struct Case {
    testimg::PngKind kind;
    const Picture& pic;
    bool bAlpha;
    bool bInterlaced;
  } cases[] = {
      {testimg::PngKind::Rgb, rgb, false, false},
      {testimg::PngKind::Rgb, rgb, false, true},
      {testimg::PngKind::Rgba, rgba, true, false},
      {testimg::PngKind::Rgb16, rgb, false, false},
      {testimg::PngKind::Palette, rgb, false, false},
      {testimg::PngKind::PaletteTrns, rgba, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    ExpectPixels(Decode(testimg::EncodePng(c.pic, c.kind, c.bInterlaced), CXIMAGE_FORMAT_PNG), c.pic,
                 c.bAlpha, 0);
  }
  const Picture grey = Grey(rgb);
  ExpectPixels(Decode(testimg::EncodePng(grey, testimg::PngKind::Grey), CXIMAGE_FORMAT_PNG), grey, false, 0);
}

TEST(KitImage, JpegDecodesWithinTolerance) {
  const Picture pic = testimg::MakeGradient(40, 24);
  ExpectPixels(Decode(testimg::EncodeJpeg(pic, 95), CXIMAGE_FORMAT_JPG), pic, false, 8);
  const Picture grey = Grey(pic);
  ExpectPixels(Decode(testimg::EncodeJpeg(grey, 95, true), CXIMAGE_FORMAT_JPG), grey, false, 4);
}

TEST(KitImage, Jp2LosslessDecodesExactly) {
  const Picture rgb = testimg::MakePattern(17, 11, false);
  const Picture rgba = testimg::MakePattern(17, 11, true);
  ExpectPixels(Decode(testimg::EncodeJp2(rgb, 3), CXIMAGE_FORMAT_JP2), rgb, false, 0);
  ExpectPixels(Decode(testimg::EncodeJp2(rgba, 4), CXIMAGE_FORMAT_JP2), rgba, true, 0);
  ExpectPixels(Decode(testimg::EncodeJp2(rgb, 3, true), CXIMAGE_FORMAT_JP2), rgb, false, 0);
}

// YCbCr pictures (sYCC, e-sYCC, and a bare codestream whose chroma is subsampled) come out as the
// RGB the standard's inverse matrix gives, the chroma spread over the pixels it covers.
TEST(KitImage, Jp2LumaChromaBecomesRgb) {
  const int nWidth = 7, nHeight = 5;
  using testimg::Jp2Space;
  struct Case {
    Jp2Space space;
    int nDx, nDy;
    bool bCodestream;
  } cases[] = {
      {Jp2Space::Sycc, 1, 1, false}, {Jp2Space::Sycc, 2, 2, false}, {Jp2Space::Sycc, 2, 1, false},
      {Jp2Space::Esycc, 1, 1, false}, {Jp2Space::Unspecified, 2, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.space)) + " " + std::to_string(c.nDx) + "x" + std::to_string(c.nDy));
    std::vector<testimg::Jp2Plane> planes(3);
    const int nCw = (nWidth + c.nDx - 1) / c.nDx, nCh = (nHeight + c.nDy - 1) / c.nDy;
    for (int y = 0; y < nHeight; ++y)
      for (int x = 0; x < nWidth; ++x) planes[0].Samples.push_back(x == 0 && y == 0 ? 0 : 40 + x * 23 + y * 7);
    for (int k = 1; k < 3; ++k) {
      planes[k].nDx = c.nDx;
      planes[k].nDy = c.nDy;
      for (int y = 0; y < nCh; ++y)
        for (int x = 0; x < nCw; ++x)
          planes[k].Samples.push_back(x == 0 && y == 0 ? 128 : 128 + (k == 1 ? 1 : -1) * (x * 19 - y * 13));
    }
    const Bytes jp2 = testimg::EncodeJp2Planes(nWidth, nHeight, planes, c.space, c.bCodestream);
    Picture want{nWidth, nHeight, std::vector<uint8_t>(size_t(nWidth) * nHeight * 4, 255)};
    for (int y = 0; y < nHeight; ++y)
      for (int x = 0; x < nWidth; ++x) {
        const size_t nChroma = size_t(y / c.nDy) * nCw + x / c.nDx;
        const double fY = planes[0].Samples[size_t(y) * nWidth + x];
        const double fCb = planes[1].Samples[nChroma] - 128, fCr = planes[2].Samples[nChroma] - 128;
        const double rgb[3] = {fY + 1.402 * fCr, fY - 0.344136 * fCb - 0.714136 * fCr, fY + 1.772 * fCb};
        for (int k = 0; k < 3; ++k) want.At(x, y)[k] = uint8_t(std::clamp(std::lround(rgb[k]), 0L, 255L));
      }
    ASSERT_EQ(want.At(0, 0)[0] + want.At(0, 0)[1] + want.At(0, 0)[2], 0) << "black stays black";
    ExpectPixels(Decode(jp2, CXIMAGE_FORMAT_JP2), want, false, 1);
  }
  std::vector<testimg::Jp2Plane> five(5);
  for (auto& p : five) p.Samples.assign(4, 9);
  CQelKitImage img = Decode(testimg::EncodeJp2Planes(2, 2, five, Jp2Space::Unspecified), CXIMAGE_FORMAT_JP2);
  EXPECT_FALSE(img.IsValid());
  EXPECT_NE(std::string(img.GetLastError()).find("more than four components"), std::string::npos);
}

TEST(KitImage, TargaAndPcxDecodeExactly) {
  const Picture rgb = testimg::MakePattern(7, 5, false);
  const Picture rgba = testimg::MakePattern(7, 5, true);
  ExpectPixels(Decode(testimg::EncodeTga(rgb, 24, false), CXIMAGE_FORMAT_TGA), rgb, false, 0);
  ExpectPixels(Decode(testimg::EncodeTga(rgba, 32, true), CXIMAGE_FORMAT_TGA), rgba, true, 0);
  ExpectPixels(Decode(testimg::EncodeTga(rgba, 32, false), CXIMAGE_FORMAT_TGA), rgba, true, 0);
  Picture runs = testimg::MakePattern(9, 4, true);
  for (int x = 2; x < 7; ++x) std::copy_n(runs.At(1, 2), 4, runs.At(x, 2));
  ExpectPixels(Decode(testimg::EncodeTgaRle(runs), CXIMAGE_FORMAT_TGA), runs, true, 0);
  ExpectPixels(Decode(testimg::EncodePcx(rgb), CXIMAGE_FORMAT_PCX), rgb, false, 0);
}

TEST(KitImage, BadInputGivesNoImage) {
  const Picture pic = testimg::MakePattern(16, 16, true);
  const Bytes png = testimg::EncodePng(pic, testimg::PngKind::Rgba);
  const Bytes jpg = testimg::EncodeJpeg(pic, 90);
  const Bytes jp2 = testimg::EncodeJp2(pic, 4);
  const Bytes tga = testimg::EncodeTga(pic, 32, true);
  const Bytes pcx = testimg::EncodePcx(testimg::MakePattern(16, 16, false));
  struct Case {
    const Bytes& data;
    DWORD nFormat;
  } formats[] = {{png, CXIMAGE_FORMAT_PNG}, {jpg, CXIMAGE_FORMAT_JPG}, {jp2, CXIMAGE_FORMAT_JP2},
                 {tga, CXIMAGE_FORMAT_TGA}, {pcx, CXIMAGE_FORMAT_PCX}};
  for (const Case& c : formats) {
    SCOPED_TRACE(c.nFormat);
    // truncated to a third, and to the first few bytes
    for (size_t n : {c.data.size() / 3, size_t(10)}) {
      CQelKitImage img(c.data.data(), n, c.nFormat);
      EXPECT_FALSE(img.IsValid());
      EXPECT_EQ(img.GetWidth(), 0u);
      EXPECT_STRNE(img.GetLastError(), "");
    }
    // garbage of the right length, and the wrong decoder
    const Bytes junk(c.data.size(), 0x5A);
    EXPECT_FALSE(Decode(junk, c.nFormat).IsValid());
    EXPECT_FALSE(Decode(c.data, c.nFormat == CXIMAGE_FORMAT_PNG ? CXIMAGE_FORMAT_JPG : CXIMAGE_FORMAT_PNG).IsValid());
  }
  EXPECT_FALSE(CQelKitImage(nullptr, 10, CXIMAGE_FORMAT_PNG).IsValid());
  EXPECT_FALSE(Decode(png, 99).IsValid());
}

TEST(KitImage, SizesThatDoNotFitAreRefused) {
  Bytes png = testimg::EncodePng(testimg::MakePattern(4, 4, false), testimg::PngKind::Rgb);
  testimg::PatchPngSize(png, 100000, 100000);
  CQelKitImage img = Decode(png, CXIMAGE_FORMAT_PNG);
  EXPECT_FALSE(img.IsValid());
  testimg::PatchPngSize(png, 5000, 5000);  // each side fits, the area does not
  EXPECT_FALSE(Decode(png, CXIMAGE_FORMAT_PNG).IsValid());
  // A Targa header asking for 65535 x 65535 with no pixel data behind it.
  Bytes tga = testimg::EncodeTga(testimg::MakePattern(2, 2, false), 24, false);
  tga[12] = tga[13] = tga[14] = tga[15] = 0xFF;
  EXPECT_FALSE(Decode(tga, CXIMAGE_FORMAT_TGA).IsValid());
  // A PCX line length the decoder would read as negative (found by fuzzing).
  Bytes pcx = testimg::EncodePcx(testimg::MakePattern(4, 2, false));
  pcx[66] = 0x06;
  pcx[67] = 0x80;
  EXPECT_FALSE(Decode(pcx, CXIMAGE_FORMAT_PCX).IsValid());
  EXPECT_FALSE(CQelKitImage().Create(0, 5));
  EXPECT_FALSE(CQelKitImage().Create(CQelKitImage::kMaxSide + 1, 1));
}

TEST(KitImage, JpegTwoThousandStreamRefusedByTheLibrary) {
  Bytes j2k = testimg::EncodeJp2(testimg::MakePattern(8, 8, false), 3, true);
  // The SIZ marker segment follows SOC; zeroing its component count makes it invalid.
  ASSERT_EQ(j2k[2], 0xFF);
  ASSERT_EQ(j2k[3], 0x51);
  j2k[40] = 0;
  j2k[41] = 0;
  EXPECT_FALSE(Decode(j2k, CXIMAGE_FORMAT_JP2).IsValid());
}

TEST(KitImage, PixelAccessIsBoundsChecked) {
  CQelKitImage img;
  ASSERT_TRUE(img.Create(3, 2));
  EXPECT_FALSE(img.AlphaIsValid());
  img.SetPixelColor(1, 1, RGBQUAD{1, 2, 3, 0});
  img.SetPixelColor(3, 0, RGBQUAD{9, 9, 9, 0});
  img.SetPixelColor(-1, 0, RGBQUAD{9, 9, 9, 0});
  EXPECT_EQ(img.GetPixelColor(1, 1).rgbRed, 3);
  EXPECT_EQ(img.GetPixelColor(5, 5).rgbRed, 0);
  ASSERT_TRUE(img.AlphaCreate());
  EXPECT_EQ(img.AlphaGet(0, 0), 255);
  img.AlphaSet(2, 1, 7);
  EXPECT_EQ(img.AlphaGet(2, 1), 7);
  EXPECT_EQ(img.AlphaGet(3, 1), 0);
}
