// Fonts of the text system: the info file's "font" entries, archive and system fonts, broken
// font data, texts by id and the FreeType library's lifetime.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/QelInfo.h"
#include "engine/rez/QelRezWrapRezMgr.h"
#include "engine/rez/RezMgr.h"
#include "tests/support/text/TextFixture.h"

namespace {

using namespace textfix;

// Plain substring search, so a match may start anywhere in the log. A trailing "\n" in the text
// searched for pins the end of the message.
bool Has(const std::string& sLog, const std::string& sLine) { return sLog.find(sLine) != std::string::npos; }

// GoogleTest builds a fresh fixture for each test. The members are destroyed in reverse order, so
// text goes first, while the log, archive and info file whose addresses it was given still exist;
// keep it declared last.
class TextFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    text.SetLog(log.Get());
    rez.items["FONTS/SANS.TTF"] = ReadFileBytes(kSansPath);
    // Guards against a font that could not be read from disk. A fatal failure in SetUp also keeps
    // the test body from running.
    ASSERT_GT(rez.items["FONTS/SANS.TTF"].size(), 100000u);
    // Two kinds of bad entry: bytes that are present but are no font, and an entry of length zero.
    // FONTS/MISSING.TTF, used below, is left out on purpose to give a third.
    rez.items["FONTS/BROKEN.TTF"] = std::string(5000, '\x5A');
    rez.items["FONTS/EMPTY.TTF"] = std::string();
  }
  // The length excludes the terminating zero.
  bool LoadInfo(const char* pText) { return info.LoadFromMemory(pText, strlen(pText)); }

  CQelTestLog log;
  CMapRez rez;
  CQelInfo info;
  CQelText text;
};

TEST_F(TextFontTest, InfoFileEntriesLoadInTwoPasses) {
  // Each entry covers one case: no file, two competing defaults, a plain font, a bad file with a
  // good alternate, a missing file with an empty alternate, a missing default whose alternate
  // would load, and an unnamed system font.
  ASSERT_TRUE(LoadInfo("[font]\nname=NoFile\n"
                       "[font]\nname=First\nfile=FONTS/SANS.TTF\ndefault=true\n"
                       "[font]\nname=Second\nfile=FONTS/SANS.TTF\ndefault=true\ngamma=2000\n"
                       "[font]\nname=Plain\nfile=FONTS/SANS.TTF\n"
                       "[font]\nname=Broken\nfile=FONTS/BROKEN.TTF\ngamma=1000\naltfile=FONTS/SANS.TTF\n"
                       "altname=BrokenAlt\n"
                       "[font]\nname=Lost\nfile=FONTS/MISSING.TTF\naltfile=FONTS/EMPTY.TTF\n"
                       "[font]\nname=LostDefault\nfile=FONTS/MISSING.TTF\ndefault=true\n"
                       "altfile=FONTS/SANS.TTF\naltname=NotInDefaultPass\n"
                       "[font]\nfile=dejavu/DejaVuSans.ttf\nsystem=true\nwrap_on_chars=true\n"));
  // Init succeeds although several entries cannot be loaded; a bad font costs only its own entry.
  ASSERT_TRUE(text.Init(&info, &rez, nullptr, true));
  std::string sLog = log.Text();

  EXPECT_EQ(text.FindFont("NoFile"), nullptr);
  // The log line carries the entry's name rather than its path, so its absence shows that an entry
  // without a file is skipped before any attempt.
  EXPECT_FALSE(Has(sLog, "attempting to load font file NoFile"));
  // Stored as "Second" and found as "second": font lookup ignores case.
  CQelTextFont* pSecond = text.FindFont("second");
  ASSERT_NE(pSecond, nullptr);
  EXPECT_EQ(text.GetDefaultFont(), pSecond);  // two defaults: the last loaded wins
  // The info file gives gamma in thousandths, so 2000 becomes 2.0.
  EXPECT_FLOAT_EQ(pSecond->face.GetGamma(), 2.0f);
  ASSERT_NE(pSecond->pData, nullptr);  // archive bytes kept for the face
  EXPECT_EQ(pSecond->nDataSize, rez.items["FONTS/SANS.TTF"].size());
  EXPECT_NE(text.FindFont("First"), nullptr);
  EXPECT_NE(text.FindFont("Plain"), nullptr);
  EXPECT_EQ(text.FindFont("Broken"), nullptr);
  CQelTextFont* pAlt = text.FindFont("BrokenAlt");
  ASSERT_NE(pAlt, nullptr);
  // The entry's own gamma=1000 would have given 1.0, so 3.0 shows that it is not passed on to the
  // alternate.
  EXPECT_FLOAT_EQ(pAlt->face.GetGamma(), 3.0f);  // an alternate takes the default gamma
  // Alternates are tried only in the second pass, so a marked default that fails is dropped even
  // when its altfile is good.
  EXPECT_EQ(text.FindFont("NotInDefaultPass"), nullptr);
  // An unnamed entry is named after the face.
  CQelTextFont* pSystem = text.FindFont("DejaVu Sans Book");
  ASSERT_NE(pSystem, nullptr);
  EXPECT_TRUE(pSystem->bWrapOnChars);
  EXPECT_EQ(pSystem->pData, nullptr);

  // Load order: the default pass, then the others.
  std::vector<std::string> names;
  // Follows the list from First to its end, so a failed entry left linked behind it would show up
  // as an extra name.
  for (CQelLinkNode* p = text.FindFont("First"); p; p = p->pNext) names.push_back(static_cast<CQelTextFont*>(p)->sName);
  EXPECT_EQ(names, (std::vector<std::string>{"First", "Second", "Plain", "BrokenAlt", "DejaVu Sans Book"}));

  EXPECT_TRUE(Has(sLog, "CQelText::LoadFontsFromInfoFile bLoadDefaultFonts = 1\n"));
  EXPECT_TRUE(Has(sLog, "CQelText::LoadFontsFromInfoFile bLoadDefaultFonts = 0\n"));
  EXPECT_TRUE(Has(sLog, "CQelText::LoadFontsFromInfoFile attempting to load font file First\n"));
  EXPECT_TRUE(Has(sLog, "Load font family = DejaVu Sans xMin="));
  EXPECT_TRUE(Has(sLog, "failed to load font FONTS/BROKEN.TTF\n"));
  EXPECT_TRUE(Has(sLog, "failed to load font FONTS/MISSING.TTF\n"));
  // The message names the entry's main file, although the file that failed here is the alternate,
  // FONTS/EMPTY.TTF.
  EXPECT_TRUE(Has(sLog, "failed to load alternate font FONTS/MISSING.TTF\n"));

  // Without a font name the default draws; the font folder got its separator.
  Rect r{0, 0, 200, 50};
  EXPECT_TRUE(text.Draw(nullptr, nullptr, "Hi", &r.left, &r.top, &r.right, &r.bottom, nullptr, kSize, kSize, 0, 255,
                        0, 0, 0, 0, 0, QELTEXT_MEASURE_ONLY, 0));
  EXPECT_STREQ(text.GetFontFolder(), CQelText::kDefaultFontFolder);
}

TEST_F(TextFontTest, FirstOtherFontIsTheDefaultWhenNoneIsMarked) {
  ASSERT_TRUE(LoadInfo("[font]\nname=Broken\nfile=FONTS/BROKEN.TTF\n"
                       "[font]\nname=A\nfile=FONTS/SANS.TTF\n[font]\nname=B\nfile=FONTS/SANS.TTF\n"));
  ASSERT_TRUE(text.Init(&info, &rez, "/opt/fonts", true));
  // Broken comes first but does not load, so A is the first font that does; B, loaded later, does
  // not replace it.
  EXPECT_EQ(text.GetDefaultFont(), text.FindFont("A"));
  // The separator added is a single backslash, even after a path written with forward slashes.
  EXPECT_STREQ(text.GetFontFolder(), "/opt/fonts\\");
  EXPECT_FALSE(text.Init(&info, &rez, nullptr, true));  // already initialised
  text.Term();
  EXPECT_EQ(text.FindFont("A"), nullptr);
  EXPECT_EQ(text.GetDefaultFont(), nullptr);
  EXPECT_FALSE(text.IsInitialized());
}

TEST_F(TextFontTest, InfoFileWithoutFonts) {
  // Having no info file counts as success, while an info file without font entries makes both
  // passes return false below.
  EXPECT_TRUE(text.LoadFontsFromInfoFile(true));  // no info file
  ASSERT_TRUE(LoadInfo("[text]\nid=A\nval=b\n"));
  // The last argument is false, so Init leaves the fonts alone and the passes can be called
  // directly.
  ASSERT_TRUE(text.Init(&info, &rez, nullptr, false));
  EXPECT_FALSE(text.LoadFontsFromInfoFile(true));
  EXPECT_FALSE(text.LoadFontsFromInfoFile(false));
}

TEST_F(TextFontTest, BrokenFontDataIsRefused) {
  ASSERT_TRUE(text.Init(nullptr, &rez, "/nowhere/fonts/", false));
  EXPECT_EQ(text.AddFont("FONTS/BROKEN.TTF", "X", false, 0, false, 3000), nullptr);
  EXPECT_EQ(text.AddFont("FONTS/EMPTY.TTF", "X", false, 0, false, 3000), nullptr);
  EXPECT_EQ(text.AddFont("FONTS/MISSING.TTF", "X", false, 0, false, 3000), nullptr);
  EXPECT_EQ(text.AddFont("DejaVuSans.ttf", "X", true, 0, false, 3000), nullptr);  // not in that folder
  // The fourth argument picks the face within the file; both a negative index and one past the
  // last face are refused.
  EXPECT_EQ(text.AddFont("FONTS/SANS.TTF", "X", false, -1, false, 3000), nullptr);
  EXPECT_EQ(text.AddFont("FONTS/SANS.TTF", "X", false, 5, false, 3000), nullptr);  // one face only
  EXPECT_EQ(text.AddFont(nullptr, "X", false, 0, false, 3000), nullptr);
  // All the refused calls used the same name, so one lookup shows that none left a font behind.
  EXPECT_EQ(text.FindFont("X"), nullptr);
  EXPECT_TRUE(Has(log.Text(), "FreeType error"));

  // A cut font file either does not open or draws nothing wrong.
  const std::string& sans = rez.items["FONTS/SANS.TTF"];
  // 12 bytes cover just the header of a TrueType file, without its table directory; the last cut
  // loses only the final ten bytes.
  for (size_t nCut : {size_t(12), size_t(2000), sans.size() / 2, sans.size() - 10}) {
    SCOPED_TRACE(nCut);
    std::string sName = "FONTS/CUT" + std::to_string(nCut) + ".TTF";
    rez.items[sName] = sans.substr(0, nCut);
    // Refusing the cut file is a valid outcome, so the loop moves on.
    if (!text.AddFont(sName.c_str(), sName.c_str(), false, 0, false, 3000)) continue;
    Canvas canvas(120, 40);
    Rect r{0, 0, 119, 39};
    // The result is deliberately not checked: a cut font may draw or fail, as long as the call
    // returns.
    text.DrawToImage(&canvas.image, "Hello, world", &r.left, &r.top, &r.right, &r.bottom, sName.c_str(), kSize, kSize,
                     0xFFFFFF, 255, 1, 1, 0, 255, 0, 0, 0);
  }

  // A gamma of 0 or less cannot be used: the default is.
  CQelTextFont* pFont = text.AddFont("FONTS/SANS.TTF", "G", false, 0, false, 0);
  ASSERT_NE(pFont, nullptr);
  EXPECT_FLOAT_EQ(pFont->face.GetGamma(), 3.0f);
  EXPECT_EQ(pFont->face.Gamma(0), 0);
  // The cube root of 128 / 255 is about 0.7947, and 255 times that is about 202.6; rounding would
  // give 203.
  EXPECT_EQ(pFont->face.Gamma(128), 202);  // 255 x (128 / 255) ^ (1 / 3), truncated
  EXPECT_EQ(pFont->face.Gamma(255), 255);
}

TEST_F(TextFontTest, TextsById) {
  ASSERT_TRUE(LoadInfo("[font]\nname=Sans\nfile=FONTS/SANS.TTF\ndefault=true\n"
                       "[text]\nid=GREETING\nval=Hello there\n"
                       "[text]\nid=NOVAL\n"));
  Canvas canvas(200, 60);
  Rect r{0, 0, 199, 59};
  // No info file yet.
  EXPECT_FALSE(text.DrawTextIdToImage(&canvas.image, "GREETING", &r.left, &r.top, &r.right, &r.bottom, nullptr, kSize,
                                      kSize, 0xFFFFFF, 255, 0, 0, 0, 0, 0, 0, 0));
  ASSERT_TRUE(text.Init(&info, &rez, nullptr, true));
  EXPECT_TRUE(text.DrawTextIdToImage(&canvas.image, "GREETING", &r.left, &r.top, &r.right, &r.bottom, nullptr, kSize,
                                     kSize, 0xFFFFFF, 255, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(text.GetLastLineCount(), 1);
  EXPECT_GT(canvas.CountNot(0), 100);
  // Measured through the texture entry point with no texture.
  Rect m{0, 0, 199, 59};
  EXPECT_TRUE(text.DrawTextIdToTexture(nullptr, "GREETING", &m.left, &m.top, &m.right, &m.bottom, nullptr, kSize,
                                       kSize, 0, 255, 0, 0, 0, 0, 0, QELTEXT_MEASURE_ONLY, 0));
  // Draw writes the measured box back through the edge pointers, so the comparison needs a fresh
  // rectangle equal to the one m started from.
  Rect direct{0, 0, 199, 59};
  ASSERT_TRUE(text.Draw(nullptr, nullptr, "Hello there", &direct.left, &direct.top, &direct.right, &direct.bottom,
                        nullptr, kSize, kSize, 0, 255, 0, 0, 0, 0, 0, QELTEXT_MEASURE_ONLY, 0));
  EXPECT_EQ(m.left, direct.left);
  EXPECT_EQ(m.right, direct.right);
  // An unknown id, an id without a value, and a known id in the wrong case: unlike font names,
  // text ids are case-sensitive.
  for (const char* pId : {"MISSING", "NOVAL", "greeting"}) {
    SCOPED_TRACE(pId);
    EXPECT_FALSE(text.DrawTextIdToImage(&canvas.image, pId, &r.left, &r.top, &r.right, &r.bottom, nullptr, kSize,
                                        kSize, 0, 255, 0, 0, 0, 0, 0, 0, 0));
  }
  EXPECT_FALSE(text.DrawTextIdToImage(&canvas.image, nullptr, &r.left, &r.top, &r.right, &r.bottom, nullptr, kSize,
                                      kSize, 0, 255, 0, 0, 0, 0, 0, 0, 0));
}

TEST_F(TextFontTest, GameContentFontsLoadFromTheArchive) {
  // The environment variable must point at the build directory, and the game archive must already
  // be built there.
  std::string sRez = std::string(getenv("VENDARO_BINARY_DIR")) + "/bin/VENDARO.rez";
  CRezMgr rezMgr;
  ASSERT_TRUE(rezMgr.Open(sRez.c_str())) << sRez;
  CQelRezWrapRezMgr source(&rezMgr);
  ASSERT_TRUE(info.Load("INFO\\GAME.QVF", &source));
  ASSERT_TRUE(text.Init(&info, &source, nullptr, true));
  CQelTextFont* pPrimary = text.FindFont("Primary");
  ASSERT_NE(pPrimary, nullptr) << log.Text();
  EXPECT_EQ(text.GetDefaultFont(), pPrimary);
  EXPECT_NE(text.FindFont("Menu"), nullptr);
  Rect r{0, 0, 300, 40};
  EXPECT_TRUE(text.Draw(nullptr, nullptr, "Vendaro!", &r.left, &r.top, &r.right, &r.bottom, nullptr, kSize, kSize, 0,
                        255, 0, 0, 0, 0, 0, QELTEXT_MEASURE_ONLY, 0));
  // The archive and its wrapper are locals and die before the fixture's text, so the fonts are
  // released here while their source still exists.
  text.Term();
}

TEST_F(TextFontTest, LibraryStaysWhileFacesAreOpen) {
  EXPECT_TRUE(CQelText::InitLibrary());
  EXPECT_TRUE(CQelText::InitLibrary());  // once per process; a second start is a no-op
  auto pText = std::make_unique<CQelText>();
  pText->SetLog(log.Get());
  ASSERT_NE(pText->AddFont(kSansPath, "Sans", false, 0, false, 3000), nullptr);
  // The font was added without Init, yet its face alone is enough to hold the library.
  EXPECT_FALSE(CQelText::DoneLibrary());  // it would free the open face under its font
  pText->Term();                          // never initialised: the font stays
  EXPECT_NE(pText->FindFont("Sans"), nullptr);
  // The destructor, unlike Term on an uninitialised object, releases the font and its face, which
  // lets the next DoneLibrary succeed.
  pText.reset();
  EXPECT_TRUE(CQelText::DoneLibrary());
  // The library is already down, so there is nothing left to close and the call reports false.
  EXPECT_FALSE(CQelText::DoneLibrary());
  // A face starts the library again on demand.
  EXPECT_NE(text.AddFont(kSansPath, "Sans", false, 0, false, 3000), nullptr);
}

}  // namespace
