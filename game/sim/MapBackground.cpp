/*
 * Loads one background picture twice into a shared image set, so that a drawn-over area can be
 * restored from the clean copy. The object itself holds only the picture's name, so copying it
 * copies no pixels, and two objects share the same frames. An empty name makes both getters return
 * null.
 */
#include "game/sim/MapBackground.h"

#include <cstdio>

#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/ImageSet.h"
#include "engine/rez/RezMgr.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"

void CMapBackground::Clear() { m_szName[0] = 0; }

CImageSet* CMapBackground::GetSet() {
  return g_Kiv.m_pImageMgr ? g_Kiv.m_pImageMgr->GetImageSet(kSetName) : nullptr;
}

// The name is stored before the picture is looked for, so it stays set after a failed load;
// CMapMgr::LoadArea drops it through Term.
bool CMapBackground::Set(const char* pName) {
  Clear();
  if (!pName) return false;
  SafeStrNCpy(m_szName, pName, sizeof m_szName);
  CImageSet* pSet = GetSet();
  if (!pSet || !g_pRezMgr) {
    DebugLog("CMapBackground::Set() - no image set %s\n", kSetName);
    return false;
  }
  char sPath[128];
  std::snprintf(sPath, sizeof sPath, "MAPS_BACKGROUNDS_%s", m_szName);
  CRezItm* pItem = nullptr;
  // The first type found wins, as later rounds skip the lookup.
  for (const char* pType : {"PNG", "JPG", "JP2"})
    if (!pItem) pItem = g_pRezMgr->GetRezItem(sPath, CRezMgr::StringToType(pType));
  if (!pItem) {
    DebugLog("CMapBackground::Set() - no picture %s\n", sPath);
    return false;
  }
  // Frames already there are loaded again in place, so what shows them keeps valid pictures.
  for (int nFrame = 0; nFrame < 2; ++nFrame) {
    CImage* pImage = pSet->GetImage(nFrame);
    const bool bLoaded = pImage ? pImage->ReloadFromRezItem(pItem, 1) != 0
                                : pSet->CreateFrameFromRezItem(pItem, nFrame, 1) != nullptr;
    if (!bLoaded) {
      DebugLog("CMapBackground::Set() - %s does not load\n", sPath);
      return false;
    }
  }
  return true;
}

CImage* CMapBackground::GetClean() const {
  CImageSet* pSet = m_szName[0] ? GetSet() : nullptr;
  return pSet ? pSet->GetImage(0) : nullptr;
}

CImage* CMapBackground::GetDrawn() const {
  CImageSet* pSet = m_szName[0] ? GetSet() : nullptr;
  return pSet ? pSet->GetImage(1) : nullptr;
}
