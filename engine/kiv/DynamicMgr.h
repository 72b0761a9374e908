// The engine's manager of depth-ordered dynamic sprites. Its content comes with the sprites and
// animations; the engine core creates, initialises and deletes it.
#pragma once

#include "KivObj.h"

class CDynamicMgr : public CKivObj {
 public:
  explicit CDynamicMgr(CKiv* pOwner) : CKivObj(pOwner, 0) {}
  int GetType() const override { return KIVTYPE_DYNAMICMGR; }
};
