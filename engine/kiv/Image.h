// One picture of an image set: a texture with its size, hotspot (the centre) and offset, and the
// routine that draws any visual onto a page.
#pragma once

#include "engine/kiv/KivObj.h"

class CQelD3DTexture;
class CRezItm;
class CPage;
class CVisual;

class CImage : public CKivObj {
 public:
  CImage(CKiv* pOwner, int nFrame) : CKivObj(pOwner, nFrame) {}
  ~CImage() override { Free(); }
  int GetType() const override { return KIVTYPE_IMAGE; }
  bool IsValid() const override { return m_nWidth > 0; }
  void Free() override;

  virtual int CreateBlank(int nWidth, int nHeight, int bAlpha);
  virtual int LoadFromMemory(const BYTE* pData, DWORD nSize, int nLoaderType, int nFlag);
  virtual int LoadFromRezItem(CRezItm* pItem, int nFlag);
  virtual int LoadFromFile(const char* sPath, int nFlag);
  virtual void DetachTexture();
  // Managed textures survive a device reset: nothing to restore.
  virtual int RestoreFromMemory(const BYTE*, DWORD, int, int) { return 1; }
  virtual int RestoreFromFile(const char*, int) { return 1; }
  virtual int RestoreFromRezItem(CRezItm*, int) { return 1; }
  virtual int ReloadFromMemory(const BYTE* pData, DWORD nSize, int nLoaderType, int nFlag);
  virtual int ReloadFromFile(const char* sPath, int nFlag);
  virtual int ReloadFromRezItem(CRezItm* pItem, int nFlag);
  virtual int Draw(CVisual* pVisual, CPage* pPage);
  int CopyPixelsFrom(const CImage* pOther);

  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nHotspotX = 0;
  int m_nHotspotY = 0;
  int m_nOffsetX = 0;
  int m_nOffsetY = 0;
  CQelD3DTexture* m_pTexture = nullptr;

 private:
  int Adopt(CQelD3DTexture* pTexture);
};
