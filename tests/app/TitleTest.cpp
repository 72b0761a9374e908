// The title screen in the running game: its buttons by the profile's progress and saves, the
// hidden unlock, the tip arrow, the music's start, the welcome line's size and the profile
// commands with their refusals.
#include <cstdio>
#include <string>

#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/Kiv.h"
#include "game/shell/DialogBaseState.h"
#include "game/shell/DialogUserListState.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameMgr.h"
#include "game/shell/GameSound.h"
#include "game/shell/TitleState.h"
#include "game/shell/UserMgr.h"
#include "gui/QelGuiButtonCtrl.h"
#include "tests/app/GameFixture.h"

namespace {

// Each test lays out a script with the fixture's Options, Frames and Then, and ends it with
// CloseGame and RunGame. The checks sit inside the steps because the states and the profile they
// look at belong to the running game.
class Title : public GameFixture {
 protected:
  // The game started with its options, then the title in place of the logo.
  void ToTitle(const std::string& sOptions = "") {
    Options(sOptions);
    Frames(2);
    // Posting only queues the message, so the new state is not current when this step returns. The
    // two frames after it let the change happen before the check.
    Then([] { PostMessageA(g_hMainWnd, WM_COMMAND, CMD_CHANGE_STATE, STATE_TITLE); });
    Frames(2);
    // A failed ASSERT leaves only this lambda; the later steps of the script are not cancelled by
    // it.
    Then([this] { ASSERT_EQ(CurrentStateId(), STATE_TITLE); });
  }
  // The cast gives null while another state is current, which ButtonCommand turns into 0.
  static CTitleState* TitleScreen() { return dynamic_cast<CTitleState*>(g_StateMgr.GetCurrentState()); }
  // The command is posted, so its effect cannot be seen in the step that sends it. Let at least a
  // frame pass before checking.
  static void Command(int nId, LPARAM lParam = 0) { PostMessageA(g_hMainWnd, WM_COMMAND, WPARAM(nId), lParam); }
  // The command of the title's button with that control id, 0 when there is none.
  static int ButtonCommand(int nCtrlId) {
    // The 0 stands for three cases: another state is current, no control has that id, or the
    // control is not a button. A match with a nonzero command therefore also proves that the
    // button is there.
    CTitleState* p = TitleScreen();
    auto* pButton = p ? dynamic_cast<CQelGuiButtonCtrl*>(p->GetControls().FindById(nCtrlId)) : nullptr;
    return pButton ? pButton->m_nCommand : 0;
  }
  // Counting starts at 2, so OpenLevels(1) changes nothing and leaves a new player's profile,
  // while OpenLevels(19) marks levels 2 to 19.
  static void OpenLevels(int nHighest) {
    for (int nLevel = 2; nLevel <= nHighest; ++nLevel) g_UserProfile.SetLevelStatus(2, nLevel, 1);
  }
  // The content is just a word, so the buttons are tested by the presence of a save, not by a
  // loadable one. The function must return void for ASSERT_TRUE to compile in it.
  static void MakeSave(int nMode) {
    char sPath[1024];
    ASSERT_TRUE(g_UserProfile.GetSaveFileName(sPath, sizeof sPath, nMode));
    TempFolder::Write(sPath, "saved");
  }
};

TEST_F(Title, ButtonsFollowTheSandboxLockTheFinishedCareerAndTheSaves) {
  struct Case {
    const char* what;
    int highest, lastCareer;
    bool forced, completed, careerSave, sandboxSave;
    // sandboxCtrl doubles as the expected lock: 45301 means locked, 24204 or 24206 open.
    // playCommand has its own field because the finished career keeps control 24203 but gives it
    // command 24202.
    int playCtrl, playCommand, sandboxCtrl;
  } cases[] = {
      {"new player", 1, 0, false, false, false, false, 24201, 24201, 45301},
      {"level 18 both", 18, 18, false, false, false, false, 24201, 24201, 45301},
      {"highest level 19", 19, 0, false, false, false, false, 24201, 24201, 24204},
      {"last career level 19", 1, 19, false, false, false, false, 24201, 24201, 24204},
      {"forced open", 1, 0, true, false, false, false, 24201, 24201, 24204},
      {"career saved", 19, 0, false, false, true, false, 24203, 24203, 24204},
      {"sandbox saved", 19, 0, false, false, false, true, 24201, 24201, 24206},
      {"locked beats a sandbox save", 1, 0, false, false, false, true, 24201, 24201, 45301},
      {"career finished", 19, 0, false, true, true, false, 24203, 24202, 24204},
  };
  // Every row is a complete run of the game, from ToTitle to RunGame.
  for (const Case& c : cases) {
    ToTitle();
    Then([c] {
      g_UserProfile.m_bForceCasualUnlock = c.forced;
      g_UserProfile.m_bCareerCompleted = c.completed;
      g_UserProfile.m_nLastCareerLevel = c.lastCareer;
      OpenLevels(c.highest);
      if (c.careerSave) MakeSave(2);
      if (c.sandboxSave) MakeSave(3);
      // The title was built before this step changed the profile, so its buttons must be made
      // again before they are read.
      TitleScreen()->RebuildScreen();
      // The rows place the limit at level 19: with 18 in both the highest and the last career
      // level the sandbox stays locked, and 19 in either one opens it, as does the forced flag.
      EXPECT_EQ(CTitleState::IsSandboxLocked(), c.sandboxCtrl == 45301) << c.what;
      EXPECT_EQ(ButtonCommand(c.playCtrl), c.playCommand) << c.what;
      EXPECT_EQ(ButtonCommand(c.sandboxCtrl), c.sandboxCtrl) << c.what;
    });
    CloseGame();
    ASSERT_EQ(RunGame(), 1);
  }
}

TEST_F(Title, TheSeventhHiddenPressOpensTheSandboxAndTheSixthDoesNot) {
  ToTitle();
  // Each press is posted from a step of its own, and the frame after the loop lets the last one be
  // handled before the count is read.
  for (int i = 1; i <= 6; ++i) Then([] { Command(CMD_SANDBOX_UNLOCK); });
  Frames(1);
  Then([] {
    EXPECT_EQ(CTitleState::GetHiddenPresses(), 6);
    EXPECT_TRUE(CTitleState::IsSandboxLocked());
    EXPECT_EQ(ButtonCommand(45301), 45301);
    // The seventh press is posted after the checks of the sixth, so those still see the locked
    // screen.
    Command(CMD_SANDBOX_UNLOCK);
  });
  Frames(1);
  Then([] {
    EXPECT_TRUE(g_UserProfile.m_bForceCasualUnlock);
    EXPECT_FALSE(CTitleState::IsSandboxLocked());
    EXPECT_EQ(ButtonCommand(24204), 24204);
    // The locked button must be gone, not merely joined by the open one.
    EXPECT_EQ(ButtonCommand(45301), 0);
    EXPECT_EQ(CTitleState::GetHiddenPresses(), 0);  // the rebuilt screen counts afresh
  });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
  // The unlock is the profile's: it is saved with it.
  EXPECT_NE(TempFolder::Read(IniFile()).find("ForceCasualUnlock=1"), std::string::npos);
}

TEST_F(Title, ALockedSandboxGetsTheTipArrowAfterTwentyFiveSeconds) {
  if (CTitleState::WasTipArrowShown()) GTEST_SKIP() << "the arrow shows once per run; it was shown already";
  ToTitle();
  // The sprite is looked up afresh on each call because it comes and goes during the test. The
  // steps hold this lambda by reference, which works because RunGame is called before the test
  // body ends.
  auto Arrow = [] { return g_Kiv.m_pDynamicMgr->GetSpriteById(kTitleTipArrowSpriteId) != nullptr; };
  // The two waits bracket the 25 seconds: nothing at about 24, the arrow by about 26. The spare
  // second on either side absorbs the frames already spent in ToTitle.
  FramesFor(24000);
  Then([&] { EXPECT_FALSE(Arrow()); });
  FramesFor(2000);
  Then([&] {
    EXPECT_TRUE(Arrow());
    EXPECT_TRUE(CTitleState::WasTipArrowShown());
  });
  // A click sends it away: it fades out and is gone.
  Click(900, 400);
  FramesFor(400);
  Then([&] { EXPECT_FALSE(Arrow()); });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
}

TEST_F(Title, TheMusicStartsAfterItsDelayAndKeepsPlayingWhenTheTitleStartsAgain) {
  ToTitle();
  // (The first frame after the title's fade-in counts the most a frame may, 100 ms.)
  FramesFor(1300);
  Then([] { EXPECT_FALSE(CTitleState::IsTitleMusicStarted()); });
  // Together with the wait before, this makes 1600 ms, so the music has to start between 1300 and
  // 1600 ms of the script's time.
  FramesFor(300);
  Then([] {
    EXPECT_TRUE(CTitleState::IsTitleMusicStarted());
    EXPECT_EQ(GetCurrentMusicTrack(), kMusicTrackTitle);
    Command(CMD_CHANGE_STATE, STATE_TITLE);
  });
  // Two frames are far shorter than the music's delay, so a true flag afterwards means that it
  // survived the restart, not that the music began anew.
  Frames(2);
  Then([] { EXPECT_TRUE(CTitleState::IsTitleMusicStarted()); });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
}

TEST_F(Title, WithEmailCaptureTheDialogIsAskedForOnceAFewMomentsIn) {
  Options();
  Frames(2);
  // ToTitle is not used here because it would enter the title before the flag is set.
  Then([] {
    g_GameMgr.m_Build.bDoEmailCapture = true;
    PostMessageA(g_hMainWnd, WM_COMMAND, CMD_CHANGE_STATE, STATE_TITLE);
  });
  FramesFor(200);
  // The option is marked as done before the dialog's command is sent: at 200 ms the flag is set
  // while the log has no such command yet. The dialog itself must be open by 500 ms.
  Then([this] {
    EXPECT_TRUE(g_GameMgr.m_Options.bDidEmailDlg);
    EXPECT_EQ(Log().find("Command 42086"), std::string::npos);
  });
  FramesFor(300);
  Then([this] { EXPECT_EQ(CurrentStateId(), STATE_DIALOGS_EMAILCAPTURE); });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
  EXPECT_NE(TempFolder::Read(IniFile()).find("DidEmailDlg=1"), std::string::npos);
}

TEST(TitleWelcome, LongerNamesAreWrittenSmaller) {
  struct Case {
    // The lengths are the edges of each step: 1200 up to 14, 1100 from 15 to 20, 1000 from 21 to
    // 24, and 950 at 25.
    int length, size;
  } cases[] = {{1, 1200}, {14, 1200}, {15, 1100}, {20, 1100}, {21, 1000}, {24, 1000}, {25, 950}};
  for (const Case& c : cases) EXPECT_EQ(CTitleState::WelcomeTextSize(c.length), c.size) << c.length;
}

// The profile list's New and Delete answers, as the list sends them.
TEST_F(Title, ASixthProfileAndDeletingTheOnlyOneAreRefusedWithAMessage) {
  // Five profiles are the limit, so New at four still opens the name dialog. Delete opens the
  // generic dialog with one profile and with two; in the second case it is a question, and nothing
  // may be removed before it is answered.
  struct Case {
    int users;
    LPARAM button;
    int dialog;  // the state that opens
  } cases[] = {{5, CMD_PROFILE_LIST_NEW, STATE_DIALOGS_GENERIC},
               {4, CMD_PROFILE_LIST_NEW, STATE_DIALOGS_USERNAME},
               {1, CMD_PROFILE_LIST_DELETE, STATE_DIALOGS_GENERIC},
               {2, CMD_PROFILE_LIST_DELETE, STATE_DIALOGS_GENERIC}};
  for (const Case& c : cases) {
    // The steps hold this string by reference, so it must live until RunGame returns at the end of
    // the same pass.
    std::string sIni;
    ToTitle();
    // Names come from the current count, so starting from one profile the additions are P1, P2 and
    // so on. A refused addition leaves the lambda through the ASSERT, which keeps the loop from
    // running forever.
    Then([&sIni, this, c] {
      while (g_UserMgr.GetCount() < c.users) ASSERT_TRUE(g_UserMgr.AddUser(("P" + std::to_string(g_UserMgr.GetCount())).c_str(), false));
      // The file is read after the profiles are added and before the command, so a later
      // difference can only come from what the command set off.
      sIni = TempFolder::Read(IniFile());
      Command(CMD_PROFILE_LIST_CLOSED, c.button);
    });
    FramesFor(500);
    Then([&sIni, this, c] {
      EXPECT_EQ(CurrentStateId(), c.dialog) << c.users;
      EXPECT_EQ(g_UserMgr.GetCount(), c.users);
      EXPECT_EQ(TempFolder::Read(IniFile()), sIni);  // nothing was saved
    });
    CloseGame();
    ASSERT_EQ(RunGame(), 1);
  }
}

TEST_F(Title, DeletingAProfileOnYesRemovesItAndSavesTheRest) {
  ToTitle();
  Then([] {
    ASSERT_TRUE(g_UserMgr.AddUser("Zoe", true));
    Command(CMD_PROFILE_LIST_CLOSED, CMD_PROFILE_LIST_DELETE);
  });
  FramesFor(500);
  Then([this] { ASSERT_EQ(CurrentStateId(), STATE_DIALOGS_GENERIC); });
  // YES is the first of the two buttons along the pane's foot.
  Click(512 + 165 - 245, 350 + 366 - 210);
  // The wait has to cover both the removal and the reopening of the list, since the checks below
  // expect the list to be current.
  FramesFor(900);
  Then([this] {
    EXPECT_EQ(g_UserMgr.GetCount(), 1);
    EXPECT_EQ(g_UserMgr.FindByName("Zoe"), nullptr);
    EXPECT_EQ(CurrentStateId(), STATE_DIALOGS_USERLIST);  // the list opens again
    EXPECT_EQ(TempFolder::Read(IniFile()).find("Zoe"), std::string::npos);
    // A file without Zoe would also be found if she had never been written, so the log has to show
    // a save as well.
    EXPECT_NE(Log().find("Saving users..."), std::string::npos);
  });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
}

}  // namespace
