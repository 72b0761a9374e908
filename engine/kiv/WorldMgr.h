// The engine's world manager (planes, trops and thing grids). The engine core creates it for the
// screen size; its planes and grids come with the world Part of the engine.
#pragma once

#include "KivObj.h"

class CWorldMgr : public CKivObj {
 public:
  explicit CWorldMgr(CKiv* pOwner) : CKivObj(pOwner, 0) {}
  int GetType() const override { return KIVTYPE_WORLDMGR; }
  // The view rectangle 0, 0, width - 1, height - 1.
  bool Create(int nWidth, int nHeight) {
    if (nWidth <= 0 || nHeight <= 0) return false;
    m_ViewRect = RECT{0, 0, nWidth - 1, nHeight - 1};
    return true;
  }
  // World-relative visuals: a point of the current plane to view coordinates (no plane yet: as is).
  void MapToView(int& /*x*/, int& /*y*/) const {}
  const RECT& GetViewRect() const { return m_ViewRect; }

  // Flag 0x4: set from the engine's flag 0x20.
  static constexpr DWORD kFlagFromEngine20 = 0x4;

 private:
  RECT m_ViewRect{0, 0, -1, -1};
};
