#include "tools/common/AutoPlayer.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "engine/core/QelGameState.h"
#include "engine/core/QelLog.h"
#include "engine/kiv/Dynamic.h"
#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/Image.h"
#include "engine/kiv/Sprite.h"
#include "game/app/Wiring.h"
#include "game/shell/DialogBaseState.h"
#include "game/shell/GameApp.h"
#include "game/shell/GameServices.h"
#include "game/shell/ProgramEntry.h"
#include "game/shell/StateMgr.h"
#include "game/shell/TitleState.h"
#include "game/sim/EndMgr.h"
#include "game/sim/EventBase.h"
#include "game/sim/EventMgr.h"
#include "game/sim/FeatureMgr.h"
#include "game/sim/GoalBase.h"
#include "game/sim/GoalMgr.h"
#include "game/sim/LevelMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/PersonType.h"
#include "game/sim/Player.h"
#include "game/sim/PlayState.h"
#include "game/sim/PlayValues.h"
#include "game/sim/Plot.h"
#include "game/sim/RetryMgr.h"
#include "game/sim/Shop.h"
#include "game/sim/ShopMgr.h"
#include "game/sim/ShopType.h"
#include "game/ui/FrontScreen.h"
#include "game/ui/MenuBase.h"
#include "game/ui/MenuControl.h"
#include "game/ui/MenuEvent.h"
#include "game/ui/MenuMain.h"
#include "game/ui/MenuMgr.h"
#include "game/ui/MenuNewShop.h"
#include "game/ui/PhoneMgr.h"
#include "game/ui/Talker.h"
#include "gui/QelGuiCtrl.h"
#include "gui/QelGuiCtrlMgr.h"
#include "platform/QelClock.h"
#include "platform/QelD3D9.h"
#include "platform/QelKeys.h"
#include "platform/QelMessageSource.h"
#include "platform/QelWindow.h"
#include "tools/common/PlayInput.h"

namespace {

constexpr uint32_t kClockStart = 1000;
constexpr uint32_t kFrameMs = 16;
// The player looks at the screen every so many frames.
constexpr int kThinkFrames = 4;
// A level that has not ended after this much game time is given up (the goal timer runs out long
// before).
constexpr uint32_t kLevelLimitMs = 40 * 60 * 1000;
// A level whose goal timer has not started this long after its goals showed is given up.
constexpr uint32_t kIdleLimitMs = 4 * 60 * 1000;
// What the player keeps back when buying anything but stock.
constexpr int64_t kKeepMoney = 200;
// What the player keeps back before decorating a shop no goal asks for.
constexpr int64_t kSpareMoney = 1500;
// A screen the player cannot get past in this much game time stops the run.
constexpr uint32_t kStuckLimitMs = 3 * 60 * 1000;

using WallClock = std::chrono::steady_clock;
int64_t WallMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(WallClock::now().time_since_epoch()).count();
}

CQelFakeClock* s_pClock = nullptr;
void OnPresent() {
  if (s_pClock) s_pClock->Advance(kFrameMs);
}

int StateId(const CQelGameState* p) { return p ? p->GetId() : -1; }

std::vector<CQelGuiCtrl*> Ctrls(CQelGuiCtrlMgr* pList) {
  std::vector<CQelGuiCtrl*> ctrls;
  if (pList)
    for (CQelGuiCtrl* p = pList->GetFirst(); p; p = pList->GetNext()) ctrls.push_back(p);
  return ctrls;
}

// What each shop kind's category is, read from the new-shop menu's tables.
struct SKindPlace {
  int nCategoryCommand = 0;
  int nKindCommand = 0;
};

const char* GoalName(int nType) {
  switch (nType) {
    case GOAL_MONEY: return "Money";
    case GOAL_SALES: return "Sales";
    case GOAL_SHOPS: return "Shops";
    case GOAL_DECOR: return "Decor";
    case GOAL_INVENTORY: return "Inventory";
    case GOAL_FLAIR: return "Flair";
    case GOAL_FLAIRITEM: return "FlairItem";
    case GOAL_RATING: return "Rating";
    case GOAL_AD: return "Ad";
    case GOAL_EMPLOYEE: return "Employee";
    case GOAL_SUPER: return "Super";
  }
  return "None";
}

// What a shop's menus offer, by the kinds the shop counts them in (ads 1..4, flair 1..3, staff
// 1..4), with the items that buy them.
const char* const kAdNames[] = {"", "Sale", "Newspaper", "Radio", "Television"};
const char* const kFlairNames[] = {"", "Lights", "Billboard", "Audio"};
const int kFlairCommands[] = {0, 24141, 24143, 24142};
const char* const kStaffNames[] = {"", "Cashier", "Assistant", "Manager", "Executive"};
struct SDecorItem {
  const char* pName;
  int nCommand;
  int nMenu;
};
const SDecorItem kDecorItems[] = {
    {"Floors", 24111, MENUTYPE_FLOORS}, {"Walls", 24110, MENUTYPE_WALLS}, {"Signs", 24114, MENUTYPE_SIGNS}};
bool HasDecor(const CShop& s, const SDecorItem& d) {
  return (&d == &kDecorItems[0] ? s.m_nFloor : &d == &kDecorItems[1] ? s.m_nWalls : s.m_nSigns) != 0;
}
int FlairCount(const CShop& s) { return s.HasFlairItem(1) + s.HasFlairItem(2) + s.HasFlairItem(3); }

// One step of a plan through the menus: click a plot, a menu's item, or a swatch.
struct SStep {
  enum Kind { kPlot, kButton, kSwatch } kind = kPlot;
  CPlot* pPlot = nullptr;
  int nMenuType = 0;  // the menu that must be on top for the step
  int nCommand = 0;
};

class CAutoPlayer {
 public:
  explicit CAutoPlayer(const SAutoPlayerOptions& o)
      : m_nFirst(o.nFirst), m_nLast(o.nLast), m_bGoOn(o.bGoOn), m_bQuiet(o.bQuiet), m_bContinue(o.bContinue),
        m_nTries(std::max(1, o.nTries)) {}

  void Start() {
    m_Run.bStarted = true;
    m_pSource = std::make_unique<CQelScriptedMessageSource>();
    QelSetMessageSource(m_pSource.get());
    m_nScreenSince = Now();
    Think(1);
  }
  void Stop() {
    QelSetMessageSource(nullptr);
    m_pSource.reset();
  }
  SAutoPlayerRun& Run() { return m_Run; }

 private:
  static uint32_t Now() { return timeGetTime(); }

  void Think(int nFrames) {
    m_pSource->AddIdle(nFrames);
    m_pSource->AddCall([this] { Look(); });
  }

  void Say(const char* pFormat, const std::string& s) {
    if (!m_bQuiet) std::printf(pFormat, s.c_str());
    std::fflush(stdout);
  }

  void Finish(const std::string& sProblem) {
    if (!sProblem.empty() && m_Run.sProblem.empty()) m_Run.sProblem = sProblem;
    m_bFinished = true;
    if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_CLOSE, 0, 0);
  }

  // ---- input ----

  void Click(int x, int y) {
    if (m_bTrace) std::printf("trace %u: click %d %d\n", Now(), x, y);
    PlayClick(*m_pSource, x, y);
    m_nLastClick = Now();
  }
  bool ClickCtrl(CQelGuiCtrl* p) {
    if (!p || p->HasFlag(GUICTRL_DISABLED) || p->HasFlag(GUICTRL_REMOVE) || p->HasFlag(GUICTRL_FADE_OUT)) return false;
    const RECT& r = p->GetRect();
    Click(int(r.left + r.right) / 2, int(r.top + r.bottom) / 2);
    return true;
  }
  bool ClickCtrlId(CQelGuiCtrlMgr* pList, int nId) { return pList && ClickCtrl(pList->FindById(nId)); }
  void Key(int nKey) { PlayKey(*m_pSource, nKey, {}); }

  // ---- the screens ----

  void Look() {
    if (m_bFinished) return;
    const CQelGameState* pState = g_StateMgr.GetCurrentState();
    const int nState = StateId(pState);
    if (nState != m_nLastState) {
      m_nLastState = nState;
      m_nScreenSince = Now();
    }
    if (m_bTrace && Now() - m_nLastTrace >= 2000) {
      m_nLastTrace = Now();
      CMenuBase* pTop = g_MenuMgr.GetTopMenu();
      std::printf("trace %u: timer %d out %d held %d started %d\n", Now(), g_GoalMgr.GetGoalTimer(), g_GoalMgr.IsTimedOut(),
                  g_GoalMgr.IsTimerHeld(), g_GoalMgr.IsTimerStarted());
      std::printf("trace %u: state %d sub %d phone %d end %d menu %d plan %d money %lld goals %s\n", Now(), nState,
                  g_pPlayState ? g_pPlayState->GetSub() : -1, g_PhoneMgr.GetState(), g_EndMgr.GetState(),
                  pTop ? pTop->GetType() : 0, int(m_Plan.size()), (long long)Money(), GoalsText().c_str());
      if (nState == STATE_PLAY) {
        DumpCtrls("play", &g_PlayGuiCtrls);
        std::printf("trace %u: shops", Now());
        for (CShop* s : Shops())
          std::printf(" [%s r%d e%d ad%d st%d%d fl%d%d%d d%d%d%d]", s->GetType()->GetName(), s->m_nRating, s->m_nEmployeeKind,
                      s->IsAdRunning() ? s->m_nAdKind : 0, s->m_nBackStock ? 1 : 0, s->m_nFrontStock ? 1 : 0, s->HasFlairItem(1),
                      s->HasFlairItem(2), s->HasFlairItem(3), s->m_nFloor ? 1 : 0, s->m_nWalls ? 1 : 0, s->m_nSigns ? 1 : 0);
        std::printf("\n");
      }
    }
    int nWait = kThinkFrames;
    switch (nState) {
      case STATE_TITLE: nWait = OnTitle(); break;
      case STATE_INTRO:
      case STATE_MALL: nWait = OnFrontScreen(); break;
      case STATE_PLAY: nWait = OnPlay(); break;
      default:
        if (nState >= STATE_DIALOGS_INGAMEMENU && nState <= STATE_DIALOGS_HELPSHOPS)
          nWait = OnDialog(static_cast<CDialogBaseState*>(g_StateMgr.GetCurrentState()));
        break;
    }
    if (m_bFinished) return;
    if (nState != STATE_PLAY && Now() - m_nScreenSince > kStuckLimitMs) {
      Finish("stuck on the screen " + std::string(GetStateName(nState)));
      return;
    }
    Think(nWait);
  }

  int OnTitle() {
    if (Now() - m_nScreenSince < 1500) return kThinkFrames;
    if (m_bCareerStarted) {
      // Back at the title with the career under way: nothing a player would do here.
      Finish("the game went back to the title");
      return 1;
    }
    auto* pTitle = static_cast<CTitleState*>(g_StateMgr.GetCurrentState());
    if (m_nFirst == 1 || m_bContinue) {
      // A new profile: the title's play button starts a new career; a saved one goes on.
      const int anNew[] = {int(CMD_TITLE_NEW_CAREER), int(CMD_TITLE_CONTINUE_CAREER), int(CMD_TITLE_CAREER_AGAIN)};
      const int anGoOn[] = {int(CMD_TITLE_CONTINUE_CAREER)};
      for (int nId : m_bContinue ? std::vector<int>(std::begin(anGoOn), std::end(anGoOn)) : std::vector<int>(std::begin(anNew), std::end(anNew)))
        if (ClickCtrlId(&pTitle->GetControls(), nId)) {
          m_bCareerStarted = true;
          return 60;
        }
      DumpCtrls("title", &pTitle->GetControls());
      Finish("the title shows no button to start a career");
      return 1;
    }
    // Play from a later level, as the front end hands over to it.
    m_bCareerStarted = true;
    PlayLevel(*m_pSource, GAMEMODE_CAREER, m_nFirst);
    return 60;
  }

  int OnFrontScreen() {
    if (Now() - m_nScreenSince < 2500) return kThinkFrames;
    auto* pScreen = dynamic_cast<CFrontScreen*>(g_StateMgr.GetCurrentState());
    if (!pScreen) return kThinkFrames;
    CQelGuiCtrlMgr* pCtrls = pScreen->GetCtrls();
    // The screen's continue button: the last enabled one it shows.
    const std::vector<CQelGuiCtrl*> ctrls = Ctrls(pCtrls);
    for (auto it = ctrls.rbegin(); it != ctrls.rend(); ++it)
      if (ClickCtrl(*it)) return 60;
    return kThinkFrames;
  }

  int OnDialog(CDialogBaseState* pDialog) {
    if (!pDialog) return kThinkFrames;
    if (Now() - m_nScreenSince < 600) return kThinkFrames;
    // The game's own menu is closed again: the player has nothing to do there.
    if (pDialog->GetId() == STATE_DIALOGS_INGAMEMENU) {
      Key(VK_ESCAPE);
      return 30;
    }
    CQelGuiCtrlMgr& ctrls = pDialog->GetControls();
    // Another try of a lost level, the yes of a question, else the first button.
    for (int nId : {int(CMD_RETRY_RETRY)})
      if (ClickCtrlId(&ctrls, nId)) return 30;
    if (m_nDialogTries++ % 4 == 3) {
      DumpCtrls(GetStateName(pDialog->GetId()), &ctrls);
      Key(VK_RETURN);
      return 30;
    }
    for (CQelGuiCtrl* p : Ctrls(&ctrls))
      if (ClickCtrl(p)) return 30;
    Key(VK_ESCAPE);
    return 30;
  }

  void DumpCtrls(const std::string& sWhere, CQelGuiCtrlMgr* pList) {
    if (m_bQuiet || !pList) return;
    std::printf("autoplayer: %s shows", sWhere.c_str());
    for (const CQelGuiCtrl* p : Ctrls(pList)) {
      const RECT& r = p->GetRect();
      std::printf(" [%d at %ld,%ld-%ld,%ld flags %x]", p->GetId(), long(r.left), long(r.top), long(r.right),
                  long(r.bottom), unsigned(p->GetFlags()));
    }
    std::printf("\n");
  }

  // ---- play ----

  CPlayState* Play() const { return g_pPlayState; }

  int OnPlay() {
    CPlayState* pPlay = Play();
    if (!pPlay) return kThinkFrames;
    TrackLevel();
    if (m_bFinished) return 1;
    if (g_GoalMgr.CountUnconcealed() > 0) m_sLastGoals = GoalsText();
    // The end of a won level: its continue button.
    if (g_EndMgr.GetState() != ENDSTATE_IDLE) {
      if (g_PlayGuiCtrls.FindById(CMD_END_CONTINUE) && !m_Run.levels.empty() && m_Run.levels.back().nLevel == m_nLevel)
        m_Run.levels.back().nTier = g_GoalMgr.GetTakenTier();
      if (ClickCtrlId(&g_PlayGuiCtrls, CMD_END_CONTINUE)) return 30;
      return kThinkFrames;
    }
    if (pPlay->GetSub() != PLAYSUB_PLAY) return kThinkFrames;
    if (g_PlayGuiCtrls.FindById(CMD_RETRY_RETRY)) return OnRetry();
    // Talk: the host's continue and close buttons, the phone's hang-up.
    for (int nId : {int(CMD_FEATURE_CONTINUE), int(CMD_AREA_CONTINUE), int(CMD_HOST_CONTINUE), int(CMD_HOST_CLOSE), int(CTRL_PHONE_HANGUP)})
      if (ClickCtrlId(&g_PlayGuiCtrls, nId)) return 20;
    if (g_PhoneMgr.GetState() == PHONESTATE_RINGING) {
      Click(CPhoneMgr::kSmallX, CPhoneMgr::kSmallY);
      return 20;
    }
    if (g_LevelMgr.IsTutorialLevel()) return OnTutorial();
    return OnMall();
  }

  int OnTutorial() {
    // The tutorial is left by its skip button, as a player may.
    if (ClickCtrlId(&g_PlayGuiCtrls, CTRL_PLAY_SKIP_TUTORIAL)) {
      m_bSkippedTutorial = true;
      return 30;
    }
    return OnMall();
  }

  // The level's bookkeeping: a new level started, won or lost.
  void TrackLevel() {
    const int nLevel = g_LevelMgr.GetLevel();
    const bool bWon = g_EndMgr.GetState() != ENDSTATE_IDLE;
    if (nLevel != m_nLevel) {
      const bool bFirst = m_nLevel == 0;
      // The tutorial, skipped, leads straight to the next level: it is done, with no goals.
      if (m_nLevel && !m_bLevelEnded) EndLevel(m_bSkippedTutorial && nLevel == m_nLevel + 1);
      if (nLevel > m_nLast || nLevel < m_nLevel) {
        Finish("");
        return;
      }
      m_nLevel = nLevel;
      m_Current = SAutoLevelResult();
      m_Current.nLevel = nLevel;
      m_Current.nTries = 1;
      m_sLastGoals.clear();
      m_nLevelStart = Now();
      m_nLevelWallStart = WallMs();
      m_bLevelEnded = false;
      m_nIdleSince = 0;
      m_Plan.clear();
      MapPlots();
      // A continued career may open on the end of a level already won (it was left there, the
      // next one only just begun): that level is not counted as played.
      if (bFirst && m_bContinue && bWon) {
        m_bLevelEnded = true;
        return;
      }
      Say("autoplayer: level %s\n", std::to_string(nLevel));
    }
    if (m_bLevelEnded) return;
    if (bWon) {
      EndLevel(true);
      if (nLevel >= m_nLast) Finish("");
      return;
    }
    // The goal timer starts with the first thing bought: a level where nothing could be bought
    // never ends by itself.
    if (g_GoalMgr.CountUnconcealed() > 0 && !g_GoalMgr.IsTimerStarted()) {
      if (!m_nIdleSince) m_nIdleSince = Now();
    } else {
      m_nIdleSince = 0;
    }
    if (Now() - m_nLevelStart > kLevelLimitMs || (m_nIdleSince && Now() - m_nIdleSince > kIdleLimitMs)) {
      EndLevel(false);
      GoOn();
    }
  }

  // A lost level: the run stops there, or with bGoOn the next level starts as the front end
  // starts a chosen level (a fresh career at that level), so one run shows every level.
  void GoOn() {
    if (!m_bGoOn || m_nLevel >= m_nLast) {
      Finish("");
      return;
    }
    PlayLevel(*m_pSource, GAMEMODE_CAREER, m_nLevel + 1);
  }

  // The goal timer ran out: another try, or the level is lost.
  int OnRetry() {
    if (m_bLevelEnded) return kThinkFrames;
    if (m_Current.nTries >= m_nTries) {
      EndLevel(false);
      GoOn();
      return 60;
    }
    if (!ClickCtrlId(&g_PlayGuiCtrls, CMD_RETRY_RETRY)) return kThinkFrames;
    ++m_Current.nTries;
    m_Plan.clear();
    return 30;
  }

  void EndLevel(bool bWon) {
    m_bLevelEnded = true;
    m_Current.bWon = bWon;
    m_Current.nTier = bWon ? g_GoalMgr.GetBonusTier() : 0;
    m_Current.nGameMs = Now() - m_nLevelStart;
    m_Current.nMoney = g_Player.GetMoney();
    m_Current.nWallMs = WallMs() - m_nLevelWallStart;
    m_Current.sGoals = m_sLastGoals.empty() ? GoalsText() : m_sLastGoals;
    m_Run.levels.push_back(m_Current);
    Say("autoplayer: %s\n", "level " + std::to_string(m_Current.nLevel) + (bWon ? " won" : " LOST") + ", tier " +
                                std::to_string(m_Current.nTier) + ", " + std::to_string(m_Current.nGameMs / 1000) +
                                " s, money " + std::to_string(m_Current.nMoney) + ", goals " + m_Current.sGoals);
  }

  static std::string GoalsText() {
    std::string s;
    for (int i = 0; i < g_GoalMgr.GetGoalCount(); ++i) {
      const CGoalBase* p = g_GoalMgr.GetGoal(i);
      if (!p || p->GetType() == GOAL_NONE) continue;
      if (!s.empty()) s += ", ";
      s += GoalName(p->GetType());
      if (p->GetShopTypeId()) s += std::string(":") + g_ShopMgr.GetDisplayNameById(p->GetShopTypeId());
      if (p->GetKind()) s += ":" + std::to_string(p->GetKind());
      s += " " + std::to_string(p->GetValue()) + "/" + std::to_string(p->GetTarget());
    }
    return s.empty() ? "none" : s;
  }

  // ---- the mall ----

  // What the goals on show ask of the mall.
  struct SNeeds {
    int nShops = 0;
    std::vector<int> kinds;  // shop kinds the goals name
    int nDecor = 0, nInventory = 0, nFlair = 0;
    int anFlairItem[4] = {};
    int nRatingShops = 0, nRating = 0;
    std::vector<int> salesKinds;  // shop kinds whose own sales a goal still asks for
    int nSuper = 0;
    int anAd[5] = {};
    int anEmployee[5] = {};
    bool bOnlyMoneyLeft = false;
    // Only goals that sales meet are left: spare money may go to what no goal asks for.
    bool bOnlySalesLeft = false;
    int64_t nMoneyTarget = 0;
  };


  // Where each plot of the area takes a click.
  void MapPlots() {
    m_Plots.clear();
    for (CPlot* p = g_MapMgr.GetFirstPlot(); p; p = g_MapMgr.GetNextPlot()) m_Plots.push_back(p);
  }

  int OnMall() {
    if (m_Plots.empty()) MapPlots();
    // A menu a shop's event opened: pay, approve.
    CMenuBase* pTop = g_MenuMgr.GetTopMenu();
    if (!m_Plan.empty()) return FollowPlan();
    if (pTop) {
      if (pTop->IsTransitioning() || g_MenuMgr.IsAnyClosing()) return 2;
      // Pay and approve when the money is there, else refuse: these menus have no Close.
      for (int nCmd : {int(CMD_MENU_PAY), int(CMD_MENU_APPROVE), int(CMD_MENU_DONT_PAY), int(CMD_MENU_DISAPPROVE)})
        if (ClickButton(pTop, nCmd)) return 8;
      // A menu left open: closed.
      CloseMenus();
      return 8;
    }
    // What the goals ask for, read once for both.
    const SNeeds n = Needs();
    if (ServeEvent(n)) return 3;
    if (MakePlan(n)) return FollowPlan();
    return kThinkFrames;
  }

  // The first waiting event's bubble is clicked; those of a shop whose own sales a goal asks for
  // come first.
  bool ServeEvent(const SNeeds& n) {
    auto wanted = [&](CEventBase* p) {
      const CShop* pShop = p->GetEventShop();
      return pShop && pShop->GetType() &&
             std::find(n.salesKinds.begin(), n.salesKinds.end(), pShop->GetType()->ID) != n.salesKinds.end();
    };
    CEventBase* pBest = nullptr;
    bool bBestWanted = false;
    for (int i = 0; i < CEventMgr::kSlots; ++i) {
      CEventBase* p = g_EventMgr.GetEvent(i);
      if (!p || p->m_bDone) continue;
      const bool bWanted = wanted(p);
      if (!pBest || (bWanted && !bBestWanted) || (bWanted == bBestWanted && p->m_nCountdown < pBest->m_nCountdown)) {
        pBest = p;
        bBestWanted = bWanted;
      }
    }
    if (!pBest) return false;
    CSprite* pBubble = pBest->GetBubble();
    if (!pBubble) return false;
    const RECT& r = pBubble->m_DrawnRect;
    int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    if (pBubble->m_nDrawn != 0 || !pBest->HitTest(x, y)) {
      if (!FindPoint(r.left - 20, r.top - 20, r.right + 20, r.bottom + 20, [&](int px, int py) { return pBest->HitTest(px, py); }, &x, &y))
        return false;
    }
    Click(x, y);
    return true;
  }

  template <class F>
  static bool FindPoint(int x0, int y0, int x1, int y1, F hit, int* pX, int* pY) {
    for (int y = y0; y <= y1; y += 3)
      for (int x = x0; x <= x1; x += 3)
        if (hit(x, y)) {
          *pX = x;
          *pY = y;
          return true;
        }
    return false;
  }

  bool ClickButton(CMenuBase* pMenu, int nCommand) {
    CMenuControlButton* pButton = pMenu->FindButton(nCommand);
    if (!pButton || pButton->IsDisabled()) return false;
    CQelGuiCtrl* pCtrl = reinterpret_cast<CQelGuiCtrl*>(pButton->GetGuiButton());
    if (!pCtrl) return false;
    return ClickCtrl(pCtrl);
  }

  bool ClickSwatch(CMenuBase* pMenu) {
    int x0, y0, x1, y1;
    if (!pMenu->PaneToScreen(0, 0, &x0, &y0) ||
        !pMenu->PaneToScreen(pMenu->GetPaneWidth(), pMenu->GetPaneHeight(), &x1, &y1))
      return false;
    int x, y;
    if (!FindPoint(x0, y0, x1, y1, [&](int px, int py) { return pMenu->FindSwatchAt(px, py) != nullptr; }, &x, &y))
      return false;
    Click(x + 4, y + 4);
    return true;
  }

  // The open menus closed by their Close button, else their Back button, else a refusal (an
  // event's menu has neither). Never Escape: in play it opens the game's menu, whatever is open.
  void CloseMenus() {
    CMenuBase* pTop = g_MenuMgr.GetTopMenu();
    if (!pTop) return;
    for (int nCmd : {int(CMD_MENU_CLOSE), int(CMD_MENU_BACK), int(CMD_MENU_DONT_PAY), int(CMD_MENU_DISAPPROVE)})
      if (ClickButton(pTop, nCmd)) return;
  }

  int FollowPlan() {
    if (m_Plan.empty()) return kThinkFrames;
    CMenuBase* pTop = g_MenuMgr.GetTopMenu();
    if (pTop && (pTop->IsTransitioning() || g_MenuMgr.IsAnyClosing())) return 2;
    SStep& step = m_Plan.front();
    if (Now() - m_nStepSince > 3000) {
      // The step could not be made: the plan is dropped and the menus closed.
      m_Plan.clear();
      CloseMenus();
      return kThinkFrames;
    }
    bool bDone = false;
    switch (step.kind) {
      case SStep::kPlot:
        if (pTop) {
          CloseMenus();
          return 6;
        }
        Click(step.pPlot->m_nX, step.pPlot->m_nY);
        bDone = true;
        break;
      case SStep::kButton:
        if (!pTop || pTop->GetType() != step.nMenuType) return 2;
        bDone = ClickButton(pTop, step.nCommand);
        if (!bDone) {
          m_Plan.clear();
          CloseMenus();
          return 6;
        }
        break;
      case SStep::kSwatch:
        if (!pTop || pTop->GetType() != step.nMenuType) return 2;
        bDone = ClickSwatch(pTop);
        if (!bDone) {
          m_Plan.clear();
          CloseMenus();
          return 6;
        }
        break;
    }
    if (bDone) {
      m_Plan.erase(m_Plan.begin());
      m_nStepSince = Now();
      // A plan's last step leaves the menus to close by themselves; a player closes what stays.
      if (m_Plan.empty()) m_nPlanEnded = Now();
    }
    return 6;
  }

  void Plan(std::vector<SStep> steps) {
    m_Plan = std::move(steps);
    m_nStepSince = Now();
  }

  // ---- the strategy ----

  SNeeds Needs() const {
    SNeeds n;
    int nUnmet = 0, nUnmetMoney = 0, nUnmetSales = 0;
    for (int i = 0; i < g_GoalMgr.GetGoalCount(); ++i) {
      const CGoalBase* p = g_GoalMgr.GetGoal(i);
      if (!p || p->IsConcealed()) continue;
      const int t = p->GetTarget();
      if (!p->IsMet()) {
        ++nUnmet;
        if (p->GetType() == GOAL_MONEY) ++nUnmetMoney;
        if (p->GetType() == GOAL_MONEY || p->GetType() == GOAL_SALES) ++nUnmetSales;
      }
      if (p->GetShopTypeId() &&
          std::find(n.kinds.begin(), n.kinds.end(), p->GetShopTypeId()) == n.kinds.end())
        n.kinds.push_back(p->GetShopTypeId());
      if (p->GetType() == GOAL_SALES && p->GetShopTypeId() && !p->IsMet()) n.salesKinds.push_back(p->GetShopTypeId());
      // A met goal asks for nothing more (the goals are judged as they stand, so one that slips
      // back is seen again next time).
      if (p->IsMet()) continue;
      switch (p->GetType()) {
        case GOAL_SHOPS: n.nShops = std::max(n.nShops, t); break;
        case GOAL_DECOR: n.nDecor = std::max(n.nDecor, t); break;
        case GOAL_INVENTORY: n.nInventory = std::max(n.nInventory, t); break;
        case GOAL_FLAIR: n.nFlair = std::max(n.nFlair, t); break;
        case GOAL_SUPER: n.nSuper = std::max(n.nSuper, t); break;
        case GOAL_FLAIRITEM: if (p->GetKind() >= 1 && p->GetKind() <= 3) n.anFlairItem[p->GetKind()] = std::max(n.anFlairItem[p->GetKind()], t); break;
        case GOAL_RATING: n.nRatingShops = std::max(n.nRatingShops, t); n.nRating = std::max(n.nRating, p->GetKind()); break;
        case GOAL_AD: if (p->GetKind() >= 0 && p->GetKind() <= 4) n.anAd[p->GetKind()] = std::max(n.anAd[p->GetKind()], t); break;
        case GOAL_EMPLOYEE: if (p->GetKind() >= 0 && p->GetKind() <= 4) n.anEmployee[p->GetKind()] = std::max(n.anEmployee[p->GetKind()], t); break;
        case GOAL_MONEY: n.nMoneyTarget = std::max<int64_t>(n.nMoneyTarget, t / 100); break;  // hundredths
      }
    }
    n.bOnlyMoneyLeft = nUnmet > 0 && nUnmet == nUnmetMoney;
    n.bOnlySalesLeft = nUnmet == nUnmetSales;
    int nMost = std::max({n.nShops, n.nDecor, n.nInventory, n.nFlair, n.nRatingShops, n.nSuper, int(n.kinds.size())});
    for (int k = 0; k <= 4; ++k) nMost = std::max({nMost, n.anAd[k], n.anEmployee[k]});
    for (int k = 1; k <= 3; ++k) nMost = std::max(nMost, n.anFlairItem[k]);
    // At least two shops: customers need somewhere to buy.
    n.nShops = std::max({nMost, 2});
    return n;
  }

  static int64_t Money() { return g_Player.GetMoney(); }
  static int Cost(const char* pFeature) { return g_FeatureMgr.GetInt(pFeature, "Cost"); }

  // The mall's shops, the best rated first: what the goals ask of some shops goes to the same
  // ones (a super shop needs all of it).
  std::vector<CShop*> Shops() const {
    std::vector<CShop*> shops;
    for (CPlot* p : m_Plots)
      if (p->IsUsed() && p->HasShop()) shops.push_back(&p->m_Shop);
    std::stable_sort(shops.begin(), shops.end(), [](const CShop* a, const CShop* b) { return a->m_nRating > b->m_nRating; });
    return shops;
  }

  // Lays out the next thing to do through the menus; false when there is nothing to do now.
  bool MakePlan(const SNeeds& n) {
    if (Now() - m_nPlanEnded < 400) return false;
    // The contract comes first: nothing is bought before its goals show, nor once they are met
    // (an open menu holds the level's end back).
    if (g_GoalMgr.CountUnconcealed() == 0 || g_GoalMgr.AreAllGoalsMet()) return false;
    std::vector<CShop*> shops = Shops();
    const int64_t nMoney = Money();
    // Money set aside: the money goal when only it is left, and every purchase a goal asks for
    // that the money did not reach yet, so that what comes after it in the order waits for it.
    int64_t nSaved = n.bOnlyMoneyLeft ? n.nMoneyTarget : 0;
    // What no goal asks for keeps some money back for fresh stock and the payroll.
    auto affordable = [&](int64_t nCost) { return nCost >= 0 && nMoney - nCost >= nSaved + kKeepMoney; };
    // What a goal asks for is bought when the money is there, else saved for.
    auto stockAffordable = [&](int64_t nCost) {
      if (nCost < 0) return false;
      if (nMoney - nCost >= nSaved) return true;
      nSaved += nCost;
      return false;
    };

    // 1. Shops: the kinds the goals name first, then the cheapest open kinds.
    if (int(shops.size()) < n.nShops || MissingKind(n, shops)) {
      CPlot* pEmpty = nullptr;
      for (CPlot* p : m_Plots)
        if (p->IsUsed() && !p->HasShop() && !p->IsLocked()) {
          pEmpty = p;
          break;
        }
      if (m_bTrace) std::printf("trace: %d plots, empty %p\n", int(m_Plots.size()), (void*)pEmpty);
      if (pEmpty) {
        const CShopType* pKind = NextKind(n);
        if (m_bTrace) std::printf("trace: kind %s cost %d place %d\n", pKind ? pKind->GetName() : "-", pKind ? Cost(pKind->GetName()) : -1, pKind ? PlaceOfKind(pKind->GetName()).nKindCommand : -1);
        if (pKind && stockAffordable(Cost(pKind->GetName()))) {
          const SKindPlace place = PlaceOfKind(pKind->GetName());
          if (place.nKindCommand) {
            Plan({{SStep::kPlot, pEmpty, 0, 0},
                  {SStep::kButton, nullptr, MENUTYPE_NEWSHOP, place.nCategoryCommand},
                  {SStep::kButton, nullptr, CategoryMenuType(place.nCategoryCommand), place.nKindCommand}});
            return true;
          }
        }
      }
    }
    // A kind the goals name that the mall lacks, with every plot taken: a shop of another kind
    // closes to make room.
    if (PlanRoomForKind(n, shops)) return true;
    // 2. Each shop stocked (the sales need it), then decorated, staffed, advertised, with flair.
    int nIndex = 0;
    for (CShop* pShop : shops) {
      CPlot* pPlot = pShop->GetPlot();
      const CShopType* pType = pShop->GetType();
      if (!pPlot || !pType) continue;
      const int nThis = nIndex++;
      const bool bNeeded = nThis < n.nShops;
      // Stock sells out and is bought again: where no goal asks for it (stocked shops, ratings) it
      // comes only from spare money, as it raises a shop's rating but not its sales.
      const bool bStock = nThis < n.nInventory || (n.nRatingShops > 0 && pShop->m_nRating < n.nRating);
      auto stockWanted = [&](int64_t nCost) {
        return bStock ? stockAffordable(nCost) : n.bOnlySalesLeft && affordable(nCost + kSpareMoney);
      };
      if (g_FeatureMgr.IsUnlocked("Inventory")) {
        if (!pShop->m_nBackStock && g_FeatureMgr.IsUnlocked("DisplayBack") && stockWanted(pType->m_nBackInventoryCost))
          return PlanStock(pPlot, true);
        if (!pShop->m_nFrontStock && g_FeatureMgr.IsUnlocked("DisplayFront") && stockWanted(pType->m_nFrontInventoryCost))
          return PlanStock(pPlot, false);
      }
      // Decor where the goals ask for it (decorated shops, ratings), else only from spare money.
      const bool bDecor = n.nDecor > 0 || n.nRatingShops > 0;
      if (!bNeeded) continue;
      for (const SDecorItem& d : kDecorItems)
        if (!HasDecor(*pShop, d) && g_FeatureMgr.IsUnlocked(d.pName) &&
            (bDecor ? stockAffordable(Cost(d.pName)) : n.bOnlySalesLeft && affordable(Cost(d.pName) + kSpareMoney)))
          return PlanDecor(pPlot, d);
    }
    // 3. Staff, ads and flair the goals ask for: nothing is kept back for these.
    // Ads come last: they run out, so those a goal counts are bought together.
    if (PlanSuper(n, shops, stockAffordable)) return true;
    if (PlanKindSales(n, shops, affordable)) return true;
    if (PlanEmployees(n, shops, stockAffordable)) return true;
    if (PlanFlair(n, shops, stockAffordable)) return true;
    if (PlanRating(n, shops, affordable)) return true;
    if (PlanAds(n, shops, stockAffordable)) return true;
    return false;
  }

  // A kind a goal names that the mall lacks and the money buys.
  static bool MissingKind(const SNeeds& n, const std::vector<CShop*>& shops) {
    for (int nId : n.kinds) {
      CShopType* pType = g_ShopMgr.FindById(nId);
      bool bHave = false;
      for (CShop* s : shops) bHave = bHave || s->GetType()->ID == nId;
      if (!bHave && pType && g_FeatureMgr.IsUnlocked(pType->GetName()) && Money() >= Cost(pType->GetName())) return true;
    }
    return false;
  }

  bool PlanRoomForKind(const SNeeds& n, const std::vector<CShop*>& shops) {
    for (CPlot* p : m_Plots)
      if (p->IsUsed() && !p->HasShop() && !p->IsLocked()) return false;
    if (!MissingKind(n, shops) || !g_FeatureMgr.IsUnlocked("CloseShop")) return false;
    // The worst rated shop of a kind no goal names makes room (the list is best rated first).
    for (auto it = shops.rbegin(); it != shops.rend(); ++it) {
      CShop* s = *it;
      if (std::find(n.kinds.begin(), n.kinds.end(), s->GetType()->ID) == n.kinds.end() && s->GetPlot()) {
        PlanShop(s->GetPlot(), {{MENUTYPE_MAIN, 24003, SStep::kButton}, {MENUTYPE_CLOSESHOP_CONFIRM, 24311, SStep::kButton}});
        return true;
      }
    }
    return false;
  }

  // Ratings: the best-rated shops that are still below the goal's rating get a first employee,
  // flair, then an ad, whatever is open and affordable (each raises the rating; an ad's rise
  // stays when it ends).
  template <class A>
  bool PlanRating(const SNeeds& n, const std::vector<CShop*>& shops, A affordable) {
    if (n.nRatingShops <= 0) return false;
    int nRated = 0;
    for (CShop* s : shops) nRated += s->m_nRating >= n.nRating;
    if (nRated >= n.nRatingShops) return false;
    const int nBelow = n.nRatingShops - nRated;
    for (int i = 0; i < int(shops.size()) && i < n.nRatingShops; ++i) {
      CShop* s = shops[size_t(i)];
      if (s->m_nRating >= n.nRating) continue;
      // A cashier: a rise, and the customers served while the player is busy elsewhere.
      if (!s->m_nEmployeeKind && !s->IsEmployeeAway() && g_FeatureMgr.IsUnlocked("Cashier") &&
          affordable(s->GetType()->GetEmployeeCost(1)))
        return PlanHire(s->GetPlot(), PERSONKIND_CASHIER);
      // Ads raise a rating for the least money: the dearest one the money buys for every shop
      // still below, else the cheapest that can be paid.
      if (!s->IsAdRunning()) {
        int nKind = 0;
        for (int k = 4; k >= 1 && !nKind; --k)
          if (g_FeatureMgr.IsUnlocked(kAdNames[k]) && affordable(int64_t(s->GetAdCost(k)) * nBelow)) nKind = k;
        for (int k = 1; k <= 4 && !nKind; ++k)
          if (g_FeatureMgr.IsUnlocked(kAdNames[k]) && affordable(s->GetAdCost(k))) nKind = k;
        if (nKind) return PlanAd(s->GetPlot(), nKind);
      }
      for (int k = 1; k <= 3; ++k)
        if (!s->HasFlairItem(k) && g_FeatureMgr.IsUnlocked(kFlairNames[k]) && affordable(Cost(kFlairNames[k]) + kSpareMoney))
          return PlanFlairItem(s->GetPlot(), k);
    }
    return false;
  }

  // Super shops: the shops nearest to it get everything they lack, one purchase at a time (all
  // three decors, both displays stocked, a member of staff, all flair, the top rating by ads).
  template <class A>
  bool PlanSuper(const SNeeds& n, std::vector<CShop*> shops, A affordable) {
    if (n.nSuper <= 0) return false;
    auto score = [](const CShop* s) {
      return (s->m_bSuper ? 1000 : 0) + s->m_nRating + 8 * FlairCount(*s) + (s->m_nEmployeeKind ? 3 : 0);
    };
    std::stable_sort(shops.begin(), shops.end(), [&](const CShop* a, const CShop* b) { return score(a) > score(b); });
    for (int i = 0; i < int(shops.size()) && i < n.nSuper; ++i) {
      CShop* s = shops[size_t(i)];
      CPlot* pPlot = s->GetPlot();
      const CShopType* pType = s->GetType();
      if (s->m_bSuper || !pPlot || !pType) continue;
      // Each lack in turn: one the money does not cover yet is saved for, and waits.
      for (const SDecorItem& d : kDecorItems)
        if (!HasDecor(*s, d) && g_FeatureMgr.IsUnlocked(d.pName))
          return affordable(Cost(d.pName)) && PlanDecor(pPlot, d);
      if (!s->m_nBackStock) return affordable(pType->m_nBackInventoryCost) && PlanStock(pPlot, true);
      if (!s->m_nFrontStock) return affordable(pType->m_nFrontInventoryCost) && PlanStock(pPlot, false);
      if (!s->m_nEmployeeKind && !s->IsEmployeeAway() && g_FeatureMgr.IsUnlocked("Cashier"))
        return affordable(pType->GetEmployeeCost(PERSONKIND_CASHIER)) && PlanHire(pPlot, PERSONKIND_CASHIER);
      for (int k = 1; k <= 3; ++k)
        if (!s->HasFlairItem(k) && g_FeatureMgr.IsUnlocked(kFlairNames[k]))
          return affordable(Cost(kFlairNames[k])) && PlanFlairItem(pPlot, k);
      if (s->m_nRating < kMaxRating && !s->IsAdRunning())
        for (int k = 4; k >= 1; --k)
          if (g_FeatureMgr.IsUnlocked(kAdNames[k]) && Money() >= s->GetAdCost(k)) return PlanAd(pPlot, k);
    }
    return false;
  }

  // A shop whose own sales a goal asks for gets a cashier (who serves while the player is busy
  // elsewhere) and ads, which bring customers.
  template <class A>
  bool PlanKindSales(const SNeeds& n, const std::vector<CShop*>& shops, A affordable) {
    for (CShop* s : shops) {
      if (std::find(n.salesKinds.begin(), n.salesKinds.end(), s->GetType()->ID) == n.salesKinds.end() || !s->GetPlot())
        continue;
      if (!s->m_nEmployeeKind && !s->IsEmployeeAway() && g_FeatureMgr.IsUnlocked("Cashier") &&
          affordable(s->GetType()->GetEmployeeCost(PERSONKIND_CASHIER)))
        return PlanHire(s->GetPlot(), PERSONKIND_CASHIER);
      if (s->IsAdRunning() || !g_FeatureMgr.IsUnlocked("Advertising")) continue;
      for (int k = 4; k >= 1; --k)
        if (g_FeatureMgr.IsUnlocked(kAdNames[k]) && affordable(int64_t(s->GetAdCost(k)) + kSpareMoney))
          return PlanAd(s->GetPlot(), k);
    }
    return false;
  }

  template <class A>
  bool PlanEmployees(const SNeeds& n, const std::vector<CShop*>& shops, A affordable) {
    for (int k = 0; k <= 4; ++k) {
      if (!n.anEmployee[k]) continue;
      const int nKind = k ? k : 1;
      int nHave = 0;
      for (CShop* s : shops) nHave += k ? s->m_nEmployeeKind == k : s->m_nEmployeeKind != 0;
      if (nHave >= n.anEmployee[k]) continue;
      for (CShop* s : shops) {
        if (s->m_nEmployeeKind == nKind || s->IsEmployeeAway() || (k == 0 && s->m_nEmployeeKind)) continue;
        if (!g_FeatureMgr.IsUnlocked(kStaffNames[nKind]) || !affordable(s->GetType()->GetEmployeeCost(nKind))) return false;
        return PlanHire(s->GetPlot(), nKind);
      }
    }
    return false;
  }

  template <class A>
  bool PlanAds(const SNeeds& n, const std::vector<CShop*>& shops, A affordable) {
    for (int k = 0; k <= 4; ++k) {
      if (!n.anAd[k]) continue;
      int nKind = k;
      if (!k)
        for (int j = 4; j >= 1 && !nKind; --j)
          if (g_FeatureMgr.IsUnlocked(kAdNames[j])) nKind = j;
      if (!nKind || !g_FeatureMgr.IsUnlocked(kAdNames[nKind])) continue;
      int nRunning = 0;
      for (CShop* s : shops) nRunning += s->IsAdRunning() && (k == 0 || s->m_nAdKind == k);
      if (nRunning >= n.anAd[k]) continue;
      // The first of the missing ads waits until the money buys all of them.
      int64_t nAll = 0;
      int nMissing = n.anAd[k] - nRunning;
      for (CShop* s : shops)
        if (!s->IsAdRunning() && nMissing-- > 0) nAll += s->GetAdCost(nKind);
      if (nRunning == 0 && !affordable(nAll)) return false;
      for (CShop* s : shops) {
        if (s->IsAdRunning()) continue;
        if (!affordable(s->GetAdCost(nKind))) return false;
        return PlanAd(s->GetPlot(), nKind);
      }
    }
    return false;
  }

  template <class A>
  bool PlanFlair(const SNeeds& n, std::vector<CShop*> shops, A affordable) {
    // Shops with a given item.
    for (int k = 1; k <= 3; ++k) {
      int nHave = 0;
      for (CShop* s : shops) nHave += s->HasFlairItem(k);
      if (nHave >= n.anFlairItem[k] || !g_FeatureMgr.IsUnlocked(kFlairNames[k])) continue;
      for (CShop* s : shops) {
        if (s->HasFlairItem(k) || !s->GetPlot()) continue;
        if (!affordable(Cost(kFlairNames[k]))) return false;
        return PlanFlairItem(s->GetPlot(), k);
      }
    }
    // Shops with all of it: those that have the most already get the rest.
    int nAll = 0;
    for (CShop* s : shops) nAll += s->HasAllFlair();
    if (nAll >= n.nFlair) return false;
    std::stable_sort(shops.begin(), shops.end(), [](const CShop* a, const CShop* b) { return FlairCount(*a) > FlairCount(*b); });
    for (int i = 0; i < int(shops.size()) && i < n.nFlair; ++i) {
      CShop* s = shops[size_t(i)];
      for (int k = 1; k <= 3; ++k) {
        if (s->HasFlairItem(k) || !g_FeatureMgr.IsUnlocked(kFlairNames[k]) || !s->GetPlot()) continue;
        if (!affordable(Cost(kFlairNames[k]))) return false;
        return PlanFlairItem(s->GetPlot(), k);
      }
    }
    return false;
  }

  struct SMenuStep {
    int nMenu;
    int nCommand;
    SStep::Kind kind;
  };
  void PlanShop(CPlot* pPlot, std::initializer_list<SMenuStep> steps) {
    std::vector<SStep> plan{{SStep::kPlot, pPlot, 0, 0}};
    for (const SMenuStep& s : steps) plan.push_back({s.kind, nullptr, s.nMenu, s.nCommand});
    Plan(std::move(plan));
  }
  // The purchases through a shop's menus; each returns true, as a plan was laid out.
  bool PlanDecor(CPlot* pPlot, const SDecorItem& d) {
    PlanShop(pPlot, {{MENUTYPE_MAIN, 24010, SStep::kButton}, {MENUTYPE_DECOR, d.nCommand, SStep::kButton}, {d.nMenu, 0, SStep::kSwatch}});
    return true;
  }
  bool PlanStock(CPlot* pPlot, bool bBack) {
    PlanShop(pPlot, {{MENUTYPE_MAIN, 24009, SStep::kButton}, {MENUTYPE_INVENTORY, bBack ? 24112 : 24113, SStep::kButton},
                     {bBack ? MENUTYPE_INVENTORY_BACK : MENUTYPE_INVENTORY_FRONT, 0, SStep::kSwatch}});
    return true;
  }
  bool PlanHire(CPlot* pPlot, int nKind) {
    PlanShop(pPlot, {{MENUTYPE_MAIN, 24005, SStep::kButton}, {MENUTYPE_STAFFING, 24123 + nKind, SStep::kButton}});
    return true;
  }
  bool PlanAd(CPlot* pPlot, int nKind) {
    PlanShop(pPlot, {{MENUTYPE_MAIN, 24006, SStep::kButton}, {MENUTYPE_ADVERTISING, 24019 + nKind, SStep::kButton}});
    return true;
  }
  bool PlanFlairItem(CPlot* pPlot, int nItem) {
    PlanShop(pPlot, {{MENUTYPE_MAIN, 24007, SStep::kButton}, {MENUTYPE_FLAIR, kFlairCommands[nItem], SStep::kButton}});
    return true;
  }

  // The next kind to open: a kind a goal names that the mall lacks, else the cheapest open kind
  // the mall has the fewest of (a mall holds one shop of a kind).
  const CShopType* NextKind(const SNeeds& n) const {
    std::map<int, int> have;
    for (CShop* s : Shops()) ++have[s->GetType()->ID];
    for (int nId : n.kinds)
      if (!have[nId]) {
        CShopType* p = g_ShopMgr.FindById(nId);
        if (p && g_FeatureMgr.IsUnlocked(p->GetName())) return p;
      }
    const CShopType* pBest = nullptr;
    for (int i = 0; i < g_ShopMgr.GetCount(); ++i) {
      CShopType* p = g_ShopMgr.GetByIndex(i);
      if (!p || !g_FeatureMgr.IsUnlocked(p->GetName()) || !PlaceOfKind(p->GetName()).nKindCommand) continue;
      if (!pBest || have[p->ID] < have[pBest->ID] ||
          (have[p->ID] == have[pBest->ID] && Cost(p->GetName()) < Cost(pBest->GetName())))
        pBest = p;
    }
    return pBest;
  }

  static std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }

  static int CategoryMenuType(int nCategoryCommand) {
    for (const CMenuNewShop::SCategory& c : CMenuNewShop::kTable)
      if (c.nCommand == nCategoryCommand) return c.nMenuType;
    return 0;
  }

  // Which category menu lists the kind, and its item there.
  static SKindPlace PlaceOfKind(const char* pKind) {
    static std::map<std::string, SKindPlace> s_Places;
    if (s_Places.empty()) {
      for (const CMenuNewShop::SCategory& c : CMenuNewShop::kTable) {
        std::unique_ptr<CMenuBase> pMenu(CMenuMgr::CreateMenu(c.nMenuType));
        auto* pCategory = dynamic_cast<CMenuShopCategory*>(pMenu.get());
        if (!pCategory) continue;
        const SMenuShopKind* pKinds = pCategory->GetKinds();
        for (int i = 0; i < CMenuShopCategory::kKinds; ++i)
          s_Places[Upper(pKinds[i].pName)] = SKindPlace{c.nCommand, pKinds[i].nCommand};
      }
    }
    auto it = s_Places.find(Upper(pKind));
    return it == s_Places.end() ? SKindPlace() : it->second;
  }

  int m_nFirst, m_nLast;
  bool m_bGoOn;
  bool m_bQuiet;
  bool m_bContinue;
  int m_nTries;
  SAutoPlayerRun m_Run;
  std::unique_ptr<CQelScriptedMessageSource> m_pSource;
  bool m_bFinished = false;
  bool m_bCareerStarted = false;
  bool m_bTrace = std::getenv("AUTOPLAYER_TRACE") != nullptr;
  uint32_t m_nLastTrace = 0;
  bool m_bSkippedTutorial = false;
  int m_nLastState = -1;
  uint32_t m_nScreenSince = 0;
  uint32_t m_nLastClick = 0;
  int m_nDialogTries = 0;
  int m_nLevel = 0;
  bool m_bLevelEnded = false;
  SAutoLevelResult m_Current;
  std::string m_sLastGoals;
  uint32_t m_nLevelStart = 0;
  uint32_t m_nIdleSince = 0;
  int64_t m_nLevelWallStart = 0;
  std::vector<CPlot*> m_Plots;
  std::vector<SStep> m_Plan;
  uint32_t m_nStepSince = 0;
  uint32_t m_nPlanEnded = 0;
};

CAutoPlayer* s_pPlayer = nullptr;
void BeforeRun(CQelGameApp&) {
  if (s_pPlayer) s_pPlayer->Start();
}

}  // namespace

bool SAutoPlayerRun::AllWon() const {
  if (!bStarted || !sProblem.empty() || int(levels.size()) != nLast - nFirst + 1) return false;
  for (const SAutoLevelResult& r : levels)
    if (!r.bWon) return false;
  return true;
}

std::string SAutoPlayerRun::Table() const {
  std::string s = "| level | result | tier | game time (s) | money | wall time (s) | tries | goals |\n";
  s += "|---|---|---|---|---|---|---|---|\n";
  char line[512];
  static const char* const kTiers[] = {"-", "green", "yellow", "red"};
  for (const SAutoLevelResult& r : levels) {
    std::snprintf(line, sizeof line, "| %d | %s | %s | %.1f | %lld | %.2f | %d | %s |\n", r.nLevel, r.bWon ? "won" : "LOST",
                  kTiers[r.nTier >= 0 && r.nTier <= 3 ? r.nTier : 0], r.nGameMs / 1000.0, (long long)r.nMoney, r.nWallMs / 1000.0, r.nTries, r.sGoals.c_str());
    s += line;
  }
  std::snprintf(line, sizeof line, "\nGame time %.1f s in %.1f s of wall time: %.1f s of game time per second of wall time.\n",
                nGameMs / 1000.0, nWallMs / 1000.0, nWallMs > 0 ? double(nGameMs) / double(nWallMs) : 0.0);
  s += line;
  if (!sProblem.empty()) s += "\nStopped: " + sProblem + "\n";
  return s;
}

SAutoPlayerRun RunAutoPlayer(const SAutoPlayerOptions& options) {
  const std::string& sLogPath = options.sLogPath;
  if (!sLogPath.empty()) {
    std::remove(sLogPath.c_str());
    g_Log.Open(sLogPath.c_str(), true, true);
  }
  CQelFakeClock clock(kClockStart);
  s_pClock = &clock;
  QelSetClockSource(&clock);
  QelD3DTest::SetPresentObserver(&OnPresent);
  // Nothing is drawn to the screen: every update and draw call of the game still runs.
  QelD3DTest::SetDrawnFrameInterval(0);

  CAutoPlayer player(options);
  s_pPlayer = &player;
  const int64_t nWallStart = WallMs();
  WireSubsystems();
  SProgramEntryHooks hooks;
  hooks.pfnBeforeRun = &BeforeRun;
  static int s_nInstance;
  RunProgramEntry(&s_nInstance, "", g_GameApp, hooks);
  player.Stop();
  SAutoPlayerRun run = player.Run();
  // A continued career starts where it was left.
  run.nFirst = options.bContinue && !run.levels.empty() ? run.levels.front().nLevel : options.nFirst;
  run.nLast = options.nLast;
  run.nWallMs = WallMs() - nWallStart;
  run.nGameMs = clock.NowMs() - kClockStart;
  if (!run.bStarted && run.sProblem.empty()) run.sProblem = "the game did not start";
  QelD3DTest::SetDrawnFrameInterval(1);
  QelD3DTest::SetPresentObserver(nullptr);
  QelSetClockSource(nullptr);
  s_pClock = nullptr;
  s_pPlayer = nullptr;
  if (!sLogPath.empty()) g_Log.Close();
  return run;
}
