// The play state in the whole game: entering a level through the play command, the area's
// sub-states up to normal play, the managers' fixed order, the click routing (the block first,
// the tutorial's input areas, the GUI controls last), the start money, the level commands, and
// the save play leaves behind.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/QelLog.h"
#include "game/shell/DialogBaseState.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameMgr.h"
#include "game/shell/PlayRequests.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/FeatureMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/PlayPresentation.h"
#include "game/sim/PlayState.h"
#include "game/sim/PlayValues.h"
#include "game/sim/Player.h"
#include "game/sim/RetryMgr.h"
#include "game/sim/ShopMgr.h"
#include "game/sim/SimMgr.h"
#include "game/sim/Stats.h"
#include "game/ui/MenuBase.h"
#include "game/ui/MenuMgr.h"
#include "game/ui/Talker.h"
#include "gui/QelGuiCtrlMgr.h"
#include "platform/QelDiskName.h"
#include "platform/QelKeys.h"
#include "platform/QelPngWriter.h"
#include "render/QelD3DMgr.h"
#include "tests/app/GameFixture.h"

namespace {

// A presentation that notes the menus the map asks for and lets the test choose the tutorial's
// input area (0: every area).
class CRecordingView : public IPlayPresentation {
 public:
  void Reset() override {}
  bool OpenMenuForPlot(CPlot* pPlot, int nMenuType) override {
    m_pPlot = pPlot;
    m_nMenuType = nMenuType;
    return true;
  }
  bool IsMenuOpen() const override { return false; }
  void FadeDarkening(int) override {}
  bool IsInputAllowed(int nArea) const override { return m_nAllowed == 0 || m_nAllowed == nArea; }

  CPlot* m_pPlot = nullptr;
  int m_nMenuType = 0;
  int m_nAllowed = 0;
};

class PlayState : public GameFixture {
 protected:
  // The requests the front end sets, then the game's play command, and the area's set-up.
  // The one save file the game left, read through the game's own file checks.
  void ReadTheOnlySave(std::vector<unsigned char>* pData) {
    std::vector<std::string> saves;
    for (const std::string& sName : QelListDirectory(DataFolder().c_str()))
      if (sName.size() > 4 && sName.compare(sName.size() - 4, 4, ".sav") == 0) saves.push_back(DataFolder() + sName);
    ASSERT_EQ(saves.size(), 1u);
    ASSERT_TRUE(CGameMgr::ReadSaveFile(saves[0].c_str(), GAMEMODE_CAREER, pData));
  }
  void EnterPlay(int nMode, int nLevel, int nArea, int nFrames = 60) {
    Then([=] {
      g_nGameMode = nMode;
      g_nRequestedLevel = nLevel;
      g_nRequestedArea = nArea;
      g_nRequestedMoney = 0;
      g_nRequestedSales = 0;
      PostMessageA(g_hMainWnd, WM_COMMAND, CMD_PLAY, 0);
    });
    Frames(nFrames);
  }
  static int Sub() { return g_pPlayState ? g_pPlayState->GetSub() : -1; }
};

TEST_F(PlayState, ALevelEntersItsAreaAndReachesNormalPlayThroughTheIntroSubStates) {
  Options();
  Frames(2);
  EnterPlay(GAMEMODE_CAREER, 30, 5, 1);
  // Each frame's sub-state and, when normal play begins, the game clock (set to 0 by the set-up).
  std::vector<int> subs;
  DWORD nPlayAt = 0;
  for (int i = 0; i < 60; ++i) {
    Then([&] {
      if (subs.empty() || subs.back() != Sub()) subs.push_back(Sub());
      if (Sub() == PLAYSUB_PLAY && !nPlayAt) nPlayAt = g_nGameClock;
    });
    Frames(1);
  }
  Then([this] {
    EXPECT_EQ(CurrentStateId(), STATE_PLAY);
    EXPECT_EQ(g_nCurrentArea, 5);
    EXPECT_EQ(g_Player.GetLevel(), 30);
    EXPECT_EQ(g_Player.GetMoney(), 2000);
    EXPECT_EQ(g_MapMgr.GetRowCount(), 2);
    EXPECT_EQ(g_nRequestedLevel, 0);  // the requests are used up
    EXPECT_EQ(g_pPlayState->GetAreaStarts(), 1);
  });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
  EXPECT_EQ(subs, (std::vector<int>{PLAYSUB_AREA_INTRO, PLAYSUB_AREA_INTRO2, PLAYSUB_PLAY}));
  EXPECT_GE(nPlayAt, 600u);
  EXPECT_LT(nPlayAt, 700u);
  const std::string log = Log();
  EXPECT_NE(log.find("CPlayState::SetSub_Reset() - ENTER (Area = 5, Level = 30, Track = 2"), std::string::npos);
  EXPECT_NE(log.find("CPlayState::Term() - Exit"), std::string::npos);
}

TEST_F(PlayState, ManagersRunInTheirFixedOrderAndEachMissingOneIsNamedOnce) {
  const std::vector<std::string> frame = {"g_PlayGuiCtrls", "g_MapMgr",   "g_SimMgr",   "g_EventMgr",
                                          "g_WaldoMgr",     "g_TopBar",   "g_CornerMgr", "g_ActionMgr",
                                          "g_MenuMgr",      "g_Player",   "g_GoalMgr",  "g_PhoneMgr",
                                          "g_Host",         "g_TipMgr",   "g_AmbientMgr", "g_EndMgr"};
  const std::vector<std::string> clicks = {"g_Host",     "g_MenuMgr", "g_CornerMgr", "g_PhoneMgr",
                                           "g_EventMgr", "g_GoalMgr", "g_SimMgr",    "g_MapMgr"};
  const std::vector<int> areas = {8, 3, 4, 7, 4, 9, 5, 2};
  const std::vector<std::string> end = {"g_MapMgr",   "g_SimMgr",  "g_EventMgr", "g_WaldoMgr",   "g_TopBar",
                                        "g_BottomBar", "g_CornerMgr", "g_ActionMgr", "g_MenuMgr", "g_GoalMgr",
                                        "g_PhoneMgr", "g_Host",    "g_TipMgr",   "g_AmbientMgr", "g_EndMgr",
                                        "g_CheatMgr"};
  int n = 0;
  const CPlayState::SStep* pFrame = CPlayState::GetFrameOrder(&n);
  ASSERT_EQ(n, int(frame.size()));
  for (int i = 0; i < n; ++i) EXPECT_EQ(pFrame[i].pName, frame[size_t(i)]) << i;
  const CPlayState::SClickStep* pClick = CPlayState::GetClickOrder(&n);
  ASSERT_EQ(n, int(clicks.size()));
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(pClick[i].pName, clicks[size_t(i)]) << i;
    EXPECT_EQ(pClick[i].nInputArea, areas[size_t(i)]) << i;
  }
  const CPlayState::SStep* pEnd = CPlayState::GetEndOrder(&n);
  ASSERT_EQ(n, int(end.size()));
  for (int i = 0; i < n; ++i) EXPECT_EQ(pEnd[i].pName, end[size_t(i)]) << i;

  // Entering play names every manager not part of the game once, and runs the others each frame.
  Options();
  Frames(2);
  EnterPlay(GAMEMODE_CAREER, 5, 1);
  DWORD nPlayTime = 0;
  Then([&] {
    nPlayTime = g_Player.GetPlayTime();
    g_ActionMgr.Add(ACTION_ADD_MONEY, 500, 0, 0);
  });
  Frames(3);
  Then([&] {
    EXPECT_GT(g_Player.GetPlayTime(), nPlayTime);  // the player's step ran
    EXPECT_EQ(g_Player.GetMoney(), 2500);          // and the timed actions'
  });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
  const std::string log = Log();
  // Every manager is part of the game: none is named as missing.
  EXPECT_EQ(log.find("is not part of the game yet; play runs without it"), std::string::npos);
  for (const char* name : {"g_MapMgr", "g_ActionMgr", "g_Player", "g_AmbientMgr", "g_SimMgr", "g_Host", "g_BottomBar",
                           "g_CornerMgr", "g_PhoneMgr", "g_TipMgr", "g_WaldoMgr", "g_TopBar", "g_MenuMgr", "g_GoalMgr",
                           "g_EndMgr", "g_CheatMgr", "g_EventMgr"})
    EXPECT_EQ(log.find(std::string("CPlayState - ") + name + " is not"), std::string::npos) << name;
  EXPECT_EQ(CPlayState::CountAbsentManagers(), 0);
}

TEST_F(PlayState, APlotClickOpensTheShopMenusWhoseCommandsBuyAndTheHostSpeaksOnTheDeveloperKey) {
  Options();
  Frames(2);
  EnterPlay(GAMEMODE_CAREER, 14, 2);
  CPlot* pPlot = nullptr;
  int64_t nMoney = 0;
  Then([&] {
    ASSERT_EQ(Sub(), PLAYSUB_PLAY);
    pPlot = g_MapMgr.GetPlot(0, 1);
    ASSERT_NE(pPlot, nullptr);
    g_pPlayState->OnLButtonDown(MK_LBUTTON, pPlot->m_nX, pPlot->m_nY);
    ASSERT_EQ(g_MenuMgr.GetOpenCount(), 1);
    EXPECT_EQ(g_MenuMgr.GetTopMenu()->GetType(), MENUTYPE_NEWSHOP);
    // A second plot while the menu is open opens nothing.
    g_pPlayState->OnLButtonDown(MK_LBUTTON, g_MapMgr.GetPlot(0, 3)->m_nX, g_MapMgr.GetPlot(0, 3)->m_nY);
    EXPECT_EQ(g_MenuMgr.GetOwnerPlot(), pPlot);
  });
  FramesFor(400);
  Then([&] { EXPECT_TRUE(g_pPlayState->OnCommand(0, 24015, 0)); });
  FramesFor(400);
  Then([&] {
    ASSERT_EQ(g_MenuMgr.GetTopMenu()->GetType(), MENUTYPE_FOODANDCANDY);
    nMoney = g_Player.GetMoney();
    EXPECT_TRUE(g_pPlayState->OnCommand(0, 24073, 0));
    EXPECT_EQ(g_Player.GetMoney(), nMoney - g_FeatureMgr.GetInt("Candy", "Cost"));
    // Commands outside the menus' range never reach them.
    EXPECT_FALSE(g_MenuMgr.OnCommand(0, 45284, 0));
  });
  FramesFor(800);
  Then([&] {
    EXPECT_TRUE(pPlot->HasShop());
    EXPECT_EQ(g_MenuMgr.GetOpenCount(), 0);
    g_pPlayState->OnCommand(0, CMD_PLAY_DEV_MODE, 0);
  });
  Input(WM_KEYDOWN, VK_SHIFT, 1);
  Key('T');
  Input(WM_KEYUP, VK_SHIFT, LPARAM(0xC0000001u));
  Then([&] {
    EXPECT_TRUE(g_Host.IsTalking());
    EXPECT_STREQ(g_Host.GetTalkId(), "Welcome");
  });
  FramesFor(1200);
  Then([&] {
    EXPECT_TRUE(g_Host.IsVisible());
    // The bubble's continue button hurries him.
    g_pPlayState->OnCommand(0, CMD_PLAY_HOST_CONTINUE, 0);
  });
  FramesFor(300);
  Then([&] { EXPECT_FALSE(g_Host.IsTalking()); });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
}

TEST_F(PlayState, ClicksAreBlockedFirstThenOfferedInOrderAndLastToTheControls) {
  CRecordingView view;
  Options();
  Frames(2);
  EnterPlay(GAMEMODE_CAREER, 5, 1);
  CPlot* pPlot = nullptr;
  IPlayPresentation* pScreen = nullptr;
  Then([&] {
    ASSERT_EQ(Sub(), PLAYSUB_PLAY);
    pScreen = GetPlayPresentation();
    SetPlayPresentation(&view);
    pPlot = g_MapMgr.GetPlot(0, 1);
    ASSERT_NE(pPlot, nullptr);
    // An empty plot opens its menu.
    g_pPlayState->OnLButtonDown(MK_LBUTTON, pPlot->m_nX, pPlot->m_nY);
    EXPECT_EQ(view.m_pPlot, pPlot);
    EXPECT_EQ(view.m_nMenuType, MENU_PLOT_EMPTY);
    EXPECT_TRUE(g_bClickSeen);
    // While clicks are blocked nothing is offered the click, the controls neither.
    view.m_pPlot = nullptr;
    BlockClicksFor(750);
    g_pPlayState->OnLButtonDown(MK_LBUTTON, pPlot->m_nX, pPlot->m_nY);
    g_pPlayState->OnLButtonDown(MK_LBUTTON, 985, 749);
    EXPECT_EQ(view.m_pPlot, nullptr);
    EXPECT_EQ(g_PlayGuiCtrls.GetPressedCtrl(), nullptr);
  });
  FramesFor(800);
  Then([&] {
    // Once the deadline has passed the click goes through and the deadline is gone.
    g_pPlayState->OnLButtonDown(MK_LBUTTON, pPlot->m_nX, pPlot->m_nY);
    EXPECT_EQ(view.m_pPlot, pPlot);
    EXPECT_EQ(g_nClickBlockDeadline, 0u);
    // A tutorial that allows only the menus keeps the click from the plots; the controls still
    // get it.
    view.m_pPlot = nullptr;
    view.m_nAllowed = 3;
    g_pPlayState->OnLButtonDown(MK_LBUTTON, pPlot->m_nX, pPlot->m_nY);
    EXPECT_EQ(view.m_pPlot, nullptr);
    g_pPlayState->OnLButtonDown(MK_LBUTTON, 985, 749);
    ASSERT_NE(g_PlayGuiCtrls.GetPressedCtrl(), nullptr);
    EXPECT_EQ(g_PlayGuiCtrls.GetPressedCtrl()->GetId(), CTRL_PLAY_MENU);
    EXPECT_TRUE(g_bClickTakenByControl);
    EXPECT_FALSE(g_bLeftClickSeen);
    g_PlayGuiCtrls.SetPressedCtrl(nullptr);
    // Sub-state 99 takes no input and runs no frame.
    view.m_nAllowed = 0;
    g_pPlayState->SetSub(PLAYSUB_OFF);
    g_pPlayState->OnLButtonDown(MK_LBUTTON, pPlot->m_nX, pPlot->m_nY);
    EXPECT_EQ(view.m_pPlot, nullptr);
    EXPECT_FALSE(g_pPlayState->OnKeyDown(VK_ESCAPE, 0));
  });
  DWORD nTime = 0;
  Then([&] { nTime = g_nTotalPlayTime; });
  Frames(3);
  Then([&] {
    EXPECT_EQ(g_nTotalPlayTime, nTime);
    // The play screen comes back, so leaving play ends its own managers, the host and menus among them.
    SetPlayPresentation(pScreen);
  });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
}

TEST_F(PlayState, StartMoneyFollowsTheModeTheAreaAndTheMoneyHeld) {
  struct Case {
    int nMode;
    int nArea;
    bool bFromMall;  // the player's record is kept, with this money
    int64_t nHeld;
    int64_t nWant;
  } cases[] = {{GAMEMODE_CAREER, 3, true, 0, 4000},  {GAMEMODE_CAREER, 2, true, 0, 2000},
               {GAMEMODE_CAREER, 4, true, 1234, 1234}, {GAMEMODE_CAREER, 1, false, 0, 2000},
               {GAMEMODE_SANDBOX, 2, false, 0, 25000}};
  Options();
  Frames(2);
  for (const Case& c : cases) {
    Then([c] {
      g_bPlayFromMall = c.bFromMall;
      g_Player.SetMoney(c.nHeld);
    });
    EnterPlay(c.nMode, 3, c.nArea, 8);
    Then([c] {
      EXPECT_EQ(g_nCurrentArea, c.nArea);
      EXPECT_EQ(g_Player.GetMoney(), c.nWant) << c.nMode << " area " << c.nArea << " held " << c.nHeld;
      EXPECT_FALSE(g_bPlayFromMall);
    });
  }
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
}

// A level entered in a fresh area (a chosen level, or an area's first level) keeps its start, so
// a time-out's retry puts the money and the mall back instead of leaving a level that never ends.
TEST_F(PlayState, ALevelEnteredInANewAreaIsRetriedFromItsStart) {
  Options();
  Frames(2);
  EnterPlay(GAMEMODE_CAREER, 16, 3);
  Then([] {
    ASSERT_EQ(Sub(), PLAYSUB_PLAY);
    const int64_t nStart = g_Player.GetMoney();
    EXPECT_TRUE(g_RetryMgr.HasSnapshot());
    CPlot* pPlot = g_MapMgr.GetPlot(0, 0);
    ASSERT_NE(pPlot, nullptr);
    const bool bShop = pPlot->HasShop();
    pPlot->SetShop(bShop ? nullptr : g_ShopMgr.GetByIndex(0));
    g_Player.SetMoney(7);
    EXPECT_TRUE(g_pPlayState->Retry());
    EXPECT_EQ(g_Player.GetMoney(), nStart);
    EXPECT_EQ(g_MapMgr.GetPlot(0, 0)->HasShop(), bShop);
  });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
}

TEST_F(PlayState, LevelCommandsKeepToTheLevelsTheyAreFor) {
  Options();
  Frames(2);
  EnterPlay(GAMEMODE_CAREER, 150, 8);
  Then([] {
    EXPECT_EQ(g_Player.GetLevel(), 99);
    EXPECT_EQ(g_nCurrentLevel, 99);
  });
  EnterPlay(GAMEMODE_CAREER, 0, 0);
  Then([] {
    EXPECT_EQ(g_Player.GetLevel(), 1);
    EXPECT_EQ(g_nCurrentArea, 1);
  });
  EnterPlay(GAMEMODE_CAREER, 30, 5);
  Then([] {
    g_pPlayState->OnCommand(0, CMD_PLAY_SKIP_LEVEL49, 0);  // only at level 49
    EXPECT_EQ(g_Player.GetLevel(), 30);
    g_pPlayState->OnCommand(0, CMD_PLAY_SKIP_LEVEL, 0);
    EXPECT_EQ(g_Player.GetLevel(), 31);
    g_Player.SetLevel(49);
    g_pPlayState->OnCommand(0, CMD_PLAY_SKIP_LEVEL49, 0);
    EXPECT_EQ(g_Player.GetLevel(), 50);
    EXPECT_EQ(g_Player.GetMoney(), 20000);
    g_Player.SetLevel(75);
    g_pPlayState->OnCommand(0, CMD_PLAY_SKIP_LEVEL, 0);  // not from the last level on
    EXPECT_EQ(g_Player.GetLevel(), 75);
    // After the last level comes the last area's page, not a page of no area.
    g_ActionMgr.ClearAll();
    g_pPlayState->OnCommand(0, CMD_PLAY_NEXT_LEVEL, 0);
    EXPECT_TRUE(g_ActionMgr.HasAction(ACTION_AREA_PAGE, 8));
    EXPECT_EQ(g_Player.GetLevel(), 75);
    // Money added by command counts as revenue (hundredths) too.
    const int64_t nMoney = g_Player.GetMoney();
    const int nRevenue = g_AreaStats.Get(STAT_REVENUE);
    g_pPlayState->OnCommand(0, CMD_PLAY_ADD_MONEY, 1250);
    EXPECT_EQ(g_Player.GetMoney(), nMoney + 1250);
    EXPECT_EQ(g_AreaStats.Get(STAT_REVENUE), nRevenue + 125000);
  });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
}

TEST_F(PlayState, ARestartAndADelayedCommandDueTogetherArePostedRestartFirst) {
  Options();
  Frames(2);
  EnterPlay(GAMEMODE_CAREER, 5, 1);
  Then([] {
    // Sub-state 12 first, then the command that asks for sub-state 4, which is no sub-state and
    // leaves 0: the other order would end in 12.
    g_pPlayState->ScheduleRestart(PLAYSUB_LEVEL_ADVANCED, 0);
    g_pPlayState->ScheduleCommand(CMD_PLAY_SUB_FOUR, 0);
  });
  Frames(3);
  Then([] {
    EXPECT_EQ(g_pPlayState->GetSub(), 0);
    EXPECT_FALSE(g_pPlayState->IsRestartPending());
  });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
}

TEST_F(PlayState, DeveloperKeysWaitForDeveloperModeAndEscapeOpensTheMenuWhoseQuitAsks) {
  Options();
  Frames(2);
  EnterPlay(GAMEMODE_CAREER, 5, 1);
  Then([] {
    EXPECT_FALSE(g_pPlayState->OnKeyDown(VK_F3, 0));
    EXPECT_FALSE(g_bAllFeaturesUnlocked);
    g_pPlayState->OnCommand(0, CMD_PLAY_DEV_MODE, 0);
    const int64_t nMoney = g_Player.GetMoney();
    EXPECT_TRUE(g_pPlayState->OnKeyDown(VK_F3, 0));
    EXPECT_TRUE(g_bAllFeaturesUnlocked);
    EXPECT_EQ(g_Player.GetMoney(), nMoney + 25000);
    g_pPlayState->OnKeyDown(VK_F3, 0);
    EXPECT_FALSE(g_bAllFeaturesUnlocked);
    EXPECT_EQ(g_MapMgr.CountShops(), 0);
  });
  // Shift and the area's number fill the area's plots with shops.
  Input(WM_KEYDOWN, VK_SHIFT, 1);
  Key('2');  // not this area's number
  Then([] { EXPECT_EQ(g_MapMgr.CountShops(), 0); });
  Key('1');
  Input(WM_KEYUP, VK_SHIFT, LPARAM(0xC0000001u));
  FramesFor(200);
  Then([] {
    EXPECT_EQ(g_MapMgr.CountShops(), 3);
    for (CPlot* p = g_MapMgr.GetFirstPlot(); p; p = g_MapMgr.GetNextPlot()) {
      EXPECT_TRUE(p->m_Shop.IsFullyDecorated());
      EXPECT_EQ(p->m_Shop.m_nRating, 18);
    }
    IDirect3DDevice9* pDevice = g_Kiv.m_pD3DMgr->GetDevice();
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(QelD3DTest::ReadLastPresented(pDevice, &px, &w, &h));
    const std::string shot = std::string(std::getenv("VENDARO_BINARY_DIR")) + "/play-area1-filled.png";
    EXPECT_TRUE(QelWritePng(shot.c_str(), px.data(), w, h, w));
    EXPECT_TRUE(g_pPlayState->OnKeyDown(VK_ESCAPE, 0));
  });
  FramesFor(600);
  Then([this] {
    EXPECT_EQ(CurrentStateId(), STATE_DIALOGS_INGAMEMENU);
    // The menu's quit button brings the quit dialog over the play screen.
    PostMessageA(g_hMainWnd, WM_COMMAND, DLGBTN_QUIT, 0);
  });
  FramesFor(1500);
  Then([this] { EXPECT_EQ(CurrentStateId(), STATE_DIALOGS_QUIT); });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
}

TEST_F(PlayState, PlayLeftBeforeItsFirstSaveLeavesASaveThatLoads) {
  Options();
  Frames(2);
  // Left in the area's intro, before play first saved itself: the game is saved as it is then.
  EnterPlay(GAMEMODE_CAREER, 30, 5, 1);
  Then([] { EXPECT_NE(Sub(), PLAYSUB_PLAY); });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
  std::vector<unsigned char> data;
  ASSERT_NO_FATAL_FAILURE(ReadTheOnlySave(&data));
  EXPECT_TRUE(CPlayState::CheckSavedRecord(data.data()));
}

// The level a saved record holds: the value after the player's closing tag that names it.
int SavedLevel(const std::vector<unsigned char>& data) {
  const std::string sBytes(data.begin(), data.end());
  const size_t nOpen = sBytes.find("g_Player");
  const size_t nClose = nOpen == std::string::npos ? nOpen : sBytes.find("g_Player", nOpen + 1);
  if (nClose == std::string::npos) return -1;
  int32_t nLevel = -1;
  std::memcpy(&nLevel, data.data() + nClose + CPlayState::kTagSize + 3 * sizeof(int32_t), sizeof nLevel);
  return nLevel;
}

TEST_F(PlayState, ALevelLeftBeforeItsFirstSaveIsTheOneContinued) {
  Options();
  Frames(2);
  EnterPlay(GAMEMODE_CAREER, 5, 1);
  FramesFor(3000);  // level 5 saves itself
  Then([] {
    ASSERT_EQ(g_nCurrentLevel, 5);
    g_nCurrentLevel = 6;
    g_pPlayState->StartLevel(true);
    g_SimMgr.FreezeFor(10000);  // as a page or call would, the freeze holds the next save back
  });
  Frames(2);
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
  std::vector<unsigned char> data;
  ASSERT_NO_FATAL_FAILURE(ReadTheOnlySave(&data));
  EXPECT_EQ(SavedLevel(data), 6);
}

}  // namespace
