/*
 * Wraps each value in a reference-counted variable object and hands it to m_List, which Find walks
 * from the head. Both add methods pass through IsUsableName and then Adopt, which leaves the list
 * holding the variable.
 */
#include "engine/core/QelNamedVars.h"

#include <new>

QEL_IMPLEMENT_CLASS_NAME(CQelNamedVarBase)
QEL_IMPLEMENT_CLASS_NAME(CQelNamedVarInt32)
QEL_IMPLEMENT_CLASS_NAME(CQelNamedVarQelString)
QEL_IMPLEMENT_CLASS_NAME(CQelNamedVars)

CQelNamedVarQelString::CQelNamedVarQelString(const char* pszName, const CQelString* pValue)
    : CQelNamedVarBase(pszName) {
  m_sValue.Set(pValue);
}

bool CQelNamedVars::IsUsableName(const char* pszName) {
  if (!pszName) return false;
  CQelString sName(pszName);
  return sName.GetLength() > 0;
}

void CQelNamedVars::Adopt(CQelNamedVarBase* pVar) {
  // A failed nothrow allocation arrives here as null, and the variable is then dropped silently.
  if (!pVar) return;
  // The list takes its reference and the creator's goes, so the variable dies with the list.
  pVar->SetAutoDelete(true);
  m_List.Add(pVar);
  // Must follow Add: with auto-delete on, releasing while the creator's reference is the only one
  // would delete the variable before the list held it.
  pVar->Release();
}

void CQelNamedVars::AddInt32(const char* pszName, int32_t nValue) {
  if (!IsUsableName(pszName)) return;
  Adopt(new (std::nothrow) CQelNamedVarInt32(pszName, nValue));
}

void CQelNamedVars::AddString(const char* pszName, const CQelString* pValue) {
  if (!IsUsableName(pszName)) return;
  Adopt(new (std::nothrow) CQelNamedVarQelString(pszName, pValue));
}

const CQelNamedVarBase* CQelNamedVars::Find(const CQelString* pName) const {
  if (!pName) return nullptr;
  for (CQelCollectionList::CElem* p = m_List.GetHead(); p; p = p->pNext) {
    auto* pVar = static_cast<const CQelNamedVarBase*>(p->pObject);
    if (pVar && pVar->GetName().Compare(pName, 0, QEL_STR_END, 0) == 0) return pVar;
  }
  return nullptr;
}
