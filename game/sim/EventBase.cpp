/*
 * Carries the events that customers, shops and employees raise during play, from their start
 * through a countdown to their end. A start function clears the old event, takes a new serial,
 * works out the duration and makes the bubble; Update then counts down and calls Act for an
 * automatic event or Expire for one the player left alone. The event types at the end supply those
 * two. Persons, shops and sprites are kept as index, id or serial and looked up at each use, so
 * each lookup may come back empty.
 */
#include "game/sim/EventBase.h"

#include <algorithm>

#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/Image.h"
#include "engine/kiv/Logic.h"
#include "engine/kiv/Sprite.h"
#include "engine/kiv/SpriteNum.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/Logics.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSound.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/EventMgr.h"
#include "game/sim/FeatureMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/PersonInst.h"
#include "game/sim/PersonType.h"
#include "game/sim/PlayPresentation.h"
#include "game/sim/Player.h"
#include "game/sim/Plot.h"
#include "game/sim/SaveCursor.h"
#include "game/sim/Shop.h"
#include "game/sim/ShopType.h"
#include "game/sim/SimMgr.h"

namespace {

constexpr int kClickLockMs = 900;

// Serial 0 stands for no sprite. The sprite is only marked here and the engine deletes it later.
void KillSprite(DWORD nSerial) {
  if (!nSerial || !g_Kiv.IsValid() || !g_Kiv.m_pDynamicMgr) return;
  if (CDynamic* p = g_Kiv.m_pDynamicMgr->GetSpriteBySerial(nSerial)) p->m_nFlags |= DYNFLAG_DELETE;
}

// The time an employee of that kind needs to resolve a customer's event.
int AutomaticDuration(int nKind) {
  switch (nKind) {
    case PERSONKIND_CASHIER:
      return 500;
    case PERSONKIND_MANAGER:
      return 1200;
    case PERSONKIND_EXECUTIVE:
      return 1500;
    default:
      return 900;
  }
}

void LockPlotClicks(CPlot* pPlot) {
  // Taking the larger value never shortens a lock that is already running: 300 ms left becomes
  // 900, but 1500 stays.
  if (pPlot) pPlot->m_nClickLock = std::max(pPlot->m_nClickLock, kClickLockMs);
}

void OpenEventMenu(CEventBase& e, int nMenuType) {
  CPlot* pPlot = e.GetEventPlot();
  IPlayPresentation* p = GetPlayPresentation();
  if (pPlot && p) p->OpenMenuForPlot(pPlot, nMenuType);
}

}  // namespace

CEventBase::~CEventBase() {
  // The sprites are the engine's; they go with the event only while the engine runs.
  KillSprite(m_nBubble);
  KillSprite(m_nPriceSprite);
}

bool CEventBase::StartForPerson(int nPerson, bool bAutomatic) {
  // Refused before Clear, so a bad index leaves a running event untouched.
  if (nPerson < 0) return false;
  Clear();
  m_bAutomatic = bAutomatic;
  m_nPerson = nPerson;
  AssignSerial();
  const int nLevel = g_Player.GetLevel();
  // Customers get less patient as the player rises: 15 seconds up to level 2, falling to 5 seconds
  // at level 50.
  m_nDuration = nLevel >= 2 ? InterpolateInt(2, 50, 15000, 5000, nLevel) : 15000;
  if (bAutomatic) {
    // The shop is found through m_nPerson, which therefore has to be set above. Without a shop the
    // default of 900 ms applies.
    const CShop* pShop = GetEventShop();
    m_nDuration = AutomaticDuration(pShop ? pShop->m_nEmployeeKind : 0);
  }
  // Comes last on purpose: a leave request takes this duration even when the event is automatic.
  if (IsLeaveRequest()) m_nDuration = InterpolateInt(5, 50, 20000, 8500, nLevel);
  m_nCountdown = m_nDuration;
  return CreateIcon();
}

bool CEventBase::StartForShop(int nShopId) {
  Clear();
  m_nShopId = nShopId;
  m_bAutomatic = false;
  AssignSerial();
  const int nLevel = g_Player.GetLevel();
  m_nDuration = nLevel >= 2 ? InterpolateInt(2, 50, 17500, 7500, nLevel) : 15000;
  m_nCountdown = m_nDuration;
  // The icon has to come first: CreateIcon also removes the price sprite, and the price takes its
  // place from the bubble. Only the icon decides the result, since an event without a price is
  // valid.
  const bool bIcon = CreateIcon();
  CreatePriceSprite();
  return bIcon;
}

bool CEventBase::CreatePriceSprite() {
  KillSprite(m_nPriceSprite);
  m_nPriceSprite = 0;
  const int nPrice = GetPrice();
  if (nPrice <= 0 || !g_Kiv.IsValid()) return false;
  const CSprite* pBubble = GetBubble();
  // Without a bubble the number is parked off the screen.
  const int x = pBubble ? pBubble->m_nPosX : -999, y = pBubble ? pBubble->m_nPosY + 37 : -999;
  const int nDepth = pBubble ? pBubble->m_nDepth + 3 : 0;
  // Money equal to the price still counts as enough and gives green. The colour is chosen when the
  // sprite is made.
  const char* pSet = g_Player.GetMoney() < nPrice ? "GAME_EVENTS_NUMBERS_RED" : "GAME_EVENTS_NUMBERS_GREEN";
  constexpr DWORD kFlags = NUMFLAG_CENTRE | NUMFLAG_THOUSANDS | NUMFLAG_P_BEFORE | NUMFLAG_MONEY;
  CSpriteNum* p = CreateSpriteNum(&g_Kiv, SPRITE_EVENT_PRICE, nPrice, pSet, x, y, nDepth, 6, 0, kFlags);
  m_nPriceSprite = p ? p->m_nSerial : 0;
  return p != nullptr;
}

void CEventBase::Clear() {
  KillSprite(m_nBubble);
  KillSprite(m_nPriceSprite);
  Init();
}

// Only forgets the sprite serials; where sprites may exist, Clear must be used or they would stay
// on the screen.
void CEventBase::Init() {
  m_nPerson = -1;
  m_nShopId = 0;
  m_bAutomatic = false;
  m_nDuration = m_nCountdown = 0;
  m_nBubble = 0;
  m_bDone = false;
  m_nElapsed = 0;
  m_nSerial = 0;
  m_nPriceSprite = 0;
}

void CEventBase::Update() {
  if (m_bDone) return;
  m_nElapsed += int(g_nFrameDelta);
  // Until this feature is unlocked no event runs out, not even an automatic one; only the elapsed
  // time grows. The countdown also stands still while the host speaks.
  if (!g_FeatureMgr.IsUnlocked("LossOfSale")) return;
  if (PresentationHostSpeaking()) return;
  m_nCountdown -= int(g_nFrameDelta);
  if (m_nCountdown > 0) return;
  m_nCountdown = 0;
  if (m_bAutomatic) {
    Act();
  } else {
    Expire();
    PlaySoundEffect(IsLeaveRequest() ? "GAME_EVENTS_CROWDBOO" : "GAME_EVENTS_EVENTNOTCLICKEDDEFAULT");
  }
  // The icon goes only after Act, because StartIconJump copies it from the living bubble. The done
  // flag then keeps Act and Expire from running twice.
  KillIcon();
  m_bDone = true;
}

bool CEventBase::HitTest(int x, int y) const {
  const CSprite* p = GetBubble();
  if (!p || !p->m_pImage) return false;
  const CImage& i = *p->m_pImage;
  const int nLeft = p->m_nPosX - i.m_nHotspotX, nTop = p->m_nPosY - i.m_nHotspotY;
  // The area is wider at the sides and top but shorter at the bottom. A 40 by 50 picture at 100,
  // 200 takes x 90 to 149 and y 192 to 245, or x 95 to 144 and y 196 to 247 when automatic.
  const int nSide = m_bAutomatic ? 5 : 10, nUp = m_bAutomatic ? 4 : 8, nDown = m_bAutomatic ? 2 : 4;
  return x >= nLeft - nSide && x <= nLeft + i.m_nWidth - 1 + nSide && y >= nTop - nUp &&
         y <= nTop + i.m_nHeight - 1 - nDown;
}

bool CEventBase::Save(CSaveWriter& out) const {
  // Load reads the nine values in this order. The price sprite is not among them.
  for (int32_t n : {m_nPerson, m_nShopId, int32_t(m_bAutomatic), m_nDuration, m_nCountdown, int32_t(m_nBubble),
                    int32_t(m_bDone), m_nElapsed, m_nSerial})
    out.PutInt(n);
  return out.IsOk();
}

bool CEventBase::Load(CSaveReader& in) {
  Init();
  m_nPerson = in.GetInt();
  m_nShopId = in.GetInt();
  m_bAutomatic = in.GetInt() != 0;
  m_nDuration = in.GetCounter();
  // Needs the duration read just before, as its upper limit; a countdown of 9000 with a duration
  // of 5000 becomes 5000.
  m_nCountdown = std::clamp(int(in.GetInt()), 0, m_nDuration);
  in.GetInt();  // the bubble is made again
  m_bDone = in.GetInt() != 0;
  m_nElapsed = in.GetCounter();
  m_nSerial = in.GetInt();
  // An index outside the person slots turns into -1, no person, so GetPerson can't reach past
  // them.
  if (m_nPerson < -1 || m_nPerson >= CSimMgr::kSlots) m_nPerson = -1;
  return in.IsOk();
}

void CEventBase::StartIconJump(int) {
  const CSprite* pBubble = GetBubble();
  if (!pBubble || !g_Kiv.IsValid()) return;
  // The bubble's logic keeps the serial of its icon in slot 1. The jump is a separate copy, so it
  // goes on after the bubble has been removed.
  CSprite* pIcon = pBubble->m_pLogic ? g_Kiv.m_pDynamicMgr->GetSpriteBySerial(DWORD(pBubble->m_pLogic->m_nData2[1])) : nullptr;
  if (!pIcon) return;
  const bool bMenu = PresentationMenuOpen();
  CSprite* p = CreateLogicSprite(&g_Kiv, SPRITE_EVENT_ICON_JUMP, pIcon->m_nPosX, pIcon->m_nPosY,
                                 bMenu ? 1000401 : pIcon->m_nDepth, "EventIconJumpLogic", 0);
  if (!p || !p->m_pLogic) return;
  p->m_nFlags |= DYNFLAG_NO_COLLIDE;
  if (pIcon->m_pImageSet) p->SetImageSet(pIcon->m_pImageSet, pIcon->m_nFrame);
  int* d = p->m_pLogic->m_nData2;
  d[1] = int(g_nGameClock);
  d[2] = m_bAutomatic ? 500 : 700;
  d[3] = pIcon->m_nPosX;
  d[4] = pIcon->m_nPosY;
  d[5] = m_bAutomatic ? 60 : 100;
}

bool CEventBase::CreateIcon() {
  KillIcon();
  if (!g_Kiv.IsValid()) return true;  // headless without an engine the event runs unseen
  CEventMgr::RegisterLogics();
  CSprite* p = CreateLogicSprite(&g_Kiv, SPRITE_EVENT_BUBBLE, -999, -999, 0, "EventMainLogic", 0);
  if (!p || !p->m_pLogic) return false;
  p->m_nFlags |= DYNFLAG_NO_COLLIDE;
  // The bubble knows its event by this serial, so AssignSerial must have run before. The bubble
  // waits off the screen until MainLogic places it.
  p->m_pLogic->m_nData2[0] = m_nSerial;
  m_nBubble = p->m_nSerial;
  return true;
}

void CEventBase::PlaceBubble() {
  if (CSprite* p = GetBubble()) MainLogic(p);
}

void CEventBase::KillIcon() {
  KillSprite(m_nBubble);
  KillSprite(m_nPriceSprite);
  m_nBubble = m_nPriceSprite = 0;
}

void CEventBase::AssignSerial() { m_nSerial = g_MapMgr.NextId(); }

CPersonInst* CEventBase::GetPerson() const { return m_nPerson >= 0 ? g_SimMgr.GetPerson(m_nPerson) : nullptr; }

CShop* CEventBase::GetShop() const { return m_nShopId ? g_MapMgr.FindShopById(m_nShopId) : nullptr; }

// A shop event names its shop directly. Otherwise an employee leads to the employer, and a
// customer to the shop in whose queue he stands; a customer who is no longer queued gives null.
CShop* CEventBase::GetEventShop() const {
  if (m_nShopId) return GetShop();
  CPersonInst* p = GetPerson();
  if (!p) return nullptr;
  if (p->IsEmployeeKind()) return p->GetEmployerShop();
  CPlot* pPlot = g_MapMgr.FindPlotOfQueuedPerson(p);
  return pPlot && pPlot->HasShop() ? &pPlot->m_Shop : nullptr;
}

CPlot* CEventBase::GetEventPlot() const {
  const CShop* p = GetEventShop();
  return p ? p->GetPlot() : nullptr;
}

CSprite* CEventBase::GetBubble() const {
  if (!m_nBubble || !g_Kiv.IsValid() || !g_Kiv.m_pDynamicMgr) return nullptr;
  CDynamic* p = g_Kiv.m_pDynamicMgr->GetSpriteBySerial(m_nBubble);
  // A bubble already marked for deletion counts as gone, though the engine may still hold it.
  return p && p->GetType() == KIVTYPE_SPRITE && !(p->m_nFlags & DYNFLAG_DELETE) ? static_cast<CSprite*>(p) : nullptr;
}

int CEventBase::GetPrice() const {
  const CShop* pShop = GetShop();
  if (!pShop || !pShop->GetType()) return 0;
  int nPrice;
  if (GetType() == EVENT_PAYROLL) {
    nPrice = pShop->GetWage(pShop->m_nEmployeeKind);
  } else if (GetType() == EVENT_RESTOCK) {
    const CShopType& t = *pShop->GetType();
    // Only the stock that is set adds its cost. Front 300 and back 200 make 500, half of that is
    // 250, and a manager brings it to 125.
    const int nSum = (pShop->m_nFrontStock ? t.m_nFrontInventoryCost : 0) + (pShop->m_nBackStock ? t.m_nBackInventoryCost : 0);
    nPrice = PercentOf(nSum, 50, 5);
    if (pShop->m_nEmployeeKind == PERSONKIND_MANAGER) nPrice = PercentOf(nPrice, 50, 5);
  } else {
    return 0;
  }
  // Even a restock with nothing to add up costs 25; events of other types have returned 0 above.
  return std::max(nPrice, 25);
}

// ---- purchases ----------------------------------------------------------------------------------

void CEventPurchase::Act() {
  CPersonInst* pCustomer = GetPerson();
  if (!pCustomer) return;
  StartIconJump(0);
  g_SimMgr.CompletePurchase(pCustomer, GetType(), m_bAutomatic);
}

void CEventPurchase::Expire() {
  CPersonInst* pCustomer = GetPerson();
  if (!pCustomer) return;
  // Shop and plot are looked up before the customer leaves the line, because for a customer both
  // are found through the queue.
  CShop* pShop = GetEventShop();
  CPlot* pPlot = GetEventPlot();
  pCustomer->SetState(PERSONSTATE_LEAVE_LINE);
  pCustomer->m_nWait = 700;
  g_ActionMgr.Add(ACTION_BROKEN_HEART_ICON, m_nPerson, 0, 500);
  if (IPlayPresentation* p = GetPlayPresentation()) p->OnLostSale(pCustomer);
  if (pShop) g_ActionMgr.Add(ACTION_RATING_DOWN, pShop->GetId(), GetRatingPenalty(), 500);
  LockPlotClicks(pPlot);
  PlaySoundEffect("GAME_EVENTS_PURCHASEEXPIRE");
}

// ---- shop events --------------------------------------------------------------------------------

void CEventRestock::Act() { OpenEventMenu(*this, 22); }

void CEventRestock::Expire() {
  if (CShop* pShop = GetShop()) pShop->SoldOut(0);
}

void CEventPayroll::Act() { OpenEventMenu(*this, 21); }

void CEventPayroll::Expire() {
  CShop* pShop = GetShop();
  if (!pShop) return;
  // Both effects are queued with the same delay of 750 ms, while the employee's time drops to 0 at
  // once.
  g_ActionMgr.Add(ACTION_UPSET_EMPLOYEE, pShop->GetId(), 0, 750);
  g_ActionMgr.Add(ACTION_RATING_DOWN, pShop->GetId(), 3, 750);
  pShop->m_nEmployeeTime = 0;
}

// ---- leave requests -----------------------------------------------------------------------------

void CEventVacation::Act() {
  if (!GetEventShop()) return;
  // Set before the menu opens, so that the kind of leave is already known to whatever answers the
  // request.
  g_EventMgr.SetRequestedLeaveType(GetType());
  OpenEventMenu(*this, 24);
}

void CEventVacation::Expire() {
  CShop* pShop = GetEventShop();
  if (!pShop) return;
  // Letting the request run out counts as a refusal. The click lock then keeps a late click on the
  // bubble from landing on the plot.
  pShop->DenyEmployeeAway(GetType());
  LockPlotClicks(pShop->GetPlot());
}
