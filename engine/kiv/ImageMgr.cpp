/*
 * Keeps every image set in a map by name and owns it. The creating methods find or make the set,
 * then leave the frame itself to CImageSet. Loading, restoring and reloading a directory tree
 * share WalkTree, which names a set after the path of its directory. Lookups never make a set,
 * though GetFrame may load a missing frame into one that exists.
 */
#include "engine/kiv/ImageMgr.h"

#include <algorithm>

#include "engine/kiv/Image.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/Kiv.h"
#include "engine/kiv/KivNameMap.h"
#include "engine/rez/RezMgr.h"

CImageSet* CImageMgr::GetImageSet(const char* sName) const {
  if (!sName) return nullptr;
  auto it = m_Sets.find(sName);
  return it == m_Sets.end() ? nullptr : it->second;
}

CImage* CImageMgr::GetImage(const char* sName, int nFrame) const {
  CImageSet* p = GetImageSet(sName);
  return p ? p->GetImage(nFrame) : nullptr;
}

// The new set is entered before any frame exists, so when a by-name creation then fails, an empty
// set stays in the map. Only the directory loads remove such sets again.
CImageSet* CImageMgr::FindOrCreate(const char* sName) {
  if (!sName) return nullptr;
  if (CImageSet* p = GetImageSet(sName)) return p;
  CImageSet* p = new CImageSet(m_pOwner);
  p->SetName(sName);
  // Keyed by the set's own copy of the name, which Delete uses to find the entry.
  m_Sets[p->m_sName] = p;
  return p;
}

CImage* CImageMgr::CreateFrameBlank(int nWidth, int nHeight, const char* sSet, int nFrame, int nFlag) {
  return CreateFrameBlankInSet(nWidth, nHeight, FindOrCreate(sSet), nFrame, nFlag);
}
CImage* CImageMgr::CreateFrameBlankInSet(int nWidth, int nHeight, CImageSet* pSet, int nFrame, int nFlag) {
  return pSet ? pSet->CreateFrameBlank(nWidth, nHeight, nFrame, nFlag) : nullptr;
}
CImage* CImageMgr::CreateFrameFromMemoryInSet(const BYTE* pData, DWORD nSize, CImageSet* pSet, int nFrame,
                                              int nLoaderType) {
  return pSet ? pSet->CreateFrameFromMemory(pData, nSize, nFrame, nLoaderType) : nullptr;
}
CImage* CImageMgr::CreateFrameFromMemory(const BYTE* pData, DWORD nSize, const char* sSet, int nFrame,
                                         int nLoaderType) {
  return CreateFrameFromMemoryInSet(pData, nSize, FindOrCreate(sSet), nFrame, nLoaderType);
}
CImage* CImageMgr::CreateFrameFromRezItemInSet(CRezItm* pItem, CImageSet* pSet, int nFrame, int nFlag) {
  return pSet ? pSet->CreateFrameFromRezItem(pItem, nFrame, nFlag) : nullptr;
}
CImage* CImageMgr::CreateFrameFromRezItem(CRezItm* pItem, const char* sSet, int nFrame, int nFlag) {
  return CreateFrameFromRezItemInSet(pItem, FindOrCreate(sSet), nFrame, nFlag);
}
CImage* CImageMgr::CreateFrameFromFileInSet(const char* sPath, CImageSet* pSet, int nFrame, int nFlag) {
  return pSet ? pSet->CreateFrameFromFile(sPath, nFrame, nFlag) : nullptr;
}
CImage* CImageMgr::CreateFrameFromFile(const char* sPath, const char* sSet, int nFrame, int nFlag) {
  return CreateFrameFromFileInSet(sPath, FindOrCreate(sSet), nFrame, nFlag);
}
CImage* CImageMgr::CreateFrameFromMemoryEx(const BYTE* pData, DWORD nSize, int nLoaderType, const char* sSet,
                                           int nFrame, int nFlag) {
  CImageSet* p = FindOrCreate(sSet);
  return p ? p->CreateFrameFromMemoryEx(pData, nSize, nLoaderType, nFrame, nFlag) : nullptr;
}

int CImageMgr::LoadDirByName(CRezMgr* pRezMgr, const char* sDirName) {
  if (!pRezMgr || !pRezMgr->GetRootDir() || !sDirName) return 0;
  CRezDir* pDir = pRezMgr->GetRootDir()->GetSubDir(sDirName);
  // The empty prefix means that items lying directly in this directory make no set. Its
  // subdirectory A makes set A, and B inside A makes A_B.
  return pDir ? LoadDirTree(pDir, "", "_") : 0;
}

// Returns the number of frames loaded now, not the number of sets.
int CImageMgr::LoadSet(CRezDir* pDir, const char* sSet) {
  CImageSet* p = FindOrCreate(sSet);
  if (!p) return 0;
  const int nLoaded = p->LoadDir(pDir);
  // A set whose items were all put off must survive with no frames, because GetFrame only loads
  // into a set it can find.
  if (!p->HasFrames() && !p->m_bDeferred) Delete(p);
  return nLoaded;
}

// One walk for load (mode 0), restore (1) and reload (2). Names are built whole, however deep
// the tree.
int CImageMgr::WalkTree(CRezDir* pDir, const std::string& sPrefix, const char* sSeparator, int nMode) {
  const std::string sSep = sSeparator ? sSeparator : "";
  int nSets = 0;
  for (CRezDir* pSub = pDir->GetFirstSubDir(); pSub; pSub = pDir->GetNextSubDir(pSub)) {
    const std::string sName = sPrefix.empty() ? pSub->GetDirName() : sPrefix + sSep + pSub->GetDirName();
    // Subdirectories are handled before the directory's own items. A -1 from below ends the whole
    // walk, leaving the sets already handled as they are.
    const int n = WalkTree(pSub, sName, sSeparator, nMode);
    if (n < 0) return -1;
    nSets += n;
  }
  // Only the top call can have an empty prefix, and without a name there is no set to fill.
  if (sPrefix.empty()) return nSets;
  if (nMode == 0) {
    CImageSet* p = FindOrCreate(sPrefix.c_str());
    p->LoadDir(pDir);
    // What counts is whether the set is kept, not whether this call added frames, so loading the
    // same tree twice gives the same count.
    if (!p->HasFrames() && !p->m_bDeferred) Delete(p);
    else ++nSets;
    // Progress is reported once for each named directory, even when its set was dropped.
    if (m_pOwner) m_pOwner->ReportLoadProgress(nullptr);
    return nSets;
  }
  CImageSet* p = GetImageSet(sPrefix.c_str());
  // A set that is absent or has no frames yet has nothing to bring back, so it is passed over and
  // not treated as a failure.
  if (!p || !p->HasFrames()) return nSets;
  if ((nMode == 1 ? p->RestoreDir(pDir) : p->ReloadDir(pDir)) < 0) return -1;
  return nSets + 1;
}

int CImageMgr::LoadDirTree(CRezDir* pDir, const char* sPrefix, const char* sSeparator) {
  return pDir ? WalkTree(pDir, sPrefix ? sPrefix : "", sSeparator, 0) : 0;
}

int CImageMgr::RestoreDirTree(CRezDir* pDir, const char* sPrefix, const char* sSeparator) {
  // A null directory is a failure here, whereas LoadDirTree answers 0 for it.
  return pDir ? WalkTree(pDir, sPrefix ? sPrefix : "", sSeparator, 1) : -1;
}

int CImageMgr::ReloadDirTree(CRezDir* pDir, const char* sPrefix, const char* sSeparator) {
  if (!pDir || !IsValid()) return -1;
  return WalkTree(pDir, sPrefix ? sPrefix : "", sSeparator, 2);
}

CImage* CImageMgr::GetFrame(const char* sSet, int nFrame, CRezMgr* pRezMgr, const char* sDirPath) {
  if (!sSet || !pRezMgr || !sDirPath) return nullptr;
  CImageSet* p = GetImageSet(sSet);
  return p ? p->GetFrameOrLoad(nFrame, pRezMgr, sDirPath) : nullptr;
}

// Frees the set even when the map does not hold it. The entry is erased first, while the name in
// the set can still be read.
void CImageMgr::Delete(CImageSet* pSet) {
  if (!pSet) return;
  auto it = m_Sets.find(pSet->m_sName);
  // A set renamed after it was entered is found by its pointer, so the map keeps no freed set.
  if (it == m_Sets.end() || it->second != pSet)
    it = std::find_if(m_Sets.begin(), m_Sets.end(), [pSet](const auto& kv) { return kv.second == pSet; });
  if (it != m_Sets.end()) m_Sets.erase(it);
  delete pSet;
}

void CImageMgr::DeleteByName(const char* sName) {
  if (CImageSet* p = GetImageSet(sName)) Delete(p);
}

void CImageMgr::DeleteAll() {
  // The map holds dead pointers until the clear, so nothing may look up a set during this loop.
  for (auto& kv : m_Sets) delete kv.second;
  m_Sets.clear();
}

int CImageMgr::DeleteByPrefix(const char* sPrefix, const char* sSeparator) {
  return DeleteByNamePrefix(m_Sets, sPrefix, sSeparator);
}
