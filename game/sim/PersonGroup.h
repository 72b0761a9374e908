// The person types of one group folder under "PEOPLE" (cashiers, assistants, managers,
// executives or customers), handed out by name, by index or at random without repeats.
#pragma once

#include "engine/core/QelShuffleBag.h"
#include "game/sim/PersonType.h"

// One-shot: the next random customer is a big spender (the big-spender timer, a developer key).
extern bool g_bForceBigSpender;

class CPersonGroup {
 public:
  static constexpr int kMaxTypes = 512;

  // Every sub-folder of PEOPLE/<group> in archive order; true when at least one type loaded.
  bool Load(const char* pGroupFolder);
  void Release();

  int GetCount() const { return m_nCount; }
  CPersonType* GetByIndex(int nIndex);
  CPersonType* FindByName(const char* pName);
  // Every type once before any comes again; null for an empty group. While g_bForceBigSpender is
  // set and the group has a big-spender type, the first one is returned instead, the flag is
  // cleared and *pbForced (may be null) set.
  CPersonType* GetRandomType(bool* pbForced = nullptr);
  int CountSpenderTypes() const;

 private:
  int m_nCount = 0;
  CPersonType m_aTypes[kMaxTypes];
  CQelShuffleBag m_Bag;
  int m_nBagCount = 0;
};
