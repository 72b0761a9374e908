/*
 * Builds and tears down the pages a frame is composed with and loads pictures into the virtual
 * ones. CPageMgr owns the three pages: Create and Recreate drop the old set with Free and then go
 * through Build, which makes the view page first and the virtual pages after it. A virtual page
 * owns one texture, obtained from the owner's Direct3D manager, and releases the previous one
 * before taking another. Results are 1 for success and 0 for failure; Build also reports its
 * failures through the owner's SetLastError.
 */
#include "engine/kiv/Page.h"

#include "engine/kiv/Kiv.h"
#include "render/QelD3DMgr.h"
#include "render/QelScreenMgr.h"

int CPage::Create(int nWidth, int nHeight, int nBitsPerPixel) {
  if (nWidth <= 0 || nHeight <= 0) return 0;
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  m_nBitsPerPixel = nBitsPerPixel;
  m_PageRect = RECT{0, 0, nWidth, nHeight};
  return 1;
}

int CPage::SetSize(int nWidth, int nHeight, int nBitsPerPixel) {
  if (nBitsPerPixel != 8 && nBitsPerPixel != 16 && nBitsPerPixel != 24 && nBitsPerPixel != 32) return 0;
  // The qualified call bypasses overrides of Create. On a virtual page this changes the recorded
  // size and leaves the texture as it is.
  return CPage::Create(nWidth, nHeight, nBitsPerPixel);
}

int CViewPage::Create(int nWidth, int nHeight, int nBitsPerPixel) {
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  m_nBitsPerPixel = nBitsPerPixel;
  m_PageRect = RECT{0, 0, nWidth, nHeight};
  return 1;
}

CVirtPage::~CVirtPage() { ReleaseTexture(); }

// Clearing the pointer lets Free, the destructor and the loaders all call this without a second
// delete.
void CVirtPage::ReleaseTexture() {
  if (m_pTexture) m_pTexture->Release();
  delete m_pTexture;
  m_pTexture = nullptr;
}

void CVirtPage::Free() {
  ReleaseTexture();
  CPage::Free();
}

int CVirtPage::CreateTexture(int nWidth, int nHeight, int nBitsPerPixel, DWORD nFlags) {
  m_nFlags = nFlags;
  if (!CPage::Create(nWidth, nHeight, nBitsPerPixel)) {
    if (m_pOwner) m_pOwner->SetLastError(m_nId == 1 ? KIVERR_VIRTPAGE1_SIZE : KIVERR_VIRTPAGE2_SIZE);
    return 0;
  }
  // The old texture goes after the new size has been accepted, so a refused size leaves the
  // picture in place.
  ReleaseTexture();
  if (!m_pOwner || !m_pOwner->m_pD3DMgr) return 0;
  m_pTexture = m_pOwner->m_pD3DMgr->CreateTexture(nWidth, nHeight, false, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  if (!m_pTexture) return 0;
  m_bReady = 1;
  return 1;
}

int CVirtPage::LoadFromRezItem(CRezItm* pItem) {
  // The old picture goes before the new one is tried, so a failed load leaves none. The recorded
  // page size is not adapted to the loaded picture.
  ReleaseTexture();
  if (!m_pOwner || !m_pOwner->m_pD3DMgr) return 0;
  m_pTexture = m_pOwner->m_pD3DMgr->LoadTextureFromRezItem(pItem, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  return m_pTexture ? 1 : 0;
}

int CVirtPage::LoadFromFile(const char* sPath) {
  ReleaseTexture();
  if (!m_pOwner || !m_pOwner->m_pD3DMgr) return 0;
  m_pTexture = m_pOwner->m_pD3DMgr->LoadTextureFromFile(sPath, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  return m_pTexture ? 1 : 0;
}

bool CVirtPage::DrawToScreen() {
  // A failed load leaves the page without a picture; the frame then simply has no background.
  if (!m_pTexture || !m_pOwner || !m_pOwner->m_pScreenMgr) return false;
  const D3DXVECTOR3 Centre{0, 0, 0};
  return m_pOwner->m_pScreenMgr->DrawTextureEx(m_pTexture, 0, 0, 1, 1, 0, &Centre, 0xFFFFFFFF);
}

void CPageMgr::Free() {
  delete m_pViewPage;
  delete m_pVirtPage1;
  delete m_pVirtPage2;
  m_pViewPage = nullptr;
  m_pVirtPage1 = m_pVirtPage2 = nullptr;
}

int CPageMgr::Build(int nWidth, int nHeight, int nBitsPerPixel, DWORD nFlags, bool bRecreate) {
  m_pViewPage = new CViewPage(m_pOwner);
  m_pVirtPage1 = new CVirtPage(m_pOwner, 1);
  m_pVirtPage2 = new CVirtPage(m_pOwner, 2);
  const int bView = bRecreate ? m_pViewPage->Recreate(nWidth, nHeight, nBitsPerPixel)
                              : m_pViewPage->Create(nWidth, nHeight, nBitsPerPixel);
  if (!bView) {
    if (m_pOwner) m_pOwner->SetLastError(KIVERR_VIEWPAGE);
    return 0;
  }
  if (nFlags & KIVFLAG_WINDOWED) nBitsPerPixel = m_pViewPage->m_nBitsPerPixel;
  if (!m_pVirtPage1->CreateTexture(nWidth, nHeight, nBitsPerPixel, 0)) {
    if (m_pOwner) m_pOwner->SetLastError(KIVERR_VIRTPAGE1);
    return 0;
  }
  // Virtual page 2 still exists as an object then, but without size or texture, so
  // AreVirtualPagesValid reports false.
  if (nFlags & KIVFLAG_NO_VIRTPAGE2) return 1;
  if (!m_pVirtPage2->CreateTexture(nWidth, nHeight, nBitsPerPixel, 0)) {
    if (m_pOwner) m_pOwner->SetLastError(KIVERR_VIRTPAGE2);
    return 0;
  }
  return 1;
}

int CPageMgr::Create(int nWidth, int nHeight, int nBitsPerPixel, DWORD nFlags) {
  Free();
  return Build(nWidth, nHeight, nBitsPerPixel, nFlags, false);
}

int CPageMgr::Recreate(int nWidth, int nHeight, int nBitsPerPixel, DWORD nFlags) {
  // Needs an earlier Create. A Build that failed part way leaves its view page behind, so Recreate
  // can still be tried after it.
  if (!m_pViewPage) return 0;
  Free();
  return Build(nWidth, nHeight, nBitsPerPixel, nFlags, true);
}

int CPageMgr::LoadPageFromFile(const char* sPath, int nPage) {
  CVirtPage* p = nPage == 2 ? m_pVirtPage2 : m_pVirtPage1;
  return p ? p->LoadFromFile(sPath) : 0;
}

int CPageMgr::LoadPageFromRezItem(CRezItm* pItem, int nPage) {
  CVirtPage* p = nPage == 2 ? m_pVirtPage2 : m_pVirtPage1;
  return p ? p->LoadFromRezItem(pItem) : 0;
}

void CPageMgr::ClearVirtualPage1(DWORD nColour) {
  if (!m_pVirtPage1 || !m_pVirtPage1->m_pTexture) return;
  const int nTimes = (m_pOwner && (m_pOwner->m_nFlags & KIVFLAG_CLEAR_PAGE1_THRICE)) ? 3 : 2;
  for (int i = 0; i < nTimes; ++i) m_pVirtPage1->m_pTexture->FillRegion(nColour, 0xFFFFFFFF, nullptr);
}
