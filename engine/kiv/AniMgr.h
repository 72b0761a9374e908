// The engine's anis by name, loaded from archive directory trees at start-up.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/kiv/Ani.h"

class CRezDir;
class CRezItm;

class CAniMgr : public CKivObj {
 public:
  static constexpr size_t kMaxNameLength = 255;

  explicit CAniMgr(CKiv* pOwner) : CKivObj(pOwner, 0) {}
  ~CAniMgr() override;
  int GetType() const override { return KIVTYPE_OBJ; }
  void Free() override;

  // Subdirectories first (named prefix + separator + name), then this directory's "ANI"
  // items; returns the number loaded.
  int LoadAniDir(CRezDir* pDir, const char* sPrefix, const char* sSeparator);
  // Loads the item and enters it under the name (an earlier ani of that name is replaced).
  CAni* LoadAni(const char* sName, CRezItm* pItem);
  CAni* GetAni(const char* sName) const;
  const char* GetNameOf(const CAni* pAni) const;
  int DeleteByPrefix(const char* sPrefix, const char* sSeparator);
  size_t GetCount() const { return m_Anis.size(); }

 private:
  std::map<std::string, CAni*> m_Anis;
  // Anis whose name a later load took: players may still run them.
  std::vector<std::unique_ptr<CAni>> m_Replaced;
};
