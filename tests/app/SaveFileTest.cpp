// The save file: its name per profile and mode with the retry names, the checks a file must pass
// before it replaces the save buffer, the deletion of a profile's files, and a save interrupted
// at any point (a child process killed while it writes) that always leaves a whole save behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/QelLog.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameMgr.h"
#include "game/shell/GameServices.h"
#include "game/shell/PlayRequests.h"
#include "game/shell/ProgramEntry.h"
#include "game/shell/UserProfile.h"
#include "game/sim/CheatMgr.h"
#include "game/sim/DeveloperDialogs.h"
#include "platform/QelClock.h"
#include "platform/QelDiskName.h"
#include "tests/support/TempFolder.h"

namespace {

// The game's log in a file of the test for its life.
class CLogCapture {
 public:
  explicit CLogCapture(const TempFolder& dir) : m_sPath(dir / "test.log") { g_Log.Open(m_sPath.c_str(), true, true); }
  ~CLogCapture() { g_Log.Close(); }
  std::string Text() const { return TempFolder::Read(m_sPath); }

 private:
  std::string m_sPath;
};

constexpr const char* kGuid = "0A1B2C3D-4E5F-6A7B-8C-9D-0E-1F-2A-3B-4C-5D";

std::string FileOf(size_t nSize, int nVersion, int nMode) {
  std::string s(nSize, '\x11');
  if (nSize > kSaveVersionOffset) s[kSaveVersionOffset] = char(nVersion);
  if (nSize > kSaveModeOffset) s[kSaveModeOffset] = char(nMode);
  return s;
}

TEST(SaveFile, LoadChecksRefuseWhatIsNotAWholeSaveOfTheMode) {
  TempFolder dir;
  struct SCase {
    size_t nSize;
    int nVersion, nFileMode, nAskedMode;
    bool bLoads;
    const char* pLog;
  };
  const SCase kCases[] = {
      {451999, 12, 2, 2, false, "Unable to read all the data from the save file!"},
      {452000, 12, 2, 2, true, "CGameMgr::LoadGame_Internal"},
      {452001, 12, 3, 3, true, ""},
      {452000, 11, 2, 2, false, "Save file version mismatch! (11 / 12)"},
      {452000, 12, 1, 2, false, "Invalid game mode in save data!"},
      {452000, 12, 4, 2, false, "Invalid game mode in save data!"},
      // A sandbox save under the career's name never turns the game into a sandbox.
      {452000, 12, 3, 2, false, "Invalid game mode in save data!"},
      {0, 12, 2, 2, false, "Unable to read all the data"},
  };
  for (const SCase& c : kCases) {
    const std::string sPath = dir / "save.sav";
    TempFolder::Write(sPath, FileOf(c.nSize, c.nVersion, c.nFileMode));
    std::memset(g_SaveGameBuffer, 0x77, sizeof g_SaveGameBuffer);
    CLogCapture log(dir);
    EXPECT_EQ(CGameMgr::ReadSaveBuffer(sPath.c_str(), c.nAskedMode), c.bLoads) << c.nSize << " " << c.nVersion;
    if (c.bLoads) {
      EXPECT_EQ(g_SaveGameBuffer[0], 0x11);
    } else {
      // A refused file leaves the buffer as it was.
      EXPECT_EQ(g_SaveGameBuffer[0], 0x77);
      EXPECT_NE(log.Text().find(c.pLog), std::string::npos) << log.Text();
    }
  }
  CLogCapture log(dir);
  EXPECT_FALSE(CGameMgr::ReadSaveBuffer((dir / "missing.sav").c_str(), 2));
  EXPECT_NE(log.Text().find("Unable to open file"), std::string::npos);
}

TEST(SaveFile, NamesPerProfileModeAndRetry) {
  const std::string sOld = g_sUserDataPath;
  g_sUserDataPath = "/data/";
  CUserProfile profile;
  SafeStrNCpy(profile.m_szGuid, kGuid, sizeof profile.m_szGuid);
  char sName[256];
  ASSERT_TRUE(profile.GetSaveFileName(sName, sizeof sName, 2));
  EXPECT_EQ(std::string(sName), std::string("/data/Vendaro_Track2_") + kGuid + ".sav");
  profile.SetRetryValue(2, 2);
  ASSERT_TRUE(profile.GetSaveFileName(sName, sizeof sName, 2));
  EXPECT_EQ(std::string(sName), std::string("/data/Vendaro_Track2_") + kGuid + "_rs2.sav");
  // The sandbox has its own retry value.
  ASSERT_TRUE(profile.GetSaveFileName(sName, sizeof sName, 3));
  EXPECT_EQ(std::string(sName), std::string("/data/Vendaro_Track3_") + kGuid + ".sav");
  // A profile id that is no GUID names no file.
  SafeStrNCpy(profile.m_szGuid, "../../x", sizeof profile.m_szGuid);
  EXPECT_FALSE(profile.GetSaveFileName(sName, sizeof sName, 2));
  g_sUserDataPath = sOld;
}

TEST(SaveFile, DeletingAProfileDeletesItsSavesOnly) {
  TempFolder dir;
  const std::string sOld = g_sUserDataPath;
  g_sUserDataPath = dir.str();
  const std::string sMine = std::string("Vendaro_Track2_") + kGuid;
  for (const std::string& s : {sMine + ".sav", sMine + "_rs3.sav", std::string("Vendaro_Track3_") + kGuid + ".sav",
                               std::string("Vendaro_Track2_0A1B2C3D-4E5F-6A7B-8C-9D-0E-1F-2A-3B-4C-5E.sav"),
                               sMine + ".sav.bak", std::string("Vendaro.ini")})
    TempFolder::Write(dir / s, "x");
  EXPECT_EQ(CGameMgr::DeleteProfileSaves(kGuid), 3);
  EXPECT_FALSE(QelFileExists((dir / (sMine + ".sav")).c_str()));
  EXPECT_TRUE(QelFileExists((dir / (sMine + ".sav.bak")).c_str()));
  EXPECT_TRUE(QelFileExists((dir / "Vendaro.ini").c_str()));
  EXPECT_EQ(CGameMgr::DeleteProfileSaves("../x"), 0);
  g_sUserDataPath = sOld;
}

// The child of the kill test: saves whole buffers of one byte value after another, for ever.
TEST(SaveFileChild, DISABLED_WritesSavesUntilKilled) {
  const char* pPath = std::getenv("VENDARO_SAVE_KILL_FILE");
  ASSERT_NE(pPath, nullptr);
  for (unsigned n = 1;; ++n) {
    std::memset(g_SaveGameBuffer, int(n & 0xFF), sizeof g_SaveGameBuffer);
    CGameMgr::WriteSaveBuffer(pPath, 2);
  }
}

TEST(SaveFile, KilledWhileSavingLeavesAWholeSave) {
  TempFolder dir;
  const std::string sPath = dir / "kill.sav";
  std::memset(g_SaveGameBuffer, 0xEE, sizeof g_SaveGameBuffer);
  ASSERT_TRUE(CGameMgr::WriteSaveBuffer(sPath.c_str(), 2));
  int nWritten = 0;
  for (int i = 0; i < 12; ++i) {
    // The shell's parent is this test program: its own file runs the child.
    char sCommand[1024];
    std::snprintf(sCommand, sizeof sCommand,
                  "VENDARO_SAVE_KILL_FILE='%s' /proc/$PPID/exe --gtest_also_run_disabled_tests "
                  "--gtest_filter=SaveFileChild.* >/dev/null 2>&1 & child=$!; sleep 0.%02d; kill -9 $child; "
                  "wait $child 2>/dev/null; exit 0",
                  sPath.c_str(), 5 + i * 7);
    ASSERT_EQ(std::system(sCommand), 0);
    std::memset(g_SaveGameBuffer, 0, sizeof g_SaveGameBuffer);
    ASSERT_TRUE(CGameMgr::ReadSaveBuffer(sPath.c_str(), 2)) << "after kill " << i;
    // One save's bytes throughout, never two saves mixed.
    const uint8_t b = g_SaveGameBuffer[0];
    if (b != 0xEE) ++nWritten;
    for (size_t k = 0; k < kSaveVersionOffset; k += 997) ASSERT_EQ(g_SaveGameBuffer[k], b) << k;
  }
  // The children did save before they were killed.
  EXPECT_GT(nWritten, 0);
}

TEST(CheatCodes, TypedWordsPostTheirCommandsAndMarkCheating) {
  CQelScopedFakeClock clock(1000);
  CCheatMgr cheats;
  cheats.Init(nullptr);
  EXPECT_EQ(cheats.GetCodeCount(), 13);
  auto Type = [&](const char* p, int nGap) {
    for (; *p; ++p) {
      clock->Advance(DWORD(nGap));
      cheats.OnKey(*p);
    }
  };
  Type("QZMARVE", 100);
  EXPECT_FALSE(cheats.WasCheatUsed());
  EXPECT_STREQ(cheats.GetBuffer(), "");
  // A pause of 1.6 seconds starts over; 1.5 does not.
  Type("BRA", 100);
  clock->Advance(1600);
  Type("SOK", 100);
  EXPECT_FALSE(cheats.WasCheatUsed());
  clock->Advance(2000);
  Type("BRASOK", 1500);
  EXPECT_TRUE(cheats.WasCheatUsed());
  cheats.SetCheatUsed(false);
  // The buffer must equal the word; a key outside digits and letters empties it.
  clock->Advance(2000);
  Type("XBRASOK", 10);
  EXPECT_FALSE(cheats.WasCheatUsed());
  clock->Advance(2000);
  Type("BRAS", 10);
  cheats.OnKey(0x20);
  Type("OK", 10);
  EXPECT_FALSE(cheats.WasCheatUsed());
  EXPECT_EQ(cheats.FindCode("brasok"), nullptr);
  ASSERT_NE(cheats.FindCode("KWE72"), nullptr);
  EXPECT_EQ(cheats.FindCode("KWE72")->nCommand, 44061);
}

TEST(GotoLevelDialog, PopulationBoundsAreMadeConsistentAndHeldToTheBound) {
  struct SCase {
    int nMin, nMax, nWantMin, nWantMax;
  };
  for (const SCase& c : {SCase{200, 100, 99, 100}, SCase{10, 5, 4, 5}, SCase{-5, 300, 0, 168}, SCase{170, 400, 168, 168},
                         SCase{0, 0, 0, 0}, SCase{30, 60, 30, 60}}) {
    int nMin = c.nMin, nMax = c.nMax;
    CutPopulationBounds(&nMin, &nMax);
    EXPECT_EQ(nMin, c.nWantMin) << c.nMin << ".." << c.nMax;
    EXPECT_EQ(nMax, c.nWantMax) << c.nMin << ".." << c.nMax;
  }
}

}  // namespace
