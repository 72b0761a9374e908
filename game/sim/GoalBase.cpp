/*
 * Measures a level's goals against live counts and keeps their panels, sounds and saved state in
 * step. Each goal class supplies Set, GetValue and its tip, while the base does the rest:
 * SetCommon clears the goal and fills it in, AttachTrigger may then hide it behind another goal,
 * and Update re-reads the value each time and redraws on a change. Values come from the map, the
 * player and the shared or per-shop tallies, and nothing is accumulated here, so a met goal can
 * become unmet again. AttachTrigger has to follow Set, because SetCommon drops any trigger.
 */
#include "game/sim/GoalBase.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/core/QelLocalizedText.h"
#include "engine/core/QelNamedVars.h"
#include "engine/core/QelString.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSound.h"
#include "game/sim/GoalMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/Player.h"
#include "game/sim/SaveCursor.h"
#include "game/sim/Shop.h"
#include "game/sim/ShopMgr.h"
#include "game/sim/Stats.h"

namespace {

constexpr const char* kIcons = "GAME_GOALS_ICONS";
constexpr const char* kShopIcons = "GAME_GOALS_ICONS_SHOPS";
// Small icons for goals tied to a shop kind: there the main icon shows the shop, so the mini icon
// has to tell what is asked of it.
constexpr const char* kMinis = "GAME_GOALS_ICONS_MINIS";

// The localised name of a kind of a list (empty for 0 or a kind the list lacks).
void KindName(char* pBuffer, size_t nSize, const char* const* pKeys, int nCount, int nKind) {
  // Kinds count from 1 and the lists from 0, so kind 2 reads pKeys[1]. The buffer is emptied first
  // and is a valid string even when no name is found.
  pBuffer[0] = 0;
  if (nKind >= 1 && nKind <= nCount) GetLocalizedText(pKeys[nKind - 1], pBuffer, nSize, "");
}

// The order of these lists is the kind numbering used in goal data and saves; entries must not be
// moved.
const char* const kAdNames[] = {"ZRS_AD_NAME_SALE", "ZRS_AD_NAME_NEWSPAPER", "ZRS_AD_NAME_RADIO",
                                "ZRS_AD_NAME_TELEVISION"};
const char* const kEmployeeNames[] = {"ZRS_EMPLOYEE_NAME_CASHIER_A", "ZRS_EMPLOYEE_NAME_ASSISTANT_A",
                                      "ZRS_EMPLOYEE_NAME_MANAGER_A", "ZRS_EMPLOYEE_NAME_EXECUTIVE_A"};
const char* const kFlairNames[] = {"ZRS_FLAIR_NAME_LIGHTS", "ZRS_FLAIR_NAME_BILLBOARD", "ZRS_FLAIR_NAME_AUDIO"};

// The sum of a tally's ad counters of the kind (0: all eight).
int AdCount(const CStats& stats, int nKind) {
  if (nKind != 0) return stats.Get(STAT_ADS + nKind);
  int64_t n = 0;
  // Relies on the ad counters being the last block of the tally: a new counter placed after them
  // would be added to the sum. The sum is 64-bit and held at the int limit.
  for (int i = STAT_ADS; i < STAT_COUNT; ++i) n += stats.Get(i);
  return int(std::min<int64_t>(n, INT32_MAX));
}

}  // namespace

CGoalBase::~CGoalBase() = default;

// Unlike Reset, this also releases what the display holds, so it is the one to use on a goal that
// has been in use.
void CGoalBase::Clear() {
  m_pTrigger.reset();
  m_Display.Release();
  Reset();
}

void CGoalBase::Reset() {
  m_Display.Reset();
  m_bMet = m_bConcealed = false;
  m_pTrigger.reset();
  m_nRevealTimer = m_nRevealStart = 0;
  m_nTarget = 0;
  m_nShopTypeId = m_nKind = 0;
  // Counts are never this low, so the first Update sees a change and draws the panel.
  m_nLastValue = -1;
}

void CGoalBase::RefreshDisplay() { m_Display.Refresh(GetValue(), GetTarget(), IsMet()); }

bool CGoalBase::GetTipText(char* pBuffer) const { return pBuffer != nullptr; }

bool CGoalBase::Set(int, int, int) { return false; }

// Returns true when the met state flips in either direction, not just when the goal is reached.
bool CGoalBase::Update(bool bSoundAllowed) {
  const int nValue = GetValue();
  const bool bValueChanged = nValue != m_nLastValue;
  m_nLastValue = nValue;
  const bool bMet = CheckMet();
  const bool bMetChanged = bMet != m_bMet;
  m_bMet = bMet;
  if (bValueChanged || bMetChanged) RefreshDisplay();
  // A concealed goal makes no sound, so its progress is not given away before it is revealed.
  if (bMetChanged && bSoundAllowed && !m_bConcealed) {
    if (bMet) PlayGameGoalsCheck();
    else PlayGameGoalsUncheck();
  }
  // Once met, a trigger is no longer updated and so stays met, even if its value falls again
  // later. It is updated silently.
  if (m_pTrigger && !m_pTrigger->IsMet()) m_pTrigger->Update(false);
  UpdateDisplay();
  return bMetChanged;
}

// Null pointers are allowed. A goal class without a shop or kind leaves the caller's variable
// untouched, so callers should set it beforehand.
void CGoalBase::GetParams(int* pTarget, int* pShop, int* pKind) const {
  if (pTarget) *pTarget = m_nTarget;
  if (pShop && GetOwnDataCount() >= 1) *pShop = m_nShopTypeId;
  if (pKind && GetOwnDataCount() >= 2) *pKind = m_nKind;
}

// Takes ownership. A null trigger changes nothing and the goal stays visible; with a time of 0 or
// less the goal appears as soon as the trigger is met.
void CGoalBase::AttachTrigger(std::unique_ptr<CGoalBase> pTrigger, int nRevealMs) {
  if (!pTrigger) return;
  m_pTrigger = std::move(pTrigger);
  m_bConcealed = true;
  if (nRevealMs > 0) m_nRevealTimer = m_nRevealStart = nRevealMs;
}

// Returns true once, in the frame the goal appears. A 1000 ms timer with 400 ms frames goes 600,
// 200, 0 and reveals on the third call; the frame in which the trigger is found met already
// counts.
bool CGoalBase::UpdateReveal(int nFrameMs) {
  if (!m_bConcealed) return false;
  if (m_pTrigger && !m_pTrigger->IsMet()) return false;
  // The reveal timer runs from the moment the trigger goal is met.
  if (m_nRevealTimer > 0) {
    m_nRevealTimer = std::max(0, m_nRevealTimer - nFrameMs);
    if (m_nRevealTimer > 0) return false;
  }
  m_bConcealed = false;
  return true;
}

bool CGoalBase::SetCommon(int nData1, int nData2, int nDefaultTarget, const char* pIconSet, int nIconFrame,
                          bool bMoney) {
  // Refused before Clear, so bad data leaves the goal as it was.
  if (nData1 < 0 || nData2 < 0) return false;
  Clear();
  // Zero means "use the default": a sales goal set with 0 and shop kind 12 asks for 10 sales in
  // that kind of shop.
  m_nTarget = nData1 ? nData1 : nDefaultTarget;
  m_nShopTypeId = nData2;
  // A trigger goal is made after the five goals; its panel is never laid out.
  const int nNumber = std::min(g_GoalMgr.GetGoalCount(), CGoalDisplay::kPanels - 1);
  // With a shop kind the caller's icon set and frame are replaced by the shop's own picture, whose
  // frame is the kind's number.
  m_Display.Init(nNumber, m_nShopTypeId ? kShopIcons : pIconSet, m_nShopTypeId ? m_nShopTypeId : nIconFrame,
                 bMoney);
  return true;
}

// Builds the text key from stem, scope and number. nShopSingular is 0 for never, 1 for always and
// 2 for a target of 1: stem AD with target 1 for a shop gives ZRS_GOAL_TIP_AD_SHOP_SINGULAR.
// pBuffer must hold kTipSize characters.
bool CGoalBase::FormatTip(char* pBuffer, const char* pStem, bool bMallSingular, int nShopSingular,
                          const char* pVar, const char* pVarText) const {
  if (!pBuffer) return false;
  const bool bOne = m_nTarget == 1;
  char sKey[96];
  if (IsAreaGoal())
    std::snprintf(sKey, sizeof sKey, "ZRS_GOAL_TIP_%s_MALL%s", pStem, bMallSingular && bOne ? "_SINGULAR" : "");
  else
    std::snprintf(sKey, sizeof sKey, "ZRS_GOAL_TIP_%s_SHOP%s", pStem,
                  nShopSingular == 1 || (nShopSingular == 2 && bOne) ? "_SINGULAR" : "");
  const CShopType* pType = ShopType();
  // A kind no catalog has gives an empty name.
  CQelString sShop(pType ? pType->GetDisplayName() : ""), sVar(pVarText ? pVarText : "");
  CQelNamedVars vars;
  vars.AddInt32("target", m_nTarget);
  vars.AddString("shopname", &sShop);
  if (pVar) vars.AddString(pVar, &sVar);
  char sFormat[256];
  GetLocalizedText(sKey, sFormat, sizeof sFormat, "");
  // If formatting fails the raw text is shown with its placeholders, which is better than leaving
  // the buffer unset.
  if (!FormatLocalizedTextFrom(sFormat, &vars, pBuffer, kTipSize, g_pStringFormatter))
    SafeStrNCpy(pBuffer, sFormat, kTipSize);
  return true;
}

// One shop stands for its whole kind in the goals that read a shop's own tally. Null when the goal
// has no kind or no such shop is on the map; those goals then count 0.
CShop* CGoalBase::FirstShop() const { return m_nShopTypeId ? g_MapMgr.FindFirstShopOfType(m_nShopTypeId) : nullptr; }

const CShopType* CGoalBase::ShopType() const { return m_nShopTypeId ? g_ShopMgr.FindById(m_nShopTypeId) : nullptr; }

// The order must match Load exactly. The trigger is written by the same method, nested between the
// display and the goal's own data, and GetOwnDataCount decides how many numbers follow it.
bool CGoalBase::Save(CSaveWriter& out) const {
  for (int n : {m_bMet ? 1 : 0, m_bConcealed ? 1 : 0, m_nRevealTimer, m_nRevealStart, m_nTarget, m_nLastValue})
    out.PutInt(n);
  m_Display.Save(out);
  out.PutInt(m_pTrigger ? 1 : 0);
  if (m_pTrigger) {
    out.PutInt(m_pTrigger->GetType());
    m_pTrigger->Save(out);
  }
  if (GetOwnDataCount() >= 1) out.PutInt(m_nShopTypeId);
  if (GetOwnDataCount() >= 2) out.PutInt(m_nKind);
  return out.IsOk();
}

bool CGoalBase::Load(CSaveReader& in) {
  // In the order Save writes them: met, concealed, reveal timer, reveal start, target, last value.
  // They wait here until the checks have passed.
  int an[6];
  for (int& n : an) n = in.GetInt();
  if (!in.IsOk() || !m_Display.Load(in)) return false;
  const int nHasTrigger = in.GetInt();
  std::unique_ptr<CGoalBase> pTrigger;
  if (nHasTrigger) {
    const int nType = in.GetInt();
    pTrigger = CGoalMgr::CreateGoal(nType);
    if (!pTrigger) {
      DebugLog("CGoalBase::Load() - a trigger goal of type %i is refused\n", nType);
      // Marks the reader as failed too, so that whoever reads on after this goal sees the failure.
      in.Fail();
      return false;
    }
    if (!pTrigger->Load(in)) return false;
    // A trigger's panel is never shown.
    pTrigger->m_Display.KillSprite();
  }
  const int nShop = GetOwnDataCount() >= 1 ? in.GetInt() : 0;
  const int nKind = GetOwnDataCount() >= 2 ? in.GetInt() : 0;
  if (!in.IsOk()) return false;
  // Checked before the members below are assigned, so a refused body leaves them alone; the
  // display has been loaded by then. The kind is tested only for classes that store one.
  if (nShop < 0 || (GetOwnDataCount() >= 2 && !IsKnownKind(nKind)) || an[4] < 0) {
    DebugLog("CGoalBase::Load() - a goal of type %i with shop kind %i, kind %i and target %i is refused\n", GetType(),
             nShop, nKind, an[4]);
    in.Fail();
    return false;
  }
  m_bMet = an[0] != 0;
  m_bConcealed = an[1] != 0;
  m_nRevealTimer = std::max(0, an[2]);
  m_nRevealStart = std::max(0, an[3]);
  m_nTarget = an[4];
  m_nLastValue = an[5];
  m_pTrigger = std::move(pTrigger);
  m_nShopTypeId = nShop;
  m_nKind = nKind;
  // Made last, for an accepted goal. This also runs when a trigger loads itself, which is why the
  // owner removes the trigger's sprite afterwards.
  m_Display.CreateSprite();
  return true;
}

// Money: the shop's revenue this level, or the player's money, both in hundredths.

void CGoalMoney::RefreshDisplay() {
  // In whole money units, rounded; 64-bit so a value near the 32-bit limit does not overflow.
  const int nValue = int((int64_t(GetValue()) + 50) / 100), nTarget = int((int64_t(GetTarget()) + 50) / 100);
  // 12349 hundredths show as 123 and 12350 as 124. The met state comes from the exact values, so
  // 9950 of 10000 shows as 100 of 100 without being met.
  GetDisplay().Refresh(nValue, nTarget, IsMet());
}

bool CGoalMoney::GetTipText(char* pBuffer) const {
  char sMoney[32];
  FormatMoney(sMoney, sizeof sMoney, GetTarget() / 100);
  return FormatTip(pBuffer, "MONEY", false, 0, "money", sMoney);
}

int CGoalMoney::GetValue() const {
  if (IsAreaGoal()) {
    // Money x 100 in 64 bits, held at the 32-bit limit: a rich player is never shown poor.
    const int64_t n = std::clamp<int64_t>(g_Player.GetMoney(), 0, INT64_MAX / 100) * 100;
    // 30,000,000 units would be 3,000,000,000 hundredths and is held at 2,147,483,647. Negative
    // money counts as 0.
    return int(std::min<int64_t>(n, INT32_MAX));
  }
  const CShop* pShop = FirstShop();
  return pShop ? pShop->m_LevelTally.Get(STAT_REVENUE) : 0;
}

bool CGoalMoney::Set(int nData1, int nData2, int) {
  // The default target is in hundredths like the value: 10000 is 100 money units.
  if (!SetCommon(nData1, nData2, 10000, kIcons, 4, true)) return false;
  if (nData2) SetMiniIcon(kMinis, 4);
  return true;
}

bool CGoalSales::GetTipText(char* pBuffer) const { return FormatTip(pBuffer, "SALES", false, 0, nullptr, nullptr); }

int CGoalSales::GetValue() const {
  // The mall's sales come from the shared goal tally, a shop's from its own tally for the level.
  if (IsAreaGoal()) return g_GoalStats.Get(STAT_SALES);
  const CShop* pShop = FirstShop();
  return pShop ? pShop->m_LevelTally.Get(STAT_SALES) : 0;
}

bool CGoalSales::Set(int nData1, int nData2, int) {
  if (!SetCommon(nData1, nData2, 10, kIcons, 5, false)) return false;
  if (nData2) SetMiniIcon(kMinis, 5);
  return true;
}

bool CGoalShops::GetTipText(char* pBuffer) const { return FormatTip(pBuffer, "SHOPS", false, 0, nullptr, nullptr); }

int CGoalShops::GetValue() const {
  // Counts the shops standing now, so losing one can make the goal unmet again.
  return IsAreaGoal() ? g_MapMgr.CountShops() : g_MapMgr.CountShopsOfType(m_nShopTypeId);
}

// The area's icon is frame 0 of the shop icons ("all shops").
bool CGoalShops::Set(int nData1, int nData2, int) { return SetCommon(nData1, nData2, 1, kShopIcons, 0, false); }

bool CGoalDecor::GetTipText(char* pBuffer) const { return FormatTip(pBuffer, "DECOR", true, 0, nullptr, nullptr); }

// The shop kind is handed on as it is, with 0 for a goal that names none; the inventory, flair and
// super shop goals do the same.
int CGoalDecor::GetValue() const { return g_MapMgr.CountDecoratedShops(m_nShopTypeId); }

bool CGoalDecor::Set(int nData1, int nData2, int) {
  if (!SetCommon(nData1, nData2, 1, kIcons, 2, false)) return false;
  if (nData2) SetMiniIcon(kMinis, 2);
  return true;
}

bool CGoalInventory::GetTipText(char* pBuffer) const {
  return FormatTip(pBuffer, "INVENTORY", true, 0, nullptr, nullptr);
}

int CGoalInventory::GetValue() const { return g_MapMgr.CountStockedShops(m_nShopTypeId); }

bool CGoalInventory::Set(int nData1, int nData2, int) {
  if (!SetCommon(nData1, nData2, 1, kIcons, 3, false)) return false;
  if (nData2) SetMiniIcon(kMinis, 3);
  return true;
}

bool CGoalFlair::GetTipText(char* pBuffer) const { return FormatTip(pBuffer, "FLAIR", true, 0, nullptr, nullptr); }

int CGoalFlair::GetValue() const { return g_MapMgr.CountShopsWithAllFlair(m_nShopTypeId); }

bool CGoalFlair::Set(int nData1, int nData2, int) {
  if (!SetCommon(nData1, nData2, 1, "GAME_GOALS_ICONS_FLAIR", 0, false)) return false;
  if (nData2) SetMiniIcon(kMinis, 7);
  return true;
}

bool CGoalFlairItem::GetTipText(char* pBuffer) const {
  char sName[64];
  KindName(sName, sizeof sName, kFlairNames, 3, m_nKind);
  // The shop text is always the singular one, since GetValue gives at most 1 for a shop.
  return FormatTip(pBuffer, "FLAIRITEM", true, 1, "flairtype", sName);
}

int CGoalFlairItem::GetValue() const {
  if (IsAreaGoal()) return g_MapMgr.CountFlairItem(m_nKind);
  const CShop* pShop = FirstShop();
  return pShop && pShop->HasFlairItem(m_nKind) ? 1 : 0;
}

bool CGoalFlairItem::Set(int nData1, int nData2, int nData3) {
  const int nKind = nData3 ? nData3 : 1;
  // Tested before SetCommon, so an unknown kind leaves the goal unchanged. Kind 0 has already
  // become 1, the lights.
  if (nData3 < 0 || !IsKnownKind(nKind)) return false;
  if (!SetCommon(nData1, nData2, 1, "GAME_GOALS_ICONS_FLAIR", nKind, false)) return false;
  // Has to follow SetCommon, whose Clear sets the kind back to 0. The same holds for the other
  // goals with a kind.
  m_nKind = nKind;
  if (nData2) SetMiniIcon("GAME_GOALS_ICONS_MINIS_FLAIR", nKind);
  return true;
}

bool CGoalRating::GetTipText(char* pBuffer) const {
  char sRating[16];
  std::snprintf(sRating, sizeof sRating, "%i", m_nKind);
  return FormatTip(pBuffer, "RATING", true, 0, "rating", sRating);
}

int CGoalRating::GetValue() const {
  const CShopType* pType = ShopType();
  // A mall goal passes a null type to the count. A shop kind missing from the catalog would look
  // the same, so it is answered with 0 here. CGoalEmployee guards itself likewise.
  if (!IsAreaGoal() && !pType) return 0;
  return g_MapMgr.CountShopsWithRating(pType, m_nKind);
}

bool CGoalRating::Set(int nData1, int nData2, int nData3) {
  if (nData3 < 0) return false;
  // Here the kind is the rating asked for, 10 when none is given, and it also picks the icon
  // frame.
  const int nRating = nData3 ? nData3 : 10;
  if (!SetCommon(nData1, nData2, 1, "GAME_GOALS_ICONS_RATING", nRating, false)) return false;
  m_nKind = nRating;
  if (nData2) SetMiniIcon("GAME_GOALS_ICONS_MINIS_RATING", nRating);
  return true;
}

bool CGoalAd::GetTipText(char* pBuffer) const {
  char sName[64];
  KindName(sName, sizeof sName, kAdNames, 4, m_nKind);
  // Kind 0 asks for any ad and has a text of its own, as there is no name to put in it.
  return FormatTip(pBuffer, m_nKind ? "AD" : "AD_ANY", true, 2, "adtype", sName);
}

int CGoalAd::GetValue() const {
  if (IsAreaGoal()) return AdCount(g_GoalStats, m_nKind);
  const CShop* pShop = FirstShop();
  return pShop ? AdCount(pShop->m_LevelTally, m_nKind) : 0;
}

bool CGoalAd::Set(int nData1, int nData2, int nData3) {
  // Kind 0 is not replaced by a default as in the flair item goal; it is kept and makes AdCount
  // add up all kinds.
  if (nData3 < 0 || !IsKnownKind(nData3)) return false;
  if (!SetCommon(nData1, nData2, 1, "GAME_GOALS_ICONS_ADS", nData3, false)) return false;
  m_nKind = nData3;
  if (nData2) SetMiniIcon("GAME_GOALS_ICONS_MINIS_ADS", nData3);
  return true;
}

bool CGoalEmployee::GetTipText(char* pBuffer) const {
  char sName[64];
  KindName(sName, sizeof sName, kEmployeeNames, 4, m_nKind);
  // As with the ads, kind 0 means any employee and uses the text without a name.
  return FormatTip(pBuffer, m_nKind ? "EMPLOYEE" : "EMPLOYEE_ANY", true, 2, "employeetype", sName);
}

int CGoalEmployee::GetValue() const {
  const CShopType* pType = ShopType();
  if (!IsAreaGoal() && !pType) return 0;
  return g_MapMgr.CountShopsWithEmployee(pType, m_nKind);
}

bool CGoalEmployee::Set(int nData1, int nData2, int nData3) {
  if (nData3 < 0 || !IsKnownKind(nData3)) return false;
  if (!SetCommon(nData1, nData2, 1, "GAME_GOALS_ICONS_STAFF", nData3, false)) return false;
  // Stored even when 0, since GetValue hands it to the map's count and GetTipText picks its text
  // by it.
  m_nKind = nData3;
  if (nData2) SetMiniIcon("GAME_GOALS_ICONS_MINIS_STAFF", nData3);
  return true;
}

bool CGoalSuper::GetTipText(char* pBuffer) const { return FormatTip(pBuffer, "SUPER", true, 0, nullptr, nullptr); }

int CGoalSuper::GetValue() const { return g_MapMgr.CountSuperShops(m_nShopTypeId); }

bool CGoalSuper::Set(int nData1, int nData2, int) {
  // The target defaults to one super shop. Frame 6 is used in both icon sets, so the main and the
  // mini icon match.
  if (!SetCommon(nData1, nData2, 1, kIcons, 6, false)) return false;
  if (nData2) SetMiniIcon(kMinis, 6);
  return true;
}
