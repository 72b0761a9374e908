// Pages: the view page (id 0) describes the screen; virtual page 1 is the frame being rendered
// (drawn straight to the display surface); virtual page 2 is the background texture that fixed
// tiles are stamped into and that is drawn first in every frame.
#pragma once

#include "engine/kiv/KivObj.h"

class CQelD3DTexture;
class CRezItm;

class CPage : public CKivObj {
 public:
  CPage(CKiv* pOwner, int nId) : CKivObj(pOwner, nId) {}
  int GetType() const override { return KIVTYPE_PAGE; }
  bool IsValid() const override { return m_nWidth > 0 && CKivObj::IsValid(); }
  void Free() override { m_nWidth = 0; }
  virtual int Create(int nWidth, int nHeight, int nBitsPerPixel);
  virtual int SetSize(int nWidth, int nHeight, int nBitsPerPixel);

  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nBitsPerPixel = 0;
  RECT m_PageRect{0, 0, 0, 0};
};

class CViewPage : public CPage {
 public:
  explicit CViewPage(CKiv* pOwner) : CPage(pOwner, 0) {}
  int GetType() const override { return KIVTYPE_VIEWPAGE; }
  int Create(int nWidth, int nHeight, int nBitsPerPixel) override;
  int SetSize(int, int, int) override { return 1; }
  virtual int Recreate(int nWidth, int nHeight, int nBitsPerPixel) { return Create(nWidth, nHeight, nBitsPerPixel); }
};

class CVirtPage : public CPage {
 public:
  CVirtPage(CKiv* pOwner, int nId) : CPage(pOwner, nId) {}
  ~CVirtPage() override;
  int GetType() const override { return KIVTYPE_VIRTPAGE; }
  bool IsValid() const override { return CPage::IsValid() && m_pTexture; }
  void Free() override;
  virtual int CreateTexture(int nWidth, int nHeight, int nBitsPerPixel, DWORD nFlags);
  virtual int LoadFromRezItem(CRezItm* pItem);
  virtual int LoadFromFile(const char* sPath);
  // Draws the page's picture at the top left of the game area; nothing without a picture.
  bool DrawToScreen();

  CQelD3DTexture* m_pTexture = nullptr;
  int m_bReady = 0;

 private:
  void ReleaseTexture();
};

class CPageMgr : public CKivObj {
 public:
  explicit CPageMgr(CKiv* pOwner) : CKivObj(pOwner, 0) {}
  ~CPageMgr() override { Free(); }
  int GetType() const override { return KIVTYPE_PAGEMGR; }
  bool IsValid() const override { return m_pViewPage && m_pVirtPage1 && m_pVirtPage2; }
  void Free() override;
  virtual int Create(int nWidth, int nHeight, int nBitsPerPixel, DWORD nFlags);
  virtual int Recreate(int nWidth, int nHeight, int nBitsPerPixel, DWORD nFlags);

  int LoadPageFromFile(const char* sPath, int nPage);
  int LoadPageFromRezItem(CRezItm* pItem, int nPage);
  int RestorePages() { return 1; }
  void ClearVirtualPage1(DWORD nColour);
  bool AreVirtualPagesValid() const { return m_pVirtPage1 && m_pVirtPage2 && m_pVirtPage2->IsValid(); }

  CViewPage* m_pViewPage = nullptr;
  CVirtPage* m_pVirtPage1 = nullptr;
  CVirtPage* m_pVirtPage2 = nullptr;

 private:
  int Build(int nWidth, int nHeight, int nBitsPerPixel, DWORD nFlags, bool bRecreate);
};
