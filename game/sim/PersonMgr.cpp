/*
 * Fills five person groups by name and finds a type by asking them in index order, so a name held
 * by two groups resolves to the earlier one; a failed load keeps the groups already loaded.
 */
#include "game/sim/PersonMgr.h"

CPersonMgr g_PersonMgr;

namespace {
const char* const kGroups[PERSONGROUP_COUNT] = {"CASHIERS", "ASSISTANTS", "MANAGERS", "EXECUTIVES", "CUSTOMERS"};
}

const char* CPersonMgr::GetGroupName(int nGroup) {
  return nGroup >= 0 && nGroup < PERSONGROUP_COUNT ? kGroups[nGroup] : "";
}

bool CPersonMgr::Init() {
  Term();
  for (int i = 0; i < PERSONGROUP_COUNT; ++i)
    if (!m_aGroups[i].Load(kGroups[i])) return false;
  return true;
}

void CPersonMgr::Term() {
  for (CPersonGroup& g : m_aGroups) g.Release();
}

CPersonType* CPersonMgr::FindType(const char* pName) {
  if (!pName || !*pName) return nullptr;
  for (CPersonGroup& g : m_aGroups)
    if (CPersonType* p = g.FindByName(pName)) return p;
  return nullptr;
}
