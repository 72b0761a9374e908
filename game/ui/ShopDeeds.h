// What the management menus do to a shop and its people: ad prices and starts, wages and hiring,
// leave granted or refused, a display selling out, sparkles over staff and stock, customers sent
// by an ad, and whether a display's removal is still to come.
#pragma once

class CShop;

int ShopAdCost(const CShop& shop, int nKind);
bool ShopStartAd(CShop& shop, int nKind, int nDuration, int nCountDelay);
int ShopWage(const CShop& shop, int nKind);
int ShopEmployeeCost(const CShop& shop, int nKind);
bool ShopHireEmployee(CShop& shop, int nKind);
bool ShopApproveAway(CShop& shop, int nReason);
bool ShopDenyAway(CShop& shop, int nReason);
bool ShopSoldOut(CShop& shop, int nDelay);
void ShopGlitterStaff(CShop& shop);
void ShopGlitterInventory(CShop& shop);
void QueueAdCustomers(int nCount);
// The display's timed removal (a sell-out) is queued.
bool IsFrontRemovalPending(const CShop& shop);
bool IsBackRemovalPending(const CShop& shop);
