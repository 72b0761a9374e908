// The state factory by id, the sound layer's rate limits and the message dialog's life from
// opening to its reply.
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/core/QelLog.h"
#include "engine/kiv/Kiv.h"
#include "engine/sound/SoundMgr.h"
#include "game/shell/DialogBaseState.h"
#include "game/shell/DialogEmailCaptureState.h"
#include "game/shell/DialogHelpState.h"
#include "game/shell/DialogInGameMenuState.h"
#include "game/shell/DialogOptionsState.h"
#include "game/shell/DialogQuitState.h"
#include "game/shell/DialogTellFriendState.h"
#include "game/shell/DialogUserListState.h"
#include "game/shell/DialogUserNameState.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameMgr.h"
#include "game/shell/GameSound.h"
#include "game/shell/LoadingState.h"
#include "game/shell/Logo2State.h"
#include "game/shell/LogoState.h"
#include "game/shell/TitleState.h"
#include "game/sim/PlayState.h"
#include "game/ui/IntroState.h"
#include "game/ui/MallState.h"
#include "platform/QelKeys.h"
#include "platform/QelPngWriter.h"
#include "render/QelD3DMgr.h"
#include "tests/app/GameFixture.h"

namespace {

// Asks a CStateMgr for a state by id and compares the object's dynamic type with the expected one,
// so an id wired to the wrong class fails even though a state comes back.
TEST(StateFactory, MakesTheGamesStatesByIdAndRefusesTheOthers) {
  WireSubsystems();
  CStateMgr mgr;
  struct Case {
    int id;
    const char* name;
    const std::type_info* type;  // null: refused
  } cases[] = {{1, "LOGO", &typeid(CLogoState)},
               {2, "LOGO2", &typeid(CLogo2State)},
               {4, "PLAY", &typeid(CPlayState)},
               {18, "LOADING", &typeid(CLoadingState)},
               {55, "DIALOGS_GENERIC", &typeid(CDialogGenericState)},
               {3, "TITLE", &typeid(CTitleState)},
               {54, "DIALOGS_INGAMEMENU", &typeid(CDialogInGameMenuState)},
               {60, "DIALOGS_QUIT", &typeid(CDialogQuitState)},
               {61, "DIALOGS_OPTIONS", &typeid(CDialogOptionsState)},
               {62, "DIALOGS_USERNAME", &typeid(CDialogUserNameState)},
               {63, "DIALOGS_USERLIST", &typeid(CDialogUserListState)},
               {64, "DIALOGS_HELP", &typeid(CDialogHelpState)},
               {65, "DIALOGS_HELPSHOPS", &typeid(CDialogHelpShopsState)},
               {66, "MALL", &typeid(CMallState)},
               {67, "INTRO", &typeid(CIntroState)},
               {58, "DIALOGS_EMAILCAPTURE", &typeid(CDialogEmailCaptureState)},
               {59, "DIALOGS_TELLFRIEND", &typeid(CDialogTellFriendState)},
               {0, "Unknown", nullptr},
               {5, "Unknown", nullptr},
               {53, "Unknown", nullptr},
               {56, "Unknown", nullptr},
               {68, "Unknown", nullptr}};
  const std::string logPath = std::string(std::getenv("VENDARO_BINARY_DIR")) + "/state-factory.log";
  g_Log.Open(logPath.c_str(), true, false);
  for (const Case& c : cases) {
    // The caller owns what CreateState returns, so the state is destroyed at the end of the pass,
    // before the next id is tried.
    std::unique_ptr<CQelGameState> state(mgr.CreateState(c.id));
    EXPECT_STREQ(GetStateName(c.id), c.name) << c.id;
    // This has to stop the test on a mismatch: a state made for an id that should be refused would
    // otherwise reach the typeid comparison with a null type.
    ASSERT_EQ(state != nullptr, c.type != nullptr) << c.id;
    if (state) EXPECT_EQ(typeid(*state), *c.type) << c.id;
  }
  // Every named state is part of the game now; a table without one refuses it by name.
  const SStateCreator partial[] = {{STATE_LOGO, [] { return static_cast<CBaseState*>(new CLogoState); }}};
  // Id 58 was made from the full table above and is refused with this one-entry table, so the
  // refusal depends on the table set, not on the id having a name.
  CStateMgr::SetStateTable(partial, 1);
  EXPECT_EQ(std::unique_ptr<CQelGameState>(mgr.CreateState(58)), nullptr);
  g_Log.Close();
  // The table is set for the class, not for this mgr, so the full one is wired again or later
  // tests would find LOGO alone.
  WireSubsystems();
  const std::string log = TempFolder::Read(logPath);
  EXPECT_NE(log.find("the DIALOGS_EMAILCAPTURE state (58) is not part of the game yet"), std::string::npos);
  EXPECT_EQ(log.find("(68)"), std::string::npos);  // outside the table: nothing to say
}

// The expected volume is the master volume times the loudness over 100, and never more than the
// master: 60 and 50 give 30, while 80 and 150 give 80, not 120.
TEST(SoundLayer, LoudnessScalesIntoTheVolume) {
  struct Case {
    int volume, loudness, want;
  } cases[] = {{0, 100, 0}, {100, 100, 100}, {100, 1, 1}, {60, 50, 30}, {60, 100, 60}, {80, 150, 80}};
  // The master volume is a global that the loop overwrites, so it is kept here and put back for
  // the tests that follow.
  const int saved = g_nKivMasterVolume;
  for (const Case& c : cases) {
    g_nKivMasterVolume = c.volume;
    EXPECT_EQ(ScaleEffectsVolume(c.loudness), c.want) << c.volume << " " << c.loudness;
  }
  g_nKivMasterVolume = saved;
  EXPECT_EQ(MusicTrackName(0), "MUSIC_TITLE");
  EXPECT_EQ(MusicTrackName(99), "MUSIC_MALL");
  EXPECT_EQ(MusicTrackName(3), "MUSIC_PLAY3");
}

using GameSounds = GameFixture;

// The steps up to CloseGame are a script that plays inside RunGame, so the checks in the lambda
// run while the game is up.
TEST_F(GameSounds, ShortSoundsAreRateLimitedOnTheEngineClock) {
  Options();
  Frames(2);
  Then([] {
    struct Case {
      const char* name;
      DWORD after;  // ms of the engine clock since the play before
      bool plays;
    } cases[] = {{"GAME_BAR_GOALCHECK", 0, true},  {"GAME_BAR_GOALCHECK", 0, false},
                 {"GAME_BAR_GOALCHECK", 99, false}, {"GAME_BAR_GOALCHECK", 1, true},
                 {"GAME_A_SHORT_SOUND", 0, true},  {"GAME_A_SHORT_SOUND", 32, false},
                 {"GAME_A_SHORT_SOUND", 1, true},  {"GAME_TICK", 0, true},
                 {"GAME_TICK", 0, true},           {"NO_SUCH_SOUND", 0, false}};
    const DWORD saved = g_nKivTime;
    for (const Case& c : cases) {
      // The offsets add up. GAME_BAR_GOALCHECK is tried at 0, 0, 99 and 100 ms: the refused tries
      // do not restart the wait, which counts from the last play that sounded. GAME_A_SHORT_SOUND
      // is refused at 32 ms and plays at 33, and GAME_TICK may repeat at once.
      g_nKivTime += c.after;
      EXPECT_EQ(PlaySoundEffect(c.name) != 0, c.plays) << c.name << " +" << c.after;
    }
    // Takes back the 133 ms the cases added, so the running game does not see its engine clock
    // jump.
    g_nKivTime = saved;
    // Sound switched off: nothing plays.
    g_bKivSoundOn = FALSE;
    // GAME_TICK has just played twice with no gap, so a 0 here comes from the switch and not from
    // a rate limit.
    EXPECT_EQ(PlaySoundEffect("GAME_TICK"), 0);
    g_bKivSoundOn = TRUE;
  });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
}

TEST_F(GameSounds, PlayingMusicTakesTheTrackOffTheFadeList) {
  Options();
  Frames(2);
  Then([] {
    ASSERT_TRUE(PlayMusic(kMusicTrackTitle, 0));
    ASSERT_TRUE(PlayMusic(kMusicTrackMall, 500));  // the title fades out and waits on the list
    EXPECT_TRUE(g_MusicFadeList.Contains("MUSIC_TITLE"));
    ASSERT_TRUE(PlayMusic(kMusicTrackTitle, 500));  // and plays again: off the list, never unloaded under it
    EXPECT_FALSE(g_MusicFadeList.Contains("MUSIC_TITLE"));
    // The two tracks have changed places: the list holds the one fading out, not the one now
    // playing.
    EXPECT_TRUE(g_MusicFadeList.Contains("MUSIC_MALL"));
    EXPECT_EQ(GetCurrentMusicTrack(), kMusicTrackTitle);
    EXPECT_EQ(GetMusicTrack(), kMusicTrackTitle);
  });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
}

using Dialogs = GameFixture;

// The OK button of a message dialog: the pane (490 x 420) at (512, 350) with its one button at
// pane (242, 366).
constexpr int kOkX = 512 + 242 - 245;
// The pane is placed by its centre, so half its size comes off: 512 - 245 + 242 = 509 across and
// 350 - 210 + 366 = 506 down.
constexpr int kOkY = 350 + 366 - 210;

// Each way of answering gets a whole game run of its own. g_Probe notes the last command,
// parameter and clock that reached the screen under the dialog, and the last step compares them.
TEST_F(Dialogs, AMessageDialogPopsInTakesItsAnswerAndGivesTheReply) {
  struct Case {
    const char* how;
    WPARAM key;  // 0: a click on OK
    int pressed;
  } cases[] = {{"return", VK_RETURN, DLGBTN_OK}, {"escape", VK_ESCAPE, DLGBTN_CANCEL}, {"click", 0, DLGBTN_OK}};
  for (const Case& c : cases) {
    Options();
    CStateMgr::SetStateTable(kProbeTable, 4);
    // Cleared for each pass, or the reply noted in the pass before could satisfy the checks of
    // this one.
    g_Probe = SProbe();
    // Declared outside the steps and captured by reference, because one step writes it and a later
    // one reads it; it must live until RunGame returns.
    DWORD clockAtOpen = 0;
    Frames(2);
    Then([] { PostMessageA(g_hMainWnd, WM_COMMAND, CMD_CHANGE_STATE, STATE_TITLE); });
    Frames(1);
    Then([&] {
      clockAtOpen = g_nGameClock;
      ASSERT_TRUE(ShowOkDialog("ERROR_LOADGAME", true, 4242));
      EXPECT_EQ(CurrentStateId(), STATE_DIALOGS_GENERIC);
      // The refused call passes 1 as its parameter, and the reply is later checked for 4242, so a
      // refusal must also leave the open dialog's parameter alone.
      EXPECT_FALSE(ShowOkDialog("ERROR_LOADGAME", true, 1));  // one dialog at a time
    });
    Key(VK_RETURN);  // still popping in: ignored
    Then([this] { EXPECT_EQ(CurrentStateId(), STATE_DIALOGS_GENERIC); });
    // This wait has to outlast the pop-in, or the answer below would be ignored like the Return
    // above.
    FramesFor(400);
    Then([this, c] {
      auto* pDialog = dynamic_cast<CDialogBaseState*>(g_StateMgr.GetCurrentState());
      ASSERT_NE(pDialog, nullptr);
      EXPECT_TRUE(pDialog->IsShown());
      if (c.key == 0) {
        IDirect3DDevice9* pDevice = g_Kiv.m_pD3DMgr->GetDevice();
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(QelD3DTest::ReadLastPresented(pDevice, &px, &w, &h));
        const std::string shot = std::string(std::getenv("VENDARO_BINARY_DIR")) + "/dialog-ok.png";
        EXPECT_TRUE(QelWritePng(shot.c_str(), px.data(), w, h, w));
      }
    });
    if (c.key) {
      Key(c.key);
    } else {
      Click(kOkX, kOkY);
    }
    FramesFor(500);
    Then([this, c, &clockAtOpen] {
      EXPECT_EQ(CurrentStateId(), STATE_TITLE) << c.how;
      // Escape reports DLGBTN_CANCEL although the pane has just an OK button, so whoever reads the
      // answer can get an id that was not on show.
      EXPECT_EQ(g_nDialogPressedButton, c.pressed) << c.how;
      // The reply reached the screen underneath, with the game's time put back to the opening.
      EXPECT_EQ(g_Probe.nLastCommand, CMD_DIALOG_CLOSED) << c.how;
      EXPECT_EQ(g_Probe.nLastParam, 4242) << c.how;
      // Equal even though frames ran between the opening and the reply: the time spent in the
      // dialog does not count as game time.
      EXPECT_EQ(g_Probe.nLastClock, clockAtOpen) << c.how;
    });
    CloseGame();
    ASSERT_EQ(RunGame(), 1);
  }
}

TEST(DialogButtons, RowsAreCentredOnThePaneFoot) {
  // Without a running engine there is no pane image: no buttons.
  CDialogParams p{};
  std::snprintf(p.sPaneImageSet, sizeof p.sPaneImageSet, "GAME_DIALOGS_PANES_GENERIC");
  EXPECT_FALSE(AddDialogButtons(&p, DLGBTN_YES, 0, DLGBTN_NO, 0));
  EXPECT_FALSE(AddDialogButtons(&p, 0, 0, 0, 0));
  EXPECT_STREQ(DialogButtonImageName(DLGBTN_YES), "GAME_DIALOGS_BUTTONS_YES");
  // An id with no image of its own falls back to the close button's image.
  EXPECT_STREQ(DialogButtonImageName(12345), "GAME_DIALOGS_BUTTONS_CLOSE");
}

using DialogRows = GameFixture;

// Positions are relative to the pane. Neighbours stand 155 apart for two buttons, 140 for three
// and 125 for four, with the row's middle staying at about 242.
TEST_F(DialogRows, TwoThreeAndFourButtonsSpreadByTheirSpacing) {
  Options();
  Frames(2);
  Then([] {
    struct Case {
      int ids[4];
      std::vector<int> xs;
    } cases[] = {{{DLGBTN_YES, 0, DLGBTN_NO, 0}, {165, 320}},
                 {{DLGBTN_OK, DLGBTN_CANCEL, DLGBTN_HELP, 0}, {102, 242, 382}},
                 {{DLGBTN_OK, DLGBTN_CANCEL, DLGBTN_HELP, DLGBTN_CLOSE}, {55, 180, 305, 430}}};
    for (const Case& c : cases) {
      CDialogParams p{};
      std::snprintf(p.sPaneImageSet, sizeof p.sPaneImageSet, "GAME_DIALOGS_PANES_GENERIC");
      ASSERT_TRUE(AddDialogButtons(&p, c.ids[0], c.ids[1], c.ids[2], c.ids[3]));
      // Zero ids are skipped without leaving a gap: YES, 0, NO, 0 makes two buttons, at 165 and
      // 320. The count is asserted first so that the loop reads just the entries that were filled.
      ASSERT_EQ(p.nButtonCount, int(c.xs.size()));
      for (size_t i = 0; i < c.xs.size(); ++i) {
        EXPECT_EQ(p.Buttons[i].nX, c.xs[i]) << i;
        // 420 is the pane's height, so the row sits at 366, the same pane position that kOkY is
        // worked out from.
        EXPECT_EQ(p.Buttons[i].nY, 420 - 54);
        EXPECT_EQ(p.Buttons[i].nCtrlFlags, 0x280);
      }
    }
  });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
}

}  // namespace
