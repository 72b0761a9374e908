// The engine's manager of animations by name. Its content comes with the sprites and
// animations; the engine core creates, initialises and deletes it.
#pragma once

#include "KivObj.h"

class CAniMgr : public CKivObj {
 public:
  explicit CAniMgr(CKiv* pOwner) : CKivObj(pOwner, 0) {}
  int GetType() const override { return KIVTYPE_OBJ; }
};
