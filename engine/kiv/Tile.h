// Fixed pictures: a tile shows one image and is stamped once into the background page.
#pragma once

#include "engine/kiv/Visual.h"

class CImage;

class CFixed : public CVisual {
 public:
  explicit CFixed(CKiv* pOwner, int nId = 0) : CVisual(pOwner, nId) {}
  int m_nKind = 2;
};

class CTile : public CFixed {
 public:
  explicit CTile(CKiv* pOwner, int nId = 0) : CFixed(pOwner, nId) {}
  int GetType() const override { return KIVTYPE_TILE; }
  CImage* m_pImage = nullptr;  // not owned
};
