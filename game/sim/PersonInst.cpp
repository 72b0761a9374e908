/*
 * Moves one person across the mall map as a state machine that Update advances once per call. A
 * customer walks the path, may join a shop's line, pays at the register, returns to the spot where
 * it left the path and walks on; employees stand at work, quit or go away and come back through
 * UpdateEmployee. m_Mover holds the exact position and m_nX and m_nY are its rounded copy. Shops
 * and sprites are looked up by number each time, so one that has gone shows up as null. A person
 * that is finished sets m_bRemove and does nothing more.
 */
#include "game/sim/PersonInst.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/QelUtil.h"
#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/Image.h"
#include "engine/kiv/Sprite.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/shell/Logics.h"
#include "game/sim/FeatureMgr.h"
#include "game/sim/LevelMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/PersonMgr.h"
#include "game/sim/PersonType.h"
#include "game/sim/PlayValues.h"
#include "game/sim/Player.h"
#include "game/sim/SaveCursor.h"
#include "game/sim/ShopEvents.h"
#include "game/sim/ShopType.h"
#include "game/sim/SimMgr.h"
#include "game/sim/Stats.h"
#include "render/QelD3DTexture.h"

namespace {

// The walk off the map when an employee quits or leaves for time away, and back.
constexpr int kFirstLegX = -67, kFirstLegY = -22;
constexpr int kSecondLegX = -95, kSecondLegY = 95;
// Pixels of y per pixel of x on the last leg off the map.
constexpr float kExitSlope = 0.166f;
constexpr float kQuitSpeed = 0.115f;
constexpr float kAwaySpeed = 0.07f;
constexpr float kBackSpeed = 0.06f;
// An away employee starts back when this little is left of its time away; its walk back then
// has a minute before the time would run out.
constexpr int kStartBackAt = 5000;
constexpr int kBackWalkAllowance = 60000;
// The purchase event of an angry customer.
constexpr int kEventAngry = 4;

// Stops at 0: 40 less 16 is 24, 10 less 16 is 0.
int CountDown(int n, int nDelta) { return n > nDelta ? n - nDelta : 0; }

}  // namespace

// Drops the sprite's number without deleting the sprite; a person that may have one goes through
// Release instead.
void CPersonInst::Clear() {
  m_pType = nullptr;
  m_nX = m_nY = m_nRow = m_nLane = 0;
  m_nFacing = FACING_FRONT;
  m_nColumn = -1;
  m_nEmployerId = 0;
  m_nState = PERSONSTATE_NEW;
  m_nReturnX = m_nReturnY = m_nTargetX = m_nTargetY = 0;
  m_nStateTime = m_nWait = 0;
  m_bRemove = false;
  m_nPurchases = m_nId = m_nReserved = 0;
  m_bEmployee = m_bSent = false;
  m_nSentTo = 0;
  m_fSavedSpeed = 0;
  m_nLastConsidered = m_nLastVisited = m_nClicks = 0;
  m_nParkX = m_nParkY = 0;
  m_Mover.Init();
  m_nSprite = 0;
}

bool CPersonInst::Init(CPersonType* pType, int x, int y, int nRow) {
  // Refused before Release, so a failed Init leaves the slot as it was.
  if (!pType || !pType->GetName()[0] || nRow < 0 || nRow >= g_MapMgr.GetRowCount()) return false;
  Release();
  m_pType = pType;
  m_nX = x;
  m_nY = y;
  m_nRow = nRow;
  m_Mover.SetCurrent(float(x), float(y));
  // The target equals the position, so the new person stands still until a state or a MoveTo gives
  // it somewhere to go.
  m_Mover.SetTarget(float(x), float(y));
  m_nId = g_SimMgr.TakeNextPersonId();
  CreateSprite();
  return true;
}

void CPersonInst::Release() {
  // The sprite is only marked for deletion here, and this must come before Clear, which zeroes the
  // number GetSprite needs.
  if (CSprite* p = GetSprite()) p->m_nFlags |= DYNFLAG_DELETE;
  Clear();
}

bool CPersonInst::IsCustomer() const { return m_pType && m_pType->GetKind() == PERSONKIND_CUSTOMER; }
// A range test: the employee kinds must stay together in the enum, with the cashier first and the
// executive last.
bool CPersonInst::IsEmployeeKind() const {
  return m_pType && m_pType->GetKind() >= PERSONKIND_CASHIER && m_pType->GetKind() <= PERSONKIND_EXECUTIVE;
}
bool CPersonInst::IsBigSpender() const { return m_pType && m_pType->IsBigSpender(); }

bool CPersonInst::IsInEventOfType(int nType) const {
  const IShopEvents* p = GetShopEvents();
  return p && p->GetPersonEventType(this) == nType;
}

int CPersonInst::GetSlot() const { return g_SimMgr.IndexOf(this); }

CSprite* CPersonInst::GetSprite() const {
  return m_nSprite && g_Kiv.m_pDynamicMgr ? g_Kiv.m_pDynamicMgr->GetSpriteBySerial(m_nSprite) : nullptr;
}

bool CPersonInst::SetState(int nState) {
  if (nState < 0 || nState >= PERSONSTATE_LIMIT) return false;
  // "Continue" is a request: the walk along the path goes on where it was.
  const bool bContinue = nState == PERSONSTATE_CONTINUE;
  if (bContinue) nState = PERSONSTATE_WALK;
  // Asking for the current state again keeps its timers running.
  if (nState == m_nState) return true;
  m_nState = nState;
  // Both timers restart on a change of state, so a caller that wants a wait has to set m_nWait
  // after SetState, as ReturnToPath does.
  m_nStateTime = m_nWait = 0;
  if (nState == PERSONSTATE_WALK && !bContinue) StartWalk();
  return true;
}

// Higher levels bring faster walkers. Level 1 has a base of 225, which the random part spreads
// over 200 to 250, a speed of 0.020 to 0.025; level 25 has 275, and the upper limit cuts its
// spread to 250 to 300.
float CPersonInst::WalkingSpeed() {
  const int g = std::clamp(InterpolateInt(1, 25, 225, 275, g_Player.GetLevel()) + RandomRange(-25, 25), 200, 300);
  return float(g) / 10000.0f;
}

void CPersonInst::StartWalk() {
  CMapRow* pRow = g_MapMgr.GetRow(m_nRow);
  // The starting side decides the direction: a person left of the screen walks right, any other
  // walks left.
  const bool bRight = m_nX < 0;
  m_nFacing = bRight ? FACING_RIGHT : FACING_LEFT;
  m_nTargetX = bRight ? kRightExit : kLeftExit;
  // Walkers keep parallel to the path's upper edge.
  const int nNear = pRow ? (bRight ? pRow->m_Path.m_nUpperLeftY : pRow->m_Path.m_nUpperRightY) : 0;
  const int nFar = pRow ? (bRight ? pRow->m_Path.m_nUpperRightY : pRow->m_Path.m_nUpperLeftY) : 0;
  // The end height is shifted by the rise of the upper edge. With an edge from y 390 to 512, a
  // walker starting on the left at y 410 heads for y 532.
  m_nTargetY = m_nY + (nFar - nNear);
  m_Mover.SetCurrent(float(m_nX), float(m_nY));
  m_Mover.SetTarget(float(m_nTargetX), float(m_nTargetY));
  m_Mover.SetSpeed(WalkingSpeed());
}

// Moves the person without the rest of Update: no shop is considered and no state changes.
void CPersonInst::WalkFor(int nMs) { Advance(DWORD(nMs > 0 ? nMs : 0)); }

bool CPersonInst::Step() { return Advance(g_nFrameDelta); }

bool CPersonInst::Advance(DWORD nMs) {
  // Time is added to the mover's own clock, so time spent waiting is not made up in one jump
  // afterwards.
  const bool bArrived = m_Mover.Step(m_Mover.GetLastUpdate() + nMs);
  // Movement goes on from the mover's fractions, not from these rounded values; otherwise steps
  // below half a pixel would be lost.
  m_nX = int(std::lround(m_Mover.GetX()));
  m_nY = int(std::lround(m_Mover.GetY()));
  return bArrived;
}

void CPersonInst::MoveTo(int x, int y, float fSpeed) {
  m_Mover.SetCurrent(m_Mover.GetX(), m_Mover.GetY());
  m_Mover.SetTarget(float(x), float(y));
  m_Mover.SetSpeed(fSpeed);
}

// Keeps the speed, so the walk to a line can be aimed anew each frame.
void CPersonInst::MoveTo(int x, int y) { m_Mover.SetTarget(float(x), float(y)); }

// The diagonal distance at which an ad crowd still counts a shop as ahead of the walker.
static int AheadMargin(const CPlot& plot, const CPersonInst& p) { return std::abs(plot.m_nX - p.m_nY) / 4; }

// The shop must be on the customer's own row and still in front of it in its walking direction, by
// more than the margin.
bool CPersonInst::CanBeSentTo(int nShopId) const {
  if (m_nState != PERSONSTATE_WALK || m_bSent || !IsCustomer()) return false;
  CShop* pShop = g_MapMgr.FindShopById(nShopId);
  const CPlot* pPlot = pShop ? pShop->GetPlot() : nullptr;
  if (!pPlot || pPlot->m_nRow != m_nRow) return false;
  const int d = AheadMargin(*pPlot, *this);
  if (m_nFacing == FACING_LEFT) return m_nX > pPlot->m_nX + d;
  if (m_nFacing == FACING_RIGHT) return m_nX < pPlot->m_nX - d;
  return false;
}

bool CPersonInst::SendToShop(int nShopId) {
  if (!CanBeSentTo(nShopId) || IsBigSpender() || nShopId == m_nLastVisited) return false;
  m_bSent = true;
  m_nSentTo = nShopId;
  // Saved before the boost so that ForgetShop can restore it. A walker at 0.025 goes on at 0.065.
  m_fSavedSpeed = m_Mover.GetSpeed();
  if (m_Mover.GetSpeed() < 0.5f) m_Mover.SetSpeed(m_Mover.GetSpeed() + 0.04f);
  return true;
}

bool CPersonInst::GoToShop(int nShopId) {
  if (m_bSent || IsBigSpender() || !IsCustomer()) return false;
  m_bSent = true;
  m_nSentTo = nShopId;
  m_fSavedSpeed = m_Mover.GetSpeed();
  if (m_Mover.GetSpeed() < 0.5f) m_Mover.SetSpeed(m_Mover.GetSpeed() + 0.015f);
  return true;
}

void CPersonInst::ForgetShop() {
  if (!m_bSent) return;
  // Load sets an unusable saved speed to 0; the current speed then stays.
  if (m_fSavedSpeed > 0) m_Mover.SetSpeed(m_fSavedSpeed);
  m_bSent = false;
  m_nSentTo = 0;
}

bool CPersonInst::HasPassedShop() const {
  if (!m_bSent) return false;
  CShop* pShop = g_MapMgr.FindShopById(m_nSentTo);
  const CPlot* pPlot = pShop ? pShop->GetPlot() : nullptr;
  if (!pPlot) return false;
  // A customer that is on another row or no longer walking cannot reach the shop on its way, so it
  // counts as past it.
  if (pPlot->m_nRow != m_nRow || !IsCustomer() || m_nState != PERSONSTATE_WALK) return true;
  // Passed means beyond the far margin. Between the two margins the shop is neither ahead nor
  // passed, so the customer stays sent.
  const int d = AheadMargin(*pPlot, *this);
  if (m_nFacing == FACING_LEFT) return m_nX < pPlot->m_nX - d;
  if (m_nFacing == FACING_RIGHT) return m_nX > pPlot->m_nX + d;
  return false;
}

CShop* CPersonInst::GetEmployerShop() const {
  if (!IsEmployeeKind() || !m_nEmployerId) return nullptr;
  return g_MapMgr.FindShopById(m_nEmployerId);
}

void CPersonInst::LeaveAnyLine() {
  if (CPlot* pPlot = g_MapMgr.FindPlotOfQueuedPerson(this)) pPlot->m_Queue.Remove(m_nId);
}

void CPersonInst::ReturnToPath() {
  // A customer turning back gives up its spot, so the line never waits for it.
  LeaveAnyLine();
  SetState(PERSONSTATE_RETURN);
  // Set after SetState, which would zero it. The customer stands for this time before it walks
  // back.
  m_nWait = RandomRange(250, 1500);
  MoveTo(m_nReturnX, m_nReturnY);
}

// Ends a visit at whatever stage it is: the customer's event, its sent mark and its place in line
// all go.
void CPersonInst::TurnBack() {
  if (IShopEvents* pEvents = GetShopEvents()) pEvents->RemovePersonEvent(this);
  ForgetShop();
  ReturnToPath();
}

void CPersonInst::Update() {
  const int nDelta = int(g_nFrameDelta);
  // The state's age also grows during a wait, and stops at the largest int instead of wrapping
  // round.
  m_nStateTime = int(std::min<int64_t>(int64_t(m_nStateTime) + nDelta, INT32_MAX));
  if (m_bRemove) return;
  // A wait uses up the whole frame, even the one in which it reaches 0.
  if (m_nWait > 0) {
    m_nWait = CountDown(m_nWait, nDelta);
    return;
  }
  switch (m_nState) {
    case PERSONSTATE_WALK:
      UpdateWalking();
      break;
    case PERSONSTATE_TO_LINE:
      UpdateToLine();
      break;
    case PERSONSTATE_IN_LINE:
      UpdateInLine();
      break;
    case PERSONSTATE_PAYING: {
      const IShopEvents* pEvents = GetShopEvents();
      // As long as the purchase event exists it controls the customer. One still paying without an
      // event goes back to the path, and m_nPurchases is not raised as it is in UpdateLeaving.
      if (pEvents && pEvents->GetPersonEventType(this)) break;
      ForgetShop();
      ReturnToPath();
      break;
    }
    case PERSONSTATE_LEAVE_LINE:
      UpdateLeaving();
      break;
    case PERSONSTATE_RETURN:
      m_nFacing = FACING_FRONT;
      if (!Step()) break;
      m_nFacing = m_nX < m_nTargetX ? FACING_RIGHT : FACING_LEFT;
      // Continuing skips StartWalk, so the target chosen at the start of the walk is still valid
      // and the speed is not drawn again.
      SetState(PERSONSTATE_CONTINUE);
      MoveTo(m_nTargetX, m_nTargetY);
      break;
    case PERSONSTATE_DONE:
      m_bRemove = true;
      break;
    default:
      if (m_nState >= PERSONSTATE_AT_WORK) UpdateEmployee();
      break;
  }
}

void CPersonInst::UpdateWalking() {
  const bool bArrived = Step();
  const int nState = m_nState;
  if (CPlot* pPlot = g_MapMgr.FindPlotForPerson(this)) ConsiderPlot(pPlot);
  // A customer that has just joined a line must not be removed below, even if this step also
  // reached the end of the path.
  if (m_nState != nState) return;
  if (m_bSent && HasPassedShop()) ForgetShop();
  if (bArrived) {
    m_bRemove = true;
    // Each walker that leaves the map at the end of its path asks for a new one.
    g_SimMgr.QueueSpawn();
  }
}

// The percent chance that a customer passing the shop joins its line. Example: career level 3, no
// ad, 2 in line, rating 40 and a base price of 1000 give 20 + 12 - 2 = 30, plus 20 for the rating,
// plus 15 for the price, so 65.
int CPersonInst::EntryChance(const CShop& shop, int nInLine) const {
  const int nBase = g_nGameMode == GAMEMODE_CAREER && g_nCurrentLevel <= 4 ? 20 : 5;
  int c = shop.IsAdRunning() ? 90 : nBase + 12 - nInLine;
  c += shop.m_nRating / 2;
  if (m_bSent && m_nSentTo == shop.GetId()) c = 100;
  // Cheap kinds draw more customers in than dear ones.
  c += InterpolateInt(1000, 500000, 15, 1, shop.GetType()->m_nBasePrice);
  // Comes last so that it overrides ad, rating and price: a customer sent to one shop enters no
  // other.
  if (m_bSent && m_nSentTo != shop.GetId()) c = 0;
  return std::clamp(c, 0, 100);
}

void CPersonInst::ConsiderPlot(CPlot* pPlot) {
  CShop& shop = pPlot->m_Shop;
  if (!shop.HasType()) return;
  const int nId = shop.GetId();
  // FindPlotForPerson can return the same shop for many frames, so without this test the chance
  // would be rolled again in each of them.
  if (nId == m_nLastConsidered || nId == m_nLastVisited) return;
  const bool bTutorial = g_LevelMgr.IsTutorialLevel();
  if (bTutorial && !g_bTutorialCustomersAllowed) return;
  // A big spender shops only once the player has clicked it, and only once.
  if (IsBigSpender() && (m_nClicks == 0 || m_nPurchases > 0)) return;
  // From here the shop has used up its turn, even if an event there turns the customer off. The
  // returns above leave it open, so a big spender clicked a moment later can still enter.
  m_nLastConsidered = nId;
  const IShopEvents* pEvents = GetShopEvents();
  if (pEvents && (pEvents->HasShopEvent(&shop) || pEvents->IsEmployeeOnLeaveRequest(&shop))) return;
  const int nInLine = pPlot->m_Queue.GetCount();
  bool bEnter;
  if (IsBigSpender())
    bEnter = true;
  else if (bTutorial && nInLine == 0)
    bEnter = true;
  else
    bEnter = PercentChance(EntryChance(shop, nInLine));
  // The line can refuse the customer, which then simply walks on.
  if (!bEnter || !pPlot->m_Queue.Join(this)) return;
  // The spot on the path where the customer turned off; the way back after the purchase ends here.
  m_nReturnX = m_nX;
  m_nReturnY = m_nY;
  SetState(PERSONSTATE_TO_LINE);
  m_nFacing = FACING_REGISTER;
  if (shop.IsAdRunning() && !m_bSent && !IsBigSpender()) GoToShop(nId);
}

void CPersonInst::UpdateToLine() {
  CPlot* pPlot = g_MapMgr.FindPlotOfQueuedPerson(this);
  int x, y;
  if (!pPlot || !pPlot->m_Queue.FindPerson(this, &x, &y, nullptr)) {
    ForgetShop();
    ReturnToPath();
    return;
  }
  // Set while still on the way, so a customer that turns back before paying does not enter the
  // same shop again.
  m_nLastVisited = pPlot->m_Shop.GetId();
  // The spot is asked for each frame because it can change while the customer is walking.
  MoveTo(x, y);
  if (!Step()) return;
  // Takes back the extra speed of a sent customer before it stands in line.
  ForgetShop();
  SetState(PERSONSTATE_IN_LINE);
}

void CPersonInst::UpdateInLine() {
  CPlot* pPlot = g_MapMgr.FindPlotOfQueuedPerson(this);
  int x, y, nFacing;
  if (!pPlot || !pPlot->m_Queue.FindPerson(this, &x, &y, &nFacing)) {
    ForgetShop();
    ReturnToPath();
    return;
  }
  MoveTo(x, y);
  const bool bArrived = Step();
  if (nFacing != FACING_REGISTER) m_nFacing = nFacing;
  // Only the customer whose spot faces the register, and who has reached it, goes on to pay; the
  // others just follow their spots.
  if (nFacing != FACING_REGISTER || !bArrived) return;
  const CShop& shop = pPlot->m_Shop;
  const IShopEvents* pEvents = GetShopEvents();
  if (g_SimMgr.IsFrozen() || (pEvents && (pEvents->HasShopEvent(&shop) || pEvents->IsEmployeeOnLeaveRequest(&shop)))) {
    // The customer keeps its place and tries again after one to three seconds.
    m_nWait = RandomRange(1000, 3000);
    return;
  }
  // The tutorial's lesson is one sale; the next customers wait their turn.
  if (g_LevelMgr.IsTutorialLevel() && g_bTutorialCustomersAllowed && g_AreaStats.Get(STAT_SALES) >= 1) {
    m_nWait = 1000;
    return;
  }
  StartPurchase(pPlot);
}

void CPersonInst::StartPurchase(CPlot* pPlot) {
  const CShop& shop = pPlot->m_Shop;
  // Comes before the purchase starts, so a state set by the code called below is not overwritten.
  SetState(PERSONSTATE_PAYING);
  int nType = 1;
  const CShopType* pType = shop.GetType();
  if (!IsBigSpender() && pType) {
    // Each kind is rolled only if the ones before it failed. With all three unlocked and chances
    // of 10, 20 and 30 percent, the results are 10 percent type 4, 18 percent type 3, 21.6 percent
    // type 2 and the rest type 1.
    if (g_FeatureMgr.IsUnlocked("Angry") && PercentChance(pType->m_nAngryChance))
      nType = 4;
    else if (g_FeatureMgr.IsUnlocked("PayByCheck") && PercentChance(pType->m_nCheckbookChance))
      nType = 3;
    else if (g_FeatureMgr.IsUnlocked("Giftwrap") && PercentChance(pType->m_nGiftwrapChance))
      nType = 2;
  }
  // An employee covers its own number and those below: kind 2 handles types 1 and 2 but not 3 or
  // 4. Kind 0, no employee, handles none.
  const bool bAutomatic = shop.m_nEmployeeKind >= nType;
  m_nFacing = FACING_REGISTER;
  if (IShopEvents* pEvents = GetShopEvents()) {
    if (!pEvents->StartPersonEvent(this, nType, bAutomatic)) m_bRemove = true;
    return;
  }
  g_SimMgr.CompletePurchase(this, nType, bAutomatic);
}

void CPersonInst::UpdateLeaving() {
  CPlot* pPlot = g_MapMgr.FindPlotOfQueuedPerson(this);
  if (!pPlot || !pPlot->m_Queue.Leave(this)) {
    ForgetShop();
    ReturnToPath();
    return;
  }
  MoveTo(m_nReturnX, m_nReturnY);
  SetState(PERSONSTATE_RETURN);
  // Counted once the customer has left the line; a big spender with a purchase enters no further
  // shop.
  ++m_nPurchases;
  m_nFacing = FACING_FRONT;
}

void CPersonInst::UpdateEmployee() {
  switch (m_nState) {
    case PERSONSTATE_AT_WORK:
      if (m_nFacing == FACING_FRONT) {
        // Rolled on each update that is not waiting, so a glance aside comes about once in a
        // hundred of them.
        if (PercentChance(1)) {
          m_nFacing = RandomRange(0, 1) ? FACING_ASIDE_A : FACING_ASIDE_B;
          m_nWait = RandomRange(750, 2000);
        }
      } else if (PercentChance(15)) {
        m_nFacing = FACING_FRONT;
        m_nWait = 3000;
      }
      break;
    case PERSONSTATE_ANGRY:
      if (m_nStateTime < 2000) {
        // Fidgeting before walking out.
        if (m_nFacing == FACING_FRONT) {
          if (PercentChance(85)) {
            m_nFacing = RandomRange(0, 1) ? FACING_ASIDE_A : FACING_ASIDE_B;
            m_nWait = RandomRange(50, 250);
          }
        } else if (PercentChance(85)) {
          m_nFacing = FACING_FRONT;
          m_nWait = RandomRange(50, 250);
        }
        break;
      }
      // The shop is without an employee from the moment the walk out begins, not when the person
      // is off the map.
      if (CShop* pShop = GetEmployerShop()) pShop->m_nEmployeeKind = 0;
      // From (500, 300) the first leg ends at (433, 278) and the second at (338, 373).
      MoveTo(m_nX + kFirstLegX, m_nY + kFirstLegY, kQuitSpeed);
      m_nFacing = FACING_LEFT;
      SetState(PERSONSTATE_QUIT1);
      break;
    case PERSONSTATE_QUIT1:
    case PERSONSTATE_AWAY1:
      if (!Step()) break;
      MoveTo(m_nX + kSecondLegX, m_nY + kSecondLegY, m_Mover.GetSpeed());
      m_nFacing = FACING_FRONT;
      if (m_nState == PERSONSTATE_AWAY1) {
        // The end of the second leg, where the way back will join this route again.
        m_nParkX = m_nX + kSecondLegX;
        m_nParkY = m_nY + kSecondLegY;
      }
      // Serves both walks, so the three quit states and the three away states must each be
      // consecutive in the enum.
      SetState(m_nState + 1);
      break;
    case PERSONSTATE_QUIT2:
    case PERSONSTATE_AWAY2:
      if (!Step()) break;
      if (RandomRange(0, 1)) {
        // The left exit lies higher and the right one lower: 100 pixels to the left take 16 off y,
        // 100 to the right add 16.
        MoveTo(kLeftExit, m_nY - int(float(m_nX - kLeftExit) * kExitSlope), m_Mover.GetSpeed());
        m_nFacing = FACING_LEFT;
      } else {
        MoveTo(kRightExit, m_nY + int(float(kRightExit - m_nX) * kExitSlope), m_Mover.GetSpeed());
        m_nFacing = FACING_RIGHT;
      }
      SetState(m_nState + 1);
      break;
    case PERSONSTATE_QUIT3:
      if (Step()) SetState(PERSONSTATE_DONE);
      break;
    case PERSONSTATE_AWAY3:
      if (!Step()) break;
      HideIcons();
      SetState(PERSONSTATE_AWAY);
      break;
    case PERSONSTATE_AWAY_LEAVING:
      if (m_nStateTime < 1000) break;
      MoveTo(m_nX + kFirstLegX, m_nY + kFirstLegY, kAwaySpeed);
      m_nFacing = FACING_LEFT;
      SetState(PERSONSTATE_AWAY1);
      break;
    case PERSONSTATE_AWAY: {
      CShop* pShop = GetEmployerShop();
      // With the shop gone there is no job to return to.
      if (!pShop) {
        m_bRemove = true;
        break;
      }
      if (pShop->m_nAwayCountdown >= kStartBackAt) break;
      // The employee's arrival, not the countdown, brings it back to work.
      pShop->m_nAwayCountdown = int(std::min<int64_t>(int64_t(pShop->m_nAwayCountdown) + kBackWalkAllowance, INT32_MAX));
      MoveTo(m_nParkX, m_nParkY, kBackSpeed);
      m_nFacing = m_nX < 100 ? FACING_RIGHT : FACING_LEFT;
      ShowIcon("GAME_ICONS_HAPPY", 0);
      SetState(PERSONSTATE_BACK1);
      break;
    }
    case PERSONSTATE_BACK1:
      if (!Step()) break;
      // The way back subtracts the legs in reverse order: from the parking point (338, 373) to
      // (433, 278), then to (500, 300), where the walk began.
      MoveTo(m_nX - kSecondLegX, m_nY - kSecondLegY, m_Mover.GetSpeed());
      m_nFacing = FACING_REGISTER;
      SetState(PERSONSTATE_BACK2);
      break;
    case PERSONSTATE_BACK2:
      if (!Step()) break;
      MoveTo(m_nX - kFirstLegX, m_nY - kFirstLegY, m_Mover.GetSpeed());
      m_nFacing = FACING_RIGHT;
      SetState(PERSONSTATE_BACK3);
      break;
    case PERSONSTATE_BACK3: {
      if (!Step()) break;
      HideIcons();
      CShop* pShop = GetEmployerShop();
      // If the shop is gone or does not take the employee back, the person is removed.
      if (!pShop || !pShop->EmployeeReturns()) m_bRemove = true;
      break;
    }
    default:
      break;
  }
}

bool CPersonInst::Save(CSaveWriter& out) const {
  out.PutText(m_pType ? m_pType->GetName() : "", kNameSize);
  // The order is the record's layout and must match the list in Load. The type is stored by name
  // and the sprite not at all; Load creates a new one.
  for (int32_t n : {m_nX, m_nY, m_nRow, m_nLane, m_nColumn, m_nEmployerId, m_nState, m_nStateTime, m_nWait,
                    int32_t(m_bRemove), m_nReturnX, m_nReturnY, m_nTargetX, m_nTargetY, m_nPurchases, m_nId,
                    m_nReserved, int32_t(m_bEmployee), int32_t(m_bSent), m_nSentTo, m_nLastConsidered,
                    m_nLastVisited, m_nClicks, m_nFacing})
    out.PutInt(n);
  out.PutFloat(m_fSavedSpeed);
  out.PutInt(m_nParkX);
  out.PutInt(m_nParkY);
  uint8_t mover[CQelMover::kRecordSize] = {};
  m_Mover.Write(mover);
  out.PutBytes(mover, sizeof mover);
  return out.IsOk();
}

bool CPersonInst::Load(CSaveReader& in) {
  char szType[kNameSize];
  in.GetText(szType, sizeof szType, kNameSize);
  // The whole record is read into a spare person first, so data that ends early changes nothing
  // here.
  CPersonInst p;
  int32_t nRemove = 0, nEmployee = 0, nSent = 0;
  int32_t* const apInts[] = {&p.m_nX, &p.m_nY, &p.m_nRow, &p.m_nLane, &p.m_nColumn, &p.m_nEmployerId, &p.m_nState,
                             &p.m_nStateTime, &p.m_nWait, &nRemove, &p.m_nReturnX, &p.m_nReturnY, &p.m_nTargetX,
                             &p.m_nTargetY, &p.m_nPurchases, &p.m_nId, &p.m_nReserved, &nEmployee, &nSent,
                             &p.m_nSentTo, &p.m_nLastConsidered, &p.m_nLastVisited, &p.m_nClicks, &p.m_nFacing};
  for (int32_t* q : apInts) *q = in.GetInt();
  p.m_fSavedSpeed = in.GetFloat();
  p.m_nParkX = in.GetInt();
  p.m_nParkY = in.GetInt();
  uint8_t mover[CQelMover::kRecordSize];
  in.GetBytes(mover, sizeof mover);
  if (!in.IsOk()) return false;
  p.m_Mover.Read(mover);
  p.m_bRemove = nRemove != 0;
  p.m_bEmployee = nEmployee != 0;
  p.m_bSent = nSent != 0;
  // Marks the old sprite for deletion while its number is still known. Types and map rows must be
  // loaded by now, as the checks below use them.
  Release();
  p.m_pType = szType[0] ? g_PersonMgr.FindType(szType) : nullptr;
  // A person whose type is gone, or who stands on no row of the map, is a free slot.
  if (!p.m_pType || p.m_nRow < 0 || p.m_nRow >= g_MapMgr.GetRowCount() || p.m_nId <= 0) {
    if (szType[0]) DebugLog("CPersonInst::Load() - a person of type \"%s\" is left out\n", szType);
    // Still a success: the record has been read in full, so the next one can follow.
    return true;
  }
  // A damaged file may hold anything: the values are held to what a person can be.
  if (p.m_nState < 0 || p.m_nState >= PERSONSTATE_LIMIT) p.m_nState = PERSONSTATE_DONE;
  if (p.m_nFacing < 1 || p.m_nFacing > 8) p.m_nFacing = FACING_FRONT;
  p.m_nWait = std::clamp(p.m_nWait, 0, 60000);
  p.m_nStateTime = std::max(p.m_nStateTime, 0);
  p.m_nColumn = std::clamp(p.m_nColumn, -1, 3);
  if (!std::isfinite(p.m_fSavedSpeed) || p.m_fSavedSpeed < 0 || p.m_fSavedSpeed > 1) p.m_fSavedSpeed = 0;
  if (!std::isfinite(p.m_Mover.GetSpeed()) || p.m_Mover.GetSpeed() < 0 || p.m_Mover.GetSpeed() > 1)
    p.m_Mover.SetSpeed(WalkingSpeed());
  for (float f : {p.m_Mover.GetX(), p.m_Mover.GetY(), p.m_Mover.GetTargetX(), p.m_Mover.GetTargetY()})
    if (!std::isfinite(f) || std::fabs(f) > 100000) {
      // One bad coordinate resets both ends of the movement, and the person stands at its saved
      // whole-pixel position.
      p.m_Mover.SetCurrent(float(p.m_nX), float(p.m_nY));
      p.m_Mover.SetTarget(float(p.m_nX), float(p.m_nY));
      break;
    }
  p.m_nSprite = 0;
  *this = p;
  // Done before CreateSprite, so the type's pictures are requested before a sprite is made for it.
  if (m_pType) m_pType->LoadImages();
  CreateSprite();
  if (IsAngryQuitting()) ShowIcon("GAME_ICONS_ANGRY", 5);
  if (m_nState >= PERSONSTATE_AWAY_LEAVING && m_nState <= PERSONSTATE_AWAY3) {
    static const char* const kIcons[] = {"GAME_ICONS_VACATION", "GAME_ICONS_SICK", "GAME_ICONS_CONFERENCE"};
    const CShop* pShop = GetEmployerShop();
    // The reason is checked because it becomes an index into the three icons, whose order must
    // match the enum from AWAY_VACATION on.
    if (pShop && pShop->m_nAwayReason >= AWAY_VACATION && pShop->m_nAwayReason <= AWAY_CONFERENCE)
      ShowIcon(kIcons[pShop->m_nAwayReason - AWAY_VACATION], 5);
  }
  if (m_nState >= PERSONSTATE_BACK1 && m_nState <= PERSONSTATE_BACK3) ShowIcon("GAME_ICONS_HAPPY", 5);
  if (IsAway()) ShowAwayStooge();
  return true;
}
