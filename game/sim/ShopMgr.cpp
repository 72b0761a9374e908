/*
 * Fills a fixed table of shop types from the archive and answers lookups by index, id, name or at
 * random. Init empties the table through Term before reading, and the lookups see only the first
 * m_nCount slots. The pointers handed out lead into the table itself, so after another Init the
 * same pointer can show a different type.
 */
#include "game/sim/ShopMgr.h"

#include "engine/core/QelUtil.h"
#include "engine/rez/RezMgr.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"

CShopMgr g_ShopMgr;

bool CShopMgr::Init() {
  Term();
  CRezDir* pShops = g_pRezMgr ? g_pRezMgr->GetDir("SHOPS") : nullptr;
  if (!pShops) {
    DebugLog("CShopMgr::Init() - the archive has no SHOPS folder\n");
    return false;
  }
  // A refused folder leaves m_nCount alone, so the next one loads into the same slot and the
  // accepted types stay without gaps.
  for (CRezDir* pDir = pShops->GetFirstSubDir(); pDir && m_nCount < kMaxTypes; pDir = pShops->GetNextSubDir(pDir))
    if (m_aTypes[m_nCount].Load(pDir)) ++m_nCount;
  DebugLog("CShopMgr::Init() - %i shop types\n", m_nCount);
  return m_nCount > 0;
}

void CShopMgr::Term() {
  for (CShopType& t : m_aTypes) {
    t.ReleaseImages();
    t.Clear();
    t.ID = 0;
  }
  m_nCount = 0;
  m_nBagCount = 0;
}

void CShopMgr::ReleaseAllImages() {
  for (int i = 0; i < m_nCount; ++i) m_aTypes[i].ReleaseImages();
}

CShopType* CShopMgr::GetByIndex(int nIndex) {
  return nIndex >= 0 && nIndex < m_nCount ? &m_aTypes[nIndex] : nullptr;
}

int CShopMgr::IndexOf(const CShopType* pType) const {
  if (!pType || pType < m_aTypes || pType >= m_aTypes + m_nCount) return -1;
  return int(pType - m_aTypes);
}

CShopType* CShopMgr::FindById(int nId) {
  if (nId <= 0) return nullptr;
  for (int i = 0; i < m_nCount; ++i)
    if (m_aTypes[i].ID == nId) return &m_aTypes[i];
  return nullptr;
}

const char* CShopMgr::GetDisplayNameById(int nId) {
  CShopType* p = FindById(nId);
  return p ? p->GetDisplayName() : nullptr;
}

CShopType* CShopMgr::FindType(const char* pName) {
  if (!pName || !*pName) return nullptr;
  if (CompareTrimmed(pName, "RANDOM", true) == 0) return GetRandomType();
  for (int i = 0; i < m_nCount; ++i)
    if (CompareTrimmed(m_aTypes[i].GetName(), pName, true) == 0) return &m_aTypes[i];
  return nullptr;
}

CShopType* CShopMgr::GetRandomType() {
  if (m_nCount <= 0) return nullptr;
  // The bag is refilled when the count differs from the one it was made for; Term zeroes
  // m_nBagCount to force this.
  if (m_nBagCount != m_nCount) {
    m_Bag.Init(0, m_nCount - 1);
    m_nBagCount = m_nCount;
  }
  return GetByIndex(m_Bag.Draw(0, true));
}
