// The options file, the registry values, the sound conversion decision, the volumes and the
// start-up options dialog's effect on the options, all on a temporary user folder.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "game/shell/AmbientMgr.h"
#include "game/shell/GameMgr.h"
#include "engine/kiv/Kiv.h"
#include "game/shell/ProgramEntry.h"
#include "platform/QelDialog.h"
#include "platform/QelRegistry.h"
#include "platform/QelShell.h"
#include "platform/QelSystemInfo.h"
#include "platform/QelWindow.h"
#include "engine/sound/SoundMgr.h"
#include "game/shell/StartupOptions.h"
#include "tests/support/DialogInput.h"
#include "tests/support/TempFolder.h"

namespace {

// Holds the arguments of the latest launch the recorder saw. The dialog test and the OpenFolder
// test share it, and a recording replaces it but nothing empties it between tests.
std::vector<std::string> g_spawned;
// Takes the place of the real process launch once passed to QelSetSpawnFn. It starts nothing, and
// returns true so that the caller goes on as after a successful launch.
bool RecordSpawn(const std::vector<std::string>& argv) {
  g_spawned = argv;
  return true;
}

// Gives each test its own user and program folders and puts the process-wide option globals back
// to known values, since these outlive a single test.
class OptionsTest : public ::testing::Test {
 protected:
  // The data folder is made but no options file, so a test that writes none sees a fresh install.
  // The path is joined without a separator, which relies on Data() ending in a slash. Memory is
  // pinned to 4 GiB, well above the low-memory limit, so the sound decision does not depend on the
  // machine running the tests.
  void SetUp() override {
    g_sUserDataPath = folders.Data();
    std::filesystem::create_directories(g_sUserDataPath);
    g_sIniFile = g_sUserDataPath + "Vendaro.ini";
    g_sProgramPath = folders.Program();
    g_bConvertSoundsTo8Bit = false;
    g_bDisableFreqControl = false;
    g_nAppLifeTime = 0;
    QelSetTotalPhysicalMemory(4ull << 30);
  }
  // Empties the global paths so that nothing later in the process keeps pointing into this test's
  // folder.
  void TearDown() override {
    QelSetTotalPhysicalMemory(0);
    g_sIniFile.clear();
    g_sUserDataPath.clear();
  }
  std::string Ini() const { return TempFolder::Read(g_sIniFile); }
  std::string Registry(const char* pValue) const {
    std::string v;
    QelReadRegistryString("Software\\Pymora\\Vendaro", pValue, v);
    return v;
  }

  // As a member it is built before SetUp and destroyed after TearDown, so the folder paths can be
  // used in both.
  ScopedUserFolders folders;
};

// Loads without a file, saves, then loads and saves again through a second manager. The GUID made
// by the first load must come back from the file instead of being made anew.
TEST_F(OptionsTest, FreshInstallWritesEveryKeyInOrderAndKeepsItsGuid) {
  CGameMgr mgr;
  mgr.LoadOptions();
  const SGameOptions& o = mgr.m_Options;
  EXPECT_EQ(o.nAmbientVolume, 60);
  EXPECT_EQ(o.nMusicVolume, 60);
  EXPECT_EQ(o.nEffectsVolume, 100);
  EXPECT_TRUE(o.bFullScreen);
  EXPECT_FALSE(o.bDisableAllAudio);
  // The GUID's parts are hexadecimal without leading zeros, so each has a length range: one part
  // of up to 8 digits, two of up to 4 and eight of up to 2. A pattern with fixed widths would fail
  // on a part such as 0A, written as A.
  EXPECT_TRUE(std::regex_match(o.szAppGuid, std::regex("\\{[0-9A-F]{1,8}-[0-9A-F]{1,4}-[0-9A-F]{1,4}"
                                                        "(-[0-9A-F]{1,2}){8}\\}")))
      << o.szAppGuid;
  // Both numbers are chosen for their width: 4000000000 is above the signed 32-bit maximum of
  // 2147483647, and the content time below needs 64 bits. A narrower type anywhere on the way to
  // the file or back would change them.
  g_nAppLifeTime = 4000000000u;
  mgr.m_Options.nLastGetContentTime = 1234567890123LL;
  ASSERT_TRUE(mgr.SaveOptions());
  // Without a running engine the sound switch, master volume and screen mode are not written.
  const std::string want = std::string("[Info]\nGame=Vendaro!\nVersion=v1.5\n") +
                           "\n[Content]\nAlwaysDownload=0\nNeverDownload=0\n"
                           "\n[Audio]\nAmbientVolume=60\nMusicVolume=60\nMusicTrack=0\n"
                           "\n[Display]\nDisableAllWidescreen=0\nIgnoreWidescreenResolutions=0\n"
                           "ForceMinimalWidescreenRegion=0\nForceWidescreenInWindowedMode=0\n"
                           "\n[Net]\nAlwaysConnected=0\n"
                           "\n[Misc]\nNumScoreSubmits=0\nAppGuid=" + o.szAppGuid +
                           "\nLastGetContentTime=1234567890123\nVersionSuffix=unl\nAppLifeTime=4000000000\n";
  EXPECT_EQ(Ini(), want);

  CGameMgr again;
  again.LoadOptions();
  EXPECT_STREQ(again.m_Options.szAppGuid, o.szAppGuid);
  EXPECT_EQ(again.m_Options.nLastGetContentTime, 1234567890123LL);
  EXPECT_EQ(g_nAppLifeTime, 4000000000u);
  // Saving over an existing file must replace values in place. Keys added a second time or
  // sections in another order would show up as a difference in the whole text.
  ASSERT_TRUE(again.SaveOptions());
  EXPECT_EQ(Ini(), want);
}

// Each line breaks in its own way. Text that is not wholly a number (loud, 1x, 12abc) gives the
// default, a volume outside 0..100 is cut to the nearer end (150 to 100, -3 to 0), and a track of
// 5, a count too large for 32 bits and a negative life time all become 0. A switch of 2 counts as
// on. The lower-case section and key names must still be found.
TEST_F(OptionsTest, BrokenValuesTakeDefaultsAndOtherLinesStay) {
  TempFolder::Write(g_sIniFile,
                    "; kept\n[audio]\nambientvolume=loud\nMusicVolume=150\nEffectsVolume=-3\n"
                    "MusicTrack=5\nDisableFreqControl=2\n[Display]\nFullScreen=0\n"
                    "ForceWidescreenInWindowedMode=1x\n[Misc]\nNumScoreSubmits=99999999999\n"
                    "LastGetContentTime=12abc\nAppLifeTime=-5\nAppGuid={1-2-3-4-5-6-7-8-9-A-B}\n[User0]\nName=Ann\n");
  CGameMgr mgr;
  mgr.LoadOptions();
  const SGameOptions& o = mgr.m_Options;
  EXPECT_EQ(o.nAmbientVolume, 60);
  EXPECT_EQ(o.nMusicVolume, 100);
  EXPECT_EQ(o.nEffectsVolume, 0);
  EXPECT_EQ(o.nMusicTrack, 0);
  EXPECT_TRUE(g_bDisableFreqControl);
  EXPECT_FALSE(o.bFullScreen);
  EXPECT_FALSE(o.bForceWidescreenInWindowedMode);
  EXPECT_EQ(o.nNumScoreSubmits, 0);
  EXPECT_EQ(o.nLastGetContentTime, 0);
  EXPECT_EQ(g_nAppLifeTime, 0u);
  EXPECT_STREQ(o.szAppGuid, "{1-2-3-4-5-6-7-8-9-A-B}");
  ASSERT_TRUE(mgr.SaveOptions());
  std::string text = Ini();
  // rfind from position 0 that returns 0 means "starts with". The comment line survives, and the
  // file's own lower-case spelling is reused with only its value replaced, so no second
  // AmbientVolume key appears beside it.
  EXPECT_EQ(text.rfind("; kept\n[audio]\nambientvolume=60\n", 0), 0u) << text;
  EXPECT_NE(text.find("[User0]\nName=Ann\n"), std::string::npos);
  EXPECT_NE(text.find("FullScreen=0\n"), std::string::npos);  // not rewritten, kept as read
}

TEST_F(OptionsTest, EngineStateAndEmailKeysAreWrittenOnlyWhenTheyApply) {
  TempFolder::Write(g_sIniFile, "[Misc]\nEmail=a@b.cd\nEmailPosted=1\n");
  CKiv kiv;
  // The engine is never started; marking it initialised is enough for SaveOptions to write the
  // values that the engine holds. The fresh-install test shows the same save without an engine.
  kiv.m_bInitialised = 1;
  CGameMgr mgr;
  mgr.m_pKiv = &kiv;
  mgr.m_Build.bDoEmailCapture = true;
  mgr.LoadOptions();
  EXPECT_STREQ(mgr.m_Options.szEmail, "a@b.cd");
  EXPECT_TRUE(mgr.m_Options.bEmailPosted);
  // The sound switch and master volume are globals of the whole process, so they are kept here and
  // put back after the save.
  BOOL soundOn = g_bKivSoundOn;
  int master = g_nKivMasterVolume;
  // The file stores the opposite of this switch: sound off must come out as MuteSound=1. The 35
  // below must come out as EffectsVolume, which shows that the engine's master volume is written
  // and not the option loaded earlier.
  g_bKivSoundOn = FALSE;
  g_nKivMasterVolume = 35;
  // Started full screen, switched to a window since: the window is what is written.
  EXPECT_TRUE(mgr.m_Options.bFullScreen);
  kiv.m_nFlags |= KIVFLAG_WINDOWED;
  ASSERT_TRUE(mgr.SaveOptions());
  g_bKivSoundOn = soundOn;
  g_nKivMasterVolume = master;
  std::string text = Ini();
  EXPECT_NE(text.find("[Audio]\nMuteSound=1\nEffectsVolume=35\nAmbientVolume=60\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("[Display]\nFullScreen=0\n"), std::string::npos);
  EXPECT_NE(text.find("Email=a@b.cd\nEmailPosted=1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("DidEmailDlg=0\n"), std::string::npos);
  // And the other way: started in a window, now full screen.
  mgr.m_Options.bFullScreen = false;
  kiv.m_nFlags &= ~KIVFLAG_WINDOWED;
  ASSERT_TRUE(mgr.SaveOptions());
  EXPECT_NE(Ini().find("[Display]\nFullScreen=1\n"), std::string::npos);

  // Without e-mail capture the keys are neither read nor written.
  CGameMgr plain;
  // The file still holds both e-mail keys from the saves above, so the empty address comes from
  // capture being off in this manager's build settings and not from a missing key.
  plain.LoadOptions();
  EXPECT_STREQ(plain.m_Options.szEmail, "");
  EXPECT_FALSE(plain.m_Options.bEmailPosted);
}

// The leading "v" is optional and whatever follows the minor number is ignored, so v1.5.unl gives
// 1 and 5. A version without a dot, or one that does not begin with a number, gives 0 for both
// parts, even where one part could be read, as in x.5.
TEST_F(OptionsTest, RegistryValuesNameTheVersionAndProgramFolder) {
  struct Case {
    const char* version;
    const char* major;
    const char* minor;
  } cases[] = {{"v1.5.unl", "1", "5"}, {"v10.25", "10", "25"}, {"2.7", "2", "7"}, {"v1", "0", "0"},
               {"x.5", "0", "0"}};
  for (const Case& c : cases) {
    CGameMgr mgr;
    mgr.m_Build.sVersion = c.version;
    mgr.LoadOptions();
    mgr.SaveOptions();
    EXPECT_EQ(Registry("Version"), c.version);
    EXPECT_EQ(Registry("VersionMajor"), c.major) << c.version;
    EXPECT_EQ(Registry("VersionMinor"), c.minor) << c.version;
  }
  EXPECT_EQ(Registry("ExePath"), folders.Program());
}

// The limit lies between 200 and 300 MiB, and memory of exactly kLowMemoryForAudio is not low.
// DisableLowMemDS turns the conversion off on a small machine, and ForceAudioDS turns it on with 8
// GiB.
TEST_F(OptionsTest, SoundsAreEightBitOnSmallMachinesUnlessTold) {
  struct Case {
    uint64_t memory;
    const char* keys;
    bool eightBit;
  } cases[] = {{200ull << 20, "", true},
               {200ull << 20, "DisableLowMemDS=1\n", false},
               {8ull << 30, "ForceAudioDS=1\n", true},
               {300ull << 20, "", false},
               {kLowMemoryForAudio, "", false}};
  for (const Case& c : cases) {
    TempFolder::Write(g_sIniFile, std::string("[Audio]\n") + c.keys);
    QelSetTotalPhysicalMemory(c.memory);
    // Cleared for each case, so that a true left by the one before cannot pass for this case's
    // decision.
    g_bConvertSoundsTo8Bit = false;
    CGameMgr mgr;
    mgr.LoadOptions();
    EXPECT_EQ(g_bConvertSoundsTo8Bit, c.eightBit) << c.memory << " " << c.keys;
  }
  EXPECT_FALSE(g_bConvertSounds44to22);
}

// The arguments are effects, music and ambient, in that order: 150, -5 and 42 become 100, 0 and
// 42. The effects volume is also the engine's master volume, a global, which is why it is put back
// at the end.
TEST_F(OptionsTest, SetVolumesCutsToTheRangeBeforeTheyAreSaved) {
  int master = g_nKivMasterVolume;
  CGameMgr mgr;
  mgr.LoadOptions();
  mgr.SetVolumes(150, -5, 42);
  EXPECT_EQ(g_nKivMasterVolume, 100);
  EXPECT_EQ(mgr.m_Options.nEffectsVolume, 100);
  EXPECT_EQ(mgr.m_Options.nMusicVolume, 0);
  EXPECT_EQ(mgr.m_Options.nAmbientVolume, 42);
  EXPECT_EQ(g_AmbientMgr.GetVolume(), 42);  // the ambient loop follows the option
  ASSERT_TRUE(mgr.SaveOptions());
  EXPECT_NE(Ini().find("AmbientVolume=42\nMusicVolume=0\n"), std::string::npos);
  g_nKivMasterVolume = master;
}

TEST_F(OptionsTest, WindowTitleDefaultsToTheGameName) {
  CGameMgr mgr;
  mgr.UpdateWindowTitle();
  EXPECT_STREQ(mgr.m_szWindowTitle, "Vendaro!");
}

TEST_F(OptionsTest, UnwritableOptionsFileIsLeftAsItWas) {
  // A folder where the file should be: nothing can be written, and saving says so.
  std::filesystem::create_directories(g_sIniFile);
  CGameMgr mgr;
  // Loading has to cope with a folder at the file's path too, and must leave defaults that can be
  // passed on to the save.
  mgr.LoadOptions();
  EXPECT_FALSE(mgr.SaveOptions());
  EXPECT_TRUE(std::filesystem::is_directory(g_sIniFile));
}

// The dialog driven without a window: what "&Play Game" and "Cancel" leave in the file, and what
// the game then reads from it.
TEST_F(OptionsTest, StartupOptionsDialogWritesItsKeysOnPlayOnly) {
  TempFolder::Write(g_sIniFile, "[Display]\nDisableAllWidescreen=1\n[Misc]\nAppGuid={A}\n");
  // Headless, the dialog answers as if confirmed and the file stays as it was.
  std::string original = Ini();
  // This call also fills g_sStartupOptionsFile and g_StartupOptions, which are checked below. Full
  // screen is on although the file has no such key, because that is its default.
  EXPECT_EQ(ShowStartupOptionsDialog(nullptr), 1);
  EXPECT_EQ(Ini(), original);
  EXPECT_EQ(g_sStartupOptionsFile, g_sIniFile);
  EXPECT_TRUE(g_StartupOptions.bFullScreen);
  EXPECT_TRUE(g_StartupOptions.bDisableAllWidescreen);

  HWND hDlg = QelCreateHeadlessDialog();
  StartupOptionsDlgProc(hDlg, WM_INITDIALOG, 0, 0);
  EXPECT_EQ(IsDlgButtonChecked(hDlg, IDC_STARTUP_FULLSCREEN), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(hDlg, IDC_STARTUP_WINDOWED), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(hDlg, 1073), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(hDlg, 1009), BST_UNCHECKED);

  // The player picks windowed mode, turns off all audio and clears the wide-screen box.
  CheckRadioButton(hDlg, IDC_STARTUP_FULLSCREEN, IDC_STARTUP_WINDOWED, IDC_STARTUP_WINDOWED);
  CheckDlgButton(hDlg, 1009, BST_CHECKED);
  CheckDlgButton(hDlg, 1073, BST_UNCHECKED);
  const std::string before = Ini();
  // "Folder..." opens the data folder and keeps the dialog open.
  QelSetSpawnFn(RecordSpawn);
  // The procedure is called directly, so its work is done when the call returns and the results
  // can be checked at once, without a message loop.
  StartupOptionsDlgProc(hDlg, WM_COMMAND, IDC_STARTUP_FOLDER, 0);
  QelSetSpawnFn(nullptr);
  EXPECT_EQ(g_spawned, (std::vector<std::string>{"xdg-open", g_sUserDataPath}));
  EXPECT_FALSE(QelHeadlessDialogEnded(hDlg, nullptr));
  StartupOptionsDlgProc(hDlg, WM_COMMAND, IDC_STARTUP_CANCEL, 0);
  INT_PTR result = 0;
  EXPECT_TRUE(QelHeadlessDialogEnded(hDlg, &result));
  EXPECT_EQ(result, 2);
  // The boxes were changed before Cancel, so an unchanged file shows that ticking them writes
  // nothing by itself.
  EXPECT_EQ(Ini(), before);

  // The same dialog is used again after its Cancel: it still holds the choices made above, and the
  // result of 1 replaces the earlier 2.
  StartupOptionsDlgProc(hDlg, WM_COMMAND, IDC_STARTUP_PLAY, 0);
  EXPECT_TRUE(QelHeadlessDialogEnded(hDlg, &result));
  EXPECT_EQ(result, 1);
  QelDestroyHeadlessDialog(hDlg);

  // Reads the file as the game does, which ties the keys the dialog writes to those CGameMgr looks
  // for. The GUID {A} must survive, since the dialog has no business with it.
  CGameMgr mgr;
  mgr.LoadOptions();
  EXPECT_FALSE(mgr.m_Options.bFullScreen);
  EXPECT_TRUE(mgr.m_Options.bDisableAllAudio);
  EXPECT_FALSE(mgr.m_Options.bDisableAllWidescreen);
  EXPECT_STREQ(mgr.m_Options.szAppGuid, "{A}");
  std::string text = Ini();
  // EnableLogging was not in the file and its box was not touched, so Play writes more than the
  // options that were changed.
  EXPECT_NE(text.find("EnableLogging=0"), std::string::npos);
  EXPECT_NE(text.find("FullScreen=0"), std::string::npos);
}

// The dialog shown on a display (shell_on_xvfb runs this under Xvfb): the player clicks "Disable
// all audio" and then "&Play Game", by synthetic input to the X server.
using GtkStartupOptions = OptionsTest;

// Runs once the dialog is on screen. If the clicks fail, the dialog must be ended here, or
// ShowStartupOptionsDialog would go on waiting for the player; -2 differs from the results of both
// Play and Cancel, so the test's result check fails as well.
void ClickAudioOffAndPlay(HWND hDlg) {
  std::string why;
  if (!ClickDialogItems(hDlg, "Vendaro! - Advanced Options", {1009, IDC_STARTUP_PLAY}, &why)) {
    ADD_FAILURE() << why;
    EndDialog(hDlg, -2);
  }
}

TEST_F(GtkStartupOptions, ClickedBoxIsSavedByPlay) {
  if (!QelCanShowDialogs()) GTEST_SKIP() << "no display: shell_on_xvfb runs this under Xvfb";
  TempFolder::Write(g_sIniFile, "[Display]\nFullScreen=0\n[Audio]\nDisableAllAudio=0\n");
  QelSetDialogShownHook(ClickAudioOffAndPlay);
  int result = ShowStartupOptionsDialog(nullptr);
  // The hook is global, so it is removed before the checks; otherwise it would click in the next
  // dialog shown.
  QelSetDialogShownHook(nullptr);
  EXPECT_EQ(result, 1);
  std::string text = Ini();
  EXPECT_NE(text.find("DisableAllAudio=1"), std::string::npos) << text;
  EXPECT_NE(text.find("FullScreen=0"), std::string::npos) << text;  // the radio button shown as read
}

}  // namespace

namespace {

TEST(OpenFolder, OnlyExistingAbsoluteFoldersAreOpened) {
  TempFolder root;
  TempFolder::Write(root / "file.txt", "x");
  QelSetSpawnFn(RecordSpawn);
  // The dialog test may have left its own launch here, which would break the check for an empty
  // list below.
  g_spawned.clear();
  EXPECT_FALSE(QelOpenFolder("relative/folder"));
  EXPECT_FALSE(QelOpenFolder((root / "file.txt").c_str()));
  EXPECT_FALSE(QelOpenFolder((root / "missing").c_str()));
  // The same folder without the line break is opened further down, so it is the control character
  // alone that makes this path refused.
  EXPECT_FALSE(QelOpenFolder((root.str() + "\n").c_str()));
  EXPECT_FALSE(QelOpenFolder(nullptr));
  EXPECT_TRUE(g_spawned.empty());
  EXPECT_TRUE(QelOpenFolder(root.str().c_str()));
  EXPECT_EQ(g_spawned.size(), 2u);
  QelSetSpawnFn(nullptr);
}

}  // namespace
