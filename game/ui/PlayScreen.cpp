#include "game/ui/PlayScreen.h"

#include "engine/kiv/LogicMgr.h"
#include "game/shell/GameServices.h"
#include "game/shell/Logics.h"
#include "game/ui/BubbleMgr.h"
#include "game/ui/MenuBase.h"
#include "game/ui/MenuMgr.h"
#include "game/ui/Talker.h"

void CPlayScreen::Reset() { g_MenuMgr.Reset(); }

bool CPlayScreen::OpenMenuForPlot(CPlot* pPlot, int nMenuType) { return g_MenuMgr.OpenForPlot(pPlot, nMenuType); }

bool CPlayScreen::IsMenuOpen() const { return g_MenuMgr.GetOpenCount() > 0; }

void CPlayScreen::FadeDarkening(int) {}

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
