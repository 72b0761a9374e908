/*
 * Loads the person types of one folder into a fixed array and picks from it by index, by name or
 * at random. Random picks draw an index from a shuffle bag that is set up on the first draw after
 * loading, unless a pending request for a big spender is answered first.
 */
#include "game/sim/PersonGroup.h"

#include <cstdio>

#include "engine/core/QelUtil.h"
#include "engine/rez/RezMgr.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"

bool g_bForceBigSpender = false;

bool CPersonGroup::Load(const char* pGroupFolder) {
  Release();
  char sPath[80];
  std::snprintf(sPath, sizeof sPath, "PEOPLE_%s", pGroupFolder ? pGroupFolder : "");
  CRezDir* pGroup = g_pRezMgr && pGroupFolder ? g_pRezMgr->GetDir(sPath) : nullptr;
  if (!pGroup) {
    DebugLog("CPersonGroup::Load() - %s missing\n", sPath);
    return false;
  }
  // The count rises only when a type loads, so the slot of a failed folder is reused and the array
  // has no gaps.
  for (CRezDir* pDir = pGroup->GetFirstSubDir(); pDir && m_nCount < kMaxTypes; pDir = pGroup->GetNextSubDir(pDir))
    if (m_aTypes[m_nCount].Load(pDir)) ++m_nCount;
  if (!m_nCount) DebugLog("CPersonGroup::Load() - %s holds no person types\n", sPath);
  return m_nCount > 0;
}

void CPersonGroup::Release() {
  for (CPersonType& t : m_aTypes) t.Release();
  m_nCount = 0;
  m_nBagCount = 0;
}

CPersonType* CPersonGroup::GetByIndex(int nIndex) {
  return nIndex >= 0 && nIndex < m_nCount ? &m_aTypes[nIndex] : nullptr;
}

CPersonType* CPersonGroup::FindByName(const char* pName) {
  if (!pName || !*pName) return nullptr;
  for (int i = 0; i < m_nCount; ++i)
    if (CompareTrimmed(m_aTypes[i].GetName(), pName, true) == 0) return &m_aTypes[i];
  return nullptr;
}

CPersonType* CPersonGroup::GetRandomType(bool* pbForced) {
  if (pbForced) *pbForced = false;
  if (m_nCount <= 0) return nullptr;
  if (g_bForceBigSpender) {
    // Only a group that has a big spender answers the request; another group leaves it pending.
    for (int i = 0; i < m_nCount; ++i) {
      if (!m_aTypes[i].IsBigSpender()) continue;
      g_bForceBigSpender = false;
      if (pbForced) *pbForced = true;
      return &m_aTypes[i];
    }
  }
  // Release zeroes m_nBagCount, so a reloaded group gets a new bag even if it holds as many types
  // as before. Five types fill the bag with the indices 0 to 4.
  if (m_nBagCount != m_nCount) {
    m_Bag.Init(0, m_nCount - 1);
    m_nBagCount = m_nCount;
  }
  return GetByIndex(m_Bag.Draw(0, true));
}

int CPersonGroup::CountSpenderTypes() const {
  int n = 0;
  for (int i = 0; i < m_nCount; ++i)
    if (m_aTypes[i].GetName()[0] && m_aTypes[i].IsBigSpender()) ++n;
  return n;
}
