// The frame tick on the fake clock (pacing, the frame delta, the Alt and developer pauses) and the
// routing of commands from the script's queue.
#include "game/shell/BaseState.h"
#include "game/shell/DialogBaseState.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameMgr.h"
#include "game/shell/LoadingState.h"
#include "game/shell/LogoState.h"
#include "platform/QelKeys.h"
#include "tests/app/GameFixture.h"

namespace {

using GameTick = GameFixture;

TEST_F(GameTick, FramesArePacedToThePeriodAndALongFrameCountsAtMost100) {
  // On the second logo no tick draws: each one waits the 16 ms period out, spinning (one
  // millisecond more, as it waits "more than" the rest) or sleeping.
  struct Case {
    const char* sleep;
    DWORD frameMs;
  } cases[] = {{"0", 17}, {"1", 16}};
  for (const Case& c : cases) {
    Options(std::string("EnableSleep=") + c.sleep + "\n");
    DWORD clockBefore = 0, sessionBefore = 0;
    Frames(2);
    Key(VK_SPACE);
    Frames(5);
    Then([&] {
      EXPECT_EQ(CurrentStateId(), STATE_LOGO2);
      EXPECT_EQ(g_nFrameDelta, c.frameMs) << c.sleep;
      clockBefore = g_nGameClock;
      sessionBefore = g_nSessionTime;
    });
    Frames(3);
    Then([&] {
      EXPECT_EQ(g_nGameClock - clockBefore, 3 * c.frameMs) << c.sleep;
      EXPECT_EQ(g_nSessionTime - sessionBefore, 3 * c.frameMs) << c.sleep;
      clockBefore = g_nGameClock;
      m_Clock->Advance(250);  // a frame that took a quarter of a second
    });
    Frames(1);
    Then([&] {
      EXPECT_EQ(g_nFrameDelta, 100u);
      EXPECT_EQ(g_nGameClock - clockBefore, 100u);
    });
    CloseGame();
    ASSERT_EQ(RunGame(), 1);
  }
}

TEST_F(GameTick, HoldingAltPausesTheGameAndItResumesAfterTheCountdown) {
  Options();
  DWORD clock = 0, frames = 0, session = 0;
  Frames(5);
  Then([&] {
    clock = g_nGameClock;
    frames = g_nFrameCount;
  });
  Input(WM_SYSKEYDOWN, VK_MENU, LPARAM(0x20000001));
  // The first paused tick still counts the frame before it; no other does.
  Frames(1);
  Then([&] { session = g_nSessionTime; });
  Frames(300);  // three seconds of 10 ms pause steps
  Then([&] {
    EXPECT_EQ(g_nGameClock, clock);
    EXPECT_EQ(g_nFrameCount, frames);
    EXPECT_EQ(g_nSessionTime, session);
    EXPECT_EQ(g_nAltCountdown, 500);
  });
  Input(WM_SYSKEYUP, VK_MENU, LPARAM(0xE0000001u));
  // The 500 ms owed go in steps of the last frame delta (16 ms): 32 paused ticks.
  Frames(31);
  Then([&] {
    EXPECT_EQ(g_nAltCountdown, 4);
    EXPECT_EQ(g_nFrameCount, frames);
  });
  Frames(1);
  Then([&] {
    EXPECT_EQ(g_nAltCountdown, 0);
    EXPECT_EQ(g_nFrameCount, frames);
  });
  Frames(1);
  Then([&] { EXPECT_EQ(g_nFrameCount, frames + 1); });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
}

void PostCommand(int nId, LPARAM lParam = 0) { PostMessageA(g_hMainWnd, WM_COMMAND, WPARAM(nId), lParam); }

TEST_F(GameTick, CommandsGoToTheStateFirstThenToTheGameTable) {
  Options();
  CStateMgr::SetStateTable(kProbeTable, 4);
  g_Probe = SProbe();
  Frames(2);
  Then([] { PostCommand(CMD_CHANGE_STATE, STATE_TITLE); });
  Frames(1);
  Then([this] {
    EXPECT_EQ(CurrentStateId(), STATE_TITLE);
    PostCommand(777);
    PostCommand(CMD_REDRAW);
    PostCommand(12345);  // in no table: nothing happens
    PostCommand(CMD_CHANGE_STATE, 68);  // no such state: the current one stays
  });
  Frames(1);
  Then([this] {
    EXPECT_EQ(g_Probe.nTaken, 1);
    EXPECT_EQ(g_Probe.nPreRedraws, 1);
    EXPECT_EQ(g_Probe.nRedraws, 1);
    EXPECT_EQ(CurrentStateId(), STATE_TITLE);
    // A text posted with a command travels as the queue's own copy.
    std::string text = "posted text";
    CGameMgr::PostTextCommand(g_hMainWnd, CMD_OK_TEXT, text.c_str());
    text = "changed after posting";
  });
  Frames(1);
  Then([this] {
    EXPECT_EQ(CurrentStateId(), STATE_DIALOGS_GENERIC);
    EXPECT_STREQ(g_DialogParams.TextItems[0].sText, "posted text");
    // The quit confirmation's reply closes the game when YES closed the dialog.
    g_nDialogPressedButton = DLGBTN_YES;
    g_StateMgr.PopState();
    PostCommand(CMD_DIALOG_CLOSED, CMD_QUIT_CONFIRMED);
  });
  // The game closes itself.
  EXPECT_EQ(RunGame(), 1);
  EXPECT_TRUE(m_Script.Done());
  EXPECT_FALSE(m_Script.Overrun());
}

TEST_F(GameTick, PauseFreezesTheGameOnlyInDeveloperMode) {
  struct Case {
    const char* cmdLine;
    bool frozen;
  } cases[] = {{"", false}, {"-VLRNWJD:343", true}};
  for (const Case& c : cases) {
    Options();
    CStateMgr::SetStateTable(kProbeTable, 4);
    DWORD clock = 0;
    Frames(2);
    Then([] { PostCommand(CMD_CHANGE_STATE, STATE_TITLE); });
    Frames(1);
    Key(VK_PAUSE);  // the probe leaves keys to the manager
    Then([&] { clock = g_nGameClock; });
    Frames(10);
    Then([&] {
      EXPECT_EQ(g_nGameClock == clock, c.frozen) << c.cmdLine;
      EXPECT_EQ(g_bDevPause, c.frozen) << c.cmdLine;
      g_bDevPause = false;
    });
    CloseGame();
    ASSERT_EQ(RunGame(c.cmdLine), 1);
  }
  g_bDevMode = false;
}

TEST_F(GameTick, QuitClosesAtOnceOutsideThePlayScreen) {
  Options();
  Frames(2);
  Then([] { PostCommand(CMD_QUIT); });
  EXPECT_EQ(RunGame(), 1);
  EXPECT_FALSE(m_Script.Overrun());
}

}  // namespace

namespace {

TEST_F(GameTick, AcceleratorKeysBecomeTheirCommands) {
  Options();
  Frames(3);
  Input(WM_KEYDOWN, VK_CONTROL, 1);
  Input(WM_KEYDOWN, 'D', 1);
  Frames(1);
  Input(WM_KEYUP, 'D', LPARAM(0xC0000001u));
  Input(WM_KEYUP, VK_CONTROL, LPARAM(0xC0000001u));
  Frames(2);
  Then([this] {
    // Ctrl+D: the time statistics, in a message dialog over the logo.
    EXPECT_EQ(CurrentStateId(), STATE_DIALOGS_GENERIC);
    EXPECT_EQ(std::string(g_DialogParams.TextItems[0].sText).rfind("App Life Time = ", 0), 0u)
        << g_DialogParams.TextItems[0].sText;
  });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
}

}  // namespace
