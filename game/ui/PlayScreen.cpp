#include "game/ui/PlayScreen.h"

#include <cstring>

#include "engine/kiv/LogicMgr.h"
#include "game/shell/GameServices.h"
#include "game/shell/Logics.h"
#include "game/shell/PlayRequests.h"
#include "game/sim/PlayValues.h"
#include "game/ui/BubbleMgr.h"
#include "game/ui/MenuBase.h"
#include "game/ui/MenuMgr.h"
#include "game/ui/PlayContext.h"
#include "game/ui/TalkMgr.h"
#include "game/ui/Talker.h"

void CPlayScreen::Reset() { g_MenuMgr.Reset(); }

bool CPlayScreen::OpenMenuForPlot(CPlot* pPlot, int nMenuType) { return g_MenuMgr.OpenForPlot(pPlot, nMenuType); }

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

// The saved sections the presentation keeps: the talks' places and the host. The menus and the
// bars keep nothing (empty bodies); the corners, the phone, the tips and the search join here with
// their managers.
bool CPlayScreen::SaveSection(const char* pName, CSaveWriter& out) const {
  if (std::strcmp(pName, "g_TalkMgr") == 0) return g_TalkMgr.Save(out);
  if (std::strcmp(pName, "g_Host") == 0) return g_Host.Save(out);
  return true;
}

bool CPlayScreen::LoadSection(const char* pName, CSaveReader& in) {
  if (std::strcmp(pName, "g_TalkMgr") == 0) return g_TalkMgr.Load(in);
  if (std::strcmp(pName, "g_Host") == 0) return g_Host.Load(in);
  return true;
}

void CPlayScreen::ReloadLevelTalks() { g_TalkMgr.ReloadLevelTalks(g_nGameMode, g_nCurrentLevel); }
