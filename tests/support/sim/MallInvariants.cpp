/*
 * Compares what the map, the people, the timed actions and the sprites say about each other and
 * puts the first disagreement into words. BrokenMallInvariant checks the lines first, because that
 * pass collects the ids of everyone queued; the pass over the people then needs the complete set
 * to judge each customer. Totals and sprites come last, from the counts made on the way.
 */
#include "tests/support/sim/MallInvariants.h"

#include <set>

#include "engine/kiv/Dynamic.h"
#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/Kiv.h"
#include "game/shell/GameServices.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/PersonInst.h"
#include "game/sim/SimMgr.h"

namespace mallsim {

namespace {

std::string Person(const std::string& sWhat, int nId) { return sWhat + " (person " + std::to_string(nId) + ")"; }

// The lines: at most six each, every spot someone's, nobody in two.
std::string BrokenLines(std::set<int>* pQueued, int* pLongest) {
  // GetNextPlot takes no position, so the map manager keeps the place of this walk; don't start it
  // inside another walk over the plots.
  for (CPlot* p = g_MapMgr.GetFirstPlot(); p; p = g_MapMgr.GetNextPlot()) {
    const CRegisterQueue& q = p->m_Queue;
    if (q.GetCount() < 0 || q.GetCount() > CRegisterQueue::kSpots)
      return "a line of " + std::to_string(q.GetCount()) + " spots";
    if (q.GetCount() > *pLongest) *pLongest = q.GetCount();
    for (int i = 0; i < q.GetCount(); ++i) {
      const int nId = q.GetSpot(i).nOccupant;
      // The set spans all plots, so a second insert fails both for someone in two lines and for
      // someone twice in one.
      if (!pQueued->insert(nId).second) return Person("someone in two lines", nId);
      const CPersonInst* pIn = g_SimMgr.FindById(nId);
      if (!pIn) return Person("a spot of nobody", nId);
      if (!pIn->IsCustomer()) return Person("a line spot of someone not a customer", nId);
      // Relies on the enum order: the line states must stay together between these two.
      if (pIn->m_nState < PERSONSTATE_TO_LINE || pIn->m_nState > PERSONSTATE_LEAVE_LINE)
        return Person("someone in a line in state " + std::to_string(pIn->m_nState), nId);
    }
    // Occupant 0 marks a free spot. This finds a line that got shorter without clearing the spots
    // behind it.
    for (int i = q.GetCount(); i < CRegisterQueue::kSpots; ++i)
      if (q.GetSpot(i).nOccupant != 0) return Person("an occupied spot past a line's end", q.GetSpot(i).nOccupant);
  }
  return "";
}

// A customer: on a path, or in a line or at a register.
std::string BrokenCustomer(const CPersonInst& p, bool bInLine) {
  switch (p.m_nState) {
    case PERSONSTATE_WALK:
    case PERSONSTATE_RETURN: {
      if (bInLine) return Person("a walker in a line", p.m_nId);
      int nTop, nBottom;
      // The row is used unchecked here; the caller has already tested its range.
      g_MapMgr.GetRow(p.m_nRow)->m_Path.GetYRange(p.m_nX, &nTop, &nBottom);
      if (p.m_nX < CPersonInst::kLeftExit - 1 || p.m_nX > CPersonInst::kRightExit + 1)
        return Person("a walker off the mall at x " + std::to_string(p.m_nX), p.m_nId);
      // Twelve pixels of slack on both sides: a path from 300 to 340 allows 288 to 352. Someone in
      // the return state is not held to the path's height.
      if (p.m_nState == PERSONSTATE_WALK && (p.m_nY < nTop - 12 || p.m_nY > nBottom + 12))
        return Person("a walker off its path at y " + std::to_string(p.m_nY), p.m_nId);
      return "";
    }
    case PERSONSTATE_TO_LINE:
    case PERSONSTATE_IN_LINE:
    case PERSONSTATE_PAYING:
    case PERSONSTATE_LEAVE_LINE:
      // The counterpart of the state test in BrokenLines: there each spot needs a customer in a
      // line state, here each customer in a line state needs a spot.
      return bInLine ? "" : Person("a customer bound for a line without a spot", p.m_nId);
    default:
      return Person("a customer in state " + std::to_string(p.m_nState), p.m_nId);
  }
}

}  // namespace

std::string BrokenMallInvariant(int* pPeople, int* pLongestLine) {
  if (g_ActionMgr.CountQueued() >= CActionMgr::kSlots) return "every timed-action slot taken";
  std::set<int> queued;
  int nLongest = 0;
  if (std::string s = BrokenLines(&queued, &nLongest); !s.empty()) return s;
  // Written only once the lines have passed, so after an earlier failure the caller's figure is
  // unchanged.
  if (pLongestLine) *pLongestLine = nLongest;

  // The people: each on a path, in a line or at a register, at work or away, or gone.
  int nPeople = 0, nCustomers = 0;
  for (int s = 0; s < CSimMgr::kSlots; ++s) {
    const CPersonInst* p = g_SimMgr.GetPerson(s);
    if (!p) continue;
    ++nPeople;
    if (p->m_nRow < 0 || p->m_nRow >= g_MapMgr.GetRowCount())
      return Person("someone on row " + std::to_string(p->m_nRow), p->m_nId);
    // People marked for removal still fill a slot and need a valid row, but the checks below and
    // the customer count skip them.
    if (p->m_bRemove) continue;
    if (!p->GetSprite()) return Person("someone in the mall without a sprite", p->m_nId);
    if (p->IsCustomer()) {
      ++nCustomers;
      if (std::string sWhy = BrokenCustomer(*p, queued.count(p->m_nId) != 0); !sWhy.empty()) return sWhy;
    } else if (!p->IsEmployeeKind()) {
      return Person("someone neither customer nor employee", p->m_nId);
    } else if (p->m_nState < PERSONSTATE_AT_WORK) {
      return Person("an employee in state " + std::to_string(p->m_nState), p->m_nId);
    } else if (!p->GetEmployerShop()) {
      return Person("an employee of no shop", p->m_nId);
    }
  }
  if (nPeople != g_SimMgr.GetPeopleCount())
    return std::to_string(nPeople) + " people in the slots, " + std::to_string(g_SimMgr.GetPeopleCount()) + " counted";
  if (pPeople) *pPeople = nPeople;
  if (nCustomers > g_SimMgr.GetSpawnTarget())
    return std::to_string(nCustomers) + " customers over the crowd of " + std::to_string(g_SimMgr.GetSpawnTarget());
  // No sprite outlives its person.
  int nSprites = 0;
  for (CDynamic* d : g_Kiv.m_pDynamicMgr->GetList())
    if (d->m_nId == SPRITE_PERSON && !(d->m_nFlags & DYNFLAG_DELETE)) ++nSprites;
  // Only a surplus is broken. Fewer sprites than people can be right, since someone marked for
  // removal may have none, and sprites already flagged for deletion are not counted.
  if (nSprites > nPeople) return std::to_string(nSprites) + " person sprites for " + std::to_string(nPeople) + " people";
  return "";
}

std::string BrokenClearedInvariant(bool bTimedActions) {
  if (g_SimMgr.GetPeopleCount() != 0) return std::to_string(g_SimMgr.GetPeopleCount()) + " people left in the mall";
  // With bTimedActions false, actions still queued are accepted and only the people count.
  if (bTimedActions && g_ActionMgr.CountQueued() != 0) return std::to_string(g_ActionMgr.CountQueued()) + " timed actions left queued";
  return "";
}

}  // namespace mallsim
