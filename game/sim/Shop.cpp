#include "game/sim/Shop.h"

#include <algorithm>
#include <cstring>

#include "engine/kiv/ImageMgr.h"
#include "game/shell/GameServices.h"
#include "game/sim/MapMgr.h"
#include "game/sim/SaveCursor.h"
#include "game/sim/ShopMgr.h"

namespace {

// Walls styles 1..8 are the kind's own; the rest are shared by every kind.
constexpr int kOwnWallStyles = 8;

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

}  // namespace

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

void CShop::Release() { Clear(); }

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

void CShop::AddRating(int n) { m_nRating = int(std::clamp<int64_t>(int64_t(m_nRating) + n, 0, kMaxRating)); }
void CShop::SubRating(int n) { m_nRating = int(std::clamp<int64_t>(int64_t(m_nRating) - n, 0, kMaxRating)); }

void CShop::RecordSale(int nAmount) {
  m_LifeTally.AddSale(nAmount);
  m_LevelTally.AddSale(nAmount);
  ++m_nSalesSinceStocked;
}

void CShop::CountAd(int nKind) {
  m_LifeTally.AddAd(nKind);
  m_LevelTally.AddAd(nKind);
}

CImage* CShop::GetWallsImage() const {
  if (m_nWalls >= 1 && m_nWalls <= kOwnWallStyles) return m_pType ? m_pType->GetImage(SHOPSET_WALLS, m_nWalls) : nullptr;
  return CommonImage("GAME_SHOPS_WALLS", m_nWalls);
}

CImage* CShop::GetFloorImage() const { return CommonImage("GAME_SHOPS_FLOORS", m_nFloor); }
CImage* CShop::GetBackStockImage() const { return m_pType ? m_pType->GetImage(SHOPSET_BACK, m_nBackStock) : nullptr; }
CImage* CShop::GetFrontStockImage() const { return m_pType ? m_pType->GetImage(SHOPSET_FRONT, m_nFrontStock) : nullptr; }
CImage* CShop::GetSignImage() const { return m_pType ? m_pType->GetImage(SHOPSET_SIGNS, m_nSigns) : nullptr; }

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
  if (s.m_nAwayReason < 7 || s.m_nAwayReason > 9) s.m_nAwayReason = 0;
  for (int32_t* p : {&s.m_nBackDisplayTime, &s.m_nFrontDisplayTime, &s.m_nAdTime, &s.m_nEmployeeTime,
                     &s.m_nStockAge, &s.m_nOnDutyTime, &s.m_nAwayCountdown, &s.m_nTimeOpen})
    *p = Held(*p, 0, INT32_MAX);
  s.m_pType = szType[0] ? g_ShopMgr.FindType(szType) : nullptr;
  if (s.m_pType) s.m_pType->LoadImages();
  *this = s;
  return true;
}
