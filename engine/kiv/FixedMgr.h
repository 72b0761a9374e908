// The engine's manager of pending fixed tiles. Its content comes with the sprites and
// animations; the engine core creates, initialises and deletes it.
#pragma once

#include "KivObj.h"

class CFixedMgr : public CKivObj {
 public:
  explicit CFixedMgr(CKiv* pOwner) : CKivObj(pOwner, 0) {}
  int GetType() const override { return KIVTYPE_FIXEDMGR; }
};
