/*
 * Registers logic prototypes and finds them by name; m_Owned holds the objects and m_Names only
 * points to them.
 */
#include "engine/kiv/LogicMgr.h"

void CLogicMgr::Free() {
  m_Names.clear();
  m_Owned.clear();
}

CLogic* CLogicMgr::Create(KivLogicFn pCallback, const char* sName, DWORD nFlags) {
  if (!pCallback || !sName) return nullptr;
  auto p = std::make_unique<CLogic>(m_pOwner, int(m_Owned.size()));
  if (!p->Create(pCallback, nFlags)) return nullptr;
  CLogic* pLogic = p.get();
  m_Owned.push_back(std::move(p));
  m_Names[sName] = pLogic;
  return pLogic;
}

CLogic* CLogicMgr::GetLogic(const char* sName) const {
  if (!sName) return nullptr;
  auto it = m_Names.find(sName);
  return it == m_Names.end() ? nullptr : it->second;
}

const char* CLogicMgr::GetNameOf(const CLogic* pLogic) const {
  if (!pLogic) return "";
  // Callbacks are compared because a dynamic's logic is a copy with its own address. If several
  // names share one, the first in sort order wins.
  for (const auto& kv : m_Names)
    if (kv.second->m_pCallback == pLogic->m_pCallback) return kv.first.c_str();
  return "";
}
