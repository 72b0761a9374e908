// A multi-sprite: a sprite that owns child sprites, draws them instead of itself and runs
// their logics itself (the number displays are built on it).
#pragma once

#include <vector>

#include "engine/kiv/Sprite.h"

class CMultiSprite : public CSprite {
 public:
  CMultiSprite(CKiv* pOwner, int nId, DWORD nFlags) : CSprite(pOwner, nId, nFlags) {}
  ~CMultiSprite() override { DeleteChildren(); }
  int GetType() const override { return KIVTYPE_MULTISPRITE; }
  bool IsValid() const override { return m_pLogic != nullptr; }
  void Free() override;

  using CSprite::Create;
  int Create(int x, int y, int nDepth, const CLogic* pPrototype) override;
  void Draw(CPage* pPage) override;
  void SaveDrawRect() override;
  void UnionDrawRects() override;
  void AddDirtyRects() override;

  // A new child sprite from the named prototype, appended to the child list; null when the
  // name is unknown. With flag 0x200000 its logic runs once at once.
  CSprite* CreateChild(int nId, int x, int y, int nDepth, const char* sLogic, DWORD nFlags);
  void AddChild(CSprite* pChild);
  void DeleteChildren();
  // Every child's callback once, in order, without wait or skip; returns the child count.
  int RunChildLogics();
  void SetChildrenTranslucent(bool bOn, int nValue);
  // Called when a child is deleted: it leaves the list.
  void ForgetChild(CDynamic* pChild);

  std::vector<CSprite*> m_Children;
  int m_nIter = 0;
};
