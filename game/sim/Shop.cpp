/*
 * Runs one shop: its clocks, stock, rating, price, staff, ads, sell-out effects and save body.
 * Update moves the clocks on by the frame's time and works out the super state that GetPrice
 * reads. Consequences that come later are queued in g_ActionMgr under the shop's id, not a
 * pointer. The employee on duty is held in m_nEmployeeKind and one on leave in m_nAwayKind;
 * SendEmployeeAway and EmployeeReturns move the value between the two. Reset gives the shop its
 * type, and without one most of the work is skipped.
 */
#include "game/sim/Shop.h"

#include <algorithm>
#include <cstring>

#include "engine/core/QelUtil.h"
#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/Sprite.h"
#include "engine/kiv/SpriteNum.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSound.h"
#include "game/shell/Logics.h"
#include "game/shell/Tween.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/FeatureMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/PersonInst.h"
#include "game/sim/PersonType.h"
#include "game/sim/PlotSprites.h"
#include "game/sim/SaveCursor.h"
#include "game/sim/ShopEvents.h"
#include "game/sim/ShopMgr.h"
#include "game/sim/SimMgr.h"
#include "render/QelD3DTexture.h"

namespace {

// Walls styles 1..8 are the kind's own; the rest are shared by every kind.
constexpr int kOwnWallStyles = 8;

// A value out of range is refused and changes nothing. Setting the value already held succeeds
// too, but raises no redraw; the flag is only ever raised here, not lowered.
bool SetLevelValue(int32_t* pField, int n, int nMax, bool* pbRedraw) {
  if (n < 0 || n > nMax) return false;
  if (*pField != n) *pbRedraw = true;
  *pField = n;
  return true;
}

int Held(int n, int nMin, int nMax) { return n < nMin ? nMin : n > nMax ? nMax : n; }

CImage* CommonImage(const char* pSet, int nFrame) {
  return g_Kiv.m_pImageMgr ? g_Kiv.m_pImageMgr->GetImage(pSet, nFrame) : nullptr;
}

// The sum is made in 64 bits and stops at INT32_MAX, so a clock that runs very long stays at the
// top instead of turning negative: 2147483640 + 16 gives 2147483647.
int AddHeld(int a, int b) { return int(std::min<int64_t>(int64_t(a) + b, INT32_MAX)); }
// Stops at exactly 0, which Update tests for: 10 ms left and a frame of 16 ms give 0, not -6.
int CountDown(int n, int nDelta) { return n > nDelta ? n - nDelta : 0; }

constexpr int kAwayTime = 25000;
// The crowd an ad sends: customers sent at once (125 ms), then one every 500 ms from 250 ms.
struct SAdCrowd {
  int nFirst;
  int nLater;
};
// Indexed by ad kind, as is kAdFeatures, so the two tables must keep the same order. The last row
// sends 10 + 30 = 40 customers, the final one at 250 + 500 * 29 = 14750 ms.
constexpr SAdCrowd kAdCrowds[] = {{0, 0}, {7, 12}, {8, 20}, {9, 25}, {10, 30}};
const char* const kAdFeatures[] = {nullptr, "Sale", "Newspaper", "Radio", "Television"};

// Sound codes of timed action 2.
enum : int {
  SOUNDCODE_CONFERENCE = 10,
  SOUNDCODE_SICK = 11,
  SOUNDCODE_VACATION = 12,
  SOUNDCODE_CROWD_BOO = 13,
  SOUNDCODE_SICK_FEMALE = 16,
};

// Where the sprite logics of the shop keep their values (the general slots belong to the tweens).
enum : int {
  POOFFIELD_START = 0,  // game clock of the start
  POOFFIELD_SHOP,       // shop id
  POOFFIELD_FRONT,      // 1: the front display's mark
  POOFFIELD_END,        // game clock of the fade-out
};
enum : int {
  POOFSTATE_NEW = 0,
  POOFSTATE_WAIT = 1,
  POOFSTATE_SHOWN = 2,
  POOFSTATE_LEAVING = 3,
  POOFSTATE_GONE = 4,
};
constexpr int kSoldOutShown = 7500;

}  // namespace

// Resets fields only. Staff and shop events have to be dropped before, while the employee kinds
// and the type still tell what there is to drop; Release keeps that order. m_nReserved4 keeps its
// value.
void CShop::Clear() {
  const int32_t nReserved4 = m_nReserved4;
  m_pType = nullptr;
  m_nReserved1 = m_nWalls = m_nFloor = m_nBackStock = m_nFrontStock = 0;
  m_nBackDisplayTime = m_nFrontDisplayTime = m_nSigns = 0;
  m_nRating = m_nFrameValue = 0;
  m_bSuper = m_bLocked = m_bRedraw = false;
  m_nShopId = m_nAdKind = m_nAdTime = m_nEmployeeTime = m_nStockAge = m_nReserved2 = 0;
  m_nSalesSinceStocked = m_nEmployeeKind = 0;
  std::memset(m_szEmployeeType, 0, sizeof m_szEmployeeType);
  m_nOnDutyTime = m_nAwayCountdown = m_nAwayKind = m_nAwayReason = m_nTimeOpen = 0;
  std::memset(m_abFlair, 0, sizeof m_abFlair);
  m_LifeTally.Reset();
  m_LevelTally.Reset();
  m_nReserved4 = nReserved4;
}

void CShop::Release() {
  // A shop that was never opened has nobody to send away (and the managers may not exist yet).
  if (m_nEmployeeKind || m_nAwayKind) g_SimMgr.RemoveShopEmployees(this);
  if (m_pType)
    if (IShopEvents* pEvents = GetShopEvents()) pEvents->RemoveShopEvent(this);
  m_LifeTally.Reset();
  m_LevelTally.Reset();
  Clear();
}

// While the simulation is frozen only the open time and the ad's time stand still; the display,
// duty, leave and stock clocks run on.
void CShop::Update() {
  const int d = int(g_nFrameDelta);
  if (!m_pType) {
    m_nEmployeeTime = 0;
    return;
  }
  const bool bFrozen = g_SimMgr.IsFrozen();
  if (!bFrozen) m_nTimeOpen = AddHeld(m_nTimeOpen, d);
  // Each display's clock counts how long it has held stock and falls to 0 when it is empty.
  // SoldOut compares the two to choose the display that goes.
  m_nBackDisplayTime = m_nBackStock ? AddHeld(m_nBackDisplayTime, d) : 0;
  m_nFrontDisplayTime = m_nFrontStock ? AddHeld(m_nFrontDisplayTime, d) : 0;
  if (m_nEmployeeKind) {
    m_nOnDutyTime = AddHeld(m_nOnDutyTime, d);
  } else if (m_nAwayKind && m_nAwayReason) {
    m_nAwayCountdown = CountDown(m_nAwayCountdown, d);
    // While the person is still out or on the way back, its arrival brings it back to work.
    const CPersonInst* pAway = g_SimMgr.FindShopEmployee(this);
    if (!m_nAwayCountdown && (!pAway || !pAway->IsAway())) EmployeeReturns();
  }
  // Tested afresh, not joined to the branch above, because EmployeeReturns may just have put the
  // employee back on duty.
  if (m_nEmployeeKind) m_nEmployeeTime = AddHeld(m_nEmployeeTime, d);
  // Stock ages only while at least one display holds some. Under a manager it ages by 75 percent
  // of the frame's time, about 12 ms for a frame of 16.
  if (!m_nBackStock && !m_nFrontStock)
    m_nStockAge = 0;
  else
    m_nStockAge = AddHeld(m_nStockAge, m_nEmployeeKind == PERSONKIND_MANAGER ? PercentOf(d, 75, 0) : d);
  m_nFrameValue = 0;
  // Worked out anew in each Update, so losing one condition ends the super state on the next
  // frame. An employee on leave still counts as staff here.
  m_bSuper = m_nRating == kMaxRating && m_nWalls && m_nFloor && m_nSigns && m_nBackStock && m_nFrontStock &&
             HasAllFlair() && (m_nEmployeeKind || m_nAwayKind) && g_FeatureMgr.IsUnlocked("SuperShop");
  if (!bFrozen) m_nAdTime = CountDown(m_nAdTime, d);
  // Outside the frozen test: an ad started with no duration loses its kind on the next Update even
  // when the simulation is frozen.
  if (!m_nAdTime) m_nAdKind = AD_NONE;
}

// Release comes first because it needs the former type and staff. The shop then takes a new id, so
// actions still queued under the former one do not reach the new shop.
bool CShop::Reset(CShopType* pType) {
  Release();
  m_pType = pType;
  m_nShopId = g_MapMgr.NextId();
  m_bRedraw = true;
  return true;
}

bool CShop::SetWalls(int n) { return SetLevelValue(&m_nWalls, n, kMaxDecorStyle, &m_bRedraw); }
bool CShop::SetFloor(int n) { return SetLevelValue(&m_nFloor, n, kMaxDecorStyle, &m_bRedraw); }
bool CShop::SetBackInventory(int n) { return SetLevelValue(&m_nBackStock, n, kMaxStockLevel, &m_bRedraw); }
bool CShop::SetFrontInventory(int n) { return SetLevelValue(&m_nFrontStock, n, kMaxStockLevel, &m_bRedraw); }
bool CShop::SetSigns(int n) { return SetLevelValue(&m_nSigns, n, kMaxStockLevel, &m_bRedraw); }

// The sum is made in 64 bits before it is cut to 0..kMaxRating, so a very large n cannot wrap
// round to the other end.
void CShop::AddRating(int n) { m_nRating = int(std::clamp<int64_t>(int64_t(m_nRating) + n, 0, kMaxRating)); }
void CShop::SubRating(int n) { m_nRating = int(std::clamp<int64_t>(int64_t(m_nRating) - n, 0, kMaxRating)); }

// The price grows with the rating, and a running sale halves it last, super addition included.
// With a base of 1000, 10 per rating point and a rating of 50 it is 1500, or 750 during a sale.
// The sum is cut to its range while still 64 bits wide.
int CShop::GetPrice() const {
  if (!m_pType) return 0;
  int64_t n = int64_t(m_pType->m_nBasePrice) + int64_t(m_pType->m_nRatingPriceAdd) * m_nRating;
  if (m_bSuper) n += m_pType->m_nSuperPriceAdd;
  const int nPrice = int(std::clamp<int64_t>(n, 0, INT32_MAX / 2));
  return m_nAdKind == AD_SALE ? PercentOf(nPrice, 50, 25) : nPrice;
}

// The amount is split in two: 1299 shows 12 in the number sprite and hands 100 + 99 = 199 to
// SetPriceFloat, so remainders of 0..99 become 100..199.
bool CShop::ShowPriceFloat(int nAmount) {
  CPlot* pPlot = GetPlot();
  if (nAmount <= 0 || !m_pType || !pPlot || !g_Kiv.IsValid()) return false;
  const int x = pPlot->m_nX + 80, y = pPlot->m_nY + 10;
  constexpr int kDepth = 1000099;
  constexpr DWORD kFlags = NUMFLAG_CENTRE | NUMFLAG_THOUSANDS | NUMFLAG_S_AFTER | NUMFLAG_P_BEFORE;
  CSpriteNum* pNumber =
      CreateSpriteNum(&g_Kiv, SPRITE_PRICE_FLOAT, nAmount / 100, "GAME_SHOPS_PRICE_NUMBERS", x, y, kDepth, 5, -1, kFlags);
  if (!pNumber) return false;
  CSprite* pFloat = CreateLogicSprite(&g_Kiv, SPRITE_PRICE_FLOAT, x, y, kDepth, "ShopPurchasePriceFloat", 0);
  if (!pFloat || !pFloat->m_pLogic) {
    // The two sprites belong together; if the second cannot be made, the number is flagged for
    // deletion rather than left standing alone.
    pNumber->m_nFlags |= DYNFLAG_DELETE;
    if (pFloat) pFloat->m_nFlags |= DYNFLAG_DELETE;
    return false;
  }
  CPlotSprites::SetPriceFloat(pFloat, pNumber, 100 + nAmount % 100);
  return true;
}

// The range test also guards the index into kAdFeatures. An executive on duty halves the cost; one
// on leave does not, since m_nEmployeeKind is 0 then.
int CShop::GetAdCost(int nKind) const {
  if (nKind < AD_SALE || nKind > AD_TELEVISION) return 0;
  const int nCost = g_FeatureMgr.GetInt(kAdFeatures[nKind], "Cost");
  return m_nEmployeeKind == PERSONKIND_EXECUTIVE ? PercentOf(nCost, 50, 25) : nCost;
}

// One ad at a time: a second is refused while the first runs. The customers are queued in full at
// the start, so the crowd's size does not depend on nDuration.
bool CShop::StartAd(int nKind, int nDuration, int nCountDelay) {
  if (nKind < AD_SALE || nKind > AD_TELEVISION || IsAdRunning()) return false;
  m_nAdTime = nDuration > 0 ? nDuration : 0;
  m_nAdKind = nKind;
  const SAdCrowd& crowd = kAdCrowds[nKind];
  for (int i = 0; i < crowd.nFirst; ++i) g_ActionMgr.Add(ACTION_SEND_CUSTOMER, m_nShopId, 0, 125);
  for (int i = 0; i < crowd.nLater; ++i) g_ActionMgr.Add(ACTION_SEND_CUSTOMER, m_nShopId, 0, 250 + 500 * i);
  // With a delay the count is queued as an action; without one it goes straight into the three
  // global statistics and the shop's own tallies.
  if (nCountDelay > 0) {
    g_ActionMgr.Add(ACTION_COUNT_AD, nKind, m_nShopId, nCountDelay);
  } else {
    for (CStats* p : {&g_GameStats, &g_AreaStats, &g_GoalStats}) p->AddAd(nKind);
    CountAd(nKind);
  }
  return true;
}

int CShop::GetWage(int nKind) const { return m_pType ? m_pType->GetEmployeeCost(nKind) : 0; }

// The former employee goes before the new one is made, so a failed spawn leaves the shop
// unstaffed. Kind 0 just dismisses and succeeds.
bool CShop::HireEmployee(int nKind, const char* pTypeName) {
  if (nKind < 0 || nKind > PERSONKIND_EXECUTIVE) return false;
  FireEmployee();
  m_nEmployeeTime = 0;
  if (nKind == 0) return true;
  CPersonInst* pPerson = g_SimMgr.SpawnEmployee(this, nKind, pTypeName);
  if (!pPerson) return false;
  m_nEmployeeKind = nKind;
  // The name is taken from the person really made, as pTypeName may be null. EmployeeReturns uses
  // it to make the same type again.
  SafeStrNCpy(m_szEmployeeType, pPerson->m_pType->GetName(), sizeof m_szEmployeeType);
  return true;
}

bool CShop::FireEmployee() {
  // An employee away on leave goes too: else its countdown would bring it back to the register.
  if (m_nEmployeeKind || m_nAwayKind) g_SimMgr.RemoveShopEmployees(this);
  m_nEmployeeKind = 0;
  m_nAwayKind = m_nAwayReason = m_nAwayCountdown = 0;
  std::memset(m_szEmployeeType, 0, sizeof m_szEmployeeType);
  return true;
}

// Either pointer may be null when the caller needs one coordinate only. A shop that stands on no
// plot has no spot.
bool CShop::GetEmployeeSpot(int* pX, int* pY) const {
  const CPlot* pPlot = GetPlot();
  if (!pPlot) return false;
  if (pX) *pX = pPlot->m_nX + 70;
  if (pY) *pY = pPlot->m_nY + 77;
  return true;
}

bool CShop::ApproveEmployeeAway(int nReason) {
  const CPersonInst* pEmployee = g_SimMgr.FindShopEmployee(this);
  const bool bFemale = pEmployee && pEmployee->m_pType && pEmployee->m_pType->IsFemale();
  // With nobody on duty or an unknown reason this refuses, and no sound is queued.
  if (!SendEmployeeAway(nReason, kAwayTime)) return false;
  const int nSound = nReason == AWAY_VACATION ? SOUNDCODE_VACATION
                     : nReason == AWAY_SICK   ? (bFemale ? SOUNDCODE_SICK_FEMALE : SOUNDCODE_SICK)
                                              : SOUNDCODE_CONFERENCE;
  g_ActionMgr.Add(ACTION_PLAY_SOUND, nSound, 0, 1000);
  return true;
}

// The boo comes at 500 ms for any reason. A denied vacation upsets the employee and costs 3 rating
// points at 750 ms, a denied sick leave costs 3 at 500 ms, and a conference costs none.
bool CShop::DenyEmployeeAway(int nReason) {
  if (nReason == AWAY_VACATION) {
    g_ActionMgr.Add(ACTION_UPSET_EMPLOYEE, m_nShopId, 0, 750);
    g_ActionMgr.Add(ACTION_RATING_DOWN, m_nShopId, 3, 750);
  } else if (nReason == AWAY_SICK) {
    g_ActionMgr.Add(ACTION_RATING_DOWN, m_nShopId, 3, 500);
  }
  g_ActionMgr.Add(ACTION_PLAY_SOUND, SOUNDCODE_CROWD_BOO, 0, 500);
  return true;
}

// The leave is kept in the shop's own fields, so it takes effect and runs out even if no person is
// found for it.
bool CShop::SendEmployeeAway(int nReason, int nMs) {
  if (!m_nEmployeeKind || nReason < AWAY_VACATION || nReason > AWAY_CONFERENCE) return false;
  m_nAwayKind = m_nEmployeeKind;
  m_nAwayCountdown = nMs > 0 ? nMs : 0;
  m_nAwayReason = nReason;
  m_nEmployeeKind = 0;
  if (CPersonInst* pEmployee = g_SimMgr.FindShopEmployee(this)) {
    pEmployee->SetState(PERSONSTATE_AWAY_LEAVING);
    static const char* const kIcons[] = {"GAME_ICONS_VACATION", "GAME_ICONS_SICK", "GAME_ICONS_CONFERENCE"};
    // The icon is picked by the distance from AWAY_VACATION, so the three reasons must stay
    // consecutive and in the table's order. The range test at the top keeps the index inside it.
    pEmployee->ShowIcon(kIcons[nReason - AWAY_VACATION], 0);
    pEmployee->ShowAwayStooge();
  }
  return true;
}

bool CShop::EmployeeReturns() {
  if (m_nEmployeeKind || !m_nAwayKind) return false;
  m_nEmployeeKind = m_nAwayKind;
  m_nOnDutyTime = 0;
  // Has to come before the next line, which clears the reason. Coming back from a conference earns
  // 5 rating points after 750 ms.
  if (m_nAwayReason == AWAY_CONFERENCE) g_ActionMgr.Add(ACTION_RATING_UP, m_nShopId, 5, 750);
  m_nAwayCountdown = m_nAwayKind = m_nAwayReason = 0;
  if (CPersonInst* pEmployee = g_SimMgr.FindShopEmployee(this)) {
    pEmployee->SetState(PERSONSTATE_AT_WORK);
    pEmployee->m_nFacing = FACING_FRONT;
  } else {
    // The person went meanwhile (removed, or never made again after loading): the shop's
    // employee of this kind stands at the register again rather than being counted unseen.
    char szType[kNameSize];
    // Works on a copy, so the name handed to SpawnEmployee does not point into the shop that goes
    // with it.
    SafeStrNCpy(szType, m_szEmployeeType, sizeof szType);
    // If no person can be made, the kind falls back to 0. The leave is already cleared, so Update
    // does not try again.
    if (!g_SimMgr.SpawnEmployee(this, m_nEmployeeKind, szType[0] ? szType : nullptr)) m_nEmployeeKind = 0;
    if (m_nEmployeeKind == 0) DebugLog("CShop::EmployeeReturns() - shop %i: no employee could be made\n", m_nShopId);
  }
  return true;
}

// Puts the kind back on duty in the shop's fields alone: no person is looked for or made, and no
// conference points are queued.
void CShop::RestoreAwayEmployee() {
  if (m_nEmployeeKind || !m_nAwayKind) return;
  m_nEmployeeKind = m_nAwayKind;
  m_nOnDutyTime = m_nAwayCountdown = m_nAwayKind = m_nAwayReason = 0;
}

// Nothing is emptied here; the display goes when the queued action falls due. With nDelay 0 the
// sign may appear from 500 ms and the stock goes at 1500 ms, so the sign leads by a second.
bool CShop::SoldOut(int nDelay) {
  CPlot* pPlot = GetPlot();
  if (!m_pType || !pPlot) return false;
  const int nDue = nDelay + 1500;
  bool bFront = false;
  int x = 0, y = 0;
  // The display stocked longer is taken: 9000 ms in front against 4000 ms at the back picks the
  // front. Equal times pick the back, and a single stocked display is taken whatever its time.
  if (m_nFrontStock && (!m_nBackStock || m_nBackDisplayTime < m_nFrontDisplayTime)) {
    g_ActionMgr.Add(ACTION_POOF_FRONT, m_nShopId, 0, nDue);
    g_ActionMgr.Add(ACTION_RATING_DOWN, m_nShopId, 5, nDue);
    bFront = true;
    x = pPlot->m_nX - 50;
    y = pPlot->m_nY;
  } else if (m_nBackStock) {
    g_ActionMgr.Add(ACTION_POOF_BACK, m_nShopId, 0, nDue);
    g_ActionMgr.Add(ACTION_RATING_DOWN, m_nShopId, 4, nDue);
    x = pPlot->m_nX + 50;
    y = pPlot->m_nY - 28;
  }
  // x is still 0 when both displays are empty, so no sign is made then, though the call succeeds.
  if (x > 0) {
    if (CSprite* pSign = CreateLogicSprite(&g_Kiv, SPRITE_GLITTER, x, y, y * 1024 + x + 1, "EventPoofSignLogic", 0)) {
      if (CLogic* pLogic = pSign->m_pLogic.get()) {
        pLogic->m_nData2[POOFFIELD_START] = int(g_nGameClock + DWORD(nDelay + 500));
        pLogic->m_nData2[POOFFIELD_SHOP] = m_nShopId;
        pLogic->m_nData2[POOFFIELD_FRONT] = bFront ? 1 : 0;
      }
    }
  }
  m_nStockAge = m_nSalesSinceStocked = 0;
  return true;
}

void CShop::PoofFront(bool bEffect) {
  // The level is kept before it is cleared because it is also the frame shown by the fading copy.
  // Without bEffect the display is just emptied.
  const int nFormer = m_nFrontStock;
  SetFrontInventory(0);
  CPlot* pPlot = GetPlot();
  if (!bEffect || !nFormer || !pPlot || !m_pType) return;
  if (CSprite* p = CreateLogicSprite(&g_Kiv, SPRITE_GLITTER, pPlot->m_nX, pPlot->m_nY, 1, "EventPoofInventoryLogic", 0))
    p->SetImageSet(m_pType->GetImageSet(SHOPSET_FRONT), nFormer);
}

void CShop::PoofBack(bool bEffect) {
  // As in PoofFront, the former level picks the frame of the copy that fades out.
  const int nFormer = m_nBackStock;
  SetBackInventory(0);
  CPlot* pPlot = GetPlot();
  if (!bEffect || !nFormer || !pPlot || !m_pType) return;
  if (CSprite* p = CreateLogicSprite(&g_Kiv, SPRITE_GLITTER, pPlot->m_nX, pPlot->m_nY, 1, "EventPoofInventoryLogic", 0))
    p->SetImageSet(m_pType->GetImageSet(SHOPSET_BACK), nFormer);
}

// Puts each spark on a random pixel of the image and returns the start time that would come next.
// Twelve sparks from 250 in steps of 350 return 250 + 12 * 350 = 4450. The time moves on even for
// a spark that could not be placed.
int CShop::Glitter(CImage* pImage, int x, int y, int nDepth, int nCount, int nStart, int nStep) {
  for (int i = 0; i < nCount; ++i, nStart += nStep) {
    if (!pImage || !pImage->m_pTexture || pImage->m_nWidth <= 0 || pImage->m_nHeight <= 0) continue;
    // Only fully opaque pixels are taken, so sparks do not hang in the image's empty parts. The
    // limit ends the search on an image with few or no such pixels.
    for (int nTry = 0; nTry < 999; ++nTry) {
      const int px = RandomRange(0, pImage->m_nWidth - 1), py = RandomRange(0, pImage->m_nHeight - 1);
      if ((pImage->m_pTexture->GetPixel(px, py) >> 24) != 0xFF) continue;
      // The hotspot is the image's point that lies on x, y: with hotspot (20, 40) at (100, 200),
      // pixel (30, 10) lands on (110, 170).
      const int sx = x + px - pImage->m_nHotspotX, sy = y + py - pImage->m_nHotspotY;
      if (sx >= 0 && sy >= 0) CPlotSprites::MakeGlitterSpark(sx, sy, nDepth, nStart);
      break;
    }
  }
  return nStart;
}

int CShop::GlitterInventory() {
  CPlot* pPlot = GetPlot();
  int nNext = 250;
  if (!pPlot || !m_pType) return nNext;
  const int nDepth = pPlot->m_nY * 1024 + pPlot->m_nX + 2;
  const bool bFront = m_nFrontStock != 0;
  if (bFront) nNext = Glitter(GetFrontStockImage(), pPlot->m_nX, pPlot->m_nY, nDepth, 12, 250, 350);
  // With both displays stocked the back starts 1000 ms after the front and overlaps it, ending at
  // 1250 + 12 * 350 = 5450. Being the later end, it may replace the front's 4450.
  if (m_nBackStock) nNext = Glitter(GetBackStockImage(), pPlot->m_nX, pPlot->m_nY, nDepth, 12, bFront ? 1250 : 250, 350);
  return nNext;
}

int CShop::GlitterRating() {
  CPlot* pPlot = GetPlot();
  if (!pPlot) return 250;
  const int x = pPlot->m_nX - 84, y = pPlot->m_nY - 76;
  // The depth is y * 1024 + x + 2 for the shifted place, written from the plot's own point: -76 *
  // 1024 - 84 + 2 = -77906. Changing the offsets above means changing this number too.
  return Glitter(CommonImage("GAME_SHOPS_RATING", m_nRating), x, y, pPlot->m_nY * 1024 + pPlot->m_nX - 77906, 10, 250, 350);
}

// Looked up on each call, not stored, so it follows the map; callers have to handle null for a
// shop that stands on no plot.
CPlot* CShop::GetPlot() const { return g_MapMgr.FindPlotOfShop(this); }

int CShop::GetRow() const {
  const CPlot* pPlot = GetPlot();
  return pPlot ? pPlot->m_nRow : -1;
}

bool CShop::GetRowAndColumn(int* pRow, int* pColumn) const {
  const CPlot* pPlot = GetPlot();
  if (!pPlot) return false;
  if (pRow) *pRow = pPlot->m_nRow;
  if (pColumn) *pColumn = pPlot->m_nColumn;
  return true;
}

void CShop::SetSignSprite(CSprite* pSprite) const {
  if (pSprite && m_pType) pSprite->SetImageSet(m_pType->GetImageSet(SHOPSET_SIGNS), m_nSigns);
}

void CShop::SetRegisterSprite(CSprite* pSprite) const {
  if (pSprite) pSprite->SetImageSetByName("GAME_SHOPS_REGISTERS", 0);
}

// Runs the restock sign: hidden until its start time, then popped in, shown and faded out. The
// sign holds the shop's id and looks the shop up each time, so it can outlive the shop.
int CShop::PoofSignLogic(CDynamic* pDynamic) {
  CSprite* pSprite = static_cast<CSprite*>(pDynamic);
  CLogic* pLogic = pSprite ? pSprite->m_pLogic.get() : nullptr;
  if (!pLogic || UpdateSpriteTween(pSprite)) return 1;
  int* pData = pLogic->m_nData2;
  switch (pLogic->m_nState) {
    case POOFSTATE_NEW:
      pSprite->m_nDrawFlags |= VISFLAG_HIDDEN;
      pSprite->m_nFlags |= DYNFLAG_NO_COLLIDE;
      pSprite->SetImageSetFirstFrame("GAME_EVENTS_RESTOCK_SIGN");
      pLogic->m_nState = POOFSTATE_WAIT;
      break;
    case POOFSTATE_WAIT:
      // The difference is read as signed, so the comparison still holds when the 32-bit clock
      // wraps: a start at 5 seen from 0xFFFFFFFB gives -10, which is still to come.
      if (int32_t(g_nGameClock - DWORD(pData[POOFFIELD_START])) < 0) break;
      PlaySoundEffect("GAME_SOLDOUT");
      pData[POOFFIELD_END] = int(g_nGameClock + kSoldOutShown);
      StartSpritePopIn(pSprite, g_nGameClock, 200, POOFSTATE_SHOWN);
      break;
    case POOFSTATE_SHOWN: {
      // It leaves when its time is up, or once the display is stocked again and no sell-out of it
      // is still to come.
      const CShop* pShop = g_MapMgr.FindShopById(pData[POOFFIELD_SHOP]);
      const bool bFront = pData[POOFFIELD_FRONT] != 0;
      const bool bStocked = !pShop || (bFront ? pShop->m_nFrontStock : pShop->m_nBackStock) != 0;
      // Right after a sell-out the display still holds its old stock until the queued action runs.
      // Without this test the sign would take that for a restocking and leave at once.
      const bool bPending = g_ActionMgr.HasAction(bFront ? ACTION_POOF_FRONT : ACTION_POOF_BACK, pData[POOFFIELD_SHOP]);
      if (int32_t(g_nGameClock - DWORD(pData[POOFFIELD_END])) >= 0 || !pShop || (bStocked && !bPending))
        StartSpriteFadeOut(pSprite, g_nGameClock, 250, POOFSTATE_GONE, 0, 255);
      break;
    }
    case POOFSTATE_GONE:
      pSprite->m_nFlags |= DYNFLAG_DELETE;
      break;
    default:
      break;
  }
  return 1;
}

// The copy of the former stock fades for 1500 ms and is then flagged for deletion. It needs
// nothing from the shop, whose display is already empty.
int CShop::PoofInventoryLogic(CDynamic* pDynamic) {
  CSprite* pSprite = static_cast<CSprite*>(pDynamic);
  CLogic* pLogic = pSprite ? pSprite->m_pLogic.get() : nullptr;
  if (!pLogic || UpdateSpriteTween(pSprite)) return 1;
  if (pLogic->m_nState == POOFSTATE_NEW) {
    pSprite->m_nFlags |= DYNFLAG_NO_COLLIDE;
    StartSpriteFadeOut(pSprite, g_nGameClock, 1500, POOFSTATE_GONE, 0, 255);
  } else if (pLogic->m_nState == POOFSTATE_GONE) {
    pSprite->m_nFlags |= DYNFLAG_DELETE;
  }
  return 1;
}

void CShop::RecordSale(int nAmount) {
  m_LifeTally.AddSale(nAmount);
  m_LevelTally.AddSale(nAmount);
  // Counts up to the next sell-out; SoldOut sets it back to 0.
  ++m_nSalesSinceStocked;
}

void CShop::CountAd(int nKind) {
  m_LifeTally.AddAd(nKind);
  m_LevelTally.AddAd(nKind);
}

CImage* CShop::GetWallsImage() const {
  // Style 3 comes from the shop type's own set. Style 0 and those from 9 up are looked up in the
  // shared set under the same number.
  if (m_nWalls >= 1 && m_nWalls <= kOwnWallStyles) return m_pType ? m_pType->GetImage(SHOPSET_WALLS, m_nWalls) : nullptr;
  return CommonImage("GAME_SHOPS_WALLS", m_nWalls);
}

CImage* CShop::GetFloorImage() const { return CommonImage("GAME_SHOPS_FLOORS", m_nFloor); }
CImage* CShop::GetBackStockImage() const { return m_pType ? m_pType->GetImage(SHOPSET_BACK, m_nBackStock) : nullptr; }
CImage* CShop::GetFrontStockImage() const { return m_pType ? m_pType->GetImage(SHOPSET_FRONT, m_nFrontStock) : nullptr; }
CImage* CShop::GetSignImage() const { return m_pType ? m_pType->GetImage(SHOPSET_SIGNS, m_nSigns) : nullptr; }

// The order of the writes is the format, and Load repeats it field by field, so a change here
// needs the same change there. A shop without a type writes an empty name.
bool CShop::Save(CSaveWriter& out) const {
  out.PutText(m_pType ? m_pType->GetName() : "", kNameSize);
  m_LifeTally.Save(out);
  m_LevelTally.Save(out);
  for (int32_t n : {m_nReserved1, m_nWalls, m_nFloor, m_nBackStock, m_nFrontStock, m_nBackDisplayTime,
                    m_nFrontDisplayTime, m_nSigns, m_nReserved4, m_nRating, m_nFrameValue, m_nShopId})
    out.PutInt(n);
  out.PutInt(m_bSuper);
  out.PutInt(m_bLocked);
  out.PutInt(m_bRedraw);
  for (int32_t n : {m_nAdKind, m_nAdTime, m_nEmployeeTime, m_nStockAge, m_nReserved2, m_nSalesSinceStocked,
                    m_nEmployeeKind})
    out.PutInt(n);
  out.PutText(m_szEmployeeType, kNameSize);
  for (int32_t n : {m_nOnDutyTime, m_nAwayCountdown, m_nAwayKind, m_nAwayReason, m_nTimeOpen}) out.PutInt(n);
  for (uint8_t b : m_abFlair) out.PutInt(b);
  return out.IsOk();
}

bool CShop::Load(CSaveReader& in) {
  char szType[kNameSize];
  in.GetText(szType, sizeof szType, kNameSize);
  // Everything is read into a separate shop and copied over at the end, so a read that fails
  // leaves this one as it was.
  CShop s;
  s.m_LifeTally.Load(in);
  s.m_LevelTally.Load(in);
  int32_t* const apFirst[] = {&s.m_nReserved1, &s.m_nWalls, &s.m_nFloor, &s.m_nBackStock, &s.m_nFrontStock,
                              &s.m_nBackDisplayTime, &s.m_nFrontDisplayTime, &s.m_nSigns, &s.m_nReserved4,
                              &s.m_nRating, &s.m_nFrameValue, &s.m_nShopId};
  for (int32_t* p : apFirst) *p = in.GetInt();
  s.m_bSuper = in.GetInt() != 0;
  s.m_bLocked = in.GetInt() != 0;
  s.m_bRedraw = in.GetInt() != 0;
  int32_t* const apSecond[] = {&s.m_nAdKind, &s.m_nAdTime, &s.m_nEmployeeTime, &s.m_nStockAge, &s.m_nReserved2,
                               &s.m_nSalesSinceStocked, &s.m_nEmployeeKind};
  for (int32_t* p : apSecond) *p = in.GetInt();
  in.GetText(s.m_szEmployeeType, sizeof s.m_szEmployeeType, kNameSize);
  int32_t* const apThird[] = {&s.m_nOnDutyTime, &s.m_nAwayCountdown, &s.m_nAwayKind, &s.m_nAwayReason,
                              &s.m_nTimeOpen};
  for (int32_t* p : apThird) *p = in.GetInt();
  // Each flair byte is stored as a whole int and comes back as 0 or 1.
  for (uint8_t& b : s.m_abFlair) b = in.GetInt() != 0;
  if (!in.IsOk()) return false;

  // A damaged file may hold anything: every value is held to what the shop can show.
  s.m_nWalls = Held(s.m_nWalls, 0, kMaxDecorStyle);
  s.m_nFloor = Held(s.m_nFloor, 0, kMaxDecorStyle);
  s.m_nBackStock = Held(s.m_nBackStock, 0, kMaxStockLevel);
  s.m_nFrontStock = Held(s.m_nFrontStock, 0, kMaxStockLevel);
  s.m_nSigns = Held(s.m_nSigns, 0, kMaxStockLevel);
  s.m_nRating = Held(s.m_nRating, 0, kMaxRating);
  s.m_nAdKind = Held(s.m_nAdKind, 0, 4);
  s.m_nEmployeeKind = Held(s.m_nEmployeeKind, 0, 4);
  s.m_nAwayKind = Held(s.m_nAwayKind, 0, 4);
  // Update counts a leave down only when it has a reason, so a leave whose reason is cleared here
  // does not end by the countdown.
  if (s.m_nAwayReason < 7 || s.m_nAwayReason > 9) s.m_nAwayReason = 0;
  // Negative clocks become 0, since AddHeld caps only at the top and CountDown expects a value
  // that is not negative.
  for (int32_t* p : {&s.m_nBackDisplayTime, &s.m_nFrontDisplayTime, &s.m_nAdTime, &s.m_nEmployeeTime,
                     &s.m_nStockAge, &s.m_nOnDutyTime, &s.m_nAwayCountdown, &s.m_nTimeOpen})
    *p = Held(*p, 0, INT32_MAX);
  // A name that no type matches gives a null type, and the shop then acts as one without a type.
  s.m_pType = szType[0] ? g_ShopMgr.FindType(szType) : nullptr;
  if (s.m_pType) s.m_pType->LoadImages();
  *this = s;
  return true;
}
