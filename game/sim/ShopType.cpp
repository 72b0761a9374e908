/*
 * Turns one archive folder into a shop type: Load checks the folder's item, Set reads the numbers
 * and the display name by the folder's name, and LoadImages later builds eight picture sets. The
 * ID doubles as the mark of acceptance, since a refused type is left with ID 0 and LoadImages then
 * declines it. Pictures are all there or not there at all, which m_bImagesLoaded records.
 */
#include "game/sim/ShopType.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/core/QelInfo.h"
#include "engine/kiv/ImageSet.h"
#include "engine/rez/RezMgr.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/sim/FeatureMgr.h"
#include "game/sim/InfoCheck.h"

namespace {

// Layer folders and set names, in the order of the sets.
const char* const kLayers[4] = {"INVENTORYBACK", "INVENTORYFRONT", "SIGNS", "WALLS"};

// Cuts toward zero instead of rounding: 2.75 gives 275 and 1.999 gives 199.
int Hundredths(float f) { return int(f * 100.0f); }

}  // namespace

CShopType::CShopType() {
  ID = 0;
  Clear();
}

CShopType::~CShopType() = default;

void CShopType::Clear() {
  m_szName[0] = m_szDisplayName[0] = 0;
  m_bImagesLoaded = false;
  m_nBasePrice = m_nRatingPriceAdd = m_nSuperPriceAdd = 0;
  m_nFrontInventoryCost = m_nBackInventoryCost = m_nEmployeeCost = 0;
  m_nAngryChance = m_nCheckbookChance = m_nGiftwrapChance = 0;
}

bool CShopType::Load(CRezDir* pFolder) {
  if (!pFolder) return false;
  CRezItm* pItem = pFolder->FindItem("Shop", CRezMgr::StringToType("QVF"));
  BYTE* pData = pItem ? pItem->Load() : nullptr;
  CQelInfo info;
  // Parsing only tests the item. Nothing is read from info, as the values come from the feature
  // table in Set.
  const bool bParsed = pData && info.LoadFromMemory(reinterpret_cast<const char*>(pData), pItem->GetSize());
  if (pItem) pItem->Unload();
  if (!bParsed) {
    CInfoCheck::Report("SHOPS\\%s: no \"Shop\" item that parses; the kind is refused", pFolder->GetDirName());
    return false;
  }
  return Set(pFolder->GetDirName());
}

bool CShopType::Set(const char* pName) {
  ReleaseImages();
  Clear();
  ID = 0;
  if (!pName || !*pName) return false;
  size_t i = 0;
  // The stored name is upper case and cut to 47 characters. It then serves as the feature section,
  // the end of the text id and part of the picture paths.
  for (; pName[i] && i < kNameSize - 1; ++i) m_szName[i] = char(std::toupper(static_cast<unsigned char>(pName[i])));
  m_szName[i] = 0;

  ID = g_FeatureMgr.GetInt(m_szName, "ID");
  if (ID <= 0) {
    CInfoCheck::Report("%s: [%s] ID: no ID above 0; the kind is refused", CFeatureMgr::kFileName, m_szName);
    ID = 0;
    return false;
  }
  m_nBasePrice = Hundredths(g_FeatureMgr.GetFloat(m_szName, "BasePrice"));
  m_nRatingPriceAdd = Hundredths(g_FeatureMgr.GetFloat(m_szName, "RatingPriceAdd"));
  m_nSuperPriceAdd = Hundredths(g_FeatureMgr.GetFloat(m_szName, "SuperPriceAdd"));
  m_nFrontInventoryCost = g_FeatureMgr.GetInt(m_szName, "FrontInventoryCost");
  m_nBackInventoryCost = g_FeatureMgr.GetInt(m_szName, "BackInventoryCost");
  m_nEmployeeCost = g_FeatureMgr.GetInt(m_szName, "EmployeeCost");
  m_nAngryChance = g_FeatureMgr.GetInt(m_szName, "AngryChance");
  m_nCheckbookChance = g_FeatureMgr.GetInt(m_szName, "CheckbookChance");
  m_nGiftwrapChance = g_FeatureMgr.GetInt(m_szName, "GiftwrapChance");

  char sId[96];
  std::snprintf(sId, sizeof sId, "ZRS_SHOP_NAME_%s", m_szName);
  if (!GetLocalizedText(sId, m_szDisplayName, sizeof m_szDisplayName, nullptr)) {
    CInfoCheck::Report("texts: %s missing; the kind %s is refused", sId, m_szName);
    ID = 0;
    return false;
  }
  return true;
}

bool CShopType::LoadImages() {
  if (!m_szName[0] || ID <= 0) return false;
  if (m_bImagesLoaded) return true;
  if (!g_pRezMgr) return false;
  // Front stock first, then back stock, signs and walls.
  static const int kOrder[4] = {SHOPSET_FRONT, SHOPSET_BACK, SHOPSET_SIGNS, SHOPSET_WALLS};
  // Each layer is loaded twice, first its pictures and then its swatches. The values of kOrder
  // index both kLayers and m_apSets, so the enum and the layer names must keep the same order.
  for (int nSet : kOrder) {
    for (int nSwatch = 0; nSwatch < 2; ++nSwatch) {
      char sSet[48], sPath[160];
      std::snprintf(sSet, sizeof sSet, "%s%s", kLayers[nSet], nSwatch ? "_SWATCHES" : "");
      std::snprintf(sPath, sizeof sPath, "SHOPS_%s_%s", m_szName, sSet);
      CRezDir* pDir = g_pRezMgr->GetDir(sPath);
      if (!pDir) {
        DebugLog("CShopType::LoadImages() - %s missing\n", sPath);
        // Sets built in earlier rounds are dropped too, so a failed load leaves no half-filled
        // type.
        ReleaseImages();
        return false;
      }
      // Swatches sit four places after their layer: front stock is set 1 and its swatches are set
      // 5.
      auto& pImageSet = m_apSets[nSet + 4 * nSwatch];
      pImageSet = std::make_unique<CImageSet>(&g_Kiv);
      pImageSet->SetName(sSet);
      pImageSet->LoadDir(pDir);
    }
  }
  m_bImagesLoaded = true;
  return true;
}

void CShopType::ReleaseImages() {
  for (auto& p : m_apSets) p.reset();
  m_bImagesLoaded = false;
}

CImageSet* CShopType::GetImageSet(int nSet) const {
  return nSet >= 0 && nSet < SHOPSET_COUNT ? m_apSets[nSet].get() : nullptr;
}

CImage* CShopType::GetImage(int nSet, int nFrame) const {
  CImageSet* pSet = GetImageSet(nSet);
  return pSet ? pSet->GetImage(nFrame) : nullptr;
}

// An employee cost of 33 gives 33, 80, 130 and 245 for kinds 1 to 4, since 82.5, 132 and 247.5 are
// rounded down.
int CShopType::GetEmployeeCost(int nKind) const {
  switch (nKind) {
    case 1: return m_nEmployeeCost;
    case 2: return PercentOf(m_nEmployeeCost, 250, 5);
    case 3: return PercentOf(m_nEmployeeCost, 400, 5);
    case 4: return PercentOf(m_nEmployeeCost, 750, 5);
    default: return 0;
  }
}
