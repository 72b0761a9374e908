/*
 * Keeps the people of the mall in a fixed table and moves them on frame by frame. Arrivals are
 * first only counted in m_nPending; Update lets them in one at a time when the countdown has run
 * out, and SpawnCustomer picks lane, side and type. A person who must go is usually just marked
 * with m_bRemove, and the pass in Update then frees the slot through RemovePerson, which also
 * settles events, checkout line, hover and counts. CompletePurchase turns a customer at a register
 * into money, tallies and effects. People are referred to by id, because slots are used again.
 */
#include "game/sim/SimMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/QelShuffleBag.h"
#include "engine/core/QelUtil.h"
#include "engine/kiv/LogicMgr.h"
#include "game/shell/DialogBaseState.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSound.h"
#include "game/shell/Logics.h"
#include "game/shell/SpriteHelpers.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/EndMgr.h"
#include "game/sim/FeatureMgr.h"
#include "game/sim/LevelMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/PersonMgr.h"
#include "game/sim/PlayPresentation.h"
#include "game/sim/PlayValues.h"
#include "game/sim/PlotSprites.h"
#include "game/sim/RetryMgr.h"
#include "game/sim/SaveCursor.h"
#include "game/sim/ShopEvents.h"
#include "game/sim/Stats.h"

CSimMgr g_SimMgr;
bool g_bTutorialCustomersAllowed = false;

namespace {

// Walkers of one lane closer than this are kept apart.
constexpr int kSeparation = 45;
constexpr float kSeparationStep = 0.0015f;
// No walker slows below this, so every walk ends.
constexpr float kSlowestWalk = 0.005f;
// A customer placed at the start that stands this close to another of its lane is placed again.
constexpr int kPlacedApart = 50;
constexpr int kPlaceTries = 20;
constexpr int kEntryTries = 32;
constexpr int kTypeDraws = 60;
constexpr int kLevelTimeBeforeSpender = 2000;
// Customers of the tutorial arrive slowly until it lets them shop.
constexpr int kTutorialSpawnWait = 5000;
constexpr int kTutorialCrowd = 16;

// Stops at 0: 30 less 16 leaves 14, while 10 less 16 leaves 0.
int CountDown(int n, int nDelta) { return n > nDelta ? n - nDelta : 0; }

// Sprites ask for their logic by these strings, as CreateSprites does, so a row can be renamed
// only together with its users.
const SLogicRow kLogics[] = {
    {"ShopHoverLogic", CPlotSprites::HoverLogic},
    {"ShopRegisterLogic", CPlotSprites::RegisterLogic},
    {"ShopSignLogic", CPlotSprites::SignLogic},
    {"ShopEmptyLogic", CPlotSprites::EmptyLogic},
    {"ShopRatingLogic", CPlotSprites::RatingLogic},
    {"ShopPurchasePriceFloat", CPlotSprites::PriceFloatLogic},
    {"ShopSuperLogic", CPlotSprites::SuperLogic},
    {"ShopAdLogic", CPlotSprites::AdLogic},
    {"ShopGlitterLogic", CPlotSprites::GlitterLogic},
    {"ShopLightsLogic", CPlotSprites::LightsLogic},
    {"ShopBillboardLogic", CPlotSprites::BillboardLogic},
    {"ShopAudioLogic", CPlotSprites::AudioLogic},
    {"ShopLockedLogic", CPlotSprites::LockedLogic},
    {"ShopRatingUpLogic", CPlotSprites::RatingUpLogic},
    {"ShopRatingDownLogic", CPlotSprites::RatingDownLogic},
    {"PersonInstLogic", CPersonInst::PersonLogic},
    {"PersonInstHoverLogic", CPersonInst::HoverLogic},
    {"PersonInstShadowLogic", CPersonInst::ShadowLogic},
    {"PersonInstIconJumpLogic", CPersonInst::IconJumpLogic},
    {"PersonInstIconFollowLogic", CPersonInst::IconFollowLogic},
    {"PersonInstEmployeeAwayStooge", CPersonInst::AwayStoogeLogic},
    {"EventPoofSignLogic", CShop::PoofSignLogic},
    {"EventPoofInventoryLogic", CShop::PoofInventoryLogic},
};

}  // namespace

bool CSimMgr::RegisterLogics() { return AddLogicRows(&g_Kiv, kLogics, int(sizeof kLogics / sizeof kLogics[0])); }

// Releases the slots directly, without the upkeep of events, lines and hover that RemovePerson
// does. Term and Load therefore call ReleaseAll first. Ids start again from kFirstPersonId.
void CSimMgr::Clear() {
  for (CPersonInst& p : m_aPeople) p.Release();
  m_nPeople = m_nCustomers = m_nSpawnMinimum = m_nSpawnTarget = m_nPending = 0;
  m_bHovered = false;
  m_nHoveredId = 0;
  m_nSpawnCountdown = 0;
  m_nNextPersonId = kFirstPersonId;
  m_bFrozen = false;
  m_nFreezeCountdown = 0;
  m_nLastBigSpender = 0;
  m_bForcedSpender = false;
}

// Goes through RemovePerson so that events and checkout lines let go of everybody. Arrivals still
// waiting in m_nPending are left alone.
void CSimMgr::ReleaseAll() {
  for (CPersonInst& p : m_aPeople)
    if (p.IsUsed()) RemovePerson(&p);
  m_nPeople = m_nCustomers = 0;
}

void CSimMgr::KillSprites() {
  KillSpritesById(SPRITE_PERSON_HOVER, false);
  KillSpritesById(SPRITE_SIM_DARKEN, false);
}

bool CSimMgr::CreateSprites() {
  if (!g_Kiv.IsValid()) return false;
  RegisterLogics();
  // The old sprites go first, so a repeated call does not pile up copies.
  KillSprites();
  const bool bHover = CreateLogicSprite(&g_Kiv, SPRITE_PERSON_HOVER, -99, -99, 999999, "PersonInstHoverLogic", 0);
  const bool bDarken = CreateLogicSprite(&g_Kiv, SPRITE_SIM_DARKEN, -99, -99, 1000399, "SimDarkenLogic", 0);
  return bHover && bDarken;
}

// Empties the mall before the new range applies. SetPopulationValues changes the numbers without
// touching the people.
void CSimMgr::SetSpawnRange(int nMinimum, int nTarget) {
  ReleaseAll();
  m_nSpawnMinimum = std::clamp(nMinimum, 0, kMaxSpawn);
  m_nSpawnTarget = std::clamp(nTarget, 0, kMaxSpawn);
  if (nMinimum != m_nSpawnMinimum || nTarget != m_nSpawnTarget)
    DebugLog("CSimMgr::SetSpawnRange() - %i..%i held to %i..%i\n", nMinimum, nTarget, m_nSpawnMinimum, m_nSpawnTarget);
  // The target wins over a larger minimum: 40 and 25, both within kMaxSpawn, become 25 and 25.
  if (m_nSpawnMinimum > m_nSpawnTarget) m_nSpawnMinimum = m_nSpawnTarget;
  // The whole minimum is queued at once; otherwise Update would queue a new arrival only after the
  // one before had come in.
  m_nPending = m_nSpawnMinimum;
  CreateSprites();
}

void CSimMgr::SetPopulationValues(int nMinimum, int nTarget, int nPending) {
  m_nSpawnMinimum = std::clamp(nMinimum, 0, kMaxSpawn);
  m_nSpawnTarget = std::clamp(nTarget, 0, kMaxSpawn);
  m_nPending = std::clamp(nPending, 0, kMaxSpawn);
}

// The spawn range and the next person id survive, unlike in Clear.
void CSimMgr::Reset() {
  KillSprites();
  ReleaseAll();
  // With everybody gone no line keeps a spot: a stale one would hold a newcomer's number.
  g_MapMgr.ResetCheckoutLines();
  m_nPeople = m_nCustomers = m_nPending = 0;
  m_bHovered = false;
  m_nHoveredId = 0;
  m_nSpawnCountdown = 0;
  m_bFrozen = false;
  m_nFreezeCountdown = 0;
  CreateSprites();
}

void CSimMgr::Term() {
  KillSprites();
  ReleaseAll();
  Clear();
}

// Takes the first free slot. The counts rise only after Init has succeeded, and they rise here so
// that further spawns in the same frame are held to the right limits.
CPersonInst* CSimMgr::AddPerson(CPersonType* pType, int x, int y, int nRow) {
  if (!pType || nRow < 0 || nRow >= g_MapMgr.GetRowCount() || m_nPeople >= kSlots) return nullptr;
  for (CPersonInst& p : m_aPeople) {
    if (p.IsUsed()) continue;
    if (!p.Init(pType, x, y, nRow)) return nullptr;
    ++m_nPeople;
    if (p.IsCustomer()) ++m_nCustomers;
    return &p;
  }
  return nullptr;
}

void CSimMgr::RemovePerson(CPersonInst* pPerson) {
  if (!pPerson || !pPerson->IsUsed()) return;
  if (IShopEvents* pEvents = GetShopEvents()) pEvents->RemovePersonEvent(pPerson);
  // The wait for the next big spender runs from the moment this one leaves.
  if (pPerson->IsBigSpender()) m_nLastBigSpender = g_nGameClock;
  // A person leaving never keeps a spot in a checkout line: the ones behind it move up.
  if (CPlot* pPlot = g_MapMgr.FindPlotOfQueuedPerson(pPerson)) pPlot->m_Queue.Remove(pPerson->m_nId);
  if (pPerson->IsCustomer() && m_nCustomers > 0) --m_nCustomers;
  if (pPerson->m_nId == m_nHoveredId) SetHoveredPerson(nullptr);
  // The steps above still read the person's id and kind, so the release has to follow them.
  pPerson->Release();
  if (m_nPeople > 0) --m_nPeople;
}

bool CSimMgr::QueueSpawn() {
  // Waiting arrivals count toward the target as well: with a target of 30, 24 customers and 5
  // waiting, one more is accepted and the next is refused.
  if (m_nPeople >= kSlots || m_nCustomers >= m_nSpawnTarget || m_nCustomers + m_nPending >= m_nSpawnTarget)
    return false;
  ++m_nPending;
  return true;
}

int CSimMgr::QueueSpawns(int n) {
  int nQueued = 0;
  while (nQueued < n && QueueSpawn()) ++nQueued;
  return nQueued;
}

bool CSimMgr::IsEntryFree(int nLane, bool bWalkingRight, int nSpace) const {
  for (const CPersonInst& p : m_aPeople) {
    if (!p.IsUsed() || p.m_nState != PERSONSTATE_WALK || p.m_nLane != nLane) continue;
    const bool bRight = p.m_nFacing == FACING_RIGHT;
    if (bRight != bWalkingRight) continue;
    // Only walkers of the same lane and direction that are still near their own entrance block it.
    // With a space of 168, a walker to the right blocks while its x is below 68.
    if (bRight ? p.m_nX < nSpace - 100 : p.m_nX > CPersonInst::kRightExit - nSpace) return false;
  }
  return true;
}

// Null means nobody comes in this time. SpawnCustomer then fails, and UpdateSpawning keeps the
// arrival waiting and tries again on the next frame.
CPersonType* CSimMgr::DrawCustomerType() {
  CPersonGroup& group = g_PersonMgr.GetGroup(PERSONGROUP_CUSTOMERS);
  const int nOrdinary = group.GetCount() - group.CountSpenderTypes();
  for (int i = 0; i < kTypeDraws; ++i) {
    bool bForced = false;
    CPersonType* pType = group.GetRandomType(&bForced);
    if (!pType) return nullptr;
    // The flag outlasts this call: a forced big spender turned away now, for being too early or
    // not alone, remains allowed on a later draw until one is let in.
    if (bForced) m_bForcedSpender = true;
    if (pType->IsBigSpender()) {
      // A big spender comes alone, not in the first two seconds, and only when one is due.
      const bool bAllowed = m_bForcedSpender || g_FeatureMgr.IsUnlocked("BigSpenders");
      // Turning a big spender away ends the whole draw instead of moving on to another type.
      if (!bAllowed || CountBigSpenders() > 0 || g_nLevelTime < DWORD(kLevelTimeBeforeSpender)) return nullptr;
      m_bForcedSpender = false;
      return pType;
    }
    const int nPresent = CountOfType(pType);
    if (nPresent == 0) return pType;
    // Late in the search a type may come twice, once the crowd has used up the types.
    if (i >= 40 && nPresent == 1 && m_nCustomers >= nOrdinary) return pType;
  }
  return nullptr;
}

bool CSimMgr::SpawnCustomer(int nRow) {
  if (m_nPeople >= kSlots || m_nCustomers >= m_nSpawnTarget || nRow < 0 || nRow > 1) return false;
  CMapRow* pRow = g_MapMgr.GetRow(nRow);
  if (!pRow || !pRow->m_Path.IsSet()) return false;
  const CMapPath& path = pRow->m_Path;
  const int nSpace = InterpolateInt(32, 168, 500, 250, m_nCustomers);
  int x = 0, nLane = 0;
  bool bRight = false, bFound = false;
  for (int nTry = 0; nTry < kEntryTries && !bFound; ++nTry) {
    bRight = RandomRange(0, 1) != 0;
    const int nUpper = bRight ? path.m_nUpperLeftY : path.m_nUpperRightY;
    const int nLower = bRight ? path.m_nLowerLeftY : path.m_nLowerRightY;
    // With the band from 400 to 441 the middle is 421, so walkers to the right start at 431 to 441
    // and walkers to the left at 400 to 411. The min and max keep the ranges from turning inside
    // out when the band is narrow.
    const int nMiddle = nUpper + (nLower - nUpper + 1) / 2;
    // Walkers to the right keep to the lower half of the band, walkers to the left the upper.
    const int y = bRight ? RandomRange(std::min(nMiddle + 10, nLower), nLower)
                         : RandomRange(nUpper, std::max(nMiddle - 10, nUpper));
    x = bRight ? path.m_nUpperLeftX : path.m_nUpperRightX;
    // Rounds down to a multiple of 10, also below zero: 437 gives 430 and -3 gives -10.
    nLane = y - ((y % 10) + 10) % 10;
    // The last 8 of the 32 tries accept half the space, so a busy entrance can still let somebody
    // in.
    bFound = IsEntryFree(nLane, bRight, nTry >= kEntryTries - 8 ? nSpace / 2 : nSpace);
  }
  if (!bFound) return false;
  // The customer the search wants comes in when nobody of that type walks the mall.
  const IPlayPresentation* pPresentation = GetPlayPresentation();
  CPersonType* pWanted = pPresentation ? pPresentation->GetWantedType() : nullptr;
  // A wanted type skips the rules of DrawCustomerType, including its limits on big spenders.
  CPersonType* pType = pWanted && !HasPersonOfType(pWanted) ? pWanted : DrawCustomerType();
  if (!pType) return false;
  CPersonInst* pPerson = AddPerson(pType, x, nLane, nRow);
  if (!pPerson) return false;
  // The lane is the start y as well. IsEntryFree, IsLaneCrowded and SeparateWalkers compare it for
  // equality, so it has to be the rounded value.
  pPerson->m_nLane = nLane;
  pType->LoadImages();
  pPerson->SetState(PERSONSTATE_WALK);
  if (pType->IsBigSpender()) m_nLastBigSpender = g_nGameClock;
  return true;
}

bool CSimMgr::SpawnInRandomRow() {
  const int nRows = g_MapMgr.GetRowCount();
  if (nRows <= 0) return false;
  return SpawnCustomer(RandomRange(0, nRows - 1));
}

// Each customer gets up to 20 tries, and a failed spawn uses one up. When all fail the place stays
// empty, so fewer than asked for may stand in the mall.
void CSimMgr::PlaceInitialCustomers(int nPerRow) {
  const int nRows = g_MapMgr.GetRowCount();
  if (nRows <= 0 || nPerRow <= 0) return;
  CQelShuffleBag walks;
  walks.Init(5, 45);
  for (int i = 0; i < nRows * nPerRow; ++i) {
    for (int nTry = 0; nTry < kPlaceTries; ++nTry) {
      // SpawnInRandomRow returns no person, so the newcomer is found by the id that was next
      // before the call.
      const int nBefore = m_nNextPersonId;
      if (!SpawnInRandomRow()) continue;
      CPersonInst* pPerson = FindById(nBefore);
      if (!pPerson) break;
      // Already some way along its walk, as if the mall had been open a while.
      pPerson->WalkFor(walks.Draw(5, true) * 1000);
      if (!IsLaneCrowded(pPerson, kPlacedApart)) break;
      RemovePerson(pPerson);
    }
  }
  // Half as many again arrive later, as far as the target allows. The half is taken per row and
  // rounded down: 5 per row in 2 rows queues 4.
  QueueSpawns(nPerRow / 2 * nRows);
}

CPersonInst* CSimMgr::SpawnEmployee(CShop* pShop, int nKind, const char* pTypeName) {
  if (!pShop || nKind < PERSONKIND_CASHIER || nKind > PERSONKIND_EXECUTIVE) return nullptr;
  CPlot* pPlot = pShop->GetPlot();
  if (!pPlot) return nullptr;
  // This only marks the former staff, who keep their slots until the next Update, and it sets the
  // shop's employee kind to 0. It must come before AddPerson, or the newcomer at the same plot
  // would be marked too. The kind is not set again here, so that is left to the caller, and a
  // failure further down leaves the shop without staff.
  RemoveShopEmployees(pShop);
  // The staff groups follow each other in the order of the kinds, so the kind after cashier takes
  // the group after the cashiers.
  CPersonGroup& group = g_PersonMgr.GetGroup(PERSONGROUP_CASHIERS + nKind - PERSONKIND_CASHIER);
  CPersonType* pType = group.FindByName(pTypeName);
  if (!pType) pType = group.GetRandomType();
  int x, y;
  pShop->GetEmployeeSpot(&x, &y);
  CPersonInst* pPerson = pType ? AddPerson(pType, x, y, pPlot->m_nRow) : nullptr;
  if (!pPerson) return nullptr;
  pType->LoadImages();
  pPerson->SetState(PERSONSTATE_AT_WORK);
  pPerson->m_nFacing = FACING_FRONT;
  pPerson->m_bEmployee = true;
  pPerson->m_nColumn = pPlot->m_nColumn;
  pPerson->m_nEmployerId = pShop->GetId();
  return pPerson;
}

void CSimMgr::RemoveShopEmployees(CShop* pShop) {
  if (!pShop) return;
  int nRow = -1, nColumn = -1;
  pShop->GetRowAndColumn(&nRow, &nColumn);
  for (CPersonInst& p : m_aPeople) {
    if (!p.IsUsed() || !p.IsEmployeeKind()) continue;
    // Staff are matched by place or by employer id. Without a plot the row stays -1 and the place
    // test is off; without a shop id the second test is off, since 0 would match staff that have
    // no employer.
    const bool bAtPlot = nRow >= 0 && p.m_nRow == nRow && p.m_nColumn == nColumn;
    if (bAtPlot || (pShop->GetId() && p.m_nEmployerId == pShop->GetId())) p.m_bRemove = true;
  }
  pShop->m_nEmployeeKind = 0;
}

// With bRemove false the shop's record is cleared but the person stays in the mall.
void CSimMgr::EmployeeQuits(CPersonInst* pPerson, bool bRemove) {
  if (!pPerson) return;
  if (CShop* pShop = pPerson->GetEmployerShop()) {
    pShop->m_nEmployeeKind = 0;
    // An employee who quits while away does not come back when its time away is over.
    pShop->m_nAwayKind = pShop->m_nAwayReason = pShop->m_nAwayCountdown = 0;
  }
  if (bRemove) pPerson->m_bRemove = true;
}

bool CSimMgr::UpsetEmployee(CShop* pShop, bool bAngry) {
  CPersonInst* pPerson = FindShopEmployee(pShop);
  if (!pPerson) return false;
  // Only an employee at work becomes angry. Upsetting one who is already angry falls to the other
  // branch, and the employee quits.
  if (bAngry && pPerson->m_nState == PERSONSTATE_AT_WORK) {
    pPerson->SetState(PERSONSTATE_ANGRY);
    pPerson->ShowIcon("GAME_ICONS_ANGRY", 0);
  } else {
    EmployeeQuits(pPerson, true);
  }
  return true;
}

bool CSimMgr::SendCustomerToShop(int nShopId) {
  for (CPersonInst& p : m_aPeople)
    if (p.IsUsed() && !p.m_bRemove && p.SendToShop(nShopId)) return true;
  return false;
}

void CSimMgr::GlitterShopStaff(CShop* pShop) {
  if (!pShop) return;
  // Staff sparkle one after another: the first starts at 500, the second at 1250, the third at
  // 2000.
  int nStart = 500;
  for (CPersonInst& p : m_aPeople) {
    if (!p.IsUsed() || !p.IsEmployeeKind() || p.m_nEmployerId != pShop->GetId()) continue;
    p.Glitter(7, nStart, 350);
    nStart += 750;
  }
}

void CSimMgr::CompletePurchase(CPersonInst* pCustomer, int nType, bool bAutomatic) {
  if (!pCustomer) return;
  // The plot is found through the customer's spot in the line, so it is looked up before the state
  // changes to leaving that line.
  CPlot* pPlot = g_MapMgr.FindPlotOfQueuedPerson(pCustomer);
  // The customer leaves the line even when there is no shop to pay, so nobody is stuck at a
  // register.
  pCustomer->SetState(PERSONSTATE_LEAVE_LINE);
  if (!pPlot || !pPlot->HasShop()) return;
  CShop& shop = pPlot->m_Shop;
  pCustomer->m_nWait = shop.m_nEmployeeKind == PERSONKIND_CASHIER ? 400 : 700;
  int nAmount = shop.GetPrice();
  // The order of the steps matters. A price of 1250 becomes 5000 for a big spender and 6000 with
  // gift wrap; a radio ad then makes it 7500, a television ad 9000. The ad's percentage thus
  // covers the gift wrap, while the fourfold price does not.
  if (pCustomer->IsBigSpender()) nAmount *= 4;
  if (nType == 2) nAmount += 1000;
  if (shop.m_nAdKind == AD_RADIO) nAmount = PercentOf(nAmount, 125, 25);
  if (shop.m_nAdKind == AD_TELEVISION) nAmount = PercentOf(nAmount, 150, 25);
  // The amount is in hundredths but money is paid in whole units: 1275 pays 12, while the tallies
  // below record the full 1275.
  g_ActionMgr.Add(ACTION_ADD_MONEY, nAmount / 100, 0, 500);
  shop.RecordSale(nAmount);
  for (CStats* p : {&g_GameStats, &g_AreaStats, &g_GoalStats}) p->AddSale(nAmount);
  shop.ShowPriceFloat(nAmount);
  if (pCustomer->IsBigSpender()) g_ActionMgr.Add(ACTION_RATING_UP, shop.GetId(), 3, 750);
  if (bAutomatic)
    PlaySoundEffect(nType == 2 ? "GAME_EVENTS_PURCHASEGIFTWRAPAUTO" : "GAME_EVENTS_PURCHASEAUTO");
  else
    PlaySoundEffect(nType == 2 ? "GAME_EVENTS_PURCHASEGIFTWRAPCLICK" : "GAME_EVENTS_PURCHASECLICK");
}

bool CSimMgr::OnClick(WPARAM, int x, int y) {
  if (m_bFrozen) return false;
  CPersonInst* pPerson = PersonAt(x, y);
  if (!pPerson) return false;
  // The click counts whoever answers it: a big spender shops once it has been clicked.
  ++pPerson->m_nClicks;
  // The wanted customer of the search is found; another customer speaks in the corner portrait.
  IPlayPresentation* pPresentation = GetPlayPresentation();
  return pPresentation && pPresentation->OnPersonClicked(pPerson);
}

void CSimMgr::SetHoveredPerson(CPersonInst* pPerson) {
  // The id is kept instead of a pointer, so a slot given to somebody new is not taken for the
  // hovered person.
  m_nHoveredId = pPerson ? pPerson->m_nId : 0;
  m_bHovered = pPerson != nullptr;
}

CPersonInst* CSimMgr::GetHoveredPerson() { return m_nHoveredId ? FindById(m_nHoveredId) : nullptr; }

int CSimMgr::DrawSpawnInterval() const {
  if (g_LevelMgr.IsTutorialLevel() && !g_bTutorialCustomersAllowed) return kTutorialSpawnWait;
  // The two limits switch one customer apart: up to 35 customers the wait is 900 to 2800, at
  // exactly 36 it is 500 to 2800, and from 37 on 500 to 2000. A second row shortens these to 650
  // to 2300, 250 to 2300 and 250 to 1500.
  int nLow = m_nCustomers < 36 ? 900 : 500;
  int nHigh = m_nCustomers <= 36 ? 2800 : 2000;
  if (g_MapMgr.GetRowCount() >= 2) {
    nLow -= 250;
    nHigh -= 500;
  }
  return RandomRange(nLow, nHigh);
}

void CSimMgr::UpdateFreeze() {
  // The countdown runs on while a menu or dialog also holds the mall, so the two times overlap and
  // do not add up.
  m_nFreezeCountdown = CountDown(m_nFreezeCountdown, int(g_nFrameDelta));
  // A menu, a feature page, the phone once answered, the end of the level, the retry dialog and
  // a freeze countdown hold the mall still.
  m_bFrozen = PresentationMenuOpen() || g_FeatureMgr.IsPageShown() || PresentationPhoneState() > 1 ||
              g_EndMgr.GetState() != ENDSTATE_IDLE || g_RetryMgr.IsDialogShown() || m_nFreezeCountdown > 0;
  g_bSimFrozen = m_bFrozen;
}

int CSimMgr::CountCustomers() const {
  int n = 0;
  for (const CPersonInst& p : m_aPeople)
    if (p.IsCustomer()) ++n;
  return n;
}

void CSimMgr::SeparateWalkers() {
  // Only walkers of one lane meet: each lane's walkers in slot order, so every pair is taken in
  // the order a walk over all slots would take it.
  constexpr int kLanes = 80;
  static int s_anLane[kLanes][kSlots];
  static int s_anCount[kLanes];
  for (int& n : s_anCount) n = 0;
  auto Walking = [](const CPersonInst& p) {
    return p.IsUsed() && p.m_nState == PERSONSTATE_WALK && !p.m_bSent && !p.m_bRemove;
  };
  // Lane 430 goes to bucket 43. Lanes beyond the ends share the first or last bucket, which is why
  // the loop below still compares the real lanes.
  auto LaneOf = [](const CPersonInst& p) { return std::clamp(p.m_nLane / 10, 0, kLanes - 1); };
  for (int i = 0; i < kSlots; ++i)
    if (Walking(m_aPeople[i])) {
      const int l = LaneOf(m_aPeople[i]);
      s_anLane[l][s_anCount[l]++] = i;
    }
  for (CPersonInst& a : m_aPeople) {
    if (!Walking(a)) continue;
    const bool bRight = a.m_nFacing == FACING_RIGHT;
    const int l = LaneOf(a);
    for (int k = 0; k < s_anCount[l]; ++k) {
      CPersonInst& b = m_aPeople[s_anLane[l][k]];
      if (&a == &b || b.m_nLane != a.m_nLane) continue;
      if ((b.m_nFacing == FACING_RIGHT) != bRight || std::abs(b.m_nX - a.m_nX) >= kSeparation) continue;
      const bool bAhead = bRight ? b.m_nX > a.m_nX : b.m_nX < a.m_nX;
      const float fBehind = a.m_Mover.GetSpeed(), fAhead = b.m_Mover.GetSpeed();
      // Acts only when a is behind and b is not faster. Once the speeds have been changed b is the
      // faster one, so the pair is left alone on later frames.
      if (!bAhead || fAhead > fBehind) continue;
      // Speeds of 0.05 behind and 0.03 ahead have the mean 0.04 and become 0.0385 and 0.0415, so
      // the gap opens. A mean of 0.006 would give 0.0045 behind, which is raised to 0.005.
      const float fMean = (fBehind + fAhead) / 2;
      a.m_Mover.SetSpeed(std::max(fMean - kSeparationStep, kSlowestWalk));
      b.m_Mover.SetSpeed(fMean + kSeparationStep);
    }
  }
}

void CSimMgr::UpdateSpawning() {
  const bool bTutorialWaits = g_LevelMgr.IsTutorialLevel() && !g_bTutorialCustomersAllowed;
  if (bTutorialWaits && m_nCustomers >= kTutorialCrowd) return;
  if (m_nPending <= 0) return;
  // The countdown moves only while somebody is waiting to come in.
  if (m_nSpawnCountdown > int(g_nFrameDelta)) {
    m_nSpawnCountdown -= int(g_nFrameDelta);
    return;
  }
  m_nSpawnCountdown = 0;
  // A failed spawn leaves the arrival waiting and the countdown at 0, so the next frame tries
  // again without a new wait.
  if (!SpawnInRandomRow()) return;
  --m_nPending;
  m_nSpawnCountdown = DrawSpawnInterval();
}

void CSimMgr::UpdateBigSpenders() {
  // The difference is taken as a signed number, so it stays right when the clock wraps: from
  // 0xFFFFFF00 to 0x100 is 512.
  if (int32_t(g_nGameClock - m_nLastBigSpender) <= kBigSpenderWait || !g_FeatureMgr.IsUnlocked("BigSpenders")) return;
  // While a big spender is present the request is dropped and the wait starts over.
  if (FindBigSpender()) {
    g_bForceBigSpender = false;
    m_nLastBigSpender = g_nGameClock;
    return;
  }
  // Not in the first seconds of the level that introduces them (the host introduces them first).
  const bool bIntroLevel =
      g_nGameMode == GAMEMODE_CAREER && g_nCurrentLevel == g_FeatureMgr.GetInt("BigSpenders", "Level");
  if (bIntroLevel && g_nLevelTime < 5000) return;
  g_bForceBigSpender = true;
}

void CSimMgr::Update() {
  UpdateFreeze();
  m_nCustomers = CountCustomers();
  // One arrival is added only when none is waiting, so a mall below its minimum refills one by one
  // with the usual wait between.
  if (m_nPending <= 0 && m_nCustomers < m_nSpawnMinimum) QueueSpawn();
  SeparateWalkers();
  UpdateSpawning();
  // Marked people are freed here. Somebody marked during this pass goes at once if the slot is
  // still ahead, otherwise on the next frame.
  for (CPersonInst& p : m_aPeople) {
    if (!p.IsUsed()) continue;
    if (p.m_bRemove)
      RemovePerson(&p);
    else
      p.Update();
  }
  if (m_bHovered && !GetHoveredPerson()) SetHoveredPerson(nullptr);
  // A person under the cursor takes precedence over the plot behind.
  if (m_bHovered) g_MapMgr.ClearPlotUnderCursor();
  UpdateBigSpenders();
}

CPersonInst* CSimMgr::GetPerson(int nSlot) {
  return nSlot >= 0 && nSlot < kSlots && m_aPeople[nSlot].IsUsed() ? &m_aPeople[nSlot] : nullptr;
}

int CSimMgr::IndexOf(const CPersonInst* pPerson) const {
  if (!pPerson || pPerson < m_aPeople || pPerson >= m_aPeople + kSlots) return -1;
  return int(pPerson - m_aPeople);
}

CPersonInst* CSimMgr::FindById(int nId) {
  if (!nId) return nullptr;
  for (CPersonInst& p : m_aPeople)
    if (p.IsUsed() && p.m_nId == nId) return &p;
  return nullptr;
}

// Skips people marked to go, so a new employee is found even while the former one still holds a
// slot.
CPersonInst* CSimMgr::FindShopEmployee(const CShop* pShop) {
  if (!pShop || !pShop->GetId()) return nullptr;
  for (CPersonInst& p : m_aPeople)
    if (p.IsUsed() && !p.m_bRemove && p.m_nEmployerId == pShop->GetId()) return &p;
  return nullptr;
}

int CSimMgr::CountOfType(const CPersonType* pType) const {
  int n = 0;
  for (const CPersonInst& p : m_aPeople)
    if (p.IsUsed() && p.m_pType == pType) ++n;
  return n;
}

CPersonInst* CSimMgr::FindByType(const CPersonType* pType) {
  for (CPersonInst& p : m_aPeople)
    if (p.IsUsed() && p.m_pType == pType) return &p;
  return nullptr;
}

CPersonInst* CSimMgr::FindBigSpender() {
  for (CPersonInst& p : m_aPeople)
    if (p.IsUsed() && p.IsBigSpender()) return &p;
  return nullptr;
}

int CSimMgr::CountBigSpenders() const {
  int n = 0;
  for (const CPersonInst& p : m_aPeople)
    if (p.IsUsed() && p.IsBigSpender()) ++n;
  return n;
}

CPersonInst* CSimMgr::FindRandomInState(int nState) {
  // The search starts at a random slot and wraps around, so the lowest slots are not always
  // preferred. Each slot is looked at once, and null means nobody is in that state.
  const int nStart = RandomRange(0, std::min(m_nPeople, kSlots - 1));
  for (int i = 0; i < kSlots; ++i) {
    CPersonInst& p = m_aPeople[(nStart + i) % kSlots];
    if (p.IsUsed() && p.m_nState == nState) return &p;
  }
  return nullptr;
}

// Where people overlap, the one with the largest y is taken; at equal y the lower slot stays.
CPersonInst* CSimMgr::PersonAt(int x, int y) {
  CPersonInst* pBest = nullptr;
  for (CPersonInst& p : m_aPeople)
    if (p.IsUsed() && !p.m_bRemove && p.HitTest(x, y) && (!pBest || p.m_nY > pBest->m_nY)) pBest = &p;
  return pBest;
}

// Counts walkers of both directions, unlike IsEntryFree.
bool CSimMgr::IsLaneCrowded(const CPersonInst* pPerson, int nDistance) const {
  if (!pPerson) return false;
  for (const CPersonInst& p : m_aPeople) {
    if (&p == pPerson || !p.IsUsed() || p.m_nState != PERSONSTATE_WALK || p.m_nLane != pPerson->m_nLane) continue;
    if (std::abs(p.m_nX - pPerson->m_nX) < nDistance) return true;
  }
  return false;
}

bool CSimMgr::Save(CSaveWriter& out) const {
  for (const CPersonInst& p : m_aPeople) p.Save(out);
  // Load reads these ten numbers back by position, so the order here and the indices there must
  // change together.
  for (int32_t n : {m_nPeople, m_nCustomers, m_nSpawnMinimum, m_nSpawnTarget, m_nPending, m_nSpawnCountdown,
                    m_nNextPersonId, int32_t(m_bFrozen), m_nFreezeCountdown, int32_t(m_nLastBigSpender)})
    out.PutInt(n);
  return out.IsOk();
}

// Any failed read leaves the manager empty and returns false, so no half-read crowd remains.
bool CSimMgr::Load(CSaveReader& in) {
  ReleaseAll();
  Clear();
  for (CPersonInst& p : m_aPeople)
    if (!p.Load(in)) {
      ReleaseAll();
      Clear();
      return false;
    }
  int32_t an[10];
  for (int32_t& n : an) n = in.GetInt();
  if (!in.IsOk()) {
    ReleaseAll();
    Clear();
    return false;
  }
  // The counts are those of the people read (a person left out is not counted); the rest is held
  // to what the manager can have.
  m_nPeople = 0;
  // Starting one below the first id makes the next id at least kFirstPersonId when nobody was
  // read.
  int nHighestId = kFirstPersonId - 1;
  for (const CPersonInst& p : m_aPeople)
    if (p.IsUsed()) {
      ++m_nPeople;
      nHighestId = std::max(nHighestId, p.m_nId);
    }
  m_nCustomers = CountCustomers();
  m_nSpawnMinimum = std::clamp(an[2], 0, kMaxSpawn);
  // The minimum is already within kMaxSpawn, so the bounds are in order. Here a target below the
  // minimum is raised to it, whereas SetSpawnRange lowers the minimum.
  m_nSpawnTarget = std::clamp(an[3], m_nSpawnMinimum, kMaxSpawn);
  m_nPending = std::clamp(an[4], 0, kMaxSpawn);
  m_nSpawnCountdown = std::clamp(an[5], 0, 60000);
  // The next id must lie above every id in use, or FindById could meet two people with one id: a
  // saved 150 with a highest id of 180 becomes 181. At INT32_MAX it stays there, since adding 1
  // would overflow.
  m_nNextPersonId = nHighestId < INT32_MAX ? std::max(an[6], nHighestId + 1) : INT32_MAX;
  m_bFrozen = g_bSimFrozen = an[7] != 0;
  m_nFreezeCountdown = std::clamp(an[8], 0, 60000);
  m_nLastBigSpender = DWORD(an[9]);
  CreateSprites();
  return true;
}
