#include "game/ui/PlayScreen.h"

#include <cstring>

#include "engine/kiv/Logic.h"
#include "engine/kiv/LogicMgr.h"
#include "engine/kiv/Sprite.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/shell/LogicFields.h"
#include "game/shell/Logics.h"
#include "game/shell/PlayRequests.h"
#include "game/shell/SpriteHelpers.h"
#include "game/shell/UserMgr.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/EventMgr.h"
#include "game/sim/LevelMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/PersonInst.h"
#include "game/sim/PlayState.h"
#include "game/sim/PlayValues.h"
#include "game/sim/SaveCursor.h"
#include "game/ui/BottomBar.h"
#include "game/ui/BubbleMgr.h"
#include "game/ui/CornerMgr.h"
#include "game/ui/MenuBase.h"
#include "game/ui/MenuEvent.h"
#include "game/ui/MenuMgr.h"
#include "game/ui/PhoneMgr.h"
#include "game/ui/PlayContext.h"
#include "game/ui/SimDarken.h"
#include "game/ui/Talk.h"
#include "game/ui/TalkMgr.h"
#include "game/ui/Talker.h"
#include "game/ui/TipMgr.h"
#include "game/ui/TopBar.h"
#include "game/ui/WaldoMgr.h"

namespace {

void LoadLevelTalksAndTips(int nTrack, int nLevel) {
  g_TalkMgr.ReloadLevelTalks(nTrack, nLevel);
  g_TipMgr.SetLevel(nLevel);
}

}  // namespace

void CPlayScreen::Reset() {
  g_MenuMgr.Reset();
  g_TopBar.Reset();
  g_BottomBar.Reset();
  g_CornerMgr.Reset();
  g_PhoneMgr.Restart();
  g_WaldoMgr.Start();
  // A restored game or a new area goes on with its level's own talks and tips.
  LoadLevelTalksAndTips(g_nGameMode, g_nCurrentLevel);
}

void CPlayScreen::StartPlay() {
  SetPlayScreenRunning(true);
  g_Host.Init(TALKER_HOST, "Host", true);
}

void CPlayScreen::StartLevel(int nTrack, int nLevel, bool bTutorial) {
  g_MenuMgr.ClearOpeningCount();
  LoadLevelTalksAndTips(nTrack, nLevel);
  if (!bTutorial) g_Host.SetKeepVisible(false);
}

bool CPlayScreen::OpenMenuForPlot(CPlot* pPlot, int nMenuType) {
  // An employee's request menu asks about the leave its event recorded.
  if (nMenuType == MENUTYPE_EMPLOYEE_REQUEST) CMenuEmployeeRequest::SetRequestType(g_EventMgr.GetRequestedLeaveType());
  if (!g_MenuMgr.OpenForPlot(pPlot, nMenuType)) return false;
  // The customers waiting at the shop's register are served while its menu is open.
  if (nMenuType == MENU_PLOT_SHOP) g_EventMgr.CompleteCustomerEventsAtPlot(pPlot);
  return true;
}

bool CPlayScreen::IsMenuOpen() const { return g_MenuMgr.GetOpenCount() > 0; }

const CPlot* CPlayScreen::GetMenuPlot() const { return IsMenuOpen() ? g_MenuMgr.GetOwnerPlot() : nullptr; }

void CPlayScreen::FadeDarkening(int nMs) { SetNextDarkenFadeOut(nMs); }

bool CPlayScreen::IsInputAllowed(int nArea) const { return g_TipMgr.IsInputAllowed(nArea); }

void CPlayScreen::UpdatePart(int nPart) {
  switch (nPart) {
    case PRESPART_WALDO:
      g_WaldoMgr.Update();
      break;
    case PRESPART_TOPBAR:
      g_TopBar.UpdateValues();
      break;
    case PRESPART_CORNER:
      g_CornerMgr.Update();
      break;
    case PRESPART_MENU:
      g_MenuMgr.Update();
      break;
    case PRESPART_PHONE:
      g_PhoneMgr.Update();
      break;
    case PRESPART_HOST:
      g_Host.Update();
      break;
    case PRESPART_TIPS:
      g_TipMgr.Update();
      break;
    default:
      break;
  }
}

bool CPlayScreen::OnPartClick(int nPart, WPARAM nFlags, int x, int y) {
  switch (nPart) {
    case PRESPART_HOST:
      return g_Host.OnClick(x, y);
    case PRESPART_MENU:
      return g_MenuMgr.OnMouseDown(nFlags, x, y);
    case PRESPART_CORNER:
      return g_CornerMgr.OnClick(x, y);
    case PRESPART_PHONE:
      return g_PhoneMgr.OnClick(x, y);
    default:
      return false;
  }
}

void CPlayScreen::EndPart(int nPart) {
  switch (nPart) {
    case PRESPART_WALDO:
      g_WaldoMgr.Clear();
      break;
    case PRESPART_TOPBAR:
      g_TopBar.Term();
      break;
    case PRESPART_BOTTOMBAR:
      g_BottomBar.Term();
      break;
    case PRESPART_CORNER:
      g_CornerMgr.Clear();
      break;
    case PRESPART_MENU:
      // The menus' bubble and sprites go while the engine they live in does.
      g_MenuMgr.Term();
      break;
    case PRESPART_PHONE:
      g_PhoneMgr.Clear();
      break;
    case PRESPART_HOST:
      g_Host.Release();
      SetPlayScreenRunning(false);
      break;
    case PRESPART_TIPS:
      g_TipMgr.Clear();
      break;
    default:
      break;
  }
}

bool CPlayScreen::OnMouseMove(WPARAM nFlags, int x, int y) { return g_MenuMgr.OnMouseMove(nFlags, x, y); }

bool CPlayScreen::OnMouseUp(WPARAM nFlags, int x, int y) { return g_MenuMgr.OnMouseUp(nFlags, x, y); }

bool CPlayScreen::OnCommand(int nCode, int nId, LPARAM lParam) {
  if (g_PhoneMgr.OnCommand(nId)) return true;
  // Only the menus' own range reaches the menus.
  return IsMenuCommand(nId) && g_MenuMgr.OnCommand(nCode, nId, lParam);
}

bool CPlayScreen::HostSay(const char* pTalkId, int nButtonKind, int nButtonId) {
  return g_Host.Say(pTalkId, 0, false, nButtonKind, nButtonId);
}

void CPlayScreen::HurryHost() { g_Host.Hurry(); }

void CPlayScreen::CloseMenus() { g_MenuMgr.CloseAll(MENUSOUND_NONE); }

void CPlayScreen::AddBackgrounds() {
  CTopBar::AddBackground();
  CBottomBar::AddBackground();
}

bool CPlayScreen::IsHostSpeaking() const {
  return g_Host.IsTalking() && int32_t(g_nGameClock - g_Host.GetLineStart()) >= 0;
}

bool CPlayScreen::IsHostBusy() const { return g_Host.IsTalking() || g_Host.IsVisible(); }

bool CPlayScreen::GetLevelPassedLine(char* pBuffer, size_t nSize) {
  const CTalkLine* pLine = g_TalkMgr.NextLevelLine("LevelPassed");
  if (!pLine || !pBuffer || nSize == 0) return false;
  SafeStrNCpy(pBuffer, pLine->szText, nSize);
  return pBuffer[0] != 0;
}

std::unique_ptr<IGoalTipBubble> CPlayScreen::CreateGoalTipBubble(int nTip) {
  auto p = std::make_unique<CGoalBubbleMgr>();
  if (!p->CreateFrames(nTip)) return nullptr;
  return p;
}


bool CPlayScreen::OnPersonClicked(CPersonInst* pPerson) {
  if (!pPerson) return false;
  if (g_WaldoMgr.IsTarget(pPerson) && g_WaldoMgr.OnFound()) return true;
  // A clicked customer speaks in the corner portrait: a greeting, or while the search runs that
  // they are not the one wanted; a big spender offers to buy on the first click.
  if (!pPerson->IsCustomer()) return false;
  const char* pTalk = g_WaldoMgr.GetWantedType() ? "NotWaldo" : "Hello";
  if (pPerson->IsBigSpender()) pTalk = pPerson->m_nClicks <= 1 ? "BigSpenderBuy" : "BigSpenderHello";
  // The very first big spender a career player clicks is remembered in the profile a little later.
  if (pPerson->IsBigSpender() && pPerson->m_nClicks <= 1 && g_nGameMode == GAMEMODE_CAREER &&
      g_UserProfile.m_anTips[CAREERTIP_BIG_SPENDER_CLICKED] == 0 &&
      !g_ActionMgr.HasAction(ACTION_RAISE_TIP_VALUE, CAREERTIP_BIG_SPENDER_CLICKED))
    g_ActionMgr.Add(ACTION_RAISE_TIP_VALUE, CAREERTIP_BIG_SPENDER_CLICKED, 0, 15000);
  return g_CornerMgr.Request(CORNER_CUSTOMER, pPerson->m_pType, pTalk, false, 0);
}

CPersonType* CPlayScreen::GetWantedType() const { return g_WaldoMgr.GetWantedType(); }

int CPlayScreen::GetPhoneState() const { return g_PhoneMgr.GetState(); }

void CPlayScreen::DismissCorner() { g_CornerMgr.Dismiss(); }

bool CPlayScreen::IsGoalLessonActive() const { return g_TipMgr.IsGoalLessonActive(); }

void CPlayScreen::CancelShownTips() { g_TipMgr.CancelShownTips(); }

void CPlayScreen::PointArrowAt(int x, int y, int nDelay, bool bDismissAlways) {
  g_TipMgr.PointRedArrowAt(x, y, nDelay, bDismissAlways);
}

void CPlayScreen::OnLostSale(CPersonInst* pCustomer) { g_TipMgr.RemindLostSale(pCustomer); }

void CPlayScreen::OnShopEventStarted() { g_TipMgr.OnShopEventStarted(); }

namespace {

// The phone's calls ring from their timed actions, tried again while the phone is busy.
void RingAction(const CAction& a, CActionMgr& mgr) {
  const bool bContract = a.m_nType == ACTION_PHONE_CONTRACT;
  const int nCall = bContract ? PHONECALL_CONTRACT_INTRO : PHONECALL_LEVEL_PASSED;
  if (g_PhoneMgr.Ring(nCall, a.m_nArg1)) {
    mgr.RemoveType(a.m_nType);
    return;
  }
  mgr.Add(a.m_nType, a.m_nArg1, a.m_nArg2, bContract ? 3000 : 500);
}

}  // namespace
void CPlayScreen::RegisterLogics() {
  static const SLogicRow kRows[] = {
      {CBubbleMgrBase::kLogicName, CBubbleMgrBase::DisplayLogic},
      {CTalker::kLogicName, CTalker::TalkerLogic},
      {CTalker::kBlinkLogicName, CTalker::BlinkLogic},
      {CMenuBase::kPaneLogic, CMenuBase::PaneLogic},
      {CMenuBase::kControlSpriteLogic, CMenuBase::ControlSpriteLogic},
      {CMenuBase::kHoverLogic, CMenuBase::SwatchHoverLogic},
      {"CornerPersonLogic", CCornerMgr::CornerPersonLogic},
      {"CornerPersonBlinkLogic", CCornerMgr::CornerPersonBlinkLogic},
      {"CornerCircleLogic", CCornerMgr::CornerCircleLogic},
      {"WaldoButtonLogic", CWaldoMgr::WaldoButtonLogic},
      {"WaldoButtonCircleLogic", CWaldoMgr::WaldoButtonCircleLogic},
      {"TopBarLogoLogic", CTopBar::TopBarLogoLogic},
      {"TopBarMoneyLogic", CTopBar::TopBarMoneyLogic},
      {"TopBarLevelLogic", CTopBar::TopBarLevelLogic},
      {"SimDarkenLogic", SimDarkenLogic},
      {"PhoneDeviceLogic", CPhoneMgr::PhoneDeviceLogic},
      {"PhoneCharacterLogic", CPhoneMgr::PhoneCharacterLogic},
      {"PhoneNameLogic", CPhoneMgr::PhoneNameLogic},
      {"PhoneCommLogic", CPhoneMgr::PhoneCommLogic},
      {"PhoneBarsLogic", CPhoneMgr::PhoneBarsLogic},
  };
  const int n = int(sizeof kRows / sizeof kRows[0]);
  SetLogicCallbacks(kRows, n);
  g_ActionMgr.SetHandler(ACTION_PHONE_CONTRACT, RingAction);
  g_ActionMgr.SetHandler(ACTION_PHONE_OTHER, RingAction);
  g_ActionMgr.SetHandler(ACTION_DISMISS_CORNER, [](const CAction&, CActionMgr&) { g_CornerMgr.Dismiss(); });
  CTipMgr::InstallActions();
  if (!g_Kiv.m_pLogicMgr) return;
  for (const SLogicRow& r : kRows)
    if (!g_Kiv.m_pLogicMgr->GetLogic(r.pName)) g_Kiv.m_pLogicMgr->Create(r.pfnLogic, r.pName, 0);
}

// The saved sections the presentation keeps, by name. The menus keep nothing (an empty body).
namespace {

// The level's own talks are in place before their saved places are read (the level is known by
// then), so a continued game's host goes on in them where he was.
void EnsureLevelTalks() {
  if (!g_TalkMgr.HoldsLevelTalks(g_nGameMode, g_nCurrentLevel))
    g_TalkMgr.ReloadLevelTalks(g_nGameMode, g_nCurrentLevel);
}

bool LoadTalks(CSaveReader& in) {
  EnsureLevelTalks();
  return g_TalkMgr.Load(in);
}

struct SViewSection {
  const char* pName;
  bool (*pfnSave)(CSaveWriter& out);
  bool (*pfnLoad)(CSaveReader& in);
};

#define VIEW_SECTION(name, object) \
  {name, [](CSaveWriter& out) { return object.Save(out); }, [](CSaveReader& in) { return object.Load(in); }}
const SViewSection kViewSections[] = {
    VIEW_SECTION("g_CornerMgr", g_CornerMgr),
    VIEW_SECTION("g_PhoneMgr", g_PhoneMgr),
    {"g_TalkMgr", [](CSaveWriter& out) { return g_TalkMgr.Save(out); }, LoadTalks},
    VIEW_SECTION("g_TipMgr", g_TipMgr),
    VIEW_SECTION("g_WaldoMgr", g_WaldoMgr),
    VIEW_SECTION("g_BottomBar", g_BottomBar),
    VIEW_SECTION("g_Host", g_Host),
    // The top bar keeps nothing; its load puts its money and level up again (an engine that
    // cannot show them is no fault of the save).
    {"g_TopBar", [](CSaveWriter& out) { return g_TopBar.Save(out); },
     [](CSaveReader& in) {
       g_TopBar.Load(in);
       return in.IsOk();
     }},
};
#undef VIEW_SECTION

const SViewSection* FindViewSection(const char* pName) {
  for (const SViewSection& s : kViewSections)
    if (std::strcmp(pName, s.pName) == 0) return &s;
  return nullptr;
}

}  // namespace

bool CPlayScreen::SaveSection(const char* pName, CSaveWriter& out) const {
  const SViewSection* p = FindViewSection(pName);
  return !p || p->pfnSave(out);
}

bool CPlayScreen::LoadSection(const char* pName, CSaveReader& in) {
  const SViewSection* p = FindViewSection(pName);
  return !p || p->pfnLoad(in);
}

// After a load the level's talks were read with their places already; only a level whose talks are
// not in place yet loads them.
void CPlayScreen::ReloadLevelTalks() { EnsureLevelTalks(); }
