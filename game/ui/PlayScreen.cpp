#include "game/ui/PlayScreen.h"

#include "engine/kiv/Logic.h"
#include "engine/kiv/LogicMgr.h"
#include "engine/kiv/Sprite.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/shell/LogicFields.h"
#include "game/shell/Logics.h"
#include "game/shell/SpriteHelpers.h"
#include "game/sim/EventMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/PlayState.h"
#include "game/ui/BubbleMgr.h"
#include "game/ui/MenuBase.h"
#include "game/ui/MenuEvent.h"
#include "game/ui/MenuMgr.h"
#include "game/ui/PlayContext.h"
#include "game/ui/Talk.h"
#include "game/ui/TalkMgr.h"
#include "game/ui/Talker.h"

void CPlayScreen::Reset() { g_MenuMgr.Reset(); }

bool CPlayScreen::OpenMenuForPlot(CPlot* pPlot, int nMenuType) {
  // An employee's request menu asks about the leave its event recorded.
  if (nMenuType == MENUTYPE_EMPLOYEE_REQUEST) CMenuEmployeeRequest::SetRequestType(g_EventMgr.GetRequestedLeaveType());
  if (!g_MenuMgr.OpenForPlot(pPlot, nMenuType)) return false;
  // The customers waiting at the shop's register are served while its menu is open.
  if (nMenuType == MENU_PLOT_SHOP) g_EventMgr.CompleteCustomerEventsAtPlot(pPlot);
  return true;
}

bool CPlayScreen::IsMenuOpen() const { return g_MenuMgr.GetOpenCount() > 0; }

void CPlayScreen::FadeDarkening(int) {}

void CPlayScreen::StartPlay() {
  SetPlayScreenRunning(true);
  g_Host.Init(TALKER_HOST, "Host", true);
}

void CPlayScreen::EndPlay() {
  g_MenuMgr.Term();
  g_Host.Release();
  SetPlayScreenRunning(false);
}

void CPlayScreen::StartLevel(int nTrack, int nLevel, bool bTutorial) {
  g_MenuMgr.ClearOpeningCount();
  g_TalkMgr.ReloadLevelTalks(nTrack, nLevel);
  if (!bTutorial) g_Host.SetKeepVisible(false);
}

void CPlayScreen::UpdateMenus() { g_MenuMgr.Update(); }
void CPlayScreen::UpdateHost() { g_Host.Update(); }
bool CPlayScreen::OnHostClick(int x, int y) { return g_Host.OnClick(x, y); }
bool CPlayScreen::OnMenuMouseDown(WPARAM nFlags, int x, int y) { return g_MenuMgr.OnMouseDown(nFlags, x, y); }
bool CPlayScreen::OnMenuMouseMove(WPARAM nFlags, int x, int y) { return g_MenuMgr.OnMouseMove(nFlags, x, y); }
bool CPlayScreen::OnMenuMouseUp(WPARAM nFlags, int x, int y) { return g_MenuMgr.OnMouseUp(nFlags, x, y); }
bool CPlayScreen::OnMenuCommand(int nCode, int nId, LPARAM lParam) { return g_MenuMgr.OnCommand(nCode, nId, lParam); }

bool CPlayScreen::HostSay(const char* pTalkId, int nButtonKind, int nButtonId) {
  return g_Host.Say(pTalkId, 0, false, nButtonKind, nButtonId);
}

void CPlayScreen::HurryHost() { g_Host.Hurry(); }
void CPlayScreen::CloseMenus() { g_MenuMgr.CloseAll(MENUSOUND_NONE); }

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

// The tips shown by the play screen itself: its red arrow.
void CPlayScreen::CancelShownTips() { KillSpritesById(SPRITE_TIP_ARROW, false); }

void CPlayScreen::PointArrowAt(int x, int y, int nDelay, bool bDismissAlways) {
  CSprite* p = CreateLogicSprite(&g_Kiv, SPRITE_TIP_ARROW, x, y, 1000505, "TipArrowLogic", 0);
  if (!p || !p->m_pLogic) return;
  p->m_nDrawFlags |= VISFLAG_HIDDEN;
  p->SetImageSetByName("GAME_POPUPS_ARROWS_RED_DIR2", 1);
  CLogic* pLogic = p->m_pLogic.get();
  pLogic->m_nWait = nDelay > 0 ? nDelay : 0;
  LogicInt(pLogic, LOGICFIELD_ARROW_DIRECTION) = 2;
  // Without the phone a click dismisses only the arrow that asks for it.
  LogicInt(pLogic, LOGICFIELD_ARROW_DISMISS) = bDismissAlways ? 1 : 0;
  LogicInt(pLogic, LOGICFIELD_ARROW_CONTROL) = 0;
  LogicInt(pLogic, LOGICFIELD_ARROW_COMMAND) = 0;
  LogicInt(pLogic, LOGICFIELD_ARROW_PERSON) = 0;
}

// Until the tutorial exists, every input area takes clicks.
bool CPlayScreen::IsInputAllowed(int) const { return true; }

void CPlayScreen::RegisterLogics() {
  static const SLogicRow kRows[] = {
      {CBubbleMgrBase::kLogicName, CBubbleMgrBase::DisplayLogic},
      {CTalker::kLogicName, CTalker::TalkerLogic},
      {CTalker::kBlinkLogicName, CTalker::BlinkLogic},
      {CMenuBase::kPaneLogic, CMenuBase::PaneLogic},
      {CMenuBase::kControlSpriteLogic, CMenuBase::ControlSpriteLogic},
      {CMenuBase::kHoverLogic, CMenuBase::SwatchHoverLogic},
  };
  const int n = int(sizeof kRows / sizeof kRows[0]);
  SetLogicCallbacks(kRows, n);
  if (!g_Kiv.m_pLogicMgr) return;
  for (const SLogicRow& r : kRows)
    if (!g_Kiv.m_pLogicMgr->GetLogic(r.pName)) g_Kiv.m_pLogicMgr->Create(r.pfnLogic, r.pName, 0);
}
