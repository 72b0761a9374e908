/*
 * Keeps loaded anis in a map from full name to ani. LoadAniDir walks a directory tree, builds each
 * name from prefix, separator and entry name, and hands the item to LoadAni, which parses it and
 * fills the slot. A displaced ani moves to m_Replaced and lives until Free, because players hold
 * plain pointers to it.
 */
#include "engine/kiv/AniMgr.h"

#include "engine/kiv/Ani.h"
#include "engine/kiv/KivNameMap.h"
#include "engine/core/QelLog.h"
#include "engine/rez/RezMgr.h"

CAniMgr::~CAniMgr() { Free(); }

void CAniMgr::Free() {
  for (auto& kv : m_Anis) delete kv.second;
  m_Anis.clear();
  m_Replaced.clear();
}

int CAniMgr::LoadAniDir(CRezDir* pDir, const char* sPrefix, const char* sSeparator) {
  if (!pDir) return 0;
  const std::string sPre = sPrefix ? sPrefix : "";
  const std::string sSep = sSeparator ? sSeparator : "";
  // With prefix "A" and separator "_" an item B becomes "A_B"; with an empty prefix it stays "B",
  // without a leading separator.
  auto child = [&](const char* sName) { return sPre.empty() ? std::string(sName) : sPre + sSep + sName; };
  int nLoaded = 0;
  for (CRezDir* pSub = pDir->GetFirstSubDir(); pSub; pSub = pDir->GetNextSubDir(pSub)) {
    const std::string sName = child(pSub->GetDirName());
    // Skipping a directory drops its whole subtree, since the names below it start with this one.
    if (sName.size() > kMaxNameLength) {
      g_Log.Printf("CAniMgr::LoadAniDir skips directory %s because its name is too long!\n", pSub->GetDirName());
      continue;
    }
    nLoaded += LoadAniDir(pSub, sName.c_str(), sSeparator);
  }
  CRezType* pType = pDir->FindType(CRezMgr::StringToType("ANI"));
  if (!pType) return nLoaded;
  for (CRezItm* pItem = pDir->GetFirstItem(pType); pItem; pItem = pDir->GetNextItem(pItem)) {
    const std::string sName = child(pItem->GetName());
    if (sName.size() > kMaxNameLength) {
      g_Log.Printf("CAniMgr::LoadAniDir skips item %s because its name is too long!\n", pItem->GetName());
      continue;
    }
    if (LoadAni(sName.c_str(), pItem)) ++nLoaded;
  }
  return nLoaded;
}

CAni* CAniMgr::LoadAni(const char* sName, CRezItm* pItem) {
  if (!sName || !pItem) return nullptr;
  auto pAni = std::make_unique<CAni>(m_pOwner);
  // A failed load leaves an earlier ani of this name in place.
  if (!pAni->LoadFromRezItem(pItem)) return nullptr;
  CAni*& pSlot = m_Anis[sName];
  if (pSlot) m_Replaced.emplace_back(pSlot);
  pSlot = pAni.release();
  return pSlot;
}

CAni* CAniMgr::GetAni(const char* sName) const {
  if (!sName) return nullptr;
  auto it = m_Anis.find(sName);
  return it == m_Anis.end() ? nullptr : it->second;
}

// A linear search by pointer; a replaced ani is no longer in the map and gives the empty string.
const char* CAniMgr::GetNameOf(const CAni* pAni) const {
  for (const auto& kv : m_Anis)
    if (kv.second == pAni) return kv.first.c_str();
  return "";
}

int CAniMgr::DeleteByPrefix(const char* sPrefix, const char* sSeparator) {
  return DeleteByNamePrefix(m_Anis, sPrefix, sSeparator);
}
