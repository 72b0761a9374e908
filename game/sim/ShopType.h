// One kind of shop the player can open: its names, prices, costs and the chances of its
// customer events from the feature table, and its pictures of back stock, front stock, signs and
// walls (with their menu swatches), loaded when a shop of the kind is shown.
#pragma once

#include <memory>

class CImage;
class CImageSet;
class CRezDir;

enum : int {
  SHOPSET_BACK = 0,
  SHOPSET_FRONT,
  SHOPSET_SIGNS,
  SHOPSET_WALLS,
  SHOPSET_BACK_SWATCHES,
  SHOPSET_FRONT_SWATCHES,
  SHOPSET_SIGN_SWATCHES,
  SHOPSET_WALL_SWATCHES,
  SHOPSET_COUNT,
};

class CShopType {
 public:
  static constexpr int kNameSize = 48;

  CShopType();
  ~CShopType();
  CShopType(const CShopType&) = delete;
  CShopType& operator=(const CShopType&) = delete;

  // The folder's "Shop" item must load and parse; then Set with the folder's name.
  bool Load(CRezDir* pFolder);
  // Releases and clears the type, then reads its values from the feature table by name. False
  // (the kind is refused, with a log line) without an ID above 0 or a display name.
  bool Set(const char* pName);
  void Clear();
  bool LoadImages();
  void ReleaseImages();
  bool HasImages() const { return m_bImagesLoaded; }
  // Null before LoadImages.
  CImageSet* GetImageSet(int nSet) const;
  CImage* GetImage(int nSet, int nFrame) const;
  // 1 cashier the employee cost; 2, 3, 4 (assistant, manager, executive) 250, 400 and 750 % of
  // it rounded down to a multiple of 5; 0 for any other kind.
  int GetEmployeeCost(int nKind) const;

  const char* GetName() const { return m_szName; }
  const char* GetDisplayName() const { return m_szDisplayName; }

  char m_szName[kNameSize];
  char m_szDisplayName[kNameSize];
  int ID;
  bool m_bImagesLoaded;
  std::unique_ptr<CImageSet> m_apSets[SHOPSET_COUNT];
  // Hundredths of a money unit.
  int m_nBasePrice;
  int m_nRatingPriceAdd;
  int m_nSuperPriceAdd;
  // Whole money units.
  int m_nFrontInventoryCost;
  int m_nBackInventoryCost;
  int m_nEmployeeCost;
  // Percent.
  int m_nAngryChance;
  int m_nCheckbookChance;
  int m_nGiftwrapChance;
};
