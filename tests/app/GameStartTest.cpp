// Start-up and shut-down of the whole game: the log's lines in their order, the once-only
// shut-down, and a start-up without the main archive.
#include <filesystem>
#include <sstream>
#include <vector>

#include "engine/core/QelGameWnd.h"
#include "engine/core/QelLog.h"
#include "game/shell/GameMgr.h"
#include "platform/QelEarlyExit.h"
#include "tests/app/GameFixture.h"

namespace {

// The lines the log must hold in this order (other lines may come between); a line ending in
// "*" is matched by its beginning.
const char* const kStartupLines[] = {
    "Logging initialized (with flushing)",
    "Application *",
    "CGameMgr::Init() - Enter",
    "g_sIniFile = *",
    "g_sUserDataPath = *",
    "Initializing RezMgr by opening the main rez file...",
    "Added MAIN rez file",
    "Attempting to add optional PARTNER rez file...",
    "PARTNER rez file not found",
    "EXTRA rez file not found",
    "Initializing FreeType library...",
    "Loading qvf files...",
    "loaded info\\language.qvf",
    "loaded info\\lang-english.qvf",
    "Loading build parameter overrides...",
    "Version string is v1.5.unl...",
    "Version string with time stamp is v1.5.unl (Mon Jul 18 14:23:32 2011)",
    "Initializing QelText...",
    "translation table low = 0 high = 0 file = ",
    "Performing version adjustments...",
    "Network communications are not part of the game yet; no server posts",
    "Initializing the Feature manager...",
    "Initializing the Shop Manager...",
    "Initializing the Person Manager...",
    "Loading option settings...",
    "Initializing and loading the user manager...",
    "Current user is: *",
    "Initializing the talk manager...",
    "Checking for valid window mode settings...",
    "Initializing KIV with Flags value = 4224",
    "StartFullScreen = true",
    "Sound Device Name is *",
    "KIV has been successfully initialized.",
    "Adding OggVorbis sound decoder...",
    "Adding logics...",
    "Initializing the State manager...",
    "Loading global images...",
    "Loading global sounds...",
    "Loading global animations...",
    "Successfully set primary audio buffer format to first sound's settings",
    "Initializing the music loader...",
    "Setting starting state (1)...",
    "Saving users...",
    "CGameMgr::Init() - Exit",
    "CGameMgr::Term() - Enter",
    "Terminating the state manager...",
    "Saving options...",
    "Saving users...",
    "Terminating the Talk manager...",
    "Terminating the User manager...",
    "Terminating the feature manager...",
    "Terminating the music loader...",
    "Terminating the map manager...",
    "Terminating the person manager...",
    "Terminating the shop manager...",
    "Terminating KIV...",
    "Closing RezMgr...",
    "Terminating QelText...",
    "Terminating the FreeType library...",
    "Deleting the OggVorbis decoder...",
    "Terminating the base class...",
    "Terminating the log system - END",
};

bool Matches(const std::string& line, const std::string& want) {
  if (!want.empty() && want.back() == '*') return line.compare(0, want.size() - 1, want, 0, want.size() - 1) == 0;
  return line == want;
}

// The first expected line not found in order, or "" when all are there.
std::string FirstMissing(const std::string& log) {
  std::istringstream in(log);
  std::string line;
  size_t next = 0;
  const size_t count = sizeof kStartupLines / sizeof kStartupLines[0];
  while (next < count && std::getline(in, line))
    if (Matches(line, kStartupLines[next])) ++next;
  return next < count ? kStartupLines[next] : "";
}

using GameStart = GameFixture;

TEST_F(GameStart, StartupAndShutdownLogTheirLinesInOrder) {
  Options();
  Frames(3);
  Then([this] { EXPECT_EQ(CurrentStateId(), STATE_LOGO); });
  CloseGame();
  EXPECT_EQ(RunGame(), 1);
  EXPECT_EQ(FirstMissing(Log()), "");
  EXPECT_EQ(g_pQelGameWnd, nullptr);
  EXPECT_FALSE(g_Kiv.m_bInitialised);
}

TEST_F(GameStart, TermRunsOnceAndTheSecondCallSavesNothing) {
  Options("[Audio]\nMusicVolume=33\n");
  Frames(2);
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
  ASSERT_TRUE(g_GameMgr.IsTerminated());
  const std::string ini = TempFolder::Read(IniFile());
  EXPECT_NE(ini.find("MusicVolume=33"), std::string::npos);
  // A second shut-down (the static object's destructor at exit) only ends the empty state manager.
  const std::string again = m_Root / "again.log";
  g_Log.Open(again.c_str(), true, false);
  g_GameMgr.Term();
  g_Log.Close();
  EXPECT_EQ(TempFolder::Read(IniFile()), ini);
  const std::string log = TempFolder::Read(again);
  EXPECT_NE(log.find("CGameMgr::Term() - Exit (one-shot early return)"), std::string::npos);
  EXPECT_EQ(log.find("Saving options..."), std::string::npos);
}

// A library that ends the process from inside a frame (Xlib does when the window is destroyed
// under the game) skips the shut-down; the handler main registers still saves the options, under
// their own name, while the globals are alive, and the process ends with its own status.
TEST_F(GameStart, AProcessEndedFromInsideAFrameStillSavesTheOptions) {
  Options("[Audio]\nMusicVolume=33\n");
  Frames(2);
  Then([] {
    g_GameMgr.m_Options.nMusicVolume = 41;
    std::exit(3);
  });
  EXPECT_EXIT(
      {
        QelSetEarlyExitHandler([] { return g_GameMgr.SaveAtExit(); });
        RunGame();
      },
      ::testing::ExitedWithCode(3), "");
  const std::string ini = TempFolder::Read(IniFile());
  EXPECT_NE(ini.find("MusicVolume=41"), std::string::npos) << ini;
  EXPECT_NE(Log().find("The process is ending before the shut-down; saving the options and the users"),
            std::string::npos);
}

TEST_F(GameStart, WithoutTheMainArchiveItSaysSoAndEndsCleanly) {
  QelSetProgramFolder(m_Root / "empty");
  const std::string options = "[Internal]\nEnableLogging=1\n[Audio]\nMusicVolume=17\n";
  TempFolder::Write(IniFile(), options);
  Frames(1);
  CloseGame();
  testing::internal::CaptureStderr();
  const int result = RunGame();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, 0);
  EXPECT_NE(err.find("ERROR - Can't load main data file. Please re-install the game."), std::string::npos) << err;
  const std::string log = Log();
  EXPECT_NE(log.find("ERROR - Can't open MAIN rez file: "), std::string::npos);
  EXPECT_NE(log.find("Unable to add external main rez file."), std::string::npos);
  // Nothing is left running, and the options the start-up never read are not written over.
  EXPECT_EQ(g_pQelGameWnd, nullptr);
  EXPECT_FALSE(g_Kiv.m_bInitialised);
  EXPECT_EQ(TempFolder::Read(IniFile()), options);
}

// The default content beside the test program in a folder of the test's own, all but one of its
// folders (hard links where the file system allows them, else copies).
void CopyContentWithout(const std::filesystem::path& from, const std::filesystem::path& prog,
                        const std::string& sLeftOut) {
  namespace fs = std::filesystem;
  fs::create_directories(prog / "VENDARO.rez");
  for (const auto& entry : fs::directory_iterator(from)) {
    if (entry.path().filename() == sLeftOut) continue;
    const fs::path to = prog / "VENDARO.rez" / entry.path().filename();
    std::error_code ec;
    fs::copy(entry.path(), to, fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
    if (ec) fs::copy(entry.path(), to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
}

TEST_F(GameStart, WithoutShopKindsOrPeopleTheMallCannotRunAndStartUpStops) {
  struct Case {
    const char* pLeftOut;
    const char* pLine;
  } cases[] = {{"SHOPS", "ERROR! Unable to Init the Shop Manager!"},
               {"PEOPLE", "ERROR! Unable to Init the Person Manager!"}};
  const std::filesystem::path content = std::filesystem::path(QelGetProgramFolder()) / "VENDARO.rez";
  for (const Case& c : cases) {
    const std::filesystem::path prog = m_Root / (std::string("prog-") + c.pLeftOut);
    CopyContentWithout(content, prog, c.pLeftOut);
    QelSetProgramFolder(prog.string());
    Options();
    Frames(1);
    CloseGame();
    EXPECT_EQ(RunGame(), 0) << c.pLeftOut;
    const std::string log = Log();
    EXPECT_NE(log.find(c.pLine), std::string::npos) << c.pLeftOut;
    EXPECT_EQ(log.find("Initializing KIV with Flags"), std::string::npos) << c.pLeftOut;
    EXPECT_EQ(g_pQelGameWnd, nullptr);
  }
}

}  // namespace
