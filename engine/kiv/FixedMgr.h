// The fixed-tile manager: pictures waiting to be stamped into the background page once.
#pragma once

#include <list>

#include "engine/kiv/KivObj.h"

class CImage;
class CImageSet;
class CPage;
class CTile;

class CFixedMgr : public CKivObj {
 public:
  explicit CFixedMgr(CKiv* pOwner) : CKivObj(pOwner, 0) {}
  ~CFixedMgr() override { DeleteAll(); }
  int GetType() const override { return KIVTYPE_FIXEDMGR; }
  void Free() override { DeleteAll(); }

  // A tile showing the image at x, y; null when the image, set or frame does not exist. Order
  // bit 0 puts it at the head of the list, otherwise at the tail.
  virtual CTile* CreateTile(int x, int y, CImage* pImage, int nOrder);
  virtual CTile* CreateTileFromSet(int x, int y, CImageSet* pSet, int nFrame, int nOrder);
  virtual CTile* CreateTileFromSetName(int x, int y, const char* sSet, int nFrame, int nOrder);
  // Draws every pending tile into page 2 and deletes it.
  virtual void StampAndDiscard(CPage* pPage1, CPage* pPage2);

  void DeleteAll();
  size_t GetCount() const { return m_Tiles.size(); }

 private:
  std::list<CTile*> m_Tiles;
};
