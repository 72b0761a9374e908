/*
 * Holds the running events in a fixed row of slots, starts them, takes the clicks that resolve
 * them and saves them. Update drives it each frame: timers run up, StartTimedEvents picks a shop
 * or employee once one is due, and the new event passes through CreateEvent, its own start method
 * and Place. Complete only marks an event done; a later Update frees its slot, so lookups can
 * still return a done event until then. m_nCount has to match the filled slots, so code that fills
 * or empties one must adjust it too.
 */
#include "game/sim/EventMgr.h"

#include <algorithm>
#include <cstring>

#include "engine/kiv/LogicMgr.h"
#include "engine/core/QelUtil.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSound.h"
#include "game/shell/Logics.h"
#include "game/shell/PlayRequests.h"
#include "game/shell/SpriteHelpers.h"
#include "game/sim/FeatureMgr.h"
#include "game/sim/GoalMgr.h"
#include "game/sim/LevelMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/PersonInst.h"
#include "game/sim/PersonType.h"
#include "game/sim/PlayPresentation.h"
#include "game/sim/PlayValues.h"
#include "game/sim/Plot.h"
#include "game/sim/SaveCursor.h"
#include "game/sim/Shop.h"
#include "game/sim/ShopType.h"
#include "game/sim/SimMgr.h"

CEventMgr g_EventMgr;

namespace {

constexpr size_t kTagSize = 260;
constexpr const char* kStartTag = "CEventMgr - Start";
constexpr const char* kEndTag = "CEventMgr - end";
// These three are the starting bars of the picks below; a shop must exceed them, so exactly 160000
// does not yet bring a payroll.
constexpr int kPayrollAfter = 160000;
constexpr int kRestockAge = 50000;
constexpr int kLeaveAfter = 210000;

// The sprites are created with these names as text, as in MakeChild's calls, so a renamed row must
// be renamed there too.
const SLogicRow kLogics[] = {
    {"EventMainLogic", CEventBase::MainLogic},
    {"EventIconLogic", CEventBase::IconLogic},
    {"EventTimerLogic", CEventBase::TimerLogic},
    {"EventIconJumpLogic", CEventBase::IconJumpLogic},
};

bool IsCareerLevel(int nLevel) { return g_nGameMode == GAMEMODE_CAREER && g_nCurrentLevel == nLevel; }

// Every plot of the map, in order; the callers look nothing else up on the map while they walk.
template <class Fn>
void EachPlot(Fn fn) {
  for (CPlot* p = g_MapMgr.GetFirstPlot(); p; p = g_MapMgr.GetNextPlot()) fn(*p);
}

// Stops at zero instead of going negative: 30 left and a frame of 50 give 0.
int CountDown(int n, int nDelta) { return n > nDelta ? n - nDelta : 0; }

bool AtWork(const CPersonInst* p) { return p && p->m_nState == PERSONSTATE_AT_WORK; }

}  // namespace

CEventMgr::~CEventMgr() {
  // At exit the engine is gone; the events' sprites went with it.
  for (auto& p : m_apEvents) {
    // Zeroed before the reset, so the event's destructor finds no sprite serial to look up.
    if (p) p->m_nBubble = p->m_nPriceSprite = 0;
    p.reset();
  }
}

bool CEventMgr::RegisterLogics() { return AddLogicRows(&g_Kiv, kLogics, int(sizeof kLogics / sizeof kLogics[0])); }

void CEventMgr::Reset() {
  m_nCount = 0;
  for (auto& p : m_apEvents) p.reset();
  m_nCursor = 0;
  m_nPayrollTimer = m_nRestockTimer = m_nVacationTimer = 0;
  m_nRequestedLeave = 0;
}

// Jumping icons look up no event and would outlast the slots, so they are removed by sprite id, as
// the bubble icons are.
void CEventMgr::ClearAll() {
  KillSpritesById(SPRITE_EVENT_ICON, false);
  KillSpritesById(SPRITE_EVENT_ICON_JUMP, false);
  for (auto& p : m_apEvents) p.reset();
  Reset();
}

// Null for EVENT_NONE and unknown types, which is how Load notices a bad type in a save.
std::unique_ptr<CEventBase> CEventMgr::CreateEvent(int nType) {
  switch (nType) {
    case EVENT_PURCHASE:
      return std::make_unique<CEventPurchase>();
    case EVENT_GIFTWRAP:
      return std::make_unique<CEventGiftwrap>();
    case EVENT_CHECKBOOK:
      return std::make_unique<CEventCheckbook>();
    case EVENT_ANGRY:
      return std::make_unique<CEventAngry>();
    case EVENT_RESTOCK:
      return std::make_unique<CEventRestock>();
    case EVENT_PAYROLL:
      return std::make_unique<CEventPayroll>();
    case EVENT_VACATION:
      return std::make_unique<CEventVacation>();
    case EVENT_SICK:
      return std::make_unique<CEventSick>();
    case EVENT_CONFERENCE:
      return std::make_unique<CEventConference>();
    default:
      return nullptr;
  }
}

// Takes ownership and uses the lowest free slot; with none free the event is destroyed on return.
// The move comes before PlaceBubble because the bubble's logic finds its event by walking the
// slots and would remove itself if the event were not there yet.
bool CEventMgr::Place(std::unique_ptr<CEventBase> pEvent) {
  for (auto& slot : m_apEvents)
    if (!slot) {
      slot = std::move(pEvent);
      ++m_nCount;
      slot->PlaceBubble();
      return true;
    }
  return false;
}

// A person has at most one event at a time, and shop types are refused here. If a step fails, the
// unique_ptr destroys the half-started event and the count stays as it was. Automatic events
// appear without a sound.
bool CEventMgr::StartPersonEvent(CPersonInst* pPerson, int nType, bool bAutomatic) {
  if (!pPerson || m_nCount >= kSlots || FindByPerson(pPerson)) return false;
  if (nType == EVENT_RESTOCK || nType == EVENT_PAYROLL) return false;
  std::unique_ptr<CEventBase> p = CreateEvent(nType);
  if (!p || !p->StartForPerson(pPerson->GetSlot(), bAutomatic)) return false;
  if (!Place(std::move(p))) return false;
  if (!bAutomatic) PlaySoundEffect("GAME_EVENTS_EVENTAPPEARDEFAULT");
  return true;
}

// The result is a borrowed pointer, good only while the event keeps its slot. It is taken before
// the move, which leaves p empty.
CEventBase* CEventMgr::StartShopEvent(CShop* pShop, int nType) {
  if (!pShop || !pShop->GetId() || m_nCount >= kSlots || FindByShop(pShop)) return nullptr;
  if (nType != EVENT_RESTOCK && nType != EVENT_PAYROLL) return nullptr;
  std::unique_ptr<CEventBase> p = CreateEvent(nType);
  if (!p || !p->StartForShop(pShop->GetId())) return nullptr;
  CEventBase* pEvent = p.get();
  if (!Place(std::move(p))) return nullptr;
  PlaySoundEffect("GAME_EVENTS_EVENTAPPEARSHOP");
  if (IsCareerLevel(6))
    if (IPlayPresentation* pp = GetPlayPresentation()) pp->OnShopEventStarted();
  return pEvent;
}

// Act runs once however often this is called; a repeated call still returns true. The done mark
// comes last, so the event's sprites still find it while Act runs.
bool CEventMgr::Complete(CEventBase* pEvent) {
  if (!pEvent) return false;
  if (!pEvent->m_bDone) {
    pEvent->Act();
    pEvent->KillIcon();
    pEvent->m_bDone = true;
  }
  return true;
}

// Where bubbles overlap, the event in the lowest slot gets the click.
bool CEventMgr::OnClick(int x, int y) {
  if (g_SimMgr.IsFrozen()) return false;
  for (auto& p : m_apEvents)
    if (p && !p->m_bDone && p->HitTest(x, y)) return Complete(p.get());
  return false;
}

// One click resolves one event, in a fixed order: the shop's own, then its employee's, then that
// of a customer queued there. Automatic customer events are left to run by themselves.
bool CEventMgr::OnPlotClick(CPlot* pPlot) {
  if (!pPlot || !pPlot->HasShop()) return false;
  // An event already resolved waits for the frame's update to go and takes no click.
  const CShop* pShop = &pPlot->m_Shop;
  CEventBase* e = FindByShop(pShop);
  if (e && !e->m_bDone) return Complete(e);
  e = FindByShopEmployee(pShop);
  if (e && !e->m_bDone) return Complete(e);
  e = FindCustomerEventAtPlot(pPlot);
  if (e && !e->m_bDone && !e->m_bAutomatic) return Complete(e);
  return false;
}

// Unlike a click on the plot, this takes the automatic events as well, and returns how many it
// resolved.
int CEventMgr::CompleteCustomerEventsAtPlot(const CPlot* pPlot) {
  if (!pPlot) return 0;
  int n = 0;
  for (auto& p : m_apEvents) {
    if (!p || p->m_bDone || !p->IsPurchase()) continue;
    const CPersonInst* pPerson = p->GetPerson();
    if (pPerson && pPerson->IsCustomer() && g_MapMgr.FindPlotOfQueuedPerson(pPerson) == pPlot) {
      Complete(p.get());
      ++n;
    }
  }
  return n;
}

// While the simulation is frozen, timers, cool-down and countdowns stand still, but done events
// are still cleared away. Timed starts come before the walk over the slots, so an event begun here
// gets its first countdown in the same frame.
void CEventMgr::Update() {
  const bool bFrozen = g_SimMgr.IsFrozen();
  const int nDelta = int(g_nFrameDelta);
  bool bTimers = !bFrozen;
  if (!bFrozen) {
    m_nPayrollTimer += nDelta;
    m_nRestockTimer += nDelta;
    m_nVacationTimer += nDelta;
    // The timers keep growing during the cool-down; only the starts wait. The frame in which it
    // reaches 0 still starts nothing: 30 left and a frame of 50 end it, and the next frame may
    // start again.
    if (m_nCoolDown > 0) {
      m_nCoolDown = CountDown(m_nCoolDown, nDelta);
      bTimers = false;
    }
  }
  if (bTimers && !g_GoalMgr.AreAllGoalsMet()) StartTimedEvents();
  for (auto& p : m_apEvents) {
    if (!p) continue;
    if (p->m_bDone) {
      p.reset();
      --m_nCount;
    } else if (!bFrozen) {
      p->Update();
    }
  }
}

// A timer goes back to zero only when its event, or a sold-out shop, really came about. With no
// candidate it stays due and the search is repeated on the next allowed frame.
void CEventMgr::StartTimedEvents() {
  if (m_nPayrollTimer > kTimerDue && g_FeatureMgr.IsUnlocked("Payroll")) {
    CShop* pShop = PickPayrollShop();
    if (pShop && !HasEmployeeEvent(pShop) && StartShopEvent(pShop, EVENT_PAYROLL)) {
      m_nCoolDown = kCoolDown;
      // Sends this shop to the back of the line, since the pick goes by the longest time.
      pShop->m_nEmployeeTime = 0;
      m_nPayrollTimer = 0;
    }
  }
  const bool bRestock = g_FeatureMgr.IsUnlocked("Restock"), bSoldOut = g_FeatureMgr.IsUnlocked("SoldOut");
  if (m_nRestockTimer > kTimerDue && (bRestock || bSoldOut)) {
    if (CShop* pShop = PickRestockShop()) {
      // Only a manager's shop asks for a restock. Any other shop is sold out directly without an
      // event, provided SoldOut is unlocked; otherwise nothing happens and the timer stays due.
      if (bRestock && pShop->m_nEmployeeKind == PERSONKIND_MANAGER) {
        if (StartShopEvent(pShop, EVENT_RESTOCK)) {
          m_nCoolDown = kCoolDown;
          pShop->m_nStockAge = 0;
          m_nRestockTimer = 0;
        }
      } else if (bSoldOut) {
        m_nCoolDown = kCoolDown;
        pShop->SoldOut(750);
        m_nRestockTimer = 0;
      }
    }
  }
  if (m_nVacationTimer > kTimerDue && g_FeatureMgr.IsUnlocked("Vacation")) {
    CPersonInst* pEmployee = PickVacationEmployee();
    CShop* pShop = pEmployee ? pEmployee->GetEmployerShop() : nullptr;
    // No leave is asked for while the shop has an event of its own or a customer's event is open
    // at its plot.
    if (pShop && !FindByShop(pShop) && !HasCustomerEventAtPlot(pShop->GetPlot())) {
      // Cleared even if no request follows, so this employee has to build up the full duty time
      // again before the next pick.
      pShop->m_nOnDutyTime = 0;
      const int nType = PickLeaveType(pEmployee);
      if (nType && StartPersonEvent(pEmployee, nType, false)) {
        m_nCoolDown = kCoolDown;
        m_nVacationTimer = 0;
      }
    }
  }
}

// Returns the shop with the longest employee time above the bar, or null. Each match raises the
// bar, so of 170000 and 180000 the second wins, and on a tie the earlier plot stays.
CShop* CEventMgr::PickPayrollShop() const {
  CShop* pBest = nullptr;
  int nBest = kPayrollAfter;
  EachPlot([&](CPlot& plot) {
    CShop& s = plot.m_Shop;
    // A return inside the lambda only skips this plot; the walk goes on.
    if (!s.HasType() || !s.m_nEmployeeKind || s.m_nEmployeeTime <= nBest || FindByShop(&s)) return;
    if (!AtWork(g_SimMgr.FindShopEmployee(&s))) return;
    nBest = s.m_nEmployeeTime;
    pBest = &s;
  });
  return pBest;
}

// Ranks shops by sales since the last restock relative to a threshold that falls as the base price
// rises. The ratio must exceed 1, so reaching the threshold exactly is not enough.
CShop* CEventMgr::PickRestockShop() const {
  CShop* pBest = nullptr;
  double fBest = 1.0;
  EachPlot([&](CPlot& plot) {
    CShop& s = plot.m_Shop;
    if (!s.HasType() || !s.HasInventory() || s.m_nStockAge <= kRestockAge) return;
    if (FindByShop(&s) || HasEmployeeEvent(&s)) return;
    // A base price of 10 gives a threshold of 35 and one of 5000 gives 20. So 42 sales in the
    // cheap shop (1.2) rank ahead of 22 in the dear one (1.1).
    const int nThreshold = InterpolateInt(10, 5000, 35, 20, s.GetType()->m_nBasePrice);
    const double f = double(s.m_nSalesSinceStocked) / double(nThreshold > 0 ? nThreshold : 1);
    if (f <= fBest) return;
    fBest = f;
    pBest = &s;
  });
  return pBest;
}

// Goes by on-duty time, like the payroll pick, but returns the employee. Someone not at work or
// already with an event is passed over, however long the duty.
CPersonInst* CEventMgr::PickVacationEmployee() const {
  CPersonInst* pBest = nullptr;
  int nBest = kLeaveAfter;
  EachPlot([&](CPlot& plot) {
    CShop& s = plot.m_Shop;
    if (!s.HasType() || !s.m_nEmployeeKind || s.m_nOnDutyTime <= nBest) return;
    CPersonInst* p = g_SimMgr.FindShopEmployee(&s);
    if (!AtWork(p) || FindByPerson(p)) return;
    nBest = s.m_nOnDutyTime;
    pBest = p;
  });
  return pBest;
}

// EVENT_NONE if the employee has no shop, or if the shop's post is empty while someone is marked
// away. A conference can come up only for a manager or executive whose shop is rated below 50.
int CEventMgr::PickLeaveType(const CPersonInst* pEmployee) const {
  const CShop* pShop = pEmployee ? pEmployee->GetEmployerShop() : nullptr;
  if (!pShop || (!pShop->m_nEmployeeKind && pShop->m_nAwayKind)) return EVENT_NONE;
  const int nKind = pShop->m_nEmployeeKind;
  // The random ranges rely on vacation, sick and conference being neighbours in the enum, 7, 8 and
  // 9; a type put between them would be drawn too.
  if ((nKind == PERSONKIND_MANAGER || nKind == PERSONKIND_EXECUTIVE) && g_FeatureMgr.IsUnlocked("Conference") &&
      pShop->m_nRating < 50)
    return RandomRange(EVENT_VACATION, EVENT_CONFERENCE);
  if (g_FeatureMgr.IsUnlocked("Sick")) return RandomRange(EVENT_VACATION, EVENT_SICK);
  return EVENT_VACATION;
}

// Events hold the person's slot number in the simulation, so the pointer is turned into that
// first; a person without a slot has no event.
CEventBase* CEventMgr::FindByPerson(const CPersonInst* pPerson) const {
  const int nSlot = g_SimMgr.IndexOf(pPerson);
  if (nSlot < 0) return nullptr;
  for (auto& p : m_apEvents)
    if (p && !p->IsShopEvent() && p->m_nPerson == nSlot) return p.get();
  return nullptr;
}

CEventBase* CEventMgr::FindByShop(const CShop* pShop) const {
  if (!pShop || !pShop->GetId()) return nullptr;
  for (auto& p : m_apEvents)
    if (p && p->IsShopEvent() && p->m_nShopId == pShop->GetId()) return p.get();
  return nullptr;
}

// Serial 0 means none. A done event is returned as well, so callers that need a live one must
// check m_bDone.
CEventBase* CEventMgr::FindBySerial(int nSerial) const {
  if (!nSerial) return nullptr;
  for (auto& p : m_apEvents)
    if (p && p->m_nSerial == nSerial) return p.get();
  return nullptr;
}

// The plot is not stored in the event: it follows from the queue the customer stands in at the
// moment of the call.
CEventBase* CEventMgr::FindCustomerEventAtPlot(const CPlot* pPlot) const {
  if (!pPlot) return nullptr;
  for (auto& p : m_apEvents) {
    if (!p || !p->IsPurchase()) continue;
    const CPersonInst* pPerson = p->GetPerson();
    if (pPerson && pPerson->IsCustomer() && g_MapMgr.FindPlotOfQueuedPerson(pPerson) == pPlot) return p.get();
  }
  return nullptr;
}

CEventBase* CEventMgr::FindByShopEmployee(const CShop* pShop) const {
  const CPersonInst* pEmployee = g_SimMgr.FindShopEmployee(pShop);
  return pEmployee ? FindByPerson(pEmployee) : nullptr;
}

bool CEventMgr::IsEmployeeOnLeaveRequest(const CShop* pShop) const {
  const CEventBase* e = FindByShopEmployee(pShop);
  return e && e->IsLeaveRequest();
}

// Oldest means the most elapsed time; on a tie the later slot wins.
CEventBase* CEventMgr::FindOldestOfType(int nType) const {
  CEventBase* pBest = nullptr;
  for (auto& p : m_apEvents)
    if (p && p->GetType() == nType && (!pBest || p->m_nElapsed >= pBest->m_nElapsed)) pBest = p.get();
  return pBest;
}

int CEventMgr::GetPersonEventType(const CPersonInst* pPerson) const {
  const CEventBase* e = FindByPerson(pPerson);
  return e ? e->GetType() : EVENT_NONE;
}

// Destroys the event at once, with neither Act nor Expire and without waiting for Update, so the
// count is lowered here.
void CEventMgr::RemovePersonEvent(const CPersonInst* pPerson) {
  const int nSlot = g_SimMgr.IndexOf(pPerson);
  if (nSlot < 0) return;
  for (auto& p : m_apEvents)
    if (p && !p->IsShopEvent() && p->m_nPerson == nSlot) {
      p.reset();
      --m_nCount;
    }
}

void CEventMgr::RemoveShopEvent(const CShop* pShop) {
  if (!pShop || !pShop->GetId()) return;
  for (auto& p : m_apEvents)
    if (p && p->IsShopEvent() && p->m_nShopId == pShop->GetId()) {
      p.reset();
      --m_nCount;
    }
}

// Each slot writes its type, an empty one just EVENT_NONE, so Load needs no index to put events
// back in their places. Start and end tags have a fixed size; Load must read the fields in this
// same order.
bool CEventMgr::Save(CSaveWriter& out) const {
  out.PutText(kStartTag, kTagSize);
  for (int n : {m_nCount, m_nCursor, m_nPayrollTimer, m_nRestockTimer, m_nVacationTimer}) out.PutInt(n);
  for (const auto& p : m_apEvents) {
    out.PutInt(p ? p->GetType() : EVENT_NONE);
    if (p) p->Save(out);
  }
  out.PutText(kEndTag, kTagSize);
  return out.IsOk();
}

// The old events go first, so a failed load leaves the manager empty, not with its former state.
bool CEventMgr::Load(CSaveReader& in) {
  ClearAll();
  char szTag[kTagSize];
  in.GetText(szTag, sizeof szTag, kTagSize);
  if (!in.IsOk() || std::strcmp(szTag, kStartTag) != 0) {
    in.Fail();
    return false;
  }
  // Read only to move past it; the count is built up again as events are put in their slots.
  in.GetInt();  // the count follows from the slots
  const int nCursor = in.GetInt();
  const int nPayroll = in.GetInt(), nRestock = in.GetInt(), nVacation = in.GetInt();
  // Events wait here until the end tag has been checked, so a save broken halfway brings none of
  // them into play.
  std::unique_ptr<CEventBase> apRead[kSlots];
  for (auto& slot : apRead) {
    const int nType = in.GetInt();
    if (!in.IsOk()) break;
    if (nType == EVENT_NONE) continue;
    slot = CreateEvent(nType);
    if (!slot || !slot->Load(in)) {
      in.Fail();
      break;
    }
  }
  in.GetText(szTag, sizeof szTag, kTagSize);
  if (!in.IsOk() || std::strcmp(szTag, kEndTag) != 0) {
    in.Fail();
    return false;
  }
  for (int i = 0; i < kSlots; ++i) {
    if (!apRead[i]) continue;
    CEventBase& e = *apRead[i];
    // An event of a person or shop the mall no longer has is dropped.
    if (e.IsShopEvent() ? !e.GetShop() : !e.GetPerson()) continue;
    // Sprites are made only for events that are kept. As in Place, the event enters its slot
    // before PlaceBubble.
    e.CreateIcon();
    if (e.GetPrice() > 0 && e.IsShopEvent()) e.CreatePriceSprite();
    m_apEvents[i] = std::move(apRead[i]);
    ++m_nCount;
    m_apEvents[i]->PlaceBubble();
  }
  // A cursor outside the slots falls back to 0, and a negative timer to zero.
  m_nCursor = nCursor >= 0 && nCursor < kSlots ? nCursor : 0;
  m_nPayrollTimer = std::max(nPayroll, 0);
  m_nRestockTimer = std::max(nRestock, 0);
  m_nVacationTimer = std::max(nVacation, 0);
  return true;
}
