/*
 * Places a visual, resets its scale and takes over its owner's world manager.
 */
#include "engine/kiv/Visual.h"

#include "engine/kiv/Kiv.h"

int CVisual::Create(int x, int y) {
  m_nPosX = x;
  m_nPosY = y;
  m_fPosX = float(x);
  m_fPosY = float(y);
  m_fScaleX = m_fScaleY = 1;
  m_pWorldMgr = m_pOwner ? m_pOwner->m_pWorldMgr : nullptr;
  return 1;
}
