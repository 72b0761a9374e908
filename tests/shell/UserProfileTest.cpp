// Profiles and the profile list: level progress, the options-file form, the five slots, the
// current profile, names with non-ASCII text and GUIDs that may name save files.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "game/shell/GameServices.h"
#include "game/shell/OptionsFile.h"
#include "game/shell/ProgramEntry.h"
#include "platform/QelSystemInfo.h"
#include "tests/support/TempFolder.h"
#include "game/shell/UserMgr.h"

namespace {

// Exercises single profiles and the list in g_UserMgr, mostly by saving to an options file in a
// temporary folder and loading it back. The list holds up to five profiles, while g_UserProfile is
// a separate object for the current one. SaveAll writes the list with the GUID of the default
// profile, and LoadAll makes that profile current; if it finds none, EnsureCurrentUser chooses or
// creates one. All of these are globals, so the fixture resets them before each test and puts a
// stub in place of the system login.
bool NoLogin(std::string&) { return false; }
// The comma operator stores the name first and then yields true.
bool AliceLogin(std::string& out) { return out = "alice", true; }

class UserProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the options-file path is put together, since that path starts with it.
    g_sUserDataPath = folders.Data();
    std::filesystem::create_directories(g_sUserDataPath);
    ini = g_sUserDataPath + "Vendaro.ini";
    // List and current profile are cleared one by one: emptying the list does not have to empty
    // the separate current profile.
    g_UserMgr.Init();
    g_UserProfile.Reset();
    QelSetUserNameFn(AliceLogin);
  }
  void TearDown() override {
    // Takes the stub out again, so that it does not answer in tests outside this fixture.
    QelSetUserNameFn(nullptr);
    g_sUserDataPath.clear();
  }
  // The raw text, for checks on the written form that a load alone would not show.
  std::string Ini() const { return TempFolder::Read(ini); }

  ScopedUserFolders folders;
  std::string ini;
};

TEST(UserProfile, LevelStatusBoundsAndUnlockedRun) {
  CUserProfile p;
  EXPECT_EQ(p.GetHighestUnlockedLevel(2), 1);
  EXPECT_EQ(p.GetLevelStatus(2, 1), 1);  // the first level is always open
  for (int level = 2; level <= 5; ++level) EXPECT_TRUE(p.SetLevelStatus(2, level, 3));
  // The run counts from level 1, which needs no entry, up to the last level without a gap: 2 to 5
  // are set, so 5.
  EXPECT_EQ(p.GetHighestUnlockedLevel(2), 5);
  for (int level = 2; level <= 49; ++level) p.SetLevelStatus(2, level, 1);
  // 49 is the last level, so a full track stops there.
  EXPECT_EQ(p.GetHighestUnlockedLevel(2), 49);
  // An unknown track still answers 1, although its statuses read as 0.
  EXPECT_EQ(p.GetHighestUnlockedLevel(9), 1);

  // Each of the first four pairs is one step outside: tracks go from 1 to 5 and levels from 1 to
  // 49. A refused write stores nothing, and reading the same place gives 0.
  const int outside[][2] = {{0, 3}, {6, 3}, {2, 0}, {2, 50}, {-1, -1}};
  for (const auto& c : outside) {
    EXPECT_FALSE(p.SetLevelStatus(c[0], c[1], 4)) << c[0] << "/" << c[1];
    EXPECT_EQ(p.GetLevelStatus(c[0], c[1]), 0);
  }
  EXPECT_FALSE(p.RaiseLevelStatus(2, 50, 1));

  p.SetLevelStatus(3, 7, 3);
  // True means that the track and level are in range, not that something changed: 2 does not
  // replace the higher 3, while 5 does.
  EXPECT_TRUE(p.RaiseLevelStatus(3, 7, 2));
  EXPECT_EQ(p.GetLevelStatus(3, 7), 3);
  EXPECT_TRUE(p.RaiseLevelStatus(3, 7, 5));
  EXPECT_EQ(p.GetLevelStatus(3, 7), 5);

  EXPECT_TRUE(p.SetRetryValue(7, 4));
  // Index 7 is the last one; outside, writes are refused and reads give 0.
  EXPECT_FALSE(p.SetRetryValue(8, 4));
  EXPECT_FALSE(p.SetRetryValue(-1, 4));
  EXPECT_EQ(p.GetRetryValue(7), 4);
  EXPECT_EQ(p.GetRetryValue(8), 0);
}

TEST(UserProfile, GuidFormAndSaveFileNames) {
  // The form is eleven hex groups joined by dashes, without braces. Groups may be shorter than
  // usual, so single digits pass, but nine digits in the first group or three in the last are too
  // many. Since nothing may follow the last group, a path tail such as /.. is refused.
  const struct {
    const char* text;
    bool ok;
  } cases[] = {{"1A2B3C4D-EF01-4A23-8B-C-D-E-F-0-1-2", true},
               {"0-0-0-0-0-0-0-0-0-0-0", true},
               {"{1-2-3-4-5-6-7-8-9-A-B}", false},
               {"1-2-3-4-5-6-7-8-9-A", false},
               {"1-2-3-4-5-6-7-8-9-A-B-C", false},
               {"123456789-2-3-4-5-6-7-8-9-A-B", false},
               {"1-2-3-4-5-6-7-8-9-A-BBB", false},
               {"../../x", false},
               {"1-2-3-4-5-6-7-8-9-A-B/..", false},
               {"", false}};
  for (const auto& c : cases) EXPECT_EQ(CUserProfile::IsValidGuid(c.text), c.ok) << c.text;

  // A plain TEST has no fixture to restore this global, so the test clears it itself at the end.
  g_sUserDataPath = "/data/";
  CUserProfile p;
  ASSERT_TRUE(p.InitNamed("Ann"));
  EXPECT_TRUE(CUserProfile::IsValidGuid(p.m_szGuid)) << p.m_szGuid;
  char name[256];
  ASSERT_TRUE(p.GetSaveFileName(name, sizeof name, 2));
  EXPECT_EQ(std::string(name), std::string("/data/Vendaro_Track2_") + p.m_szGuid + ".sav");
  // A retry value above zero adds its own suffix to that track's file, here _rs2 for track 3.
  // Track 2 has none and keeps the plain name.
  p.SetRetryValue(3, 2);
  ASSERT_TRUE(p.GetSaveFileName(name, sizeof name, 3));
  EXPECT_EQ(std::string(name), std::string("/data/Vendaro_Track3_") + p.m_szGuid + "_rs2.sav");
  // The folder and the fixed part up to the track number already take 21 characters, so 20 bytes
  // cannot hold the name even before the GUID.
  EXPECT_FALSE(p.GetSaveFileName(name, 20, 2));  // does not fit
  // The GUID is checked again whenever a file name is built, so one changed after InitNamed gives
  // no name at all and the buffer is left as an empty string.
  std::strcpy(p.m_szGuid, "../../escape");
  EXPECT_FALSE(p.GetSaveFileName(name, sizeof name, 2));
  EXPECT_STREQ(name, "");
  g_sUserDataPath.clear();
}

TEST_F(UserProfileTest, ProfilesRoundTripThroughTheOptionsFile) {
  ASSERT_TRUE(g_UserMgr.AddUser("Ann", true));
  CUserProfile& p = *g_UserMgr.GetUser(0);
  std::strcpy(p.m_szSubmitName, "AnnS");
  p.m_nNumPlays = 7;
  p.m_anTips[0] = 1;
  p.m_anTips[1] = 5;
  p.m_anTips[2] = 150;  // held to what two digits carry
  p.m_anTips[3] = -4;
  p.m_bMusicMute = true;
  p.SetLevelStatus(2, 1, 2);
  // Each level is stored as one digit, so 12 is held to 9.
  p.SetLevelStatus(2, 3, 12);
  p.SetLevelStatus(4, 3, 2);  // only track 2 is stored
  // Too large for 32 bits, to show that the amount keeps its full width through the text form.
  p.m_nLastCareerMoney = 5000000000LL;
  p.m_nLastCareerLevel = 12;
  p.m_nLastCareerSales = 340;
  p.m_nLastSandboxMoney = -25;
  p.m_nLastSandboxLevel = 3;
  p.m_nLastSandboxSales = 9;
  p.m_bForceCasualUnlock = true;
  p.m_bCareerCompleted = true;
  p.SetRetryValue(2, 1);
  p.SetRetryValue(7, 3);
  // A copy, because the list and the current profile are both filled again further down.
  const std::string guid = p.m_szGuid;
  ASSERT_EQ(g_UserMgr.SaveAll(ini.c_str(), guid.c_str()), 1);

  std::string text = Ini();
  EXPECT_NE(text.find("[Misc]\nNumUsers=1\nDefaultUserGuid=" + guid + "\n"), std::string::npos) << text;
  // Two digits for each tip: 01, 05, 99 for the 150 and 00 for the -4. The 64 zeros are 32 more
  // tips, 36 in all.
  EXPECT_NE(text.find("AllTips=01059900" + std::string(64, '0') + "\n"), std::string::npos) << text;
  // The digit's position is the level number, and position 0 is unused: 2 stands at level 1 and 9
  // at level 3. With the 46 zeros that makes 50 digits, for positions 0 to 49.
  EXPECT_NE(text.find("AllLevelStatus_Track2=0209" + std::string(46, '0') + "\n"), std::string::npos);
  EXPECT_NE(text.find("LMM=5000000000\n"), std::string::npos);

  // Emptied first, so that the values read below can only have come from the file.
  g_UserProfile.Reset();
  ASSERT_EQ(g_UserMgr.LoadAll(ini.c_str()), 1);
  const CUserProfile& q = g_UserProfile;
  EXPECT_STREQ(q.m_szName, "Ann");
  EXPECT_STREQ(q.m_szSubmitName, "AnnS");
  EXPECT_STREQ(q.m_szDisplayName, "");  // not stored
  EXPECT_EQ(q.m_szGuid, guid);
  EXPECT_EQ(q.m_nNumPlays, 7);
  EXPECT_EQ(q.m_anTips[0], 1);
  EXPECT_EQ(q.m_anTips[1], 5);
  EXPECT_EQ(q.m_anTips[2], 99);
  EXPECT_EQ(q.m_anTips[3], 0);
  EXPECT_TRUE(q.m_bMusicMute);
  EXPECT_EQ(q.GetLevelStatus(2, 1), 2);
  EXPECT_EQ(q.GetLevelStatus(2, 3), 9);
  EXPECT_EQ(q.GetLevelStatus(4, 3), 0);
  EXPECT_EQ(q.m_nLastCareerMoney, 5000000000LL);
  EXPECT_EQ(q.m_nLastCareerLevel, 12);
  EXPECT_EQ(q.m_nLastCareerSales, 340);
  EXPECT_EQ(q.m_nLastSandboxMoney, -25);
  EXPECT_EQ(q.m_nLastSandboxLevel, 3);
  EXPECT_EQ(q.m_nLastSandboxSales, 9);
  EXPECT_TRUE(q.m_bForceCasualUnlock);
  EXPECT_TRUE(q.m_bCareerCompleted);
  EXPECT_EQ(q.GetRetryValue(2), 1);
  EXPECT_EQ(q.GetRetryValue(7), 3);
}

TEST_F(UserProfileTest, HandWrittenSectionsAndMissingLists) {
  // The count claims nine and six sections follow, but five profiles are the limit, so Gus in the
  // sixth is left out. Bo's tip list stops after two entries, the level list is absent and the
  // money is no number; what is absent or unreadable becomes 0.
  TempFolder::Write(ini,
                    "[Misc]\nNumUsers=9\nDefaultUserGuid=None\n"
                    "[User0]\nName=Bo\nGuid=1-2-3-4-5-6-7-8-9-A-B\nAllTips=0105\nLMM=junk\n"
                    "[User1]\nName=Cy\nGuid=../../x\n"
                    "[User2]\nName=Di\nGuid=2-2-3-4-5-6-7-8-9-A-B\n"
                    "[User3]\nName=Ed\nGuid=3-2-3-4-5-6-7-8-9-A-B\n"
                    "[User4]\nName=Flo\nGuid=4-2-3-4-5-6-7-8-9-A-B\n"
                    "[User5]\nName=Gus\nGuid=5-2-3-4-5-6-7-8-9-A-B\n");
  EXPECT_EQ(g_UserMgr.LoadAll(ini.c_str()), 5);
  const CUserProfile& bo = *g_UserMgr.GetUser(0);
  EXPECT_EQ(bo.m_anTips[0], 1);
  EXPECT_EQ(bo.m_anTips[1], 5);
  EXPECT_EQ(bo.m_anTips[2], 0);
  EXPECT_EQ(bo.GetLevelStatus(2, 5), 0);
  EXPECT_EQ(bo.m_nLastCareerMoney, 0);
  // The GUID that would lead out of the data folder is replaced.
  const CUserProfile& cy = *g_UserMgr.GetUser(1);
  EXPECT_TRUE(CUserProfile::IsValidGuid(cy.m_szGuid)) << cy.m_szGuid;
  EXPECT_EQ(g_UserMgr.FindByName("gus"), nullptr);

  // "None" leaves the current profile empty until EnsureCurrentUser picks profile 0.
  EXPECT_STREQ(g_UserProfile.m_szName, "");
  g_UserMgr.EnsureCurrentUser();
  EXPECT_STREQ(g_UserProfile.m_szName, "Bo");
  EXPECT_EQ(g_UserMgr.GetCount(), 5);

  // A profile without a name is skipped; the ones after it still load and move up.
  TempFolder::Write(ini, "[Misc]\nNumUsers=3\n[User0]\nName=Bo\n[User1]\nName=  \n[User2]\nName=Di\n");
  EXPECT_EQ(g_UserMgr.LoadAll(ini.c_str()), 2);
  ASSERT_NE(g_UserMgr.GetUser(1), nullptr);
  EXPECT_STREQ(g_UserMgr.GetUser(1)->m_szName, "Di");
  EXPECT_EQ(g_UserMgr.GetUser(2), nullptr);
  // A negative count with no sections behind it gives an empty list.
  TempFolder::Write(ini, "[Misc]\nNumUsers=-2\n");
  EXPECT_EQ(g_UserMgr.LoadAll(ini.c_str()), 0);
}

TEST_F(UserProfileTest, AnUnreadableCountLosesNoProfile) {
  const std::string profiles =
      "[User0]\nName=Ann\nGuid=1-2-3-4-5-6-7-8-9-A-B\nNumPlays=4\n"
      "[User1]\nName=Bo\nGuid=2-2-3-4-5-6-7-8-9-A-B\n";
  struct Case {
    const char* name;
    std::string text;
  };
  // In each case the profile sections are intact while the count is wrong, absent or hard to
  // reach; a byte-order mark, for one, stands in front of the [Misc] header. Loading must
  // therefore find profiles by their sections and not rely on the count.
  const Case cases[] = {
      {"count not a number", "[Misc]\nNumUsers=two\n" + profiles},
      {"byte-order mark", "\xEF\xBB\xBF[Misc]\nNumUsers=2\n" + profiles},
      {"count too small", "[Misc]\nNumUsers=0\n" + profiles},
      {"no count", profiles},
      {"lines ending in CR", std::regex_replace("[Misc]\nNumUsers=2\n" + profiles, std::regex("\n"), "\r")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder::Write(ini, c.text);
    ASSERT_EQ(g_UserMgr.LoadAll(ini.c_str()), 2);
    // The texts name no default profile, so the first one is picked.
    g_UserMgr.EnsureCurrentUser();
    EXPECT_STREQ(g_UserProfile.m_szName, "Ann");
    ASSERT_EQ(g_UserMgr.SaveAll(ini.c_str(), g_UserProfile.m_szGuid), 2);
    // Loading what was just saved shows that the save kept both profiles; GUID, play count and
    // names are compared because a freshly made profile would differ in them. Ann is current now
    // through the saved GUID.
    ASSERT_EQ(g_UserMgr.LoadAll(ini.c_str()), 2);
    EXPECT_STREQ(g_UserMgr.GetUser(0)->m_szGuid, "1-2-3-4-5-6-7-8-9-A-B");
    EXPECT_EQ(g_UserMgr.GetUser(0)->m_nNumPlays, 4);
    EXPECT_STREQ(g_UserMgr.GetUser(1)->m_szName, "Bo");
    EXPECT_STREQ(g_UserProfile.m_szName, "Ann");
  }

  // A section that cannot be loaded is never written over, and a removed profile's section goes.
  const std::string unread = "[User0]\nName=\nNumPlays=5\n";
  TempFolder::Write(ini, unread + "[User1]\nName=Bo\n");
  ASSERT_EQ(g_UserMgr.LoadAll(ini.c_str()), 1);
  // Bo has one section and the unreadable one is held back, which leaves three of the five. The
  // next add is refused although the list itself holds four profiles.
  for (const char* name : {"Cy", "Di", "Ed"}) EXPECT_TRUE(g_UserMgr.AddUser(name, false)) << name;
  EXPECT_FALSE(g_UserMgr.AddUser("Flo", false));  // no section is left for a fifth
  ASSERT_TRUE(g_UserMgr.RemoveByGuid(g_UserMgr.FindByName("Di")->m_szGuid));
  // Di's section must be gone from the file, or the load below would bring back a fourth profile.
  ASSERT_EQ(g_UserMgr.SaveAll(ini.c_str(), nullptr), 3);
  // rfind from position 0 matches only at the very start, so the unreadable section has to stand
  // there byte for byte.
  EXPECT_EQ(Ini().rfind(unread, 0), 0u) << Ini();
  ASSERT_EQ(g_UserMgr.LoadAll(ini.c_str()), 3);
  EXPECT_STREQ(g_UserMgr.GetUser(0)->m_szName, "Bo");
  EXPECT_STREQ(g_UserMgr.GetUser(1)->m_szName, "Cy");
  EXPECT_STREQ(g_UserMgr.GetUser(2)->m_szName, "Ed");
}

TEST_F(UserProfileTest, AddRemoveSelectAndTheFiveProfileLimit) {
  const char* names[] = {"Ann", "Bo", "Cy", "Di", "Ed"};
  for (const char* name : names) EXPECT_TRUE(g_UserMgr.AddUser(name, false)) << name;
  // The refused add asks to become current, and the check below shows that it leaves the current
  // profile alone.
  EXPECT_FALSE(g_UserMgr.AddUser("Flo", true));
  EXPECT_STREQ(g_UserProfile.m_szName, "");
  EXPECT_FALSE(g_UserMgr.AddUser("", false));
  EXPECT_FALSE(g_UserMgr.AddUser(nullptr, false));
  // Letter case does not matter when looking up a name.
  EXPECT_EQ(g_UserMgr.FindByName("cY"), g_UserMgr.GetUser(2));
  EXPECT_EQ(g_UserMgr.GetUser(5), nullptr);
  EXPECT_EQ(g_UserMgr.GetUser(-1), nullptr);

  g_UserMgr.GetUser(1)->m_nLastCareerLevel = 11;
  g_UserMgr.GetUser(2)->m_nLastCareerLevel = 22;
  // Copied as a string because removing Bo moves this profile from place 2 to place 1.
  const std::string cy = g_UserMgr.GetUser(2)->m_szGuid;
  ASSERT_EQ(g_UserMgr.SaveAll(ini.c_str(), cy.c_str()), 5);
  ASSERT_TRUE(g_UserMgr.RemoveByGuid(g_UserMgr.GetUser(1)->m_szGuid));
  EXPECT_FALSE(g_UserMgr.RemoveByGuid("1-2-3-4-5-6-7-8-9-A-B"));
  EXPECT_EQ(g_UserMgr.GetCount(), 4);
  EXPECT_STREQ(g_UserMgr.GetUser(1)->m_szName, "Cy");
  EXPECT_STREQ(g_UserMgr.GetUser(3)->m_szName, "Ed");
  // The removal freed a place. Passing true makes the new profile current, with its display name
  // set as well.
  EXPECT_TRUE(g_UserMgr.AddUser("Flo", true));
  EXPECT_STREQ(g_UserProfile.m_szName, "Flo");
  EXPECT_STREQ(g_UserProfile.m_szDisplayName, "Flo");

  // The moved profile's section holds its own last game, not the removed one's.
  ASSERT_EQ(g_UserMgr.SaveAll(ini.c_str(), cy.c_str()), 5);
  ASSERT_EQ(g_UserMgr.LoadAll(ini.c_str()), 5);
  EXPECT_EQ(g_UserProfile.m_szGuid, cy);
  // Had the section stayed with its place in the list, this would be the 11 of the removed
  // profile.
  EXPECT_EQ(g_UserMgr.GetUser(1)->m_nLastCareerLevel, 22);

  // Saving a game writes the current profile's last game into its own section.
  g_UserProfile.m_nLastSandboxSales = 77;
  // The change is made to the current profile alone and written straight to its section, so the
  // list entry shows 77 only after the load.
  ASSERT_TRUE(g_UserMgr.SaveUser(ini.c_str(), &g_UserProfile));
  ASSERT_EQ(g_UserMgr.LoadAll(ini.c_str()), 5);
  EXPECT_EQ(g_UserMgr.GetUser(1)->m_nLastSandboxSales, 77);
  CUserProfile stranger;
  stranger.InitNamed("Zed");
  // A profile that is not in the list has no section to be written to.
  EXPECT_FALSE(g_UserMgr.SaveUser(ini.c_str(), &stranger));
}

TEST_F(UserProfileTest, NamesWithNonAsciiTextAndControlCharacters) {
  // A cut at 25 bytes would split the letter at bytes 24 and 25.
  const std::string longName = "Zoëe Ærøskøbing Δημήτρηςxy";
  // Guards the test's own data: a byte of the form 10xxxxxx continues a letter, so byte 25 is the
  // second half of the one that starts at byte 24. The stored name must then stop at 24 bytes,
  // before that letter.
  ASSERT_EQ(static_cast<unsigned char>(longName[25]) & 0xC0, 0x80);
  ASSERT_TRUE(g_UserMgr.AddUser(longName.c_str(), true));
  const std::string stored = g_UserProfile.m_szName;
  EXPECT_EQ(stored.size(), 24u);
  EXPECT_EQ(longName.compare(0, stored.size(), stored), 0);
  // The first byte left out begins a letter, so no letter was cut in two.
  EXPECT_NE(static_cast<unsigned char>(longName[stored.size()]) & 0xC0, 0x80);
  ASSERT_TRUE(g_UserMgr.AddUser("Zoë\r\n[Misc]\nNumUsers=0", false));
  // Line breaks are dropped, which keeps the whole name on one line of the options file. Otherwise
  // its tail would be read as a [Misc] section with a count of 0.
  EXPECT_STREQ(g_UserMgr.GetUser(1)->m_szName, "Zoë[Misc]NumUsers=0");
  EXPECT_EQ(g_UserMgr.FindByName("ZOë[MISC]NUMUSERS=0"), g_UserMgr.GetUser(1));
  // Nothing remains once the control characters are gone, and an empty name is refused.
  EXPECT_FALSE(g_UserMgr.AddUser("\r\n", false));
  EXPECT_EQ(g_UserMgr.GetCount(), 2);
  EXPECT_FALSE(CUserMgr::IsValidName("   "));
  EXPECT_FALSE(CUserMgr::IsValidName(""));
  EXPECT_TRUE(CUserMgr::IsValidName(" ë "));

  // The options file drops surrounding blanks and a pair of matching quotes from values, so a
  // name keeps neither and reads back as stored.
  ASSERT_TRUE(g_UserMgr.AddUser(" \"'Kid'\" \x01", false));
  // Blanks, the control character and both layers of quotes go. With only the outer pair removed,
  // the inner pair would be lost on the next load and the name would change.
  EXPECT_STREQ(g_UserMgr.GetUser(2)->m_szName, "Kid");

  ASSERT_EQ(g_UserMgr.SaveAll(ini.c_str(), nullptr), 3);
  // Saving without a GUID writes None, which leaves no profile current on the next load.
  EXPECT_NE(Ini().find("DefaultUserGuid=None\n"), std::string::npos);
  ASSERT_EQ(g_UserMgr.LoadAll(ini.c_str()), 3);
  EXPECT_EQ(std::string(g_UserMgr.GetUser(0)->m_szName), stored);
  EXPECT_STREQ(g_UserMgr.GetUser(1)->m_szName, "Zoë[Misc]NumUsers=0");
  EXPECT_STREQ(g_UserMgr.GetUser(2)->m_szName, "Kid");
}

TEST_F(UserProfileTest, FirstProfileIsTheLoginElseTheGuest) {
  g_UserMgr.EnsureCurrentUser();
  EXPECT_STREQ(g_UserProfile.m_szName, "alice");
  EXPECT_STREQ(g_UserProfile.m_szDisplayName, "alice");
  EXPECT_EQ(g_UserMgr.GetCount(), 1);
  g_UserMgr.EnsureCurrentUser();  // a current profile stays
  EXPECT_EQ(g_UserMgr.GetCount(), 1);

  const char* pText = "[string]\nID=ZRS_USER_GUEST\nval=Visitor\n";
  // Supplies the guest's name from a string table in memory, as the test loads no language file.
  ASSERT_TRUE(g_Info.LoadFromMemory(pText, std::strlen(pText)));
  QelSetUserNameFn(NoLogin);
  // List and current profile are both emptied so that the next call has to create a first profile
  // again, this time without a login.
  g_UserMgr.Init();
  g_UserProfile.Reset();
  g_UserMgr.EnsureCurrentUser();
  EXPECT_STREQ(g_UserProfile.m_szName, "Visitor");
  // The guest's display name stays empty, in the current profile and in the list entry alike,
  // whereas a login name is used for both names.
  EXPECT_STREQ(g_UserProfile.m_szDisplayName, "");
  EXPECT_STREQ(g_UserMgr.GetUser(0)->m_szDisplayName, "");
}

}  // namespace
