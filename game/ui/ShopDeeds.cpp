/*
 * Prices ads and wages, and carries out menu choices by writing the shop's fields or queuing timed
 * actions under its id. Functions that take an ad or employee kind to start or hire check it
 * before writing, so a refused call leaves the shop as it was. No money is charged here; the
 * caller has to do that.
 */
#include "game/ui/ShopDeeds.h"

#include "game/shell/GameHelpers.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/FeatureMgr.h"
#include "game/sim/Shop.h"
#include "game/sim/ShopType.h"

namespace {
// Indexed by ad kind; slot 0 is null, so the kind must be checked against 1 to 4 before it is used
// here.
const char* const kAdNames[] = {nullptr, "Sale", "Newspaper", "Radio", "Television"};
}  // namespace

int ShopAdCost(const CShop& shop, int nKind) {
  if (nKind < 1 || nKind > 4) return 0;
  const int nCost = g_FeatureMgr.GetInt(kAdNames[nKind], "Cost");
  // Staff on leave earn no discount, because ShopApproveAway has set m_nEmployeeKind to 0.
  return shop.m_nEmployeeKind == 4 ? PercentOf(nCost, 50, 25) : nCost;
}

bool ShopStartAd(CShop& shop, int nKind, int nDuration, int) {
  if (nKind < 1 || nKind > 4 || shop.IsAdRunning()) return false;
  shop.m_nAdKind = nKind;
  shop.m_nAdTime = nDuration;
  return true;
}

int ShopWage(const CShop& shop, int nKind) { return shop.GetType() ? shop.GetType()->GetEmployeeCost(nKind) : 0; }
int ShopEmployeeCost(const CShop& shop, int nKind) { return ShopWage(shop, nKind); }

bool ShopHireEmployee(CShop& shop, int nKind) {
  // Kind 0 is accepted and leaves the shop without an employee.
  if (nKind < 0 || nKind > 4) return false;
  shop.m_nEmployeeKind = nKind;
  shop.m_nEmployeeTime = 0;
  return true;
}

bool ShopApproveAway(CShop& shop, int nReason) {
  if (!shop.m_nEmployeeKind) return false;
  // The kind must be copied before m_nEmployeeKind is cleared below, or it would be lost.
  shop.m_nAwayKind = shop.m_nEmployeeKind;
  shop.m_nAwayReason = nReason;
  shop.m_nAwayCountdown = 25000;
  shop.m_nEmployeeKind = 0;
  return true;
}

bool ShopDenyAway(CShop& shop, int nReason) {
  // Other reasons are denied without any effect on the rating.
  if (nReason == 7 || nReason == 8) g_ActionMgr.Add(ACTION_RATING_DOWN, shop.GetId(), 3, nReason == 7 ? 750 : 500);
  return true;
}

bool ShopSoldOut(CShop& shop, int nDelay) {
  // One display goes per call, the front one first: with both stocked and nDelay 200, only the
  // front is queued, at 1700.
  if (shop.m_nFrontStock) g_ActionMgr.Add(ACTION_POOF_FRONT, shop.GetId(), 0, nDelay + 1500);
  else if (shop.m_nBackStock) g_ActionMgr.Add(ACTION_POOF_BACK, shop.GetId(), 0, nDelay + 1500);
  shop.m_nStockAge = shop.m_nSalesSinceStocked = 0;
  return true;
}

void ShopGlitterStaff(CShop&) {}
void ShopGlitterInventory(CShop&) {}
void QueueAdCustomers(int) {}

bool IsFrontRemovalPending(const CShop& shop) { return g_ActionMgr.HasAction(ACTION_POOF_FRONT, shop.GetId()); }
bool IsBackRemovalPending(const CShop& shop) { return g_ActionMgr.HasAction(ACTION_POOF_BACK, shop.GetId()); }
