/*
 * Drives program start-up both step by step and as a whole, with a recording application in the
 * window's place. A full run takes the maker name from the startup file, settles the user data
 * folder from it, takes the instance lock there, reads the options file, may ask the start-up
 * dialog, and passes the window size to the application. The steps hand their results on through
 * globals such as g_sProgramPath and g_sUserDataPath. Tests that call a folder step directly
 * therefore set the program path first, and settle the folder before checking that it can be
 * written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/shell/GameMgr.h"
#include "game/shell/ProgramEntry.h"
#include "platform/QelClock.h"
#include "platform/QelDialog.h"
#include "engine/core/QelGameApp.h"
#include "platform/QelInstanceLock.h"
#include "platform/QelResource.h"
#include "platform/QelWindow.h"
#include "game/shell/RegistryValues.h"
#include "tests/support/DialogInput.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A made-up handle, there to show that the same value reaches both g_hInstance and the
// application.
HINSTANCE const kInstance = reinterpret_cast<HINSTANCE>(0x400000);

// An application that records how it was created and runs no window.
class FakeApp : public CQelGameApp {
 public:
  // The texts are copied into strings, so the tests can compare them after the start has returned,
  // whatever becomes of the caller's buffers. createResult lets a test play a failed creation.
  bool CreateFromArgs(HINSTANCE hInstance, const char* pTitle, const char* pName, const char* pCmdLine,
                      DWORD dwFlags, int nWidth, int nHeight) override {
    ++created;
    instance = hInstance;
    title = pTitle;
    name = pName;
    cmdLine = pCmdLine;
    flags = dwFlags;
    width = nWidth;
    height = nHeight;
    return createResult;
  }
  // Returns 1, the value the tests then expect as the exit code of a full start.
  int Run() override { return ++ran, 1; }
  void Destroy() override { ++destroyed; }

  bool createResult = true;
  // The counters add up over all starts made with one object; a test with several starts resets
  // them or expects the sum.
  int created = 0, ran = 0, destroyed = 0;
  HINSTANCE instance = nullptr;
  std::string title, name, cmdLine;
  DWORD flags = 0;
  int width = 0, height = 0;
};

// These are globals because the dialog hook is a plain function without access to the fixture.
int g_nDialogCalls = 0;
int g_nDialogResult = 1;
int ScriptedDialog(HINSTANCE) { return ++g_nDialogCalls, g_nDialogResult; }

class ProgramEntryTest : public ::testing::Test {
 protected:
  // The two wide-screen switches belong to the process, and a key missing from the options file
  // leaves them as they were, so a value from an earlier test would carry over. The scripted
  // dialog keeps a start with "-adv" from opening a real one.
  void SetUp() override {
    g_nDialogCalls = 0;
    g_nDialogResult = 1;
    g_bDisableAllWidescreen = false;
    g_bForceWidescreenInWindowedMode = false;
    hooks.pfnStartupOptions = ScriptedDialog;
  }
  // Repeats the folder layout the program is expected to make. The default is the maker name used
  // when the startup file gives none, and "Pymora2" is the folder used in its place.
  std::string DataFolder(const char* maker = "Pymora") const {
    return folders.Data() + maker + "/Vendaro/";
  }
  int Run(const char* cmdLine) { return RunProgramEntry(kInstance, cmdLine, app, hooks); }

  // Waits during start-up are counted on this clock instead of being spent, so a test can check
  // their sum.
  CQelScopedFakeClock clock;
  ScopedUserFolders folders;
  FakeApp app;
  SProgramEntryHooks hooks;
};

}  // namespace

TEST_F(ProgramEntryTest, StartupFileFromDiskElseResourceElseDefaults) {
  struct Case {
    const char* file;  // null: no startup.qvf
    bool resource;
    bool noWindowMenu;
    const char* maker;
  };
  // Longer than the name limit; used after the table to show that such a name is cut and not
  // refused.
  const std::string longName(300, 'M');
  const Case cases[] = {
      {nullptr, true, false, ""},
      {nullptr, false, false, ""},
      {"[startup]\nnowindowmenu=true\nDataPathSubName=Partner\n", true, true, "Partner"},
      {"[STARTUP]\nDataPathSubName=Partner/Games\n", true, false, "Partner/Games"},
      {"[startup]\nDataPathSubName=../../elsewhere\n", true, false, ""},
      {"[startup]\nDataPathSubName=/tmp\n", true, false, ""},
      {"[startup]\nnowindowmenu=1\n", true, false, ""},  // booleans are true or false
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "(none)");
    // Removes the previous case's file, which would otherwise be read in the cases without one.
    fs::remove(folders.Program() + "startup.qvf");
    if (c.file) TempFolder::Write(folders.Program() + "startup.qvf", c.file);
    // With neither file nor resource, only the built-in defaults are left to answer.
    if (!c.resource) QelRemoveResource("STARTUP", "QVFFILE");
    SStartupFile startup = LoadStartupFile(kInstance);
    EXPECT_EQ(startup.bNoWindowMenu, c.noWindowMenu);
    EXPECT_EQ(startup.sDataPathSubName, c.maker);
    if (!c.resource) {
      // The program's own resource is registered again by the next load only once per process.
      static const char kText[] = "[startup]\nnowindowmenu=false";
      QelAddResource("STARTUP", "QVFFILE", kText, sizeof kText - 1);
    }
  }
  // A name with a subfolder is accepted in the table above, while one that climbs out with ".." or
  // begins at the root is dropped whole. Length is treated differently: the first
  // kMaxMakerNameLength characters are kept.
  TempFolder::Write(folders.Program() + "startup.qvf", "[startup]\nDataPathSubName=" + longName + "\n");
  EXPECT_EQ(LoadStartupFile(kInstance).sDataPathSubName, longName.substr(0, kMaxMakerNameLength));
}

// A switch counts wherever its text occurs, so "foo-advanced" contains "-adv". Only the two
// spellings -adv and -ADV exist; the mixed "-Adv" matches neither. A null command line has no
// switches.
TEST(CommandLine, SwitchesAreCaseSensitiveSubstrings) {
  struct Case {
    const char* line;
    const char* sw;
    bool found;
  };
  const Case cases[] = {
      {"-adv", kSwitchAdvancedLower, true},       {"x -ADV y", kSwitchAdvanced, true},
      {"-Adv", kSwitchAdvanced, false},           {"-Adv", kSwitchAdvancedLower, false},
      {"foo-advanced", kSwitchAdvancedLower, true}, {"-VLRNWJD:343", kSwitchDevMode, true},
      {"-vlrnwjd:343", kSwitchDevMode, false},    {"-VLRNWJD:34", kSwitchDevMode, false},
      {"-x -USEDISP2", kSwitchSecondDisplay, true}, {"", kSwitchAdvanced, false},
      {nullptr, kSwitchAdvanced, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HasCommandLineSwitch(c.line, c.sw), c.found) << (c.line ? c.line : "(null)") << " " << c.sw;
  // The program's own path is left out and the rest is joined with single spaces, so a start
  // without arguments gives an empty line.
  const char* argv[] = {"/opt/vendaro", "-adv", "-USEDISP2"};
  EXPECT_EQ(JoinCommandLine(3, argv), "-adv -USEDISP2");
  EXPECT_EQ(JoinCommandLine(1, argv), "");
}

// The normal inner size is 1024x768: with frames it becomes 1024 + 2*3 = 1030 by 768 + 2*3 + 20 =
// 794. The forced wide size is 1267x792, giving 1273x818. Disabling wide-screen wins over forcing
// it and also drops the cut to the screen, which is why the last row stays 1030x794 on a 1024x768
// screen.
TEST(WindowSize, InnerSizePlusFrameCutToTheScreen) {
  struct Case {
    bool force, disable;
    int screenW, screenH;
    int w, h;
  };
  // Frame 3 on each side, caption 20.
  const Case cases[] = {
      {false, false, 1920, 1080, 1030, 794}, {true, false, 1920, 1080, 1273, 818},
      {true, true, 1920, 1080, 1030, 794},   {true, false, 1024, 768, 1024, 768},
      {false, false, 1024, 768, 1024, 768},  {false, true, 1024, 768, 1030, 794},
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    ComputeWindowSize(c.force, c.disable, 3, 3, 20, c.screenW, c.screenH, &w, &h);
    EXPECT_EQ(w, c.w) << c.force << c.disable << c.screenW;
    EXPECT_EQ(h, c.h) << c.force << c.disable << c.screenW;
  }
}

// The data-folder choice: the "2" folder when it exists, else the write test once per user.
TEST_F(ProgramEntryTest, DataFolderChoiceTable) {
  struct Case {
    const char* what;
    bool alternativeExists;
    int flagBefore;  // -1: no value
    bool unwritable;
    const char* folder;
    int flagAfter;
  };
  // An existing "2" folder wins before the flag or the write test matters. Otherwise a flag of 1
  // means already tested, and the first folder is kept even if it cannot be written now; any other
  // value runs the test. The flag becomes 1 even when the test fails: the next start finds the "2"
  // folder and needs no second test.
  const Case cases[] = {
      {"alternative present", true, -1, true, "Pymora2", -1},
      {"alternative present, flag set", true, 1, false, "Pymora2", 1},
      {"first start, writable", false, -1, false, "Pymora", 1},
      {"first start, unwritable", false, -1, true, "Pymora2", 1},
      {"tested before", false, 1, true, "Pymora", 1},
      {"flag not 1", false, 0, true, "Pymora2", 1},
  };
  const std::string key = "Software\\Pymora\\Vendaro";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folders.Data());
    // The registry values live under this folder. Without removing it, the flag set by one case
    // would make the next one skip its write test.
    fs::remove_all(folders.Root() / "config");
    std::string common = folders.Data();
    fs::create_directories(common);
    g_sProgramPath = folders.Program();
    if (c.alternativeExists) fs::create_directories(DataFolder("Pymora2"));
    if (c.flagBefore >= 0) {
      ASSERT_TRUE(WriteRegistryInt("FolderWriteTest", key.c_str(), c.flagBefore));
    }
    // The first step takes the plain maker folder even when the "2" folder exists; changing over
    // is left to EnsureWritableDataFolder.
    SettleUserDataFolder(common.c_str(), "Pymora");
    ASSERT_EQ(g_sUserDataPath, DataFolder());
    // A folder in the test file's place makes the write test fail, whoever runs the tests.
    if (c.unwritable) fs::create_directories(DataFolder() + "test.dat");
    EnsureWritableDataFolder(common.c_str(), "Pymora");
    EXPECT_EQ(g_sUserDataPath, DataFolder(c.folder));
    // The default of -1 stands for "no value", which shows that the flag is not written when the
    // "2" folder was simply found.
    EXPECT_EQ(ReadRegistryInt("FolderWriteTest", key.c_str(), -1), c.flagAfter);
    if (!c.unwritable) {
      EXPECT_FALSE(fs::exists(DataFolder() + "test.dat"));
    }
  }
}

// Checks what travels along when the write test fails: the options file and the saves, but neither
// the log nor a folder that merely has a save's name. OLD.SAV shows that the extension is matched
// in either case.
TEST_F(ProgramEntryTest, MovedDataFolderGetsTheOptionsAndSaves) {
  std::string common = folders.Data();
  g_sProgramPath = folders.Program();
  SettleUserDataFolder(common.c_str(), "Pymora");
  std::string old = DataFolder();
  TempFolder::Write(old + "Vendaro.ini", "[Misc]\nNumUsers=1\n");
  TempFolder::Write(old + "Vendaro_Track2_{A-B}.sav", "career");
  TempFolder::Write(old + "OLD.SAV", "upper case");
  TempFolder::Write(old + "Vendaro.log", "not copied");
  fs::create_directories(old + "folder.sav");
  // A folder where the write test wants its file makes the test fail, which starts the move.
  fs::create_directories(old + "test.dat");
  EnsureWritableDataFolder(common.c_str(), "Pymora");
  std::string moved = DataFolder("Pymora2");
  ASSERT_EQ(g_sUserDataPath, moved);
  EXPECT_EQ(TempFolder::Read(moved + "Vendaro.ini"), "[Misc]\nNumUsers=1\n");
  EXPECT_EQ(TempFolder::Read(moved + "Vendaro_Track2_{A-B}.sav"), "career");
  EXPECT_EQ(TempFolder::Read(moved + "OLD.SAV"), "upper case");
  EXPECT_FALSE(fs::exists(moved + "Vendaro.log"));
  EXPECT_FALSE(fs::exists(moved + "folder.sav"));
  EXPECT_EQ(TempFolder::Read(old + "Vendaro_Track2_{A-B}.sav"), "career");  // originals stay

  // Copying again keeps what the new folder has.
  TempFolder::Write(moved + "Vendaro.ini", "newer");
  // The result counts the files copied. All candidates are already in the new folder, so it is 0,
  // and the newer options must not be overwritten by the old ones.
  EXPECT_EQ(CopyUserDataFiles(old, moved), 0);
  EXPECT_EQ(TempFolder::Read(moved + "Vendaro.ini"), "newer");
  // Only the owner may read, write or enter the new folder.
  EXPECT_EQ(fs::status(moved).permissions() & fs::perms::all, fs::perms::owner_all);
}

// With an empty special folder the program folder itself holds the data, without maker subfolders.
// The "2" folder is then looked for below the program folder.
TEST_F(ProgramEntryTest, ProgramFolderServesWithoutTheSpecialFolder) {
  g_sProgramPath = folders.Program();
  SettleUserDataFolder("", "Pymora");
  EXPECT_EQ(g_sUserDataPath, folders.Program());
  fs::create_directories(folders.Program() + "Pymora2/Vendaro");
  EnsureWritableDataFolder("", "Pymora");
  EXPECT_EQ(g_sUserDataPath, folders.Program() + "Pymora2/Vendaro/");
  EnsureWritableDataFolder(nullptr, "Pymora");  // nothing without both
  EXPECT_EQ(g_sUserDataPath, folders.Program() + "Pymora2/Vendaro/");
}

TEST_F(ProgramEntryTest, RunsTheApplicationWithTheSettledValues) {
  TempFolder::Write(folders.Program() + "startup.qvf", "[startup]\nDataPathSubName=Maker\n");
  EXPECT_EQ(Run("-x"), 1);
  EXPECT_EQ(g_hInstance, kInstance);
  EXPECT_EQ(g_sProgramPath, folders.Program());
  EXPECT_EQ(g_sDataPathSubName, "Maker");
  EXPECT_EQ(g_sUserDataPath, DataFolder("Maker"));
  EXPECT_EQ(g_sIniFile, DataFolder("Maker") + "Vendaro.ini");
  EXPECT_EQ(app.instance, kInstance);
  EXPECT_EQ(app.title, "Vendaro!");
  EXPECT_EQ(app.name, "VENDARO");
  EXPECT_EQ(app.cmdLine, "-x");
  EXPECT_EQ(app.flags, 309u);
  // No frame is added to the expected size here, unlike in the WindowSize table; only the cut to
  // the screen remains.
  EXPECT_EQ(app.width, std::min(1024, GetSystemMetrics(SM_CXSCREEN)));
  EXPECT_EQ(app.height, std::min(768, GetSystemMetrics(SM_CYSCREEN)));
  EXPECT_EQ(app.ran, 1);
  EXPECT_EQ(app.destroyed, 1);
  EXPECT_EQ(g_nDialogCalls, 0);
  EXPECT_EQ(clock->SleptMs(), 100u);
  EXPECT_FALSE(fs::exists(DataFolder() ));  // the default maker folder was not made

  // A failed creation ends the start with 0 and Run is not called, so the count stays at the 1
  // from the start above.
  app.createResult = false;
  EXPECT_EQ(Run(""), 0);
  EXPECT_EQ(app.ran, 1);
}

TEST_F(ProgramEntryTest, SecondCopyEndsWithoutCreatingTheApplication) {
  // No start has run yet, so the folder for the lock file has to be made by hand.
  fs::create_directories(DataFolder());
  CQelInstanceLock running;
  ASSERT_EQ(running.Acquire((DataFolder() + "Vendaro.lock").c_str()), QelLockResult::Acquired);
  EXPECT_EQ(Run(""), 0);
  EXPECT_EQ(app.created, 0);
  // Once the lock is free the very same start succeeds, so the lock alone was what stopped it.
  running.Release();
  EXPECT_EQ(Run(""), 1);
  EXPECT_EQ(app.created, 1);
}

TEST_F(ProgramEntryTest, StartupOptionsDialogOnRequest) {
  struct Case {
    const char* cmdLine;
    int dialogResult;
    int calls;
    int exitCode;
  };
  // The dialog's answer matters only when a switch asks for it: the first row scripts a cancel (2)
  // that is never requested. Of the scripted answers only 2 ends the game; -1 lets it start.
  const Case cases[] = {
      {"", 2, 0, 1},           {"-adv", 1, 1, 1}, {"-ADV", 2, 1, 0},
      {"-Adv", 2, 0, 1},       {"-adv", -1, 1, 1},  // not available: the game starts as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmdLine);
    g_nDialogCalls = 0;
    g_nDialogResult = c.dialogResult;
    app.created = 0;
    EXPECT_EQ(Run(c.cmdLine), c.exitCode);
    EXPECT_EQ(g_nDialogCalls, c.calls);
    // The exit code serves as the expected count as well: 1 when the application was created and
    // run, 0 when the start ended before that. The counter is reset for each case because the
    // application object is shared.
    EXPECT_EQ(app.created, c.exitCode);
  }
  // Headless, the real dialog answers as if confirmed: the game starts with the options as they are.
  EXPECT_EQ(RunStartupOptionsDialog(kInstance), 1);
}

// "-adv" on a display (shell_on_xvfb runs this under Xvfb): the start-up options dialog is shown,
// the player presses Cancel, and the game does not start.
using GtkStartupOptionsEntry = ProgramEntryTest;

// If the click fails, the dialog is ended here, since the start being tested would otherwise wait
// in it.
void ClickCancel(HWND hDlg) {
  std::string why;
  if (!ClickDialogItems(hDlg, "Vendaro! - Advanced Options", {IDCANCEL}, &why)) {
    ADD_FAILURE() << why;
    EndDialog(hDlg, -2);
  }
}

TEST_F(GtkStartupOptionsEntry, AdvancedSwitchShowsTheDialogAndCancelEndsTheGame) {
  if (!QelCanShowDialogs()) GTEST_SKIP() << "no display: shell_on_xvfb runs this under Xvfb";
  // Puts the real dialog in place of the scripted one, so the whole way from the switch to the
  // player's click is run.
  hooks.pfnStartupOptions = RunStartupOptionsDialog;
  QelSetDialogShownHook(ClickCancel);
  EXPECT_EQ(Run("-adv"), 0);
  QelSetDialogShownHook(nullptr);
  EXPECT_EQ(app.created, 0);
}

TEST_F(ProgramEntryTest, WidescreenOptionsSetTheWindowSize) {
  struct Case {
    const char* ini;
    bool disable, force;
    int w, h;
  };
  // The screen size is asked for, not assumed, since it depends on where the tests run. The row
  // with wide-screen disabled has no min(), because that option also turns off the cut to the
  // screen.
  const int sw = GetSystemMetrics(SM_CXSCREEN);
  const int sh = GetSystemMetrics(SM_CYSCREEN);
  const Case cases[] = {
      {"[Display]\nForceWidescreenInWindowedMode=1\n", false, true, std::min(1267, sw), std::min(792, sh)},
      {"[display]\nforcewidescreeninwindowedmode=1\nDisableAllWidescreen=1\n", true, true, 1024, 768},
      {"[Display]\nForceWidescreenInWindowedMode=0\n", false, false, std::min(1024, sw), std::min(768, sh)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    TempFolder::Write(DataFolder() + "Vendaro.ini", c.ini);
    g_bDisableAllWidescreen = false;  // a missing key keeps the value the process had
    // Each pass is a complete start, and it can succeed again only because the one before gave up
    // its instance lock.
    ASSERT_EQ(Run(""), 1);
    EXPECT_EQ(g_bDisableAllWidescreen, c.disable);
    EXPECT_EQ(g_bForceWidescreenInWindowedMode, c.force);
    EXPECT_EQ(app.width, c.w);
    EXPECT_EQ(app.height, c.h);
  }
}

// The start-up code reads these two keys itself, before any CGameMgr has loaded the options. The
// test does not say which spellings mean "on"; it asks only that both readers agree on each,
// including signs, spaces, trailing letters and an empty value.
TEST_F(ProgramEntryTest, WidescreenKeysReadAsTheOptionsReadThem) {
  for (const char* value : {"1x", "1", " 1 ", "+1", "2", "0x1", "", "yes"}) {
    SCOPED_TRACE(value);
    const std::string ini = std::string("[Display]\nForceWidescreenInWindowedMode=") + value +
                            "\nDisableAllWidescreen=" + value + "\n";
    TempFolder::Write(DataFolder() + "Vendaro.ini", ini);
    // Both switches begin as off, so a value the start-up code does not accept cannot keep the
    // answer of the previous spelling.
    g_bDisableAllWidescreen = g_bForceWidescreenInWindowedMode = false;
    ASSERT_EQ(Run(""), 1);
    // Loads from g_sIniFile, which the start just made has pointed at the file written above.
    CGameMgr mgr;
    mgr.LoadOptions();
    EXPECT_EQ(g_bForceWidescreenInWindowedMode, mgr.m_Options.bForceWidescreenInWindowedMode);
    EXPECT_EQ(g_bDisableAllWidescreen, mgr.m_Options.bDisableAllWidescreen);
  }
}
