/*
 * Holds the frames of one set in a vector indexed by frame number, with null in the gaps and the
 * lowest and highest number kept beside it. All creation goes through CreateFrame, which enters an
 * image only once it has loaded. Directory loads take the frame number from the item name and may
 * put some items off; GetFrameOrLoad fetches those when asked. Restoring and reloading walk the
 * directory again and work on the existing images in place.
 */
#include "engine/kiv/ImageSet.h"

#include <cstring>

#include "engine/kiv/Image.h"
#include "engine/kiv/Kiv.h"
#include "platform/QelClock.h"
#include "engine/core/QelLog.h"
#include "platform/QelWindow.h"
#include "engine/rez/RezMgr.h"

void CImageSet::Free() {
  for (CImage*& p : m_Frames) {
    delete p;
    p = nullptr;
  }
  m_Frames.clear();
  // With the lowest above the highest, GetImage refuses every number, and the first frame sets
  // both bounds: frame 7 gives 7 and 7.
  m_nLowest = 99999;
  m_nHighest = 0;
}

// Also forgets that items were put off, so the name must be set before LoadDir and not after it.
void CImageSet::SetName(const char* sName) {
  m_sName = sName ? sName : "";
  m_bDeferred = 0;
}

// Reads only the first run of digits: TREE012B3 gives 12, and a name without digits gives 0. The
// limit is tested after each digit, so a long run ends in -1 before the int can overflow.
int CImageSet::FrameNumberOfName(const char* sName) {
  if (!sName) return 0;
  const char* p = sName;
  while (*p && (*p < '0' || *p > '9')) ++p;
  int nFrame = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    nFrame = nFrame * 10 + (*p - '0');
    if (nFrame > kMaxFrame) return -1;
  }
  return nFrame;
}

bool CImageSet::IsPictureType(DWORD nType) {
  for (const char* s : {"PNG", "JPG", "JP2", "QVM"})
    if (nType == CRezMgr::StringToType(s)) return true;
  return false;
}

// The mark may stand anywhere in the name, but mixed case such as -Il does not count.
bool CImageSet::IsLoadLaterName(const char* sName) {
  for (const char* s : {"-il", "-IL", "_il", "_IL"})
    if (sName && std::strstr(sName, s)) return true;
  return false;
}

// Null can mean out of range or a gap between existing frames.
CImage* CImageSet::GetImage(int nFrame) const {
  if (nFrame < m_nLowest || nFrame > m_nHighest || nFrame < 0 || size_t(nFrame) >= m_Frames.size()) return nullptr;
  return m_Frames[size_t(nFrame)];
}

int CImageSet::GetFrameCount() const {
  int n = 0;
  for (const CImage* p : m_Frames) n += p ? 1 : 0;
  return n;
}

// A number already in use gives null, not the existing image, so the first item with a number
// wins. The loader runs before the vector or the bounds change, and a failed load therefore leaves
// the set as it was.
template <class Load>
CImage* CImageSet::CreateFrame(int nFrame, Load load) {
  if (nFrame < 0 || nFrame > kMaxFrame) {
    g_Log.Printf("CImageSet::CreateFrame for set %s failed because frame %d is out of range!\n", m_sName.c_str(),
                 nFrame);
    return nullptr;
  }
  if (size_t(nFrame) < m_Frames.size() && m_Frames[size_t(nFrame)]) return nullptr;
  CImage* pImage = new CImage(m_pOwner, nFrame);
  if (!load(pImage)) {
    delete pImage;
    return nullptr;
  }
  // Frame 12 in a vector of 4 makes 13 slots, with 4 to 11 null.
  if (size_t(nFrame) >= m_Frames.size()) m_Frames.resize(size_t(nFrame) + 1, nullptr);
  m_Frames[size_t(nFrame)] = pImage;
  m_nLowest = std::min(m_nLowest, nFrame);
  m_nHighest = std::max(m_nHighest, nFrame);
  return pImage;
}

CImage* CImageSet::CreateFrameBlank(int nWidth, int nHeight, int nFrame, int nFlag) {
  return CreateFrame(nFrame, [&](CImage* p) { return p->CreateBlank(nWidth, nHeight, nFlag); });
}

CImage* CImageSet::CreateFrameFromMemory(const BYTE* pData, DWORD nSize, int nFrame, int nLoaderType) {
  return CreateFrame(nFrame, [&](CImage* p) { return p->LoadFromMemory(pData, nSize, nLoaderType, 0); });
}

CImage* CImageSet::CreateFrameFromFile(const char* sPath, int nFrame, int nFlag) {
  return CreateFrame(nFrame, [&](CImage* p) { return p->LoadFromFile(sPath, nFlag); });
}

CImage* CImageSet::CreateFrameFromRezItem(CRezItm* pItem, int nFrame, int nFlag) {
  return CreateFrame(nFrame, [&](CImage* p) { return p->LoadFromRezItem(pItem, nFlag); });
}

CImage* CImageSet::CreateFrameFromMemoryEx(const BYTE* pData, DWORD nSize, int nLoaderType, int nFrame,
                                           int nFlag) {
  return CreateFrame(nFrame, [&](CImage* p) { return p->LoadFromMemory(pData, nSize, nLoaderType, nFlag); });
}

int CImageSet::LoadDir(CRezDir* pDir) {
  if (!pDir) return 0;
  const DWORD nFlags = m_pOwner ? m_pOwner->m_nFlags : 0;
  int nLoaded = 0;
  // Every item type is tried here, without the picture filter used by GetFrameOrLoad and
  // RestoreOrReload; an item that makes no frame is simply not counted.
  for (CRezType* pType = pDir->GetFirstType(); pType; pType = pDir->GetNextType(pType)) {
    for (CRezItm* pItem = pDir->GetFirstItem(pType); pItem; pItem = pDir->GetNextItem(pItem)) {
      const int nFrame = FrameNumberOfName(pItem->GetName());
      if (nFrame < 0) {
        g_Log.Printf("CImageSet::LoadDir for set %s skips %s because its frame number is out of range!\n",
                     m_sName.c_str(), pItem->GetName());
        continue;
      }
      if (!(nFlags & KIVFLAG_PRELOAD_IMAGES) && IsLoadLaterName(pItem->GetName())) {
        // This flag is what keeps a set without frames alive in the image manager.
        m_bDeferred = 1;
        continue;
      }
      if (CreateFrameFromRezItem(pItem, nFrame, 1)) {
        ++nLoaded;
        if ((nFlags & KIVFLAG_PROGRESS_PER_FRAME) && m_pOwner) m_pOwner->ReportLoadProgress(pItem);
        // Only a successful load ends the walk, so items that were skipped or failed do not use up
        // the single frame.
        if (nFlags & KIVFLAG_FIRST_FRAME_ONLY) return nLoaded;
      }
    }
  }
  return nLoaded;
}

// Ignores the load-later mark, which is how items put off by LoadDir get loaded. The first picture
// with the number decides: if it fails, no later item is tried.
CImage* CImageSet::GetFrameOrLoad(int nFrame, CRezMgr* pRezMgr, const char* sDirPath) {
  if (!pRezMgr || !sDirPath) return nullptr;
  if (CImage* p = GetImage(nFrame)) return p;
  CRezDir* pDir = pRezMgr->GetDir(sDirPath);
  if (!pDir) return nullptr;
  for (CRezType* pType = pDir->GetFirstType(); pType; pType = pDir->GetNextType(pType)) {
    if (!IsPictureType(pType->GetType())) continue;
    for (CRezItm* pItem = pDir->GetFirstItem(pType); pItem; pItem = pDir->GetNextItem(pItem))
      if (FrameNumberOfName(pItem->GetName()) == nFrame) return CreateFrameFromRezItem(pItem, nFrame, 1);
  }
  return nullptr;
}

int CImageSet::RestoreOrReload(CRezDir* pDir, bool bReload) {
  if (!pDir) return -1;
  const bool bPump = m_pOwner && (m_pOwner->m_nFlags & KIVFLAG_PUMP_WHILE_RESTORING);
  // The later unsigned subtraction from this time stays right when the millisecond counter wraps
  // to 0.
  DWORD nLastPump = timeGetTime();
  int nHandled = 0;
  // Each frame once, from the first item with its number (the one it was loaded from): a later
  // item with the same number was refused at load time and must not replace it.
  std::vector<bool> Handled(m_Frames.size(), false);
  for (CRezType* pType = pDir->GetFirstType(); pType; pType = pDir->GetNextType(pType)) {
    if (!IsPictureType(pType->GetType())) continue;
    for (CRezItm* pItem = pDir->GetFirstItem(pType); pItem; pItem = pDir->GetNextItem(pItem)) {
      const int nFrame = FrameNumberOfName(pItem->GetName());
      // GetImage must come first: it refuses -1 and numbers past the end, which keeps the index
      // into Handled in range.
      if (!GetImage(nFrame) || Handled[size_t(nFrame)]) continue;
      Handled[size_t(nFrame)] = true;
      const int bOk = bReload ? ReloadFrameFromRezItem(pItem, nFrame) : RestoreFrameFromRezItem(pItem, nFrame);
      // Stops at the first failure; frames handled before it keep their new state.
      if (!bOk) return -1;
      ++nHandled;
      // Keeps the window responsive during a long reload: a look at its queue, nothing taken.
      if (bPump && timeGetTime() - nLastPump >= 500) {
        MSG Msg;
        PeekMessageA(&Msg, m_pOwner->m_hWnd, 0, 0, PM_NOREMOVE);
        nLastPump = timeGetTime();
      }
    }
  }
  // Every frame needs an item in this directory. With 5 frames and 4 matching items the result is
  // -1, although those 4 were handled.
  return nHandled < GetFrameCount() ? -1 : nHandled;
}

int CImageSet::RestoreDir(CRezDir* pDir) { return RestoreOrReload(pDir, false); }
int CImageSet::ReloadDir(CRezDir* pDir) { return RestoreOrReload(pDir, true); }

int CImageSet::ReloadFrameFromFile(const char* sPath, int nFrame) {
  CImage* p = GetImage(nFrame);
  return p ? p->ReloadFromFile(sPath, 1) : 0;
}

int CImageSet::ReloadFrameFromRezItem(CRezItm* pItem, int nFrame) {
  // The picture is freed and loaded again; with managed textures nothing else released it.
  CImage* p = GetImage(nFrame);
  // When loading fails the image keeps its slot but has no texture, and GetFrameCount still counts
  // it.
  return p ? p->ReloadFromRezItem(pItem, 1) : 0;
}
