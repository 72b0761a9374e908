/*
 * Resolves a name or a set and frame down to an image and queues one tile for it, a missing step
 * giving null and no tile. Tiles stay queued, and owned here, until they are stamped or deleted.
 */
#include "engine/kiv/FixedMgr.h"

#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/Kiv.h"
#include "engine/kiv/Tile.h"

CTile* CFixedMgr::CreateTile(int x, int y, CImage* pImage, int nOrder) {
  if (!pImage) return nullptr;
  CTile* p = new CTile(m_pOwner);
  p->Create(x, y);
  p->m_nKind = 2;
  p->m_pImage = pImage;
  if (nOrder & 1) m_Tiles.push_front(p);
  else m_Tiles.push_back(p);
  return p;
}

CTile* CFixedMgr::CreateTileFromSet(int x, int y, CImageSet* pSet, int nFrame, int nOrder) {
  return pSet ? CreateTile(x, y, pSet->GetImage(nFrame), nOrder) : nullptr;
}

CTile* CFixedMgr::CreateTileFromSetName(int x, int y, const char* sSet, int nFrame, int nOrder) {
  CImageMgr* pMgr = m_pOwner ? m_pOwner->m_pImageMgr : nullptr;
  return pMgr ? CreateTileFromSet(x, y, pMgr->GetImageSet(sSet), nFrame, nOrder) : nullptr;
}

// The queue is emptied by the swap before anything is drawn. With a null page 2 the tiles are
// still deleted, just not drawn.
void CFixedMgr::StampAndDiscard(CPage*, CPage* pPage2) {
  std::list<CTile*> tiles;
  tiles.swap(m_Tiles);
  for (CTile* p : tiles) {
    if (pPage2) p->m_pImage->Draw(p, pPage2);
    delete p;
  }
}

void CFixedMgr::DeleteAll() {
  for (CTile* p : m_Tiles) delete p;
  m_Tiles.clear();
}
