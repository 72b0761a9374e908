// The shared game helpers: numbers, time, text formatting and parsing, localised text, and the
// system services on their test stand-ins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "platform/QelClipboard.h"
#include "platform/QelMessageBox.h"
#include "platform/QelPrivateProfile.h"
#include "platform/QelShell.h"
#include "engine/kiv/SpriteNum.h"
#include "tests/support/TempFolder.h"

namespace {

// Checks the shared helpers by their edges: rounding, wraparound, buffers that are too small,
// missing entries and null arguments. Most tests call a helper directly with values whose results
// can be worked out by hand. Others go through process-wide state such as the frame delta, game
// clock, currency settings and text table, so they set it first and often put it back for the
// tests that follow. Where a helper would reach the desktop, a recorder, fake clipboard or preset
// answer takes its place.
struct InterpCase {
  int a, b, from, to, t, want;
};

// Results are cut toward zero before the start value is added. Halfway from 0 to 255 is 127, but
// from 255 to 0 it is 255 - 127 = 128. When the first bound is not below the second there is no
// slope: up to the first bound the start value is returned, past it the end value.
TEST(GameHelpers, InterpolateIntClampsAndSteps) {
  const InterpCase cases[] = {
      {100, 200, 0, 255, 150, 127}, {100, 200, 0, 255, 100, 0},   {100, 200, 0, 255, 200, 255},
      {100, 200, 255, 0, 150, 128}, {200, 100, 7, 9, 200, 7},     {200, 100, 7, 9, 201, 9},
      {50, 50, 3, 4, 50, 3},        {0, 100000, 0, 100000, 99999, 99999},  // 64-bit product
  };
  for (const InterpCase& c : cases)
    EXPECT_EQ(InterpolateInt(c.a, c.b, c.from, c.to, c.t), c.want) << c.a << " " << c.b << " " << c.t;
  // The product here is 5e10 * 4e12 = 2e23, more than 64 bits can hold, so a plain 64-bit
  // multiplication would give a wrong result.
  EXPECT_EQ(InterpolateInt64(0, 100000000000LL, 0, 4000000000000LL, 50000000000LL), 2000000000000LL);
  // The range falls from 4000000000 to 0; an unsigned difference would wrap, and the start value
  // does not fit a signed int.
  EXPECT_EQ(InterpolateUInt(0, 10, 4000000000u, 0, 5), 2000000000u);
  EXPECT_FLOAT_EQ(InterpolateFloat(0, 4, 1.0f, 0.0f, 1), 0.75f);
}

// A frame of 100 ms covers the 25 ms period four times but fires once, and the timer restarts at
// the full 25 with the excess dropped.
TEST(GameHelpers, UpdateCountdownFiresOncePerFrame) {
  int nTimer = 25;
  g_nFrameDelta = 100;
  EXPECT_TRUE(UpdateCountdown(&nTimer, 25));
  EXPECT_EQ(nTimer, 25);
  g_nFrameDelta = 10;
  EXPECT_FALSE(UpdateCountdown(&nTimer, 25));
  EXPECT_EQ(nTimer, 15);
  // The 15 left are used up exactly, and reaching zero is enough to fire.
  g_nFrameDelta = 15;
  EXPECT_TRUE(UpdateCountdown(&nTimer, 25));
  // The frame delta is global, so it is cleared for later tests.
  g_nFrameDelta = 0;
}

// The third argument of PercentOf is a step to round down to: half of 999 is 499, which becomes
// 400 in steps of 100. A step of 0 leaves the value alone, and 100 percent returns 1010 unrounded
// despite the step of 50.
TEST(GameHelpers, PercentTimeAndRects) {
  EXPECT_EQ(PercentOf(1000, 75, 50), 750);
  EXPECT_EQ(PercentOf(999, 50, 0), 499);
  EXPECT_EQ(PercentOf(1010, 100, 50), 1010);
  EXPECT_EQ(PercentOf(999, 50, 100), 400);
  int h, m, s;
  SplitMsHms((3600 + 125) * 1000 + 999, &h, &m, &s);
  EXPECT_EQ(h * 10000 + m * 100 + s, 10205);
  // Minutes run past 59 here: 3725 seconds are 62 minutes and 5 seconds. An output that is not
  // wanted may be null.
  SplitMsMinSec(3725000, &m, nullptr);
  EXPECT_EQ(m, 62);
  RECT r;
  // The arguments are a centre and half sizes, giving 7 to 13 across and 16 to 24 down, with both
  // far edges counted as inside.
  MakeRect(&r, 10, 20, 3, 4);
  EXPECT_TRUE(PointInRect(7, 16, &r));
  EXPECT_TRUE(PointInRect(13, 24, &r));
  EXPECT_FALSE(PointInRect(14, 24, &r));
  EXPECT_FALSE(PointInRect(0, 0, nullptr));
}

// The deadline is game time: a game loaded with a saved deadline (or a clock set back to 0 by
// the play state) is blocked at most for the time that was asked.
TEST(GameHelpers, ClickBlockRunsOnTheGameClock) {
  g_nGameClock = 5000;
  EXPECT_EQ(BlockClicksFor(300), 5300u);
  EXPECT_TRUE(AreClicksBlocked());
  // The block ends on the deadline itself, not one tick after it.
  g_nGameClock = 5300;
  EXPECT_FALSE(AreClicksBlocked());
  // The deadline wraps round to 0x100. Adding 0x1FF takes the clock to 0xFF, still one tick short,
  // so a plain comparison of clock and deadline would not do.
  g_nGameClock = 0xFFFFFF00u;
  BlockClicksFor(0x200);
  g_nGameClock += 0x1FF;
  EXPECT_TRUE(AreClicksBlocked());
  g_nGameClock += 1;
  EXPECT_FALSE(AreClicksBlocked());
  // Puts the shared clock and deadline back, and shows that a zero deadline at time zero does not
  // block.
  g_nClickBlockDeadline = 0;
  g_nGameClock = 0;
  EXPECT_FALSE(AreClicksBlocked());
}

// The size passed is 8 although the buffer has 9 bytes, so the last byte keeps its x unless a
// helper writes too far. The size includes the terminator, which leaves 7 characters.
TEST(GameHelpers, BoundedCopiesStayInsideTheBuffer) {
  char buf[9];
  std::memset(buf, 'x', sizeof buf);
  SafeStrNCpy(buf, "abcdefghijk", 8);
  EXPECT_STREQ(buf, "abcdefg");
  EXPECT_EQ(buf[8], 'x');
  SafeStrNCpy(buf, "abc", 0);  // nothing, no write before the buffer
  // The buffer already holds 7 characters, so there is no room and the text stays as it was.
  SafeStrNCat(buf, "0123456789", 8);
  EXPECT_STREQ(buf, "abcdefg");
  std::strcpy(buf, "ab");
  SafeStrNCat(buf, "0123456789", 8);
  EXPECT_STREQ(buf, "ab01234");
  EXPECT_EQ(buf[8], 'x');
}

// The shortest accepted address has 6 characters. The others fail on length, a space, a comma, a
// missing @ and a null pointer.
TEST(GameHelpers, EmailCheck) {
  EXPECT_TRUE(IsValidEmail("a@b.cd"));
  EXPECT_FALSE(IsValidEmail("a@b.c"));  // 5 characters
  EXPECT_FALSE(IsValidEmail("a b@c.de"));
  EXPECT_FALSE(IsValidEmail("a,b@c.de"));
  EXPECT_FALSE(IsValidEmail("abc.def"));
  EXPECT_FALSE(IsValidEmail(nullptr));
}

class GameHelpersMoney : public ::testing::Test {
 protected:
  // The currency and its texts are globals that the formatting helpers read, so they go back to
  // plain dollars after each test.
  void TearDown() override {
    g_SpriteNumCurrency = CSpriteNumCurrency{};
    std::strcpy(g_sThousandsSeparator, ",");
    std::strcpy(g_sCurrencySymbol, "$");
  }
  char buf[64];
};

// A null separator means the global one, and a given separator may be longer than one character.
// Negative numbers are left ungrouped.
TEST_F(GameHelpersMoney, ThousandsAndMoney) {
  const struct {
    int64_t v;
    const char* sep;
    const char* want;
  } cases[] = {{1000, nullptr, "1,000"},       {999, nullptr, "999"},       {-5000, nullptr, "-5000"},
               {1234567, ". ", "1. 234. 567"}, {100000, nullptr, "100,000"}, {9000000000LL, nullptr, "9,000,000,000"}};
  for (const auto& c : cases) {
    FormatThousands64(buf, sizeof buf, c.v, c.sep);
    EXPECT_STREQ(buf, c.want);
  }
  // A size of 4 leaves room for three characters, so 1,000 is cut in the middle of a group.
  FormatThousands(buf, 4, 1000, nullptr);
  EXPECT_STREQ(buf, "1,0");
  // The first two values are a ratio applied to the amount: 1000 * 3 / 2 = 1500.
  g_SpriteNumCurrency = CSpriteNumCurrency{3, 2, false};
  FormatMoney(buf, sizeof buf, 1000);
  EXPECT_STREQ(buf, "$1,500");
  g_SpriteNumCurrency.bSymbolAtEnd = true;
  std::strcpy(g_sCurrencySymbol, " kr");
  std::strcpy(g_sThousandsSeparator, ".");
  // The result of 3000000000000 needs the 64-bit form, and the symbol now follows the number.
  FormatMoney64(buf, sizeof buf, 2000000000000LL);
  EXPECT_STREQ(buf, "3.000.000.000.000 kr");
}

// Hours appear when there are some and are not padded; without them the minutes take two digits.
// The integer lists have no separators, so writing and reading must use the same width, here 3.
TEST(GameHelpers, TimesAndIntLists) {
  char buf[32];
  FormatTimeMs(buf, sizeof buf, (3600 + 2 * 60 + 5) * 1000);
  EXPECT_STREQ(buf, "1:02:05");
  FormatTimeMs(buf, sizeof buf, 65000);
  EXPECT_STREQ(buf, "01:05");
  const int ints[] = {1, 22, 333};
  FormatIntList(buf, sizeof buf, ints, 3, 3);
  EXPECT_STREQ(buf, "001022333");
  int out[4] = {9, 9, 9, 9};
  EXPECT_EQ(ParseIntList("001022333", out, 4, 3), 3);
  // The weighted sum checks all four slots at once: 1 + 220 + 33300, which holds if the unused
  // fourth slot was changed from 9 to 0.
  EXPECT_EQ(out[0] + out[1] * 10 + out[2] * 100 + out[3], 1 + 220 + 33300);
  EXPECT_EQ(ParseIntList("0010", out, 3, 3), 1);  // cut short: the rest read 0
  EXPECT_EQ(out[1] + out[2], 0);
}

// The leading v is optional and may be in either case, but a number must follow the dot.
TEST(GameHelpers, VersionStrings) {
  const struct {
    const char* text;
    bool ok;
    int major, minor;
  } cases[] = {{"v1.5", true, 1, 5}, {"v10.2", true, 10, 2}, {"2.7", true, 2, 7},
               {"1.", false, 0, 0},  {"v1.", false, 0, 0},   {"V3.25", true, 3, 25}};
  for (const auto& c : cases) {
    int a = 0, b = 0;
    EXPECT_EQ(ParseVersionString(c.text, &a, &b), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(a * 100 + b, c.major * 100 + c.minor) << c.text;
    }
  }
}

class GameHelpersInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* pText =
        "[string]\nID=HELLO\nval=Hello %s, %i\n[string]\nID=BAD\nval=%s %s %n\n"
        "[string]\nID=SWAP\nval=%i then %s\n[string]\nID=BIG\nval=%I64i!\n"
        "[BUILD]\nTHOUSANDS_SEPARATOR=.\n";
    // The static makes the load happen once per process, as the text table is global and shared by
    // the tests of this fixture.
    static const bool s_bLoaded = g_Info.LoadFromMemory(pText, std::strlen(pText));
    ASSERT_TRUE(s_bLoaded);
  }
  char buf[64];
};

TEST_F(GameHelpersInfo, LocalizedTextAndInfoValues) {
  // Ids are found regardless of case. The result is the length, 12 for this text, and its
  // conversions are copied without being filled in.
  EXPECT_EQ(GetLocalizedText("hello", buf, sizeof buf, "x"), 12);
  EXPECT_STREQ(buf, "Hello %s, %i");
  // A missing id returns 0, yet the buffer still receives the default.
  EXPECT_EQ(GetLocalizedText("NONE", buf, sizeof buf, "dflt"), 0);
  EXPECT_STREQ(buf, "dflt");
  GetInfoValue(buf, sizeof buf, "BUILD", "THOUSANDS_SEPARATOR", ",");
  EXPECT_STREQ(buf, ".");
  // Defaults are cut to the buffer just as found values are: three characters and the terminator.
  GetInfoValue(buf, 4, "BUILD", "MISSING", "default");
  EXPECT_STREQ(buf, "def");
}

// Translations are outside data: one whose conversions differ from the built-in text's is not
// used as a format.
TEST_F(GameHelpersInfo, SprintfLocalizedTextChecksConversions) {
  // The conversions of the stored text match those of the built-in one in type and order, so it is
  // used. BAD differs in type and SWAP in order, so both fall back to the built-in text.
  SprintfLocalizedText(buf, sizeof buf, "HELLO", "Hi %s (%i)", "Ann", 7);
  EXPECT_STREQ(buf, "Hello Ann, 7");
  SprintfLocalizedText(buf, sizeof buf, "BAD", "Hi %s (%i)", "Ann", 7);
  EXPECT_STREQ(buf, "Hi Ann (7)");
  SprintfLocalizedText(buf, sizeof buf, "SWAP", "Hi %s (%i)", "Ann", 7);
  EXPECT_STREQ(buf, "Hi Ann (7)");
  // %I64i and %lld both name a 64-bit integer, so this pair counts as matching.
  SprintfLocalizedText(buf, sizeof buf, "BIG", "%lld", 12345678901LL);
  EXPECT_STREQ(buf, "12345678901!");
  SprintfLocalizedText(buf, 6, "HELLO", "%s%i", "Barbara", 1);
  EXPECT_STREQ(buf, "Hello");
}

// The meta file's block of a name comes first, so its keys win over the file's own.
TEST(GameHelpers, InfoFilesTakeTheMetaBlockFirst) {
  ScopedUserFolders folders;
  TempFolder::Write(folders.Program() + "meta-test.qvf", "[[game.qvf]\n[s]\nk=meta\n[[other.qvf]\n[s]\nk=x\n");
  TempFolder::Write(folders.Program() + "game.qvf", "[s]\nk=file\n[t]\nonly=file\n");
  const std::string path = folders.Root() / "elsewhere.qvf";
  TempFolder::Write(path, "[s]\nk=path\n");
  g_sMetaFile = "meta-test.qvf";
  g_bMetaFileOnDisk = true;
  CQelInfo a, b, c;
  EXPECT_TRUE(LoadInfoFileWithOverride(&a, "game.qvf"));
  EXPECT_STREQ(a.GetString("s", nullptr, nullptr, "k", ""), "meta");
  EXPECT_STREQ(a.GetString("t", nullptr, nullptr, "only", ""), "file");
  // The name selects the meta block while the path supplies the file, so the block for game.qvf
  // still wins over elsewhere.qvf.
  EXPECT_TRUE(LoadInfoFileFromPath(&b, "game.qvf", path.c_str()));
  EXPECT_STREQ(b.GetString("s", nullptr, nullptr, "k", ""), "meta");
  g_sMetaFile.clear();
  EXPECT_TRUE(LoadInfoFileFromPath(&c, "game.qvf", path.c_str()));
  EXPECT_STREQ(c.GetString("s", nullptr, nullptr, "k", ""), "path");
  EXPECT_FALSE(LoadInfoFileWithOverride(&c, "missing.qvf"));
  g_bMetaFileOnDisk = false;
}

bool g_bSpawned = false;
std::vector<std::string> g_SpawnArgs;
// Takes the place of starting a process: it keeps the arguments and reports success, so nothing is
// launched.
bool RecordSpawn(const std::vector<std::string>& argv) {
  g_bSpawned = true;
  g_SpawnArgs = argv;
  return true;
}

// Only web links reach the desktop's handler, as one argument of xdg-open.
TEST(GameHelpers, LaunchUrlOpensOnlyWebLinks) {
  QelSetSpawnFn(RecordSpawn);
  EXPECT_TRUE(LaunchUrl("https://example.invalid/more?a=1&b=2"));
  // The whole link is a single argument, so the & in it has no special meaning to a shell.
  EXPECT_EQ(g_SpawnArgs, (std::vector<std::string>{"xdg-open", "https://example.invalid/more?a=1&b=2"}));
  for (const char* pBad : {"file:///etc/passwd", "javascript:alert(1)", "http://a b", "https://x\n--y", "-h",
                           "http://", "", "ftp://example.invalid/"}) {
    // The accepted link above set the mark, so it is cleared before each refusal.
    g_bSpawned = false;
    EXPECT_FALSE(LaunchUrl(pBad)) << pBad;
    EXPECT_FALSE(g_bSpawned) << pBad;
  }
  EXPECT_FALSE(LaunchUrl(nullptr));
  QelSetSpawnFn(nullptr);
}

TEST(GameHelpers, ClipboardIsBoundedAndTerminated) {
  QelUseFakeClipboard(true);
  char buf[5];
  // Nothing has been put on the fake clipboard yet, which counts as a failure.
  EXPECT_FALSE(GetClipboardText(buf, sizeof buf));
  EXPECT_TRUE(SetClipboardText("hello world"));
  EXPECT_TRUE(GetClipboardText(buf, sizeof buf));
  // Five bytes hold four characters and the terminator; a cut text still counts as success.
  EXPECT_STREQ(buf, "hell");
  QelUseFakeClipboard(false);
}

TEST(GameHelpers, GuidText) {
  char buf[64];
  ASSERT_TRUE(CreateGuidString(buf, sizeof buf, true));
  // Ten hyphens separate eleven groups, where the usual form of a GUID has four hyphens.
  EXPECT_EQ(std::count(buf, buf + std::strlen(buf), '-'), 10);
  EXPECT_EQ(std::strspn(buf, "0123456789ABCDEF-"), std::strlen(buf));
  ASSERT_TRUE(CreateGuidString(buf, sizeof buf, false));
  EXPECT_EQ(buf[0], '{');
  EXPECT_EQ(buf[std::strlen(buf) - 1], '}');
  // Eight bytes cannot hold the text, so the call fails and leaves an empty string, not a partial
  // one.
  EXPECT_FALSE(CreateGuidString(buf, 8, false));
  EXPECT_STREQ(buf, "");
}

TEST(GameHelpers, FilesFoldersIniAndImages) {
  ScopedUserFolders folders;
  // With no picture present the search fails before the null buffer matters.
  EXPECT_FALSE(FindExternalImage("title", nullptr, 0));
  TempFolder::Write(folders.Program() + "title.jpg", "x");
  TempFolder::Write(folders.Program() + "title.jp2", "x");
  char buf[512];
  ASSERT_TRUE(FindExternalImage("title", buf, sizeof buf));
  // Both files exist, so this fixes the order of the search: jpg comes before jp2.
  EXPECT_EQ(std::string(buf), folders.Program() + "title.jpg");
  // The name title.jpg takes 9 characters and a terminator after the folder, so 8 bytes are too
  // few.
  EXPECT_FALSE(FindExternalImage("title", buf, folders.Program().size() + 8));
  EXPECT_FALSE(FindExternalImage("logo", buf, sizeof buf));
  EXPECT_TRUE(FileExists((folders.Program() + "title.jp2").c_str()));

  const std::string ini = folders.Data() + "Vendaro.ini";
  ASSERT_TRUE(CreateSharedDirectory(folders.Data().c_str(), nullptr));
  EXPECT_FALSE(CreateSharedDirectory(folders.Data().c_str(), nullptr));  // it exists already
  // The new folder is open to its owner alone, with no rights for group or others.
  EXPECT_EQ(std::filesystem::status(folders.Data()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  EXPECT_TRUE(WriteIniInt("Audio", "MusicVolume", -42, ini.c_str()));
  // The value comes back unsigned, so -42 is compared as a UINT. Section and key are found in a
  // different case from the one written.
  EXPECT_EQ(GetPrivateProfileIntA("audio", "musicvolume", 0, ini.c_str()), UINT(-42));
  ASSERT_TRUE(GetSpecialFolderPath(buf, sizeof buf, CSIDL_COMMON_APPDATA, false));
  EXPECT_EQ(std::string(buf), folders.Data());
  EXPECT_FALSE(GetSpecialFolderPath(buf, 4, CSIDL_COMMON_APPDATA, false));
}

// The preset answer is returned without a window being shown. The last call has neither a stored
// text nor a default, and must still return the answer.
TEST(GameHelpers, MessageBoxesAnswerHeadless) {
  QelSetMessageBoxAnswer(IDNO);
  EXPECT_EQ(AskYesNo("Quit?", "Vendaro!", nullptr), IDNO);
  QelSetMessageBoxAnswer(IDYES);
  EXPECT_EQ(AskYesNo("Quit?", "Vendaro!", nullptr), IDYES);
  EXPECT_EQ(ShowTextMessageBox("NONE", nullptr, nullptr, MB_YESNO), IDYES);
  // Clears the preset answer, which is shared by the whole process.
  QelSetMessageBoxAnswer(0);
}

}  // namespace
