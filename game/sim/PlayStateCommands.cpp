// The play state's commands, its dialogs' replies and its keys (the developer keys included).
#include <algorithm>
#include <vector>

#include "engine/core/QelUtil.h"
#include "game/shell/DialogBaseState.h"
#include "game/shell/DialogHelpState.h"
#include "game/shell/DialogInGameMenuState.h"
#include "game/shell/DialogQuitState.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameMgr.h"
#include "game/shell/GameSound.h"
#include "game/shell/ProgramEntry.h"
#include "game/shell/StateMgr.h"
#include "game/shell/UserMgr.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/CheatMgr.h"
#include "game/sim/DeveloperDialogs.h"
#include "game/sim/EndMgr.h"
#include "game/sim/FeatureMgr.h"
#include "game/sim/GoalMgr.h"
#include "game/sim/LevelMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/PersonGroup.h"
#include "game/sim/PlayPresentation.h"
#include "game/sim/PlayState.h"
#include "game/sim/PlayValues.h"
#include "game/sim/Player.h"
#include "game/sim/RetryMgr.h"
#include "game/sim/ShopMgr.h"
#include "game/sim/SimMgr.h"
#include "game/sim/Stats.h"
#include "platform/QelKeys.h"
#include "platform/QelWindow.h"

namespace {

constexpr const char* kQuitConfirmText = "MSG_QUITCONFIRMATION_PLAY";
constexpr int kDialogX = 512;
constexpr int kDialogY = 350;
// In whole money units, as CMD_PLAY_ADD_MONEY takes it; the revenue counters receive it as
// 2,500,000 hundredths.
constexpr int kCheatMoney = 25000;
// At this level the plain level-skip cheat stops working, and CMD_AREA_CONTINUE completes the
// career instead of returning to the mall.
constexpr int kLastCareerLevel = 75;
// Both ends belong to the range. OnCommand offers these ids to the presentation first; one that it
// declines still goes on to RunCommand.
constexpr int kFirstMenuCommand = 24001;
constexpr int kLastMenuCommand = 24999;
// The host's bubble shows its continue button.
constexpr int kHostContinueButton = 2;

// Dialog replies (lParam of the closed-dialog command) and what their buttons send.
enum : int {
  REPLY_RESTART_EIGHT = 42058,
  REPLY_SEND_42131 = 42130,
  CMD_42131 = 42131,
  REPLY_SAVE_AND_QUIT = 43043,
  BUTTON_SAVE_AND_QUIT = 44036,
  REPLY_TO_TITLE_SOON = 45120,
  REPLY_RETRY = 53012,
  REPLY_SKIP_TUTORIAL = 53013,
  REPLY_CLOSE_WINDOW = 53014,
};

// The shop kinds the developer's area fill draws from, by area, and how many plots it fills.
struct SAreaFill {
  // An upper limit: FillAreaWithShops also stops when the map runs out of plots or the list runs
  // out of kinds.
  int nPlots;
  std::vector<int> types;
};
// Indexed by area - 1. Each row lists at least as many kinds as plots and repeats none, so an area
// never gets the same shop kind twice. Area 1 has four kinds for three plots, so the shuffle
// decides which one is left out.
const SAreaFill kAreaFills[8] = {
    {3, {1, 2, 3, 4}},
    {4, {7, 8, 5, 6}},
    {5, {10, 11, 12, 9, 13}},
    {6, {17, 14, 16, 15, 13, 10}},
    {6, {14, 20, 19, 18, 17, 16}},
    {7, {24, 22, 21, 23, 2, 20, 17}},
    {8, {27, 25, 26, 9, 23, 10, 13, 28}},
    {8, {32, 24, 29, 31, 27, 25, 30, 28}},
};

// GetKeyState reports a key that is down in the high bit; the low bit is the toggle state and must
// be masked away.
bool Held(int nKey) { return (GetKeyState(nKey) & 0x8000) != 0; }

void NotPartOfTheGame(int nId, const char* pWhat) {
  DebugLog("CPlayState - command %i: %s is not part of the game yet\n", nId, pWhat);
}

// Each of the five values is drawn on its own, from 1 upwards, so none is left at 0. The shop must
// already be set on its plot.
void RandomDecor(CShop& shop) {
  shop.SetWalls(RandomRange(1, kMaxDecorStyle));
  shop.SetFloor(RandomRange(1, kMaxDecorStyle));
  shop.SetBackInventory(RandomRange(1, kMaxStockLevel));
  shop.SetFrontInventory(RandomRange(1, kMaxStockLevel));
  shop.SetSigns(RandomRange(1, kMaxStockLevel));
}

}  // namespace

bool CPlayState::OnCommand(int nCode, int nId, LPARAM lParam) {
  IPlayPresentation* p = GetPlayPresentation();
  if (nId >= kFirstMenuCommand && nId <= kLastMenuCommand && p && p->OnMenuCommand(nCode, nId, lParam)) return true;
  return RunCommand(nId, lParam);
}

// True means that the command belongs to this screen, not that it had an effect: a tutorial skip
// outside the tutorial also returns true. Only an unknown id, or an unknown dialog reply, gives
// false.
bool CPlayState::RunCommand(int nId, LPARAM lParam) {
  switch (nId) {
    case CMD_PLAY_QUIT_DIALOG:
      OpenDialog(STATE_DIALOGS_QUIT, true, kDialogX, kDialogY);
      return true;
    case CMD_PLAY_MENU:
      Update();
      OpenDialog(STATE_DIALOGS_INGAMEMENU, true, kDialogX, kDialogY);
      return true;
    // These need no work here, but are claimed so that they do not fall through to the default's
    // false.
    case CMD_ACTIVATED:
    case 42200:
    case 44233:
      return true;
    case CMD_PLAY_SET_SUB:
    case CMD_PLAY_SET_SUB2:
      // The result is not passed on: if the entry step fails, the sub-state is 0 and the command
      // still counts as handled.
      SetSub(int(lParam));
      return true;
    case CMD_PLAY_SUB_FOUR:
      SetSub(4);
      return true;
    case CMD_PLAY_DEV_MODE:
      // While this is on, OnKeyDown passes keys to OnDevKey and the Pause key no longer opens the
      // menu.
      g_bPlayDevMode = !g_bPlayDevMode;
      PlayGameCheat();
      return true;
    case CMD_PLAY_OVERLAY_OFF:
      g_bPlayOverlayOff = !g_bPlayOverlayOff;
      PlayGameCheat();
      return true;
    case CMD_PLAY_COMPLETE_LEVEL:
      PlayGameCheat();
      OnLevelComplete();
      return true;
    case CMD_INGAME_MENU_CLOSED:
      // The button comes from the global that the dialog leaves behind, not from lParam. Any
      // button not listed simply returns to play.
      switch (g_nDialogPressedButton) {
        case DLGBTN_OPTIONS:
          OpenDialog(STATE_DIALOGS_OPTIONS, true, kDialogX, kDialogY);
          break;
        case DLGBTN_HELP:
          SendCommand(CMD_HELP, 0);
          break;
        case DLGBTN_QUIT:
          OpenDialog(STATE_DIALOGS_QUIT, true, kDialogX, kDialogY);
          break;
        default:
          break;
      }
      return true;
    case CMD_PLAY_DEV_DISPLAY:
      g_bPlayDevDisplay = !g_bPlayDevDisplay;
      PlayGameCheat();
      return true;
    case CMD_PLAY_DEV_DISPLAY2:
      g_bPlayDevDisplay2 = !g_bPlayDevDisplay2;
      PlayGameCheat();
      return true;
    case CMD_PLAY_SAVE_AND_QUIT:
      // The frame step runs before the save, so the file holds its results. Play is left for the
      // title only if the save succeeds; otherwise the player stays here with the error shown.
      Update();
      if (g_GameMgr.SaveGameDataToFile(true)) g_StateMgr.ChangeState(STATE_TITLE);
      else ShowOkDialog("ERROR_SAVEGAME", true, CMD_DIALOG_OK);
      return true;
    case CMD_PLAY_RESTART_SUB:
      // A pending restart keeps its due time: sent at clock 10000 and again at 10300, the restart
      // is still due at 10500. A sub-state of 0 never counts as pending.
      if (!IsRestartPending()) ScheduleRestart(int(lParam), 500);
      return true;
    case CMD_PLAY_MINIMIZE:
      if (g_hMainWnd) ShowWindow(g_hMainWnd, SW_MINIMIZE);
      return true;
    case CMD_PLAY_CLOSE:
      ShowYesNoDialog("GAME_DIALOGS_HEADERS_QUITCONFIRMATION", kQuitConfirmText, true, CMD_QUIT_CONFIRMED);
      return true;
    case CMD_PLAY_ADVANCE_AND_WAIT:
      AdvanceLevel();
      SetSub(PLAYSUB_LEVEL_ADVANCED);
      return true;
    case CMD_PLAY_SKIP_LEVEL:
    case CMD_PLAY_SKIP_LEVEL49:
      SkipLevelCheat(nId == CMD_PLAY_SKIP_LEVEL49);
      return true;
    case CMD_PLAY_OVERLAY_LOCK:
      g_bPlayOverlayLock = !g_bPlayOverlayLock;
      if (g_bPlayOverlayLock) PlayGameCheat();
      return true;
    case CMD_PLAY_SUB_EIGHT:
      PlayGameCheat();
      SetSub(8);
      return true;
    case CMD_PLAY_ADVANCE:
      AdvanceLevel();
      // Ends in the same sub-state as CMD_PLAY_ADVANCE_AND_WAIT, but enters it through a separate
      // command instead of inside this call.
      PostCommand(CMD_PLAY_SET_SUB, PLAYSUB_LEVEL_ADVANCED);
      return true;
    case CMD_PLAY_SKIP_TUTORIAL_YES:
      PlayGameGoalsBonusHit();
      // Only the confirmed answer marks the tutorial as skipped. The skipping itself is done by
      // the command posted next, which the developer's Shift+X posts directly without setting this
      // mark.
      g_Player.SetTutorialSkipped(true);
      PostCommand(CMD_PLAY_SKIP_TUTORIAL, 0);
      return true;
    case CMD_PLAY_SKIP_TUTORIAL:
      // Without this check a stray skip command would advance an ordinary level.
      if (!g_LevelMgr.IsTutorialLevel()) return true;
      if (IPlayPresentation* p = GetPlayPresentation()) {
        if (p->IsMenuOpen()) p->CloseMenus();
        p->HurryHost();
      }
      // Hiding the tip arrows and clearing the tutorial's input area join here with them.
      g_Player.AdvanceLevel();
      // The level is read after the advance, so the flags cleared are those of the level about to
      // start.
      g_Player.SetFeatureIntroFlags(g_Player.GetLevel(), false);
      StartLevel(true);
      g_ActionMgr.RemoveType(ACTION_TUTORIAL_INPUT_AREA);
      // Removed before it is added again, so that one left from the tutorial or queued by the
      // level start does not run beside the one timed here.
      g_ActionMgr.RemoveType(ACTION_PHONE_CONTRACT);
      g_ActionMgr.Add(ACTION_PHONE_CONTRACT, 0, 0, 5500);
      return true;
    case CMD_PLAY_CHEAT_MONEY:
      PostCommand(CMD_PLAY_ADD_MONEY, kCheatMoney);
      PlayGameCheat();
      return true;
    case CMD_PLAY_ADD_MONEY:
      AddMoneyAndRevenue(int64_t(lParam));
      return true;
    case CMD_FEATURE_CONTINUE:
      g_FeatureMgr.NextPage();
      return true;
    case CMD_PLAY_NEXT_AREA:
      // Recorded before the player advances, so the status goes to the level just finished. The
      // area number must also go up before PLAYSUB_NEW_AREA is entered, since that sub-state sets
      // up the current area.
      g_UserProfile.RaiseLevelStatus(g_nGameMode, g_nCurrentLevel, 1);
      ++g_nCurrentArea;
      g_Player.AdvanceLevel();
      g_Player.SetFeatureIntroTimer(1500);
      PostCommand(CMD_PLAY_SET_SUB, PLAYSUB_NEW_AREA);
      return true;
    case CMD_PLAY_SETUP_GOALS:
      SetupLevelGoals();
      return true;
    case CMD_PLAY_NEXT_LEVEL:
      NextLevel();
      return true;
    case CMD_PLAY_UNLOCK_PLOTS:
      UnlockAreaPlots();
      return true;
    case CMD_PLAY_ALL_FEATURES:
      PlayGameCheat();
      g_bAllFeaturesUnlocked = !g_bAllFeaturesUnlocked;
      return true;
    case CMD_QUIT_DIALOG_CLOSED:
      // WM_CLOSE is posted, so the window handles it after this command has returned. Any other
      // button leaves play running.
      if (g_nDialogPressedButton == DLGBTN_QUIT_TO_TITLE) PostCommand(CMD_TITLE, 0);
      else if (g_nDialogPressedButton == DLGBTN_QUIT_TO_DESKTOP && g_hMainWnd) PostMessageA(g_hMainWnd, WM_CLOSE, 0, 0);
      return true;
    case CMD_PLAY_END_CONTINUE:
      // A continue click that arrives in any other end state is dropped.
      if (g_EndMgr.GetState() == ENDSTATE_BONUS) g_EndMgr.OnContinue();
      return true;
    case CMD_PLAY_RETRY:
      Retry();
      return true;
    case CMD_PLAY_TIME_OUT:
      g_RetryMgr.ShowDialog();
      return true;
    case CMD_PLAY_RETRY_CLOSED:
    case CMD_PLAY_RETRY_QUIT:
      // A second click while the dialog goes is not a second answer.
      if (g_RetryMgr.IsClosing() || !g_RetryMgr.IsDialogShown()) return true;
      g_RetryMgr.CloseDialog();
      // The answer is carried out after 750, leaving the dialog time to go. The freeze of 1000 is
      // set longer than that wait, so it still holds when the retry or the quit dialog comes.
      g_ActionMgr.Add(ACTION_POST_COMMAND, nId == CMD_PLAY_RETRY_CLOSED ? CMD_PLAY_RETRY : CMD_PLAY_QUIT_DIALOG, 0, 750);
      g_SimMgr.FreezeFor(1000);
      return true;
    case CMD_AREA_CONTINUE:
      g_FeatureMgr.NextPage();
      // Holding the mall still comes with the people.
      if (g_nCurrentLevel < kLastCareerLevel) {
        // The flag is set and the game saved to memory at once, while this screen still holds the
        // area; the change to the mall follows 1750 later.
        g_bLeaveToMall = true;
        g_GameMgr.SaveGameDataToMemory();
        g_ActionMgr.Add(ACTION_POST_COMMAND, CMD_GOTO_MALL, 0, 1750);
      } else {
        // From level 75 on there is no mall to return to: the profile keeps the completed career
        // and play goes to the title, without a save to memory here.
        g_UserProfile.m_bCareerCompleted = true;
        g_ActionMgr.Add(ACTION_POST_COMMAND, CMD_TITLE, 0, 1750);
      }
      PlayGameEndGoToMall();
      return true;
    case CMD_PLAY_ASK_SKIP_TUTORIAL:
      ShowYesNoDialogTitled("ZRS_DIALOG_SKIPTUTORIALCONFIRM_TITLE", "ZRS_DIALOG_SKIPTUTORIALCONFIRM_BODY", true,
                            REPLY_SKIP_TUTORIAL);
      return true;
    case CMD_PLAY_TO_MALL:
      Update();
      g_bLeaveToMall = true;
      g_GameMgr.SaveGameDataToMemory();
      PostCommand(CMD_GOTO_MALL, 0);
      return true;
    case CMD_HELP:
      // In PLAYSUB_OFF the command is swallowed: no dialog opens, yet it counts as handled.
      if (GetSub() != PLAYSUB_OFF) {
        Update();
        OpenHelpDialog(1);
      }
      return true;
    case CMD_PLAY_SHOPS_HELP:
      OpenHelpShopsDialog();
      return true;
    case CMD_DIALOG_CLOSED:
      return OnDialogReply(lParam);
    case CMD_PLAY_HOST_CONTINUE:
    case CMD_PLAY_HOST_CLOSE:
      if (IPlayPresentation* p = GetPlayPresentation()) p->HurryHost();
      return true;
    default:
      return false;
  }
}

// nReply says which dialog was closed, and g_nDialogPressedButton says how. Replies that do not
// test the button act however the dialog was closed.
bool CPlayState::OnDialogReply(LPARAM nReply) {
  const bool bYes = g_nDialogPressedButton == DLGBTN_YES;
  switch (int(nReply)) {
    case REPLY_RESTART_EIGHT:
      if (bYes && GetSub() != PLAYSUB_OFF) {
        // Clicks stay blocked for 750, past the restart at 500, so none lands while sub-state 8 is
        // being entered. ScheduleRestart stores a single pair, so this replaces a restart already
        // pending.
        ScheduleRestart(8, 500);
        BlockClicksFor(750);
      }
      return true;
    case REPLY_SEND_42131:
      SendCommand(CMD_42131, 0);
      return true;
    case REPLY_SAVE_AND_QUIT:
      if (bYes || g_nDialogPressedButton == BUTTON_SAVE_AND_QUIT) SendCommand(CMD_PLAY_SAVE_AND_QUIT, 0);
      return true;
    case REPLY_RETRY:
      Retry();
      return true;
    case REPLY_TO_TITLE_SOON:
      ScheduleCommand(CMD_TITLE, 200);
      return true;
    case REPLY_SKIP_TUTORIAL:
      if (bYes) SendCommand(CMD_PLAY_SKIP_TUTORIAL_YES, 0);
      return true;
    case REPLY_CLOSE_WINDOW:
      if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_CLOSE, 0, 0);
      return true;
    default:
      return false;
  }
}

// The player gets the full amount, both as money and as total earned. The counters take an int of
// hundredths, so their share is clamped: 1250 adds 125,000, but anything above 21,474,836 adds
// only INT32_MAX.
void CPlayState::AddMoneyAndRevenue(int64_t nAmount) {
  g_Player.AddMoney(nAmount);
  g_Player.AddToTotalEarned(nAmount);
  // The revenue counters count hundredths; the amount is in whole money units.
  const int64_t nHundredths = std::clamp<int64_t>(nAmount * 100, INT32_MIN, INT32_MAX);
  for (CStats* p : {&g_GoalStats, &g_AreaStats, &g_GameStats}) p->Add(STAT_REVENUE, int(nHundredths));
}

void CPlayState::SkipLevelCheat(bool bLevel49) {
  if (g_nGameMode != GAMEMODE_CAREER) return;
  // The level-49 form works at exactly level 49 and leads to 50; the plain form works at any level
  // below 75.
  if (bLevel49 ? g_nCurrentLevel != 49 : g_nCurrentLevel >= kLastCareerLevel) return;
  PlayGameCheat();
  g_Player.AdvanceLevel();
  // The global must follow the player's level before the flags and the level start below rely on
  // it.
  g_nCurrentLevel = g_Player.GetLevel();
  g_Player.SetFeatureIntroFlags(g_nCurrentLevel, false);
  // Set before StartLevel takes its snapshot, so that a retry comes back to this money.
  if (bLevel49) g_Player.SetMoney(20000);
  StartLevel(true);
  g_ActionMgr.RemoveType(ACTION_PHONE_CONTRACT);
  g_ActionMgr.Add(ACTION_PHONE_CONTRACT, 0, 0, 3000);
}

bool CPlayState::OnKeyDown(WPARAM nKey, LPARAM) {
  if (GetSub() == PLAYSUB_OFF) return false;
  g_bKeySeen = true;
  // The cheat manager sees each key before anything else can claim it, Escape and Pause included,
  // and even when developer mode is off.
  g_CheatMgr.OnKey(int(nKey));
  if (nKey == VK_ESCAPE || nKey == VK_PAUSE) {
    // Keys that open the menu do not count as a key seen.
    g_bKeySeen = false;
    if (nKey == VK_PAUSE && g_bPlayDevMode) return false;
    SendCommand(CMD_PLAY_MENU, 0);
    return true;
  }
  if (!g_bPlayDevMode) return false;
  return OnDevKey(int(nKey), Held(VK_SHIFT), Held(VK_CONTROL));
}

// Control is tested first, so Control with Shift never reaches the Shift keys, and Control alone
// does nothing. Plain keys come last. False leaves the key unhandled.
bool CPlayState::OnDevKey(int nKey, bool bShift, bool bCtrl) {
  if (bCtrl) {
    // The level-goals editor (G) is not part of the game yet.
    if (!bShift) return false;
    if (nKey == 'L') return ShowGotoLevelDialog(), true;
    if (nKey == 'S') {
      CPlot* pPlot = g_MapMgr.GetPlotUnderCursor();
      // The dialog opens even with no shop under the cursor, and then receives null.
      ShowShopValuesDialog(pPlot && pPlot->HasShop() ? &pPlot->m_Shop : nullptr);
      return true;
    }
    return false;
  }
  if (bShift && nKey >= '1' && nKey <= '8') {
    // The digit must name the current area, so one area's shops cannot be put on another's map. It
    // also keeps the table index within 0 to 7. A wrong digit is still consumed.
    if (g_nCurrentArea == nKey - '0') FillAreaWithShops(g_nCurrentArea);
    return true;
  }
  if (bShift) {
    CPlot* pPlot = g_MapMgr.GetPlotUnderCursor();
    switch (nKey) {
      case 'S':
        if (pPlot && pPlot->HasShop()) {
          RandomDecor(pPlot->m_Shop);
          pPlot->m_Shop.AddRating(5);
        }
        return true;
      case 'B':
        g_bForceBigSpender = true;
        return true;
      case 'F':
        // Every walker along a path a little faster.
        for (int i = 0; i < CSimMgr::kSlots; ++i) {
          CPersonInst* p = g_SimMgr.GetPerson(i);
          // Slots may be empty. The limit is tested before the step, so a speed of 0.45 becomes
          // 0.55 and then stays there however often the key is pressed.
          if (p && p->m_nState == PERSONSTATE_WALK && p->m_Mover.GetSpeed() < 0.5f)
            p->m_Mover.SetSpeed(p->m_Mover.GetSpeed() + 0.1f);
        }
        return true;
      case 'D':
        SendCommand(CMD_PLAY_ADD_MONEY, 1250);
        return true;
      case 'T':
        if (IPlayPresentation* p = GetPlayPresentation()) p->HostSay("Welcome", kHostContinueButton, CMD_PLAY_HOST_CONTINUE);
        return true;
      case 'X':
        // In the tutorial the key skips it; elsewhere it starts the player's current level again
        // and sets up its goals.
        if (g_LevelMgr.IsTutorialLevel()) {
          PostCommand(CMD_PLAY_SKIP_TUTORIAL, 0);
        } else {
          g_nCurrentLevel = g_Player.GetLevel();
          StartLevel(true);
          SetupLevelGoals();
        }
        return true;
      default:
        return false;
    }
  }
  switch (nKey) {
    case VK_RIGHT:
      if (GetSub() == PLAYSUB_PLAY) {
        g_nCurrentLevel = g_Player.GetLevel();
        StartLevel(true);
        g_ActionMgr.Add(ACTION_PHONE_CONTRACT, 0, 0, 3000);
      }
      return true;
    case VK_F3:
      g_bAllFeaturesUnlocked = !g_bAllFeaturesUnlocked;
      // Money comes only when the features are switched on, unlike CMD_PLAY_ALL_FEATURES, which
      // gives none.
      if (g_bAllFeaturesUnlocked) SendCommand(CMD_PLAY_ADD_MONEY, kCheatMoney);
      return true;
    case VK_F12:
      PostCommand(CMD_TITLE, 0);
      return true;
    default:
      return false;
  }
}

// nArea must be 1 to 8. The area's kinds are shuffled and dealt to the chosen plots in order, then
// each shop gets decor, rating, flair and staff by area.
void CPlayState::FillAreaWithShops(int nArea) {
  const SAreaFill& fill = kAreaFills[nArea - 1];
  // Area 1 fills only row 0's first three plots and area 2 row 0's four; the others the first
  // plots in map order.
  std::vector<CPlot*> plots;
  for (CPlot* p = g_MapMgr.GetFirstPlot(); p && int(plots.size()) < fill.nPlots; p = g_MapMgr.GetNextPlot())
    if (nArea > 2 || p->m_nRow == 0) plots.push_back(p);
  // A copy, because the shuffle reorders it and the table is constant.
  std::vector<int> types = fill.types;
  // Works from the end: with four kinds, slot 3 swaps with one of 0 to 3, then slot 2 with one of
  // 0 to 2. A slot may swap with itself, which keeps every order possible.
  for (size_t i = types.size(); i > 1; --i) std::swap(types[i - 1], types[size_t(RandomRange(0, int(i) - 1))]);
  static const int kArea2Ratings[] = {39, 46, 50, 40};
  for (size_t i = 0; i < plots.size() && i < types.size(); ++i) {
    CShopType* pType = g_ShopMgr.FindById(types[i]);
    // An unknown kind leaves its plot as it was; no other kind takes its place.
    if (!pType) continue;
    CPlot& plot = *plots[i];
    plot.SetShop(pType);
    CShop& shop = plot.m_Shop;
    RandomDecor(shop);
    int nRating = 50;
    int nFlair = 3;
    if (nArea == 1) {
      nRating = 18;
      nFlair = 0;
    } else if (nArea == 2) {
      // The rating follows the kind, not the plot: 5 gives 39, 6 gives 46, 7 gives 50 and 8 gives
      // 40, wherever the shuffle put them.
      nRating = types[i] >= 5 && types[i] <= 8 ? kArea2Ratings[types[i] - 5] : 50;
      nFlair = 1;
    } else if (nArea == 3) {
      nFlair = 2;
    }
    shop.m_nRating = nRating;
    // nFlair is the last flair switched on, itself included; when it is below FLAIR_LIGHTS the
    // loop sets nothing.
    for (int n = FLAIR_LIGHTS; n <= nFlair; ++n) shop.m_abFlair[n] = 1;
    // Staff: none in the first area, a cashier or an assistant in the second, an assistant in the
    // third, then the kinds of the areas beyond.
    static const int kStaff[] = {0, 0, PERSONKIND_ASSISTANT, PERSONKIND_MANAGER, PERSONKIND_MANAGER,
                                 PERSONKIND_CASHIER, PERSONKIND_MANAGER, PERSONKIND_EXECUTIVE};
    // Zero means that nobody is hired. Area 2 also has zero in the table, but the next line always
    // replaces it with a random choice of two kinds.
    int nKind = kStaff[nArea - 1];
    if (nArea == 2) nKind = RandomRange(0, 1) ? PERSONKIND_CASHIER : PERSONKIND_ASSISTANT;
    if (nKind) shop.HireEmployee(nKind, nullptr);
  }
}
