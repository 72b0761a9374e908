// The catalog of shop types: every sub-folder of the archive folder "SHOPS" whose kind the feature
// table knows, loaded once at start-up, asked for by name, id, index or at random. Shops point at
// their type in this table.
#pragma once

#include "engine/core/QelShuffleBag.h"
#include "game/sim/ShopType.h"

class CShopMgr {
 public:
  static constexpr int kMaxTypes = 999;

  CShopMgr() = default;
  // Every sub-folder of "SHOPS" in archive order, into the next free slot; true when at least one
  // type loaded.
  bool Init();
  void Term();
  void ReleaseAllImages();

  int GetCount() const { return m_nCount; }
  CShopType* GetByIndex(int nIndex);
  // The slot index of a type of this table, -1 for null or a type not in it.
  int IndexOf(const CShopType* pType) const;
  CShopType* FindById(int nId);
  const char* GetDisplayNameById(int nId);
  // Null for a null or empty name; "RANDOM" (any case) a random type; else by name ignoring case.
  CShopType* FindType(const char* pName);
  // Every type once before any comes again; null without types.
  CShopType* GetRandomType();

 private:
  int m_nCount = 0;
  CShopType m_aTypes[kMaxTypes];
  CQelShuffleBag m_Bag;
  int m_nBagCount = 0;
};

extern CShopMgr g_ShopMgr;
