// The front end's dialogs in the running game, over the title: the name dialog's validation and
// paste, the fields' Tab order and clicks, the profile list's double click, the options' live
// volumes and their answers, the help pages, the quit choice and the in-game menu.
#include <cstring>
#include <string>
#include <vector>

#include "engine/kiv/Kiv.h"
#include "game/shell/DialogEditBase.h"
#include "game/shell/DialogHelpState.h"
#include "game/shell/DialogInGameMenuState.h"
#include "game/shell/DialogOptionsState.h"
#include "game/shell/DialogQuitState.h"
#include "game/shell/DialogUserListState.h"
#include "game/shell/DialogUserNameState.h"
#include "engine/sound/SoundMgr.h"
#include "game/shell/GameMgr.h"
#include "game/shell/TitleState.h"
#include "game/shell/UserMgr.h"
#include "gui/QelGuiCtrl.h"
#include "gui/QelGuiKivRadioCtrl.h"
#include "gui/QelGuiKivSliderCtrl.h"
#include "platform/QelClipboard.h"
#include "platform/QelKeys.h"
#include "tests/app/GameFixture.h"

namespace {

// Three fields, for the ways between them.
class CThreeFieldDialog : public CDialogEditBase {
 public:
  // The ids start at 1 but the active index starts at 0, so the field with id 3 is index 2. The
  // chain stops at the first field that cannot be added and reports the failure.
  bool OnInitDialog() override { return AddField(1, 244, 100, "") && AddField(2, 244, 180, "") && AddField(3, 244, 260, ""); }
};
// An existing dialog id is borrowed; the test's own state table maps it to the three-field dialog.
constexpr int kThreeFieldState = STATE_DIALOGS_EMAILCAPTURE;

// The helpers queue steps that RunGame plays later. Checks on the game's state therefore sit
// inside Then, and a local captured by reference must still exist when RunGame is called.
class FrontEndDialogs : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // With a fake clipboard the paste cases do not depend on what the desktop's clipboard holds.
    // It is switched off again before the base class tears down.
    QelUseFakeClipboard(true);
  }
  void TearDown() override {
    QelUseFakeClipboard(false);
    GameFixture::TearDown();
  }
  // The title, then the dialog opened as its opener opens it, shown once it has popped in.
  void Open(int nStateId, const std::string& sOptions = "") {
    Options(sOptions);
    Frames(2);
    // The message is only posted, so the two frames after it let the game reach the title before
    // the dialog is opened over it.
    Then([] { PostMessageA(g_hMainWnd, WM_COMMAND, CMD_CHANGE_STATE, STATE_TITLE); });
    Frames(2);
    // The id is captured by value because Open has already returned when this step runs.
    Then([nStateId] {
      const bool bOpened = nStateId == STATE_DIALOGS_HELP ? OpenHelpDialog(1) : OpenDialog(nStateId, true, 512, 350);
      ASSERT_TRUE(bOpened) << nStateId;
    });
    // The pop-in takes time, and IsShown is expected to be true only after it; input queued by the
    // tests comes after this wait.
    FramesFor(400);
    Then([this, nStateId] {
      ASSERT_EQ(CurrentStateId(), nStateId);
      ASSERT_TRUE(Dialog()->IsShown());
    });
  }
  // Null when the current state is no dialog. The callers use the result unchecked, so they may
  // run only while a dialog is open.
  static CDialogBaseState* Dialog() { return dynamic_cast<CDialogBaseState*>(g_StateMgr.GetCurrentState()); }
  template <class T>
  static T* DialogAs() {
    return dynamic_cast<T*>(g_StateMgr.GetCurrentState());
  }
  void Type(const std::string& s) {
    // Without the cast to unsigned char, a byte above 0x7F would be sign-extended into a huge
    // WPARAM where char is signed.
    for (char c : s) Input(WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 1);
    Frames(1);
  }
  // Posted rather than sent, so the handler has not run when this returns; steps that check its
  // effect wait at least a frame.
  static void Command(int nId, LPARAM lParam = 0) { PostMessageA(g_hMainWnd, WM_COMMAND, WPARAM(nId), lParam); }
  // A control's centre on the screen.
  static POINT Centre(int nCtrlId) {
    CQelGuiCtrl* p = Dialog()->GetControls().FindById(nCtrlId);
    // (-1, -1) reports that the dialog has no such control, which the in-game menu test uses to
    // show that a button is absent.
    return p ? POINT{p->m_nCentreX, p->m_nCentreY} : POINT{-1, -1};
  }
};

// ---- the name dialog ----

TEST_F(FrontEndDialogs, ANameIsAddedOrFoundAndBadNamesAreRefusedWithNothingElseSaved) {
  struct Case {
    const char* what;
    std::string typed;
    std::string pasted;  // put on the clipboard and pasted after the typing
    // When false, the stored name is not compared.
    bool taken;
    const char* stored;  // the profile the title greets afterwards
  } cases[] = {
      {"new name", "Anna", "", true, "Anna"},
      {"empty", "", "", false, ""},
      {"blanks only", "     ", "", false, ""},
      {"control characters only", "\x01\x02\x1b", "", false, ""},
      {"pasted over two lines", "", "Bob\r\nEve", true, "Bob"},
      {"pasted control characters", "", "\x07\t\x7f", false, ""},
      {"too long: the field stops at the name's length", std::string(30, 'k'), "", true, "kkkkkkkkkkkkkkkkkkkkkkkkk"},
  };
  // Each case is a complete run of the game, ended inside the loop body, so the references to c
  // and to the locals stay valid for all its steps.
  for (const Case& c : cases) {
    std::string sIniBefore;
    int nUsersBefore = 0;
    Open(STATE_DIALOGS_USERNAME);
    Then([&] {
      // The file and the profile count are taken once the dialog is open, so whatever starting the
      // game wrote is already part of the baseline.
      sIniBefore = TempFolder::Read(IniFile());
      nUsersBefore = g_UserMgr.GetCount();
      // Set for the cases without a paste too, which clears the text of the case before.
      QelSetClipboardText(c.pasted.c_str());
    });
    Type(c.typed);
    if (!c.pasted.empty()) {
      Then([] { Command(CMD_PASTE); });
      // The paste command needs a frame to reach the field before Enter takes the name from it.
      Frames(1);
    }
    Key(VK_RETURN);
    FramesFor(500);
    Then([&, this] {
      if (c.taken) {
        EXPECT_EQ(CurrentStateId(), STATE_TITLE) << c.what;
        EXPECT_STREQ(g_UserProfile.m_szName, c.stored) << c.what;
        // One more profile shows that the name was added and not matched to a stored one.
        EXPECT_EQ(g_UserMgr.GetCount(), nUsersBefore + 1) << c.what;
        // The file is read while the game still runs, so the name must have been saved on
        // accepting it, not at exit.
        EXPECT_NE(TempFolder::Read(IniFile()).find(std::string("Name=") + c.stored), std::string::npos) << c.what;
      } else {
        // Back to the list, nothing added and nothing written.
        EXPECT_EQ(CurrentStateId(), STATE_DIALOGS_USERLIST) << c.what;
        EXPECT_EQ(g_UserMgr.GetCount(), nUsersBefore) << c.what;
        EXPECT_EQ(TempFolder::Read(IniFile()), sIniBefore) << c.what;
      }
    });
    CloseGame();
    ASSERT_EQ(RunGame(), 1);
  }
}

TEST_F(FrontEndDialogs, ANameOfAStoredProfileInOtherLetterCaseSelectsIt) {
  Open(STATE_DIALOGS_USERNAME);
  Then([] {
    ASSERT_TRUE(g_UserMgr.AddUser("Anna", false));
    // Adding the profile must not select it, or the check after Enter would pass without the
    // dialog doing anything.
    ASSERT_STRNE(g_UserProfile.m_szName, "Anna");
  });
  // Every letter has the opposite case of the stored "Anna", so only a comparison that ignores
  // case can find it.
  Type("aNNA");
  Key(VK_RETURN);
  FramesFor(500);
  Then([] {
    EXPECT_STREQ(g_UserProfile.m_szName, "Anna");
    // The profile that was there from the start plus Anna; a third would mean that "aNNA" was
    // added as a new name.
    EXPECT_EQ(g_UserMgr.GetCount(), 2);
  });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
}

TEST_F(FrontEndDialogs, TabAndShiftTabGoRoundTheFieldsAndAClickPicksOne) {
  static const SStateCreator kTable[] = {{STATE_LOGO, MakeTestState<CLogoState>},
                                         {STATE_TITLE, MakeTestState<CProbeState>},
                                         {kThreeFieldState, MakeTestState<CThreeFieldDialog>}};
  // The table is set before RunGame, because the states are created from it while the game runs.
  // The count must match its rows.
  CStateMgr::SetStateTable(kTable, 3);
  Open(kThreeFieldState);
  // The dialog is looked up at each call, since it does not exist yet while the steps are being
  // queued.
  auto Active = [] { return DialogAs<CDialogEditBase>()->GetActiveIndex(); };
  struct Step {
    bool shift;
    // The index starts at 0: Tab goes to 1, 2 and round to 0, then Shift+Tab goes back round to 2
    // and on to 1.
    int want;
  } steps[] = {{false, 1}, {false, 2}, {false, 0}, {true, 2}, {true, 1}};
  for (const Step& s : steps) {
    if (s.shift) Input(WM_KEYDOWN, VK_SHIFT, 1);
    Key(VK_TAB);
    // Shift is released after each step, so that it cannot turn a later plain Tab into a backward
    // one.
    if (s.shift) Input(WM_KEYUP, VK_SHIFT, LPARAM(0xC0000001u));
    Then([=] { EXPECT_EQ(Active(), s.want) << s.shift; });
  }
  // The steps ended on index 1, so this text goes into the middle field, whose id is 2.
  Type("xy");
  // The first field's box: pane (244, 100) on a pane centred at (512, 350) with its hotspot at
  // the centre of its 490 x 420 picture.
  Click(512 + 244 - 245, 350 + 100 - 210);
  Type("ab");
  Then([&] {
    EXPECT_EQ(Active(), 0);
    // GetFieldText takes the field's id, not its index. Both texts are checked to show that the
    // click moved the typing to field 1 and left field 2 alone.
    EXPECT_STREQ(DialogAs<CDialogEditBase>()->GetFieldText(2), "xy");
    EXPECT_STREQ(DialogAs<CDialogEditBase>()->GetFieldText(1), "ab");
  });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
}

// ---- the profile list ----

TEST_F(FrontEndDialogs, TwoProfileClicksWithin349MsConfirmTheListEvenOnDifferentRows) {
  struct Case {
    const char* what;
    // The two gaps lie well to either side of the 349 ms limit, because the frame between the
    // clicks adds its own time.
    int gapMs;
    bool confirmed;
  } cases[] = {{"fast, other row", 200, true}, {"slow", 400, false}};
  for (const Case& c : cases) {
    Options();
    Frames(2);
    Then([] {
      PostMessageA(g_hMainWnd, WM_COMMAND, CMD_CHANGE_STATE, STATE_TITLE);
      // Open is not used here: the second profile has to exist before the list opens, so that
      // there is another row to click.
      ASSERT_TRUE(g_UserMgr.AddUser("Bea", false));
    });
    Frames(2);
    Then([] { Command(CMD_TITLE_PROFILES); });
    FramesFor(400);
    Then([this] { ASSERT_EQ(CurrentStateId(), STATE_DIALOGS_USERLIST); });
    Then([] { Command(DLGBTN_PROFILE_FIRST); });
    Frames(1);
    Then([c] {
      auto* pList = DialogAs<CDialogUserListState>();
      EXPECT_EQ(pList->GetProfileClicks(), 1);
      EXPECT_GT(pList->GetControls().FindById(DLGBTN_OK)->m_nBlinkLeft, 0);  // the first click makes OK blink
      // Row 0 is the profile already in use, so the first click changes nothing in the selection.
      EXPECT_STREQ(g_UserProfile.m_szName, g_UserMgr.GetUser(0)->m_szName);
    });
    FramesFor(c.gapMs);
    Then([] { Command(DLGBTN_PROFILE_FIRST + 1); });
    // Long enough for a confirmed list to close and give the title back; an unconfirmed one must
    // still be open after it.
    FramesFor(600);
    Then([this, c] {
      EXPECT_EQ(CurrentStateId(), c.confirmed ? STATE_TITLE : STATE_DIALOGS_USERLIST) << c.what;
      // A slow second click confirms nothing, but it still selects its row.
      if (!c.confirmed) EXPECT_STREQ(g_UserProfile.m_szName, "Bea");
    });
    CloseGame();
    ASSERT_EQ(RunGame(), 1);
  }
}

TEST_F(FrontEndDialogs, EachListCountsItsOwnClicksAndIgnoresEnter) {
  Open(STATE_DIALOGS_USERLIST);
  Then([] { Command(DLGBTN_PROFILE_FIRST); });
  Frames(1);
  Key(VK_RETURN);  // Enter does nothing here
  Then([this] {
    EXPECT_EQ(CurrentStateId(), STATE_DIALOGS_USERLIST);
    EXPECT_EQ(DialogAs<CDialogUserListState>()->GetProfileClicks(), 1);
  });
  Key(VK_ESCAPE);
  FramesFor(500);
  Then([this] {
    ASSERT_EQ(CurrentStateId(), STATE_TITLE);
    // The list is opened a second time to see whether the earlier click is carried over.
    Command(CMD_TITLE_PROFILES);
  });
  // Two frames are enough here, because the check needs the new list to be current but not fully
  // popped in.
  Frames(2);
  Then([this] {
    ASSERT_EQ(CurrentStateId(), STATE_DIALOGS_USERLIST);
    // Had the count survived the first list, a single click in this one could complete a double
    // click.
    EXPECT_EQ(DialogAs<CDialogUserListState>()->GetProfileClicks(), 0);
  });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
}

TEST_F(FrontEndDialogs, PickingAnotherProfileKeepsWhatTheCurrentOneGained) {
  Open(STATE_DIALOGS_USERLIST);
  Then([] {
    ASSERT_TRUE(g_UserMgr.AddUser("Cy", false));
    g_UserProfile.m_bForceCasualUnlock = true;  // the hidden unlock, not stored yet
    // Posted in the same step that sets the flag, so the switch to Cy is what has to store it.
    Command(DLGBTN_PROFILE_FIRST + 1);
  });
  FramesFor(500);
  Then([] {
    EXPECT_STREQ(g_UserProfile.m_szName, "Cy");
    EXPECT_FALSE(g_UserProfile.m_bForceCasualUnlock);
    // g_UserProfile is a working copy: switching writes it back to the old user's entry before the
    // new user's data replaces it, so the flag stays with user 0 and does not leak to Cy.
    EXPECT_TRUE(g_UserMgr.GetUser(0)->m_bForceCasualUnlock);
  });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
}

// ---- the options ----

TEST_F(FrontEndDialogs, SlidersAreHeardAtOnceAndCancelPutsTheVolumesBack) {
  // Three different volumes, so that a value put back into the wrong setting would show.
  Open(STATE_DIALOGS_OPTIONS, "[Audio]\nEffectsVolume=90\nMusicVolume=70\nAmbientVolume=50\n");
  Then([] {
    auto* pOptions = DialogAs<CDialogOptionsState>();
    // 20 differs from all three starting volumes. SetValue only moves the sliders; the change
    // commands below announce the effects and ambient moves.
    for (int nId : {OPTIONS_CTRL_EFFECTS, OPTIONS_CTRL_MUSIC, OPTIONS_CTRL_AMBIENT})
      dynamic_cast<CQelGuiKivSliderCtrl*>(pOptions->GetControls().FindById(nId))->SetValue(20);
    Command(CMD_OPTIONS_EFFECTS_CHANGE);
    Command(CMD_OPTIONS_AMBIENT_CHANGE);
  });
  Frames(1);
  // The effects volume is heard as the master volume, so it goes from 90 to 20 here and must be 90
  // again after Escape.
  Then([] { EXPECT_EQ(g_nKivMasterVolume, 20); });
  Key(VK_ESCAPE);
  FramesFor(500);
  Then([this] {
    EXPECT_EQ(CurrentStateId(), STATE_TITLE);
    const SGameOptions& o = g_GameMgr.m_Options;
    EXPECT_EQ(g_nKivMasterVolume, 90);
    EXPECT_EQ(o.nMusicVolume, 70);
    EXPECT_EQ(o.nAmbientVolume, 50);
  });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
  // Read after the game has ended, so a trial volume saved on the way out would be found too.
  EXPECT_NE(TempFolder::Read(IniFile()).find("EffectsVolume=90"), std::string::npos);
}

TEST_F(FrontEndDialogs, OkKeepsTheChoicesAndAsksForTheScreenChangeTheyNeed) {
  struct Case {
    const char* what;
    bool windowed;  // the game's mode when the dialog opens
    bool fullScreenBox, wideBox;
    // A box that disagrees with the current mode asks for CMD_TOGGLE_SCREEN. Otherwise a changed
    // wide screen choice needs CMD_REAPPLY_SCREEN in full screen only, and CMD_OPTIONS_CLOSED is
    // left for the rest.
    int closeCommand;
    // The option is stored inverted: it is true just when the wide screen box is off.
    bool ignoreAfter;
  } cases[] = {
      {"window, nothing changed", true, false, true, CMD_OPTIONS_CLOSED, false},
      {"window to full screen", true, true, true, CMD_TOGGLE_SCREEN, false},
      {"window, wide screen off: only the option", true, false, false, CMD_OPTIONS_CLOSED, true},
      {"full screen, wide screen off", false, true, false, CMD_REAPPLY_SCREEN, true},
      {"full screen to window", false, false, true, CMD_TOGGLE_SCREEN, false},
  };
  for (const Case& c : cases) {
    Options();
    Frames(2);
    Then([] { Command(CMD_CHANGE_STATE, STATE_TITLE); });
    Frames(2);
    // A desktop of 768 lines keeps the game full screen here; the mode the dialog sees is set.
    Then([c] {
      if (c.windowed) g_Kiv.m_nFlags |= KIVFLAG_WINDOWED;
      ASSERT_TRUE(OpenDialog(STATE_DIALOGS_OPTIONS, true, 512, 350));
      // The flag is raised only while the dialog opens. OnOK later has to compare the box with the
      // mode seen at opening, not with the flag as it is by then.
      g_Kiv.m_nFlags &= ~KIVFLAG_WINDOWED;
    });
    FramesFor(400);
    Then([this, c] {
      auto* pOptions = DialogAs<CDialogOptionsState>();
      ASSERT_NE(pOptions, nullptr);
      EXPECT_EQ(pOptions->IsBoxChecked(OPTIONS_CTRL_FULLSCREEN), !c.windowed) << c.what;
      dynamic_cast<CQelGuiKivRadioCtrl*>(pOptions->GetControls().FindById(OPTIONS_CTRL_FULLSCREEN))->SetCheck(c.fullScreenBox);
      dynamic_cast<CQelGuiKivRadioCtrl*>(pOptions->GetControls().FindById(OPTIONS_CTRL_WIDESCREEN))->SetCheck(c.wideBox);
      dynamic_cast<CQelGuiKivSliderCtrl*>(pOptions->GetControls().FindById(OPTIONS_CTRL_MUSIC))->SetValue(33);
      // Called directly instead of through a key, so the close command and the options can be read
      // in this same step, before the dialog has gone.
      pOptions->OnOK();
      EXPECT_EQ(g_DialogParams.nCloseCommand, c.closeCommand) << c.what;
      EXPECT_EQ(g_GameMgr.m_Options.bIgnoreWidescreenResolutions, c.ignoreAfter) << c.what;
      EXPECT_EQ(g_GameMgr.m_Options.nMusicVolume, 33) << c.what;
      // The file already holds the choice here, so OnOK itself writes it.
      EXPECT_NE(TempFolder::Read(IniFile()).find(std::string("IgnoreWidescreenResolutions=") + (c.ignoreAfter ? "1" : "0")),
                std::string::npos)
          << c.what;
    });
    CloseGame();
    ASSERT_EQ(RunGame(), 1);
  }
}

// ---- help ----

TEST(HelpPages, TopicsFindTheirPagesAndPagesTheirPictures) {
  struct Case {
    int topic, page;
  } topics[] = {{1, 1}, {2, 2}, {4, 3}, {5, 4}, {20, 19}, {21, 1}, {0, 1}, {3, 1}};
  // Topic 3 has no page here, so later topics lie one page lower: 4 is on page 3 and 20 on page
  // 19. Topics 0, 3 and 21 fall back to page 1.
  for (const Case& c : topics) EXPECT_EQ(CDialogHelpState::PageOfTopic(c.topic), c.page) << c.topic;
  EXPECT_EQ(CDialogHelpState::FrameOfPage(1), 1);
  EXPECT_EQ(CDialogHelpState::FrameOfPage(2), 2);
  // The pictures keep the gap that the pages close: from page 3 on the frame is the page plus one,
  // so page 20 shows frame 21.
  EXPECT_EQ(CDialogHelpState::FrameOfPage(3), 4);
  EXPECT_EQ(CDialogHelpState::FrameOfPage(20), 21);
}

TEST_F(FrontEndDialogs, HelpTurnsPagesBetweenTheFirstAndTheLastAndTopicThreeIsTheShopsHelp) {
  Open(STATE_DIALOGS_HELP);
  auto Disabled = [](int nId) { return Dialog()->GetControls().FindById(nId)->HasFlag(GUICTRL_DISABLED); };
  Then([&] {
    EXPECT_EQ(CDialogHelpState::GetCurrentPage(), 1);
    EXPECT_TRUE(Disabled(DLGBTN_PREV));
    EXPECT_FALSE(Disabled(DLGBTN_NEXT));
    // The command is posted although the button is disabled, so the handler itself has to keep the
    // page in range.
    Command(DLGBTN_PREV);  // nothing before the first page
  });
  Frames(1);
  Then([&] {
    EXPECT_EQ(CDialogHelpState::GetCurrentPage(), 1);
    // 19 turns lead from page 1 to page 20; the other six must be ignored.
    for (int i = 0; i < 25; ++i) Command(DLGBTN_NEXT);
  });
  Frames(1);
  Then([&] {
    EXPECT_EQ(CDialogHelpState::GetCurrentPage(), 20);  // and nothing after the last
    EXPECT_FALSE(Disabled(DLGBTN_PREV));
    EXPECT_TRUE(Disabled(DLGBTN_NEXT));
  });
  Key(VK_RETURN);  // Enter is Next too
  Then([] { EXPECT_EQ(CDialogHelpState::GetCurrentPage(), 20); });
  Key(VK_ESCAPE);
  FramesFor(500);
  Then([this] {
    EXPECT_EQ(CurrentStateId(), STATE_TITLE);
    EXPECT_TRUE(OpenHelpDialog(kHelpTopicShops));
    // No frame passes in between: the opener changes the current state before it returns.
    EXPECT_EQ(CurrentStateId(), STATE_DIALOGS_HELPSHOPS);
    EXPECT_FALSE(OpenHelpDialog(1));  // one dialog at a time
  });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
}

// ---- quit and the in-game menu ----

TEST_F(FrontEndDialogs, TheQuitChoiceIgnoresEnterAndAnswersWithThePressedButton) {
  Open(STATE_DIALOGS_QUIT);
  Key(VK_RETURN);
  // Time enough for a wrongly accepted Enter to show, before the buttons are tried.
  FramesFor(100);
  Then([this] { EXPECT_EQ(CurrentStateId(), STATE_DIALOGS_QUIT); });
  Then([] {
    POINT p = Centre(DLGBTN_QUIT_TO_DESKTOP);
    EXPECT_EQ(p.x, 512);
    // The button lies on the pane's vertical centre line, at y 417 on the screen.
    EXPECT_EQ(p.y, 350 + 257 - 190);
    Command(DLGBTN_QUIT_TO_DESKTOP);
    Command(DLGBTN_QUIT_TO_TITLE);  // the second answer comes while it slides out: ignored
  });
  // Both posted answers are handled in this frame, so the checks below see what the second one
  // left.
  Frames(1);
  Then([] {
    EXPECT_EQ(g_nDialogPressedButton, DLGBTN_QUIT_TO_DESKTOP);
    EXPECT_EQ(g_DialogParams.nCloseCommand, CMD_QUIT_DIALOG_CLOSED);
    // The pressed button travels as the close command's LPARAM, which tells the receiver which way
    // to quit.
    EXPECT_EQ(g_DialogParams.nCloseLParam, DLGBTN_QUIT_TO_DESKTOP);
  });
  FramesFor(500);
  Then([this] { EXPECT_EQ(CurrentStateId(), STATE_TITLE); });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
}

TEST_F(FrontEndDialogs, TheInGameMenuHasFourButtonsWhileNoLevelCanBeRetried) {
  // A retry needs the career's running play of a level with goals, an idle or ringing phone, a
  // retry snapshot and the level not yet won; until the play screen exists none can be retried,
  // so the menu shows resume, quit, options and help at y 170, 230, 290 and 350 of its pane.
  EXPECT_FALSE(CDialogInGameMenuState::IsRetryAllowed());
  // Opened only after the check above, since the menu's rows depend on whether a retry is allowed.
  Open(STATE_DIALOGS_INGAMEMENU);
  Then([] {
    EXPECT_EQ(Dialog()->GetControls().GetCount(), 4);
    // -1 is the answer for a missing control, so the retry button is left out altogether and not
    // merely disabled.
    EXPECT_EQ(Centre(DLGBTN_RETRY).x, -1);
    const int nTop = 350 - 210;  // the 250 x 420 pane centred at (512, 350)
    struct Row {
      int id, y;
    } rows[] = {{DLGBTN_CLOSE, 170}, {DLGBTN_QUIT, 230}, {DLGBTN_OPTIONS, 290}, {DLGBTN_HELP, 350}};
    for (const Row& r : rows) {
      // 511, one pixel left of the pane's centre at 512.
      EXPECT_EQ(Centre(r.id).x, 512 - 125 + 124) << r.id;
      // The pane's top is at 140, so the buttons lie at y 310, 370, 430 and 490 on the screen.
      EXPECT_EQ(Centre(r.id).y, nTop + r.y) << r.id;
    }
    Command(DLGBTN_HELP);
  });
  Frames(1);
  // As with the quit choice, the close parameter names the pressed button, and it is already set
  // one frame after the command.
  Then([] { EXPECT_EQ(g_DialogParams.nCloseLParam, DLGBTN_HELP); });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
}

}  // namespace
