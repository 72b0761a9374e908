// Image scripts: result codes, line and token reading, source images and the commands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "tests/support/ImageEncoders.h"
#include "tests/support/core/MemRez.h"
#include "render/script/QelImageScript.h"
#include "engine/core/QelLog.h"
#include "render/QelD3DLoadMgr.h"
#include "render/QelD3DMgr.h"
#include "render/script/QelD3DLoaderQVM.h"
#include "render/text/QelText.h"

namespace {

using testimg::Bytes;

class ImageScript : public ::testing::Test {
 protected:
  int Run(const std::string& sBody, CQelKitImage* pImg = nullptr) {
    const std::string s = "QVM 1.0\n" + sBody;
    return CQelImageScript::Run(&m_Rez, reinterpret_cast<const BYTE*>(s.data()), int(s.size()),
                                pImg ? pImg : &m_Img, 9, 26, nullptr, 0);
  }
  // Canvas pixel with y from the top, as 0xAARRGGBB (alpha 0 without an alpha plane).
  uint32_t Px(int x, int y) const {
    const RGBQUAD c = m_Img.GetPixelColor(x, int(m_Img.GetHeight()) - 1 - y);
    return uint32_t(c.rgbReserved) << 24 | uint32_t(c.rgbRed) << 16 | uint32_t(c.rgbGreen) << 8 | c.rgbBlue;
  }
  uint32_t Rgb(int x, int y) const { return Px(x, y) & 0xFFFFFF; }
  // A w x h PNG of one colour, with an optional marked top-left pixel.
  static Bytes Solid(int w, int h, uint32_t rgb, uint8_t a = 255, bool bAlpha = false) {
    testimg::Picture p{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* q = p.At(x, y);
        q[0] = uint8_t(rgb >> 16), q[1] = uint8_t(rgb >> 8), q[2] = uint8_t(rgb), q[3] = a;
      }
    return testimg::EncodePng(p, bAlpha ? testimg::PngKind::Rgba : testimg::PngKind::Rgb);
  }

  testimg::CMemRez m_Rez;
  CQelKitImage m_Img;
};

TEST_F(ImageScript, ResultCodes) {
  const struct {
    std::string sScript;
    int nResult;
    DWORD nWidth;
  } cases[] = {
      {"QVM 1.0\nstartsize 10 10\n", 1, 10},
      {"QVM 1.0 anything here\r\n  startsize 10 10\r\nfill 1 2 3\n\n", 2, 10},
      {"QVX 1.0\nstartsize 10 10\n", -1, 0},
      {"QVM 2.0\nstartsize 10 10\n", -2, 0},
      {"QVM 1.0", -1, 0},
      {"QVM 1.0\n", -1, 0},
      {"QVM 1.0\n# only a comment\n", -1, 0},
      {"QVM 1.0\nfill 1 2 3\n", -4, 0},
      {"QVM 1.0\nstartsize 4 4\nstartsize 5 5\n", -3, 4},
      {"QVM 1.0\nstartsize 4 4\nscribble\nfill 1 1 1\n", -7, 4},
      {"QVM 1.0\nstartsize -1 4\n", -5, 0},
      {"QVM 1.0\nstartsize 4\n", -5, 0},
      {"QVM 1.0\nstartimage MISSING.PNG\n", -6, 0},
      {"QVM 1.0\nSTARTSIZE 3 2\nFiLl 1 1 1\nfillmask 3\n", 3, 3},  // failing lines count
  };
  for (const auto& c : cases) {
    CQelKitImage img;
    EXPECT_EQ(CQelImageScript::Run(&m_Rez, reinterpret_cast<const BYTE*>(c.sScript.data()),
                                   int(c.sScript.size()), &img, 9, 26, nullptr, 0),
              c.nResult)
        << c.sScript;
    EXPECT_EQ(img.GetWidth(), c.nWidth) << c.sScript;
  }
  CQelKitImage img;
  EXPECT_EQ(CQelImageScript::Run(&m_Rez, nullptr, 20, &img, 9, 26, nullptr, 0), -1);
}

TEST_F(ImageScript, LinesAndTokens) {
  auto Lines = [](const std::string& s) {
    std::vector<std::string> out;
    const char* p = s.data();
    std::string line;
    while (CQelImageScript::ReadLine(&p, s.data() + s.size(), &line)) out.push_back(line);
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(Lines("fill 1 2 3 # red\nflip\r\n\r\n"), (V{"fill 1 2 3 ", "flip"}));
  EXPECT_EQ(Lines("# whole\n# lines\nflip"), (V{"flip"}));
  EXPECT_EQ(Lines("textraw a\\\"b #1 x\nflip"), (V{"textraw a\\\"b #1 x", "flip"}));
  const std::string sLong = std::string(1023, 'a') + "bcd";
  EXPECT_EQ(Lines(sLong), (V{std::string(1023, 'a'), "bcd"}));

  auto Tokens = [](const std::string& s) {
    std::vector<std::string> out;
    size_t n = 0;
    std::string t;
    while (CQelImageScript::NextToken(s, &n, &t)) out.push_back(t);
    return out;
  };
  EXPECT_EQ(Tokens("  a\tbb  "), (V{"a", "bb"}));
  EXPECT_EQ(Tokens("x \"two words\" y"), (V{"x", "two words", "y"}));
  EXPECT_EQ(Tokens("\"\" z"), (V{"", "z"}));
  EXPECT_EQ(Tokens("say\\\"hi\\\" a\\ b"), (V{"say\"hi\"", "a b"}));
  EXPECT_EQ(Tokens("\"ab\"cd"), (V{"ab", "cd"}));
}

TEST_F(ImageScript, ColourCommands) {
  const struct {
    std::string sBody;
    int x, y;
    uint32_t nRgb;
  } cases[] = {
      {"fill 300 -20 5", 3, 3, 0xFF0005},
      {"fill 9 9 9 # comment 1 1 1\n", 0, 0, 0x090909},
      {"fill 9 9 9 1 1 2 2", 0, 0, 0x000000},
      {"fill 9 9 9 2 2 1 1", 1, 1, 0x090909},       // corners swapped
      {"fill 10 20 31\nsetifcolor 10 20 30 0 0 0", 0, 0, 0x0A141F},
      {"fill 10 20 30\nsetifcolor 10 20 30 1 2 3", 2, 2, 0x010203},
      {"fill 10 20 30\nsetifnotcolor 0 0 0 4 4 4", 2, 2, 0x040404},
      {"setifcolorandonedge 0 0 0 7 7 7", 0, 2, 0x070707},
      {"setifcolorandonedge 0 0 0 7 7 7", 2, 2, 0x000000},
      {"fill 30 60 90\ngrayscale", 1, 1, 0x3C3C3C},
      {"fill 30 60 90\ngrayscale 0 0 3 3 255 0 0", 1, 1, 0x1E1E1E},
      {"fill 30 60 90\ngrayscale 0 0 3 3 1 1 1 0 1 0 300", 1, 1, 0xFFFFFF},
      {"fill 30 60 90\ngrayscale 0 0 3 3 0 0 0", 1, 1, 0x1E3C5A},  // weights all 0: fails
      {"fill 30 60 90\nrecolorrange 0 0 0 255 255 255", 1, 1, 0x1E3C5A},
      {"fill 30 60 90\nrecolorrange 0 0 0 0 0 0", 1, 1, 0x000000},
      {"fill 100 0 0\nrecolorrange 10 10 10 20 20 20 100 0 0 200 0 0", 1, 1, 0x0A0A0A},
      {"fill 100 100 100\nlight 300", 1, 1, 0x646464},
      {"fill 100 100 100\nlight 10", 1, 1, 0x6E6E6E},
      {"fill 100 100 100\ngamma 50", 1, 1, 0x646464},
      {"fill 100 100 100\ngamma 1000", 1, 1, 0x646464},
      {"fill 100 100 100\nfilter3", 1, 1, 0x646464},
  };
  for (const auto& c : cases) {
    ASSERT_GE(Run("startsize 4 4\n" + c.sBody + "\n"), 1) << c.sBody;
    EXPECT_EQ(Rgb(c.x, c.y), c.nRgb) << c.sBody;
  }
  // Near colour: every pixel of colour a next to one of colour b gets c.
  ASSERT_EQ(Run("startsize 5 5\nfill 1 1 1 2 2 2 2\nsetifcolorandnearcolor 0 0 0 1 1 1 9 9 9\n"), 3);
  EXPECT_EQ(Rgb(1, 1), 0x090909u);
  EXPECT_EQ(Rgb(2, 2), 0x010101u);
  EXPECT_EQ(Rgb(0, 0), 0x000000u);
}

TEST_F(ImageScript, GeometryCommands) {
  // A 4 x 2 canvas with its top-left pixel marked.
  const std::string sBase = "startsize 4 2\nfill 255 0 0 0 0 0 0\n";
  ASSERT_EQ(Run(sBase + "flip\n"), 3);
  EXPECT_EQ(Rgb(0, 1), 0xFF0000u);
  ASSERT_EQ(Run(sBase + "mirror\n"), 3);
  EXPECT_EQ(Rgb(3, 0), 0xFF0000u);
  ASSERT_EQ(Run(sBase + "rotateright\n"), 3);
  EXPECT_EQ(m_Img.GetWidth(), 2u);
  EXPECT_EQ(Rgb(1, 0), 0xFF0000u);
  ASSERT_EQ(Run(sBase + "rotateleft\n"), 3);
  EXPECT_EQ(Rgb(0, 3), 0xFF0000u);
  ASSERT_EQ(Run(sBase + "rotate180\n"), 3);
  EXPECT_EQ(Rgb(3, 1), 0xFF0000u);
  ASSERT_EQ(Run(sBase + "rotate 90000 NEAREST_NEIGHBOUR COLOR 0 0 0 true false\n"), 3);
  EXPECT_EQ(m_Img.GetWidth(), 2u);
  ASSERT_EQ(Run(sBase + "flipxinregion 0 0 1 0\n"), 3);
  EXPECT_EQ(Rgb(1, 0), 0xFF0000u);
  EXPECT_EQ(Rgb(0, 0), 0u);
  ASSERT_EQ(Run(sBase + "resample 8 4 NEAREST_NEIGHBOUR\n"), 3);
  EXPECT_EQ(m_Img.GetWidth(), 8u);
  EXPECT_EQ(Rgb(1, 1), 0xFF0000u);
  EXPECT_EQ(Rgb(2, 0), 0u);
  ASSERT_EQ(Run(sBase + "resamplepercent 500 500\n"), 3);
  EXPECT_EQ(m_Img.GetWidth(), 2u);
  EXPECT_EQ(m_Img.GetHeight(), 1u);
  ASSERT_EQ(Run(sBase + "resample 0 4\n"), 3);  // fails
  EXPECT_EQ(m_Img.GetWidth(), 4u);

  // translate 5 0 with a fill colour moves columns 0..14 to 5..19 and blackens 0..4.
  ASSERT_EQ(Run("startsize 20 20\nfill 50 50 50\nfill 7 7 7 0 0 0 19\ntranslate 5 0 0 0 19 19 0 0 0\n"), 4);
  EXPECT_EQ(Rgb(5, 3), 0x070707u);
  EXPECT_EQ(Rgb(6, 3), 0x323232u);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(Rgb(x, 3), 0u) << x;
  // Moves far beyond the canvas and regions outside it change nothing and read nothing outside.
  ASSERT_EQ(Run("startsize 8 8\nfill 1 1 1\ntranslate 100000 -99999 0 0 7 7 9 9 9\n"
                "fill 5 5 5 200 0 300 10\noutline 5500 255 0 0 255 255 255 255 true false 200 0 300 10\n"
                "maketransparent 255 255 255 255 50 50 60 60\n"),
            6);
  EXPECT_EQ(Rgb(7, 7), 0x010101u);
}

TEST_F(ImageScript, AlphaCommands) {
  ASSERT_EQ(Run("startsize 4 4\nfill 10 20 30\nfillmask 9\nsetmaskifcolor 9 10 20 30\n"
                "computemaskfromcolor 1 1 1 0 0 0 1 1 1 10 20 30\n"),
            5);
  EXPECT_FALSE(m_Img.AlphaIsValid());
  ASSERT_EQ(Run("startsize 4 4\nfill 10 20 30\ncreatemask\nfillmask 9 0 0 1 1\n"), 4);
  EXPECT_EQ(Px(1, 1) >> 24, 9u);
  EXPECT_EQ(Px(2, 2) >> 24, 255u);
  ASSERT_EQ(Run("startsize 4 4\nfill 10 20 30\nfill 200 0 0 0 0 0 0\ncreatemask\nsetmaskifcolor 7 0 0 0 20 20 30\n"), 5);
  EXPECT_EQ(Px(1, 1) >> 24, 7u);
  EXPECT_EQ(Px(0, 0) >> 24, 255u);
  // (10 x 3 + 0) / 1, (20 + 10) / 2, (30 - 0) / 1: (30 + 15 + 30) / 3 = 25.
  ASSERT_EQ(Run("startsize 2 2\nfill 10 20 30\ncreatemask\ncomputemaskfromcolor 3 1 1 0 10 0 1 2 1 10 20 30\n"
                "computemaskfromcolor 3 1 1 0 10 0 1 0 1 10 20 30\n"),
            5);
  EXPECT_EQ(Px(0, 0) >> 24, 25u);
  // Transparency from colour: a red key takes red for red (the colour order of the script).
  ASSERT_EQ(Run("startsize 2 1\nfill 255 0 0 0 0 0 0\nfill 0 0 255 1 0 1 0\nmaketransparent 255 0 0 300\n"), 4);
  EXPECT_EQ(Px(0, 0), 0xFFFF0000u);
  EXPECT_EQ(Px(1, 0), 0xAA0000FFu);
  ASSERT_EQ(Run("startsize 2 1\nfill 255 255 255 0 0 0 0\nmaketransparent\n"), 3);
  EXPECT_EQ(Px(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(Px(1, 0), 0x00000000u);
}

TEST_F(ImageScript, Outline) {
  // A green square on black, no alpha: the outline's colour is red as the script says.
  const std::string sSquare = "startsize 40 40\nfill 0 255 0 15 15 24 24\n";
  ASSERT_EQ(Run(sSquare + "outline 400\n"), 3);  // too thin: fails
  EXPECT_EQ(Rgb(13, 20), 0u);
  ASSERT_EQ(Run(sSquare + "outline 5500 255 0 0 255 0 0 0\n"), 3);
  EXPECT_EQ(Rgb(20, 20), 0x00FF00u);
  EXPECT_EQ(Rgb(13, 20), 0xFF0000u);
  EXPECT_EQ(Rgb(2, 2), 0u);
  // With alpha: the border takes alpha falling away from the shape.
  ASSERT_EQ(Run(sSquare + "createmask\nfillmask 0\nfillmask 255 15 15 24 24\noutline\n"), 6);
  EXPECT_EQ(Px(20, 20), 0xFF00FF00u);
  EXPECT_EQ(Px(13, 20) >> 24, 255u);
  EXPECT_LT(Px(10, 20) >> 24, 255u);
  EXPECT_EQ(Px(2, 2) >> 24, 0u);
}

TEST_F(ImageScript, Sources) {
  testimg::Picture pic = testimg::MakePattern(30, 30, false);
  const Bytes png = testimg::EncodePng(pic, testimg::PngKind::Rgb);
  m_Rez.Add("ART/PAT.JPG", png);  // a PNG stored under another type: still found by ".*"
  m_Rez.Add("ART/PAT2.PNG", png);
  m_Rez.Add("ART/HALF.PNG", Solid(2, 2, 0xFF0000, 128, true));
  m_Rez.Add("ART/BAD.BMP", png);

  auto PatRgb = [&](int x, int y) {
    const uint8_t* q = pic.At(x, y);
    return uint32_t(q[0]) << 16 | uint32_t(q[1]) << 8 | q[2];
  };
  ASSERT_EQ(Run("startimage ART/PAT2.PNG\n"), 1);
  EXPECT_EQ(Rgb(3, 4), PatRgb(3, 4));
  m_Rez.Add("ART\\PAT3.PNG", png);  // a backslash in a name is written escaped
  ASSERT_EQ(Run("startimage ART\\\\PAT3.PNG\n"), 1);
  EXPECT_EQ(Rgb(3, 4), PatRgb(3, 4));
  // The JPG item holds a PNG: found under its own name it does not decode as JPEG.
  EXPECT_EQ(Run("startimage ART/PAT.JPG\n"), -6);
  EXPECT_EQ(Run("startimage ART/BAD.BMP\n"), -6);
  ASSERT_EQ(Run("startimage art/pat2.qvm\n"), 1);  // ".*" retry; the full name decides the decoder
  // Drawn near the bottom, the source's lowest rows are drawn.
  ASSERT_EQ(Run("startsize 100 100\ndraw ART/PAT2.PNG 0 80\n"), 2);
  EXPECT_EQ(Rgb(0, 80), PatRgb(0, 10));
  EXPECT_EQ(Rgb(29, 99), PatRgb(29, 29));
  EXPECT_EQ(Rgb(30, 99), 0u);
  // Negative positions clip at the top-left; positions at or past the size fail.
  ASSERT_EQ(Run("startsize 10 10\ndraw ART/PAT2.PNG -25 -27\ndraw ART/PAT2.PNG 10 0\n"), 3);
  EXPECT_EQ(Rgb(0, 0), PatRgb(25, 27));
  EXPECT_EQ(Rgb(4, 2), PatRgb(29, 29));
  EXPECT_EQ(Rgb(5, 2), 0u);
  // A source rectangle: rows counted from the source's bottom.
  ASSERT_EQ(Run("startsize 10 10\ndraw ART/PAT2.PNG 0 0 false false false 2 0 4 1\n"), 2);
  EXPECT_EQ(Rgb(0, 0), PatRgb(2, 28));
  EXPECT_EQ(Rgb(2, 1), PatRgb(4, 29));
  EXPECT_EQ(Rgb(3, 0), 0u);
  // Half-transparent red blends over the canvas; with copy alpha it sets the canvas alpha.
  ASSERT_EQ(Run("startsize 2 2\nfill 0 0 200\ndraw ART/HALF.PNG 0 0\n"), 3);
  EXPECT_EQ(Rgb(0, 0), 0x800063u);
  ASSERT_EQ(Run("startsize 2 2\ncreatemask\ndraw ART/HALF.PNG 0 0 true\n"), 3);
  EXPECT_EQ(Px(1, 1), 0x80FF0000u);
  // drawtrans skips its colour; drawaltmask takes alpha from the second source.
  ASSERT_EQ(Run("startsize 2 2\nfill 1 1 1\ndrawtrans ART/HALF.PNG 0 0 255 0 0\n"), 3);
  EXPECT_EQ(Rgb(0, 0), 0x010101u);
  ASSERT_EQ(Run("startsize 2 2\ndrawaltmask ART/PAT2.PNG ART/HALF.PNG 0 0\n"), 2);  // sizes differ
  EXPECT_EQ(Rgb(0, 0), 0u);
}

TEST_F(ImageScript, NestedScripts) {
  m_Rez.Add("ART/RED.QVM", "QVM 1.0\nstartsize 3 3\nfill 255 0 0\n");
  m_Rez.Add("ART/SELF.QVM", "QVM 1.0\nstartsize 2 2\ndraw ART/SELF.QVM 0 0\ndraw ART/SELF.QVM 0 0\n"
                             "draw ART/SELF.QVM 0 0\nfill 0 9 0\n");
  ASSERT_EQ(Run("startsize 4 4\ndraw ART/RED.QVM 1 1\n"), 2);
  EXPECT_EQ(Rgb(1, 1), 0xFF0000u);
  EXPECT_EQ(Rgb(0, 0), 0u);
  ASSERT_EQ(Run("startimage ART/RED.QVM\n"), 1);
  EXPECT_EQ(m_Img.GetWidth(), 3u);
  ASSERT_EQ(Run("startsize 4 4\ndrawtrans ART/RED.QVM 0 0 0 0 0\n"), 2);  // decoded images only
  EXPECT_EQ(Rgb(0, 0), 0u);
  // A script drawing itself ends at the nesting and run limits.
  ASSERT_EQ(Run("startimage ART/SELF.QVM\n"), 1);
  EXPECT_EQ(Rgb(0, 0), 0x000900u);
}

// Scripts that would run for many seconds (the fuzz corpus keeps them): each top-level run has a
// work budget, and one that would exceed it stops before the costly step and leaves no canvas.
TEST_F(ImageScript, SlowScriptsStopAtTheirBudget) {
  const char* pSource = std::getenv("VENDARO_SOURCE_DIR");
  const std::string sDir = std::string(pSource ? pSource : ".") + "/fuzz/corpus/qvm/";
  for (const char* sName : {"slow-resample-self.qvm", "slow-outline-dots.qvm", "slow-nested-resample.qvm"}) {
    SCOPED_TRACE(sName);
    std::ifstream in(sDir + sName, std::ios::binary);
    const std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(s.size(), 8u);
    m_Rez.Add("SELF.QVM", s);  // the script draws itself, as in the fuzz target
    CQelKitImage img;
    EXPECT_EQ(CQelImageScript::Run(&m_Rez, reinterpret_cast<const BYTE*>(s.data()), int(s.size()), &img, 9, 26,
                                   nullptr, 0),
              CQelImageScript::RESULT_OVER_BUDGET);
    EXPECT_FALSE(img.IsValid());
  }
  // The largest button of the benchmark, outline and all, stays far inside the budget.
  EXPECT_EQ(Run("startsize 256 64\nfill 60 120 200 4 4 251 59\ncreatemask\nfilter3\noutline 3000\n"
                "resamplepercent 750 750 BILINEAR\n"),
            6);
}

TEST_F(ImageScript, CommandNamesAndWordsAreWholeTokens) {
  static const char kCommand[] = "startsize 4 4\nresample\0x 8 8\n";
  EXPECT_EQ(Run(std::string(kCommand, sizeof kCommand - 1)), CQelImageScript::RESULT_UNKNOWN_COMMAND);
  EXPECT_EQ(m_Img.GetWidth(), 4u);
  // A word with a NUL in it is no word either: "false\0..." leaves averaging off (the default),
  // so the black and white pair shrinks to its nearer pixel, not to grey.
  static const char kWord[] = "startsize 2 1\nfill 255 255 255 1 0 1 0\nresample 1 1 NEAREST_NEIGHBOUR COLOR false\0x\n";
  ASSERT_EQ(Run(std::string(kWord, sizeof kWord - 1)), 3);
  EXPECT_EQ(Rgb(0, 0), 0xFFFFFFu);
}

}  // namespace

namespace {

// The ".qvm" loader runs the script once the game has handed over the archive source and the
// text object; the canvas becomes the texture, a failed run after it still counts.
TEST(ImageScriptLoader, ScriptBecomesTexture) {
  CQelD3DLoaderQVM::Register();
  if (!g_Log.IsOpen()) g_Log.Open(nullptr, false, true);
  CQelD3DMgr d3d;
  ASSERT_TRUE(d3d.Init(nullptr, 64, 64, false, 0));
  testimg::CMemRez rez;
  CQelText text;
  const std::string s = "QVM 1.0\nstartsize 6 3\nfill 10 20 30\nfill 200 0 0 0 0 0 0\nnonsense\n";
  auto Load = [&] {
    return d3d.GetLoadMgr()->LoadTexture(reinterpret_cast<const BYTE*>(s.data()), DWORD(s.size()), 4, 0,
                                         D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  };
  EXPECT_EQ(Load(), nullptr);  // neither the archive source nor the text object yet
  EXPECT_EQ(g_Log.GetLastMessage(),
            "CQelD3DLoadMgr::LoadTexture from data failed because load failed (file doesn't exist or read error "
            "occured)!\n");
  d3d.SetRezSource(&rez);
  EXPECT_EQ(Load(), nullptr);  // no text object yet
  d3d.SetTextObject(&text);
  std::unique_ptr<CQelD3DTexture> p(Load());
  ASSERT_TRUE(p);
  D3DLOCKED_RECT l{};
  ASSERT_TRUE(p->LockRect(&l, nullptr, D3DLOCK_READONLY));
  const DWORD* row0 = static_cast<const DWORD*>(l.pBits);
  const DWORD* row2 = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(l.pBits) + 2 * l.Pitch);
  EXPECT_EQ(row0[0], 0xFFC80000u);
  EXPECT_EQ(row0[1], 0xFF0A141Eu);
  EXPECT_EQ(row2[5], 0xFF0A141Eu);
  p->UnlockRect();
  EXPECT_FALSE(p->HasAlpha());

  // A script stopped for its cost gives no texture, and the log says why.
  const std::string sLog = (std::filesystem::temp_directory_path() / "vendaro-qvm-budget.log").string();
  g_Log.Close();
  ASSERT_TRUE(g_Log.Open(sLog.c_str(), true, false));
  const std::string sSlow = "QVM 1.0\nstartsize 1 1\nresample 4000 4000 LANCZOS\n";
  EXPECT_EQ(d3d.GetLoadMgr()->LoadTexture(reinterpret_cast<const BYTE*>(sSlow.data()), DWORD(sSlow.size()), 4, 0,
                                          D3DFMT_A8R8G8B8, D3DPOOL_MANAGED),
            nullptr);
  g_Log.Close();
  std::ifstream in(sLog);
  const std::string sText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(sText.find("the image script was stopped: it would do more work than"), std::string::npos) << sText;
  std::filesystem::remove(sLog);
}

}  // namespace
