// The engine's logic prototypes by name. Every behaviour is registered once at start-up; a
// sprite's own logic is filled from its prototype.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/kiv/Logic.h"

class CLogicMgr : public CKivObj {
 public:
  explicit CLogicMgr(CKiv* pOwner) : CKivObj(pOwner, 0) {}
  ~CLogicMgr() override { Free(); }
  int GetType() const override { return KIVTYPE_LOGICMGR; }
  void Free() override;

  // A new prototype under the name (its id: how many were registered before it); a later
  // registration under the same name takes the name. Null for a null callback or name.
  CLogic* Create(KivLogicFn pCallback, const char* sName, DWORD nFlags);
  CLogic* GetLogic(const char* sName) const;
  // The name of the first prototype with the same callback, or "".
  const char* GetNameOf(const CLogic* pLogic) const;

 private:
  std::map<std::string, CLogic*> m_Names;
  // Every prototype ever registered, so one whose name was taken stays alive for any caller
  // that kept it.
  std::vector<std::unique_ptr<CLogic>> m_Owned;
};
