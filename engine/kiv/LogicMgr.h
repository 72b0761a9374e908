// The engine's manager of logic prototypes by name. Its content comes with the sprites and
// animations; the engine core creates, initialises and deletes it.
#pragma once

#include "KivObj.h"

class CLogicMgr : public CKivObj {
 public:
  explicit CLogicMgr(CKiv* pOwner) : CKivObj(pOwner, 0) {}
  int GetType() const override { return KIVTYPE_LOGICMGR; }
};
