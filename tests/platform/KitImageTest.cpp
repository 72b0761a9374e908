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
  // A failed ASSERT leaves this helper but not the test that called it. Validity, size and alpha
  // are settled first because the loop below relies on them.
  ASSERT_TRUE(img.IsValid()) << img.GetLastError();
  ASSERT_EQ(img.GetWidth(), DWORD(pic.nWidth));
  ASSERT_EQ(img.GetHeight(), DWORD(pic.nHeight));
  EXPECT_EQ(img.GetBpp(), 24);
  ASSERT_EQ(img.AlphaIsValid(), bAlpha);
  // Colour differences are gathered into one worst value over all pixels and channels, so a bad
  // picture gives one message and not hundreds. Alpha has no tolerance and must match exactly,
  // even where the colours may differ.
  int nWorst = 0;
  for (int y = 0; y < pic.nHeight; ++y)
    for (int x = 0; x < pic.nWidth; ++x) {
      const uint8_t* q = pic.At(x, y);
      // Rows are counted from opposite ends: in a picture 9 high, row 0 is compared with kit row
      // 8.
      const RGBQUAD c = img.GetPixelColor(x, pic.nHeight - 1 - y);
      nWorst = std::max({nWorst, std::abs(c.rgbRed - q[0]), std::abs(c.rgbGreen - q[1]),
                         std::abs(c.rgbBlue - q[2])});
      if (bAlpha) {
        ASSERT_EQ(img.AlphaGet(x, pic.nHeight - 1 - y), q[3]) << x << "," << y;
      }
    }
  EXPECT_LE(nWorst, nTolerance);
}

// The picture comes in as a copy, so the caller's colours stay. Red is written over green and
// blue, and alpha is left alone.
Picture Grey(Picture p) {
  for (size_t i = 0; i < p.Rgba.size(); i += 4) p.Rgba[i + 1] = p.Rgba[i + 2] = p.Rgba[i];
  return p;
}

// A picture of few colours (alpha varying with them) in runs of seven pixels that go on over the
// ends of rows.
Picture Blocky(int nWidth, int nHeight) {
  static const uint8_t kColours[5][4] = {
      {255, 0, 0, 255}, {0, 255, 66, 0}, {16, 99, 255, 128}, {255, 255, 255, 64}, {0, 0, 0, 200}};
  Picture p{nWidth, nHeight, std::vector<uint8_t>(size_t(nWidth) * nHeight * 4)};
  // The colour follows the running pixel number and not x. In a picture 9 wide, pixels 7 to 13
  // share the second colour, so that run starts in row 0 and ends in row 1.
  for (int i = 0; i < nWidth * nHeight; ++i) std::copy_n(kColours[(i / 7) % 5], 4, &p.Rgba[size_t(i) * 4]);
  return p;
}

// A picture of nColours opaque colours (black and white for two).
Picture Indexed(int nWidth, int nHeight, int nColours) {
  // Filling with 255 makes every pixel opaque, as the loop sets red, green and blue only.
  Picture p{nWidth, nHeight, std::vector<uint8_t>(size_t(nWidth) * nHeight * 4, 255)};
  for (int y = 0; y < nHeight; ++y)
    for (int x = 0; x < nWidth; ++x) {
      // Neighbours in a row differ by 3 modulo nColours, so for 2, 4, 8 and 16 colours no two of
      // them are equal. At 9 x 6 the sum runs through 0 to 29, which uses every colour.
      const int i = (x * 3 + y) % nColours;
      uint8_t* q = p.At(x, y);
      // The factors keep 16 colours distinct and inside a byte: index 15 gives red 240, green 60
      // and blue 106.
      q[0] = nColours == 2 ? uint8_t(i * 255) : uint8_t(i * 16);
      q[1] = nColours == 2 ? q[0] : uint8_t(255 - i * 13);
      q[2] = nColours == 2 ? q[0] : uint8_t(i * 7 + 1);
    }
  return p;
}

// What 15- and 16-bit Targa colours hold: 5 bits a channel, alpha either 0 or 255.
Picture FiveBits(Picture p) {
  for (size_t i = 0; i < p.Rgba.size(); ++i) {
    const int v = p.Rgba[i];
    // Each colour is rounded to 0..31 and spread back over 0..255 in whole numbers, so the order
    // of the divisions matters. For 200: (200 * 31 + 127) / 255 = 24, then (24 * 255 + 15) / 31 =
    // 197. Alpha 128 becomes 255 and 64 becomes 0.
    p.Rgba[i] = i % 4 == 3 ? (v >= 128 ? 255 : 0) : uint8_t(((v * 31 + 127) / 255 * 255 + 15) / 31);
  }
  return p;
}

}  // namespace

TEST(KitImage, PngKindsDecodeExactly) {
  // 13 x 9 is 117 pixels, so the palette kinds cannot need more than the 256 colours a PNG palette
  // holds, and every kind can be compared without loss.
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
    // ExpectPixels reports its own lines, so the trace is what tells which case failed.
    SCOPED_TRACE(int(c.kind));
    ExpectPixels(Decode(testimg::EncodePng(c.pic, c.kind, c.bInterlaced), CXIMAGE_FORMAT_PNG), c.pic,
                 c.bAlpha, 0);
  }
  // The grey kind stores one channel, so it needs a picture whose three channels are equal.
  const Picture grey = Grey(rgb);
  ExpectPixels(Decode(testimg::EncodePng(grey, testimg::PngKind::Grey), CXIMAGE_FORMAT_PNG), grey, false, 0);
}

TEST(KitImage, JpegDecodesWithinTolerance) {
  // JPEG loses detail, hence the tolerances. The grey file has no chroma to convert, so it is held
  // to the tighter one.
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
  // The last argument asks for a bare codestream without the JP2 container around it, and the same
  // format constant has to accept both.
  ExpectPixels(Decode(testimg::EncodeJp2(rgb, 3, true), CXIMAGE_FORMAT_JP2), rgb, false, 0);
}

// YCbCr pictures (sYCC, e-sYCC, and a bare codestream whose chroma is subsampled) come out as the
// RGB the standard's inverse matrix gives, the chroma spread over the pixels it covers.
TEST(KitImage, Jp2LumaChromaBecomesRgb) {
  // Odd sides make the subsampled planes end in a partial cell: at 2 x 2 the chroma is 4 x 3, and
  // its last column and row cover a single pixel column and row.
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
    // Luma runs from 40 up to 206, apart from the first pixel, which is 0 so that with neutral
    // chroma it must come out black.
    for (int y = 0; y < nHeight; ++y)
      for (int x = 0; x < nWidth; ++x) planes[0].Samples.push_back(x == 0 && y == 0 ? 0 : 40 + x * 23 + y * 7);
    for (int k = 1; k < 3; ++k) {
      planes[k].nDx = c.nDx;
      planes[k].nDy = c.nDy;
      // The two chroma planes lean opposite ways around the neutral 128. Even at full size the
      // samples stay between 14 and 242, so none leaves the 8-bit range.
      for (int y = 0; y < nCh; ++y)
        for (int x = 0; x < nCw; ++x)
          planes[k].Samples.push_back(x == 0 && y == 0 ? 128 : 128 + (k == 1 ? 1 : -1) * (x * 19 - y * 13));
    }
    const Bytes jp2 = testimg::EncodeJp2Planes(nWidth, nHeight, planes, c.space, c.bCodestream);
    Picture want{nWidth, nHeight, std::vector<uint8_t>(size_t(nWidth) * nHeight * 4, 255)};
    for (int y = 0; y < nHeight; ++y)
      for (int x = 0; x < nWidth; ++x) {
        // Each pixel takes the chroma sample of the cell it lies in, with no blending. At 2 x 2,
        // pixel (5, 3) uses row 1, column 2, which is sample 1 * 4 + 2 = 6.
        const size_t nChroma = size_t(y / c.nDy) * nCw + x / c.nDx;
        const double fY = planes[0].Samples[size_t(y) * nWidth + x];
        const double fCb = planes[1].Samples[nChroma] - 128, fCr = planes[2].Samples[nChroma] - 128;
        const double rgb[3] = {fY + 1.402 * fCr, fY - 0.344136 * fCb - 0.714136 * fCr, fY + 1.772 * fCb};
        // Some results leave the byte range and must be clamped before the cast, or they would
        // wrap. At full size, pixel (6, 0) has luma 178 and Cb +114, so blue is about 380 and
        // becomes 255.
        for (int k = 0; k < 3; ++k) want.At(x, y)[k] = uint8_t(std::clamp(std::lround(rgb[k]), 0L, 255L));
      }
    ASSERT_EQ(want.At(0, 0)[0] + want.At(0, 0)[1] + want.At(0, 0)[2], 0) << "black stays black";
    // A tolerance of 1 leaves room for the decoder to round differently from the floating-point
    // sums above.
    ExpectPixels(Decode(jp2, CXIMAGE_FORMAT_JP2), want, false, 1);
  }
  std::vector<testimg::Jp2Plane> five(5);
  // The planes are complete, with 4 samples for 2 x 2 pixels, so the number of components is what
  // the decoder has to object to.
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
  // Pixels 1 to 6 of row 2 become equal, giving the encoder a run with differing pixels on both
  // sides of it.
  for (int x = 2; x < 7; ++x) std::copy_n(runs.At(1, 2), 4, runs.At(x, 2));
  ExpectPixels(Decode(testimg::EncodeTgaRle(runs), CXIMAGE_FORMAT_TGA), runs, true, 0);
  ExpectPixels(Decode(testimg::EncodePcx(rgb), CXIMAGE_FORMAT_PCX), rgb, false, 0);
}

// Every Targa form from every corner: colour maps of each entry size from a first index other
// than 0, true colour of each depth, grey, raw and run-length; the alpha bit or byte counts when
// the attribute bits say so.
TEST(KitImage, TargaFormsDecodeFromEveryCorner) {
  const Picture pattern = testimg::MakePattern(9, 6, true), blocky = Blocky(9, 6);
  // Colours of 15 and 16 bits cannot hold the full pattern, so the pictures are rounded
  // beforehand. The encoder then loses nothing more and the comparison can be exact.
  const Picture fivePattern = FiveBits(pattern), fiveBlocky = FiveBits(blocky);
  const Picture greyPattern = Grey(pattern), greyBlocky = Grey(blocky);
  // The run-length rows use the blocky pictures, whose runs cross row ends, and most raw rows the
  // pattern. The map that begins at 300 needs 16-bit indexes, because a byte ends at 255.
  struct Case {
    const char* pName;
    const Picture& pic;
    testimg::TgaForm form;  // type, run-length, bits, map bits, map first, attribute bits
    bool bAlpha;
  } cases[] = {
      {"24", pattern, {2, false, 24, 0, 0, 0}, false},
      {"32 alpha rle", blocky, {2, true, 32, 0, 0, 8}, true},
      {"32 no alpha bits", pattern, {2, false, 32, 0, 0, 0}, false},
      {"16 alpha bit rle", fiveBlocky, {2, true, 16, 0, 0, 1}, true},
      {"16 no alpha bits", fivePattern, {2, false, 16, 0, 0, 0}, false},
      {"15 rle", fiveBlocky, {2, true, 15, 0, 0, 0}, false},
      {"map 32", pattern, {1, false, 8, 32, 5, 8}, true},
      {"map 32 rle", blocky, {1, true, 8, 32, 5, 8}, true},
      {"map 24, 16-bit indexes", blocky, {1, true, 16, 24, 300, 0}, false},
      {"map 16 alpha bit", fivePattern, {1, false, 8, 16, 1, 1}, true},
      {"grey rle", greyBlocky, {3, true, 8, 0, 0, 0}, false},
      {"grey and alpha", greyPattern, {3, false, 16, 0, 0, 8}, true},
  };
  // The cases are not const because the corner is written into each form. Bit 0 of nCorner chooses
  // right to left and bit 1 top down, so 0 to 3 cover the four starting corners.
  for (Case& c : cases)
    for (int nCorner = 0; nCorner < 4; ++nCorner) {
      SCOPED_TRACE(std::string(c.pName) + " corner " + std::to_string(nCorner));
      c.form.bRightToLeft = nCorner & 1;
      c.form.bTopDown = nCorner & 2;
      // The expected picture is the same for all four corners, so the decoder has to undo the
      // storage order itself.
      ExpectPixels(Decode(testimg::EncodeTgaAs(c.pic, c.form), CXIMAGE_FORMAT_TGA), c.pic, c.bAlpha, 0);
    }
}

// Packed pixels of 1, 2, 4 and 8 bits, bit planes, RGB and RGBA planes, raw and run-length.
TEST(KitImage, PcxLayoutsDecodeExactly) {
  const Picture rgb = testimg::MakePattern(9, 6, false), rgba = testimg::MakePattern(9, 6, true);
  // Each picture has as many colours as its layout can tell apart, bits times planes: 1 x 1 gives
  // 2, 2 x 1 gives 4, 1 x 3 gives 8, and both 4 x 1 and 1 x 4 give 16.
  const Picture mono = Indexed(9, 6, 2), four = Indexed(9, 6, 4), eight = Indexed(9, 6, 8),
                sixteen = Indexed(9, 6, 16);
  struct Case {
    const Picture& pic;
    testimg::PcxForm form;
    bool bAlpha;
  } cases[] = {
      {rgb, {8, 1, true}, false},   {rgb, {8, 1, false}, false},  {rgb, {8, 3, true}, false},
      {rgba, {8, 4, true}, true},   {mono, {1, 1, true}, false},  {four, {2, 1, true}, false},
      {sixteen, {4, 1, false}, false}, {eight, {1, 3, true}, false}, {sixteen, {1, 4, true}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.form.nBits) + " bits x " + std::to_string(c.form.nPlanes));
    ExpectPixels(Decode(testimg::EncodePcxAs(c.pic, c.form), CXIMAGE_FORMAT_PCX), c.pic, c.bAlpha, 0);
  }
  // A single-bit picture whose header leaves both colours 0 is black on white.
  Bytes pcx = testimg::EncodePcxAs(mono, {1, 1, true});
  // The colour table in a PCX header starts at byte 16 with three bytes an entry, so these six
  // bytes are the two colours of a single-bit picture.
  std::fill(pcx.begin() + 16, pcx.begin() + 22, 0);
  ExpectPixels(Decode(pcx, CXIMAGE_FORMAT_PCX), mono, false, 0);
}

// Valid files of a layout not decoded, and files whose content contradicts their header, are
// refused with a reason that says which.
TEST(KitImage, TargaAndPcxRefusalsNameTheReason) {
  const Picture pic = testimg::MakePattern(4, 3, false);
  // The bytes come in by value, so each edit works on a fresh copy and the good files can be used
  // for several cases. An edit is an offset and the byte to put there.
  auto patched = [](Bytes b, std::initializer_list<std::pair<size_t, uint8_t>> edits) {
    for (const auto& e : edits) b[e.first] = e.second;
    return b;
  };
  const Bytes tga = testimg::EncodeTga(pic, 24, false);
  const Bytes mapped = testimg::EncodeTgaAs(pic, {1, false, 8, 24, 5, 0});
  const Bytes pcx = testimg::EncodePcx(pic);
  // The offsets are header fields: Targa byte 2 is the image type and 16 the pixel depth; PCX byte
  // 3 is the bits per pixel and 65 the planes, so 4 x 3 makes 12 bits. In the mapped file the last
  // pixel gets index 0, below the map's first index 5. A PCX palette is 768 bytes behind one
  // marker byte, which is the byte 769 from the end.
  struct Case {
    Bytes data;
    DWORD nFormat;
    const char* pReason;
    bool bCorrupt;
  } cases[] = {
      {patched(tga, {{2, 32}}), CXIMAGE_FORMAT_TGA, "Huffman", false},
      {patched(tga, {{16, 8}}), CXIMAGE_FORMAT_TGA, "depth", false},
      {patched(mapped, {{mapped.size() - 1, 0}}), CXIMAGE_FORMAT_TGA, "outside the colour map", true},
      {patched(pcx, {{3, 4}, {65, 3}}), CXIMAGE_FORMAT_PCX, "12-bit PCX", false},
      {patched(pcx, {{65, 2}}), CXIMAGE_FORMAT_PCX, "two 8-bit planes", false},
      {patched(pcx, {{3, 1}, {65, 11}}), CXIMAGE_FORMAT_PCX, "plane count", true},  // found by fuzzing
      {patched(pcx, {{pcx.size() - 769, 0}}), CXIMAGE_FORMAT_PCX, "palette", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pReason);
    CQelKitImage img = Decode(c.data, c.nFormat);
    EXPECT_FALSE(img.IsValid());
    const std::string sError = img.GetLastError();
    EXPECT_NE(sError.find(c.pReason), std::string::npos) << sError;
    // The wording is checked both ways: a valid file of an unsupported layout must not be called
    // corrupt, and a contradictory one must be.
    EXPECT_EQ(sError.find("corrupt") != std::string::npos, c.bCorrupt) << sError;
  }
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
      // The constructor is called directly because Decode passes the whole length, and here the
      // decoder must see fewer bytes than the buffer holds.
      CQelKitImage img(c.data.data(), n, c.nFormat);
      EXPECT_FALSE(img.IsValid());
      // A refused image must look empty and also carry a reason, so callers can rely on either.
      EXPECT_EQ(img.GetWidth(), 0u);
      EXPECT_STRNE(img.GetLastError(), "");
    }
    // garbage of the right length, and the wrong decoder
    const Bytes junk(c.data.size(), 0x5A);
    EXPECT_FALSE(Decode(junk, c.nFormat).IsValid());
    // PNG data goes to the JPEG decoder and all the other formats to the PNG decoder, so no format
    // is paired with itself.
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
  // Targa keeps the width in bytes 12 and 13 and the height in 14 and 15, so four bytes of FF make
  // both sides 65535.
  tga[12] = tga[13] = tga[14] = tga[15] = 0xFF;
  EXPECT_FALSE(Decode(tga, CXIMAGE_FORMAT_TGA).IsValid());
  // A PCX line length the decoder would read as negative (found by fuzzing).
  Bytes pcx = testimg::EncodePcx(testimg::MakePattern(4, 2, false));
  // The line length is stored low byte first, giving 0x8006. That is 32774 unsigned, but -32762
  // when read as a signed 16-bit number.
  pcx[66] = 0x06;
  pcx[67] = 0x80;
  EXPECT_FALSE(Decode(pcx, CXIMAGE_FORMAT_PCX).IsValid());
  EXPECT_FALSE(CQelKitImage().Create(0, 5));
  // Create enforces the limits by itself: an empty side and one just past kMaxSide are both
  // refused.
  EXPECT_FALSE(CQelKitImage().Create(CQelKitImage::kMaxSide + 1, 1));
}

TEST(KitImage, JpegTwoThousandStreamRefusedByTheLibrary) {
  Bytes j2k = testimg::EncodeJp2(testimg::MakePattern(8, 8, false), 3, true);
  // The SIZ marker segment follows SOC; zeroing its component count makes it invalid.
  ASSERT_EQ(j2k[2], 0xFF);
  // These checks guard the fixed offsets below. If the segment began elsewhere, the edit would hit
  // some other field and the test would prove something else.
  ASSERT_EQ(j2k[3], 0x51);
  // The component count is the two-byte field at 40, after the 2 bytes of SOC, three more two-byte
  // fields and eight four-byte ones: 2 + 6 + 32 = 40.
  j2k[40] = 0;
  j2k[41] = 0;
  EXPECT_FALSE(Decode(j2k, CXIMAGE_FORMAT_JP2).IsValid());
}

TEST(KitImage, PixelAccessIsBoundsChecked) {
  CQelKitImage img;
  ASSERT_TRUE(img.Create(3, 2));
  EXPECT_FALSE(img.AlphaIsValid());
  // RGBQUAD lists blue, green, red and a spare byte, so the 3 here is the red value read back
  // below.
  img.SetPixelColor(1, 1, RGBQUAD{1, 2, 3, 0});
  // The image is 3 wide, so x may be 0 to 2. This write and the next fall just outside on either
  // side.
  img.SetPixelColor(3, 0, RGBQUAD{9, 9, 9, 0});
  img.SetPixelColor(-1, 0, RGBQUAD{9, 9, 9, 0});
  EXPECT_EQ(img.GetPixelColor(1, 1).rgbRed, 3);
  EXPECT_EQ(img.GetPixelColor(5, 5).rgbRed, 0);
  ASSERT_TRUE(img.AlphaCreate());
  // A new alpha channel starts fully opaque, while a read outside the image gives 0, as it does
  // for colours.
  EXPECT_EQ(img.AlphaGet(0, 0), 255);
  img.AlphaSet(2, 1, 7);
  EXPECT_EQ(img.AlphaGet(2, 1), 7);
  EXPECT_EQ(img.AlphaGet(3, 1), 0);
}
