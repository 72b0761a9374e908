/*
 * Ties a control to a sprite that the engine owns, where either side may go first. CreateSprite
 * hangs a link object on the sprite's logic record, and LinkedCtrl follows it from the sprite back
 * to the control. If the sprite dies first, the link's destructor clears the control's pointers;
 * if the control lets go first, Release clears the link's pointers and marks the sprite for
 * deletion. The frame number is kept apart from the sprite, so it can be set before there is one
 * and also serves drawing into a texture.
 */
#include "gui/QelGuiKivSprite.h"

#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/Kiv.h"
#include "engine/kiv/LogicMgr.h"
#include "render/QelD3DTexture.h"
#include "gui/QelGuiCtrl.h"
#include "engine/core/QelLog.h"
#include "engine/sound/SoundMgr.h"
#include "engine/kiv/Sprite.h"

// Hung on the sprite's logic record: deleted with the sprite, whichever way it goes.
class CQelGuiSpriteLink : public CLogicExtension {
 public:
  CQelGuiSpriteLink(CQelGuiKivSprite* pOwner, CQelGuiCtrl* pCtrl) : m_pOwner(pOwner), m_pCtrl(pCtrl) {}
  ~CQelGuiSpriteLink() override {
    // Null after Release, when the control part may be gone before the engine deletes the sprite.
    if (m_pOwner) {
      m_pOwner->m_pSprite = nullptr;
      m_pOwner->m_pLink = nullptr;
    }
  }
  CQelGuiKivSprite* m_pOwner;
  CQelGuiCtrl* m_pCtrl;
};

CImageSet* CQelGuiKivSprite::FindImageSet(CKiv* pKiv, const char* sName, const char* sCaller) {
  CImageSet* pSet = pKiv && pKiv->m_pImageMgr && sName ? pKiv->m_pImageMgr->GetImageSet(sName) : nullptr;
  // A null name is replaced because printing a null string with %s is undefined.
  if (!pSet) g_Log.Printf("%s failed because image set %s is unknown!\n", sCaller, sName ? sName : "(null)");
  return pSet;
}

CImage* CQelGuiKivSprite::FirstFrame(const CImageSet* pSet) {
  if (!pSet) return nullptr;
  // An image without width or height counts as missing, since callers derive the control's
  // rectangle from it.
  CImage* pImage = pSet->GetImage(pSet->m_nLowest);
  return pImage && pImage->m_nWidth > 0 && pImage->m_nHeight > 0 ? pImage : nullptr;
}

bool CQelGuiKivSprite::CentredFrameRect(CKiv* pKiv, const CImageSet* pSet, int x, int y, const char* sCaller,
                                        int nId, RECT* pRect) {
  CImage* pFirst = FirstFrame(pSet);
  if (!pKiv || !pFirst) {
    g_Log.Printf("%s failed because %s is missing (id %d)!\n", sCaller,
                 pKiv ? "the image set or its first frame" : "the Kiv engine", nId);
    return false;
  }
  // The -1 makes the far edges inclusive: a frame 21 wide at x = 100 covers 90 to 110, and one 20
  // wide covers 90 to 109.
  pRect->left = x - pFirst->m_nWidth / 2;
  pRect->top = y - pFirst->m_nHeight / 2;
  pRect->right = pRect->left + pFirst->m_nWidth - 1;
  pRect->bottom = pRect->top + pFirst->m_nHeight - 1;
  return true;
}

bool CQelGuiKivSprite::EnsureLogic(CKiv* pKiv, const char* sName, KivLogicFn pfnLogic) {
  if (!pKiv || !pKiv->m_pLogicMgr) return false;
  // A logic already registered under the name is kept and pfnLogic is then ignored, so a name must
  // stand for one function.
  return pKiv->m_pLogicMgr->GetLogic(sName) || pKiv->m_pLogicMgr->Create(pfnLogic, sName, 0);
}

CQelGuiCtrl* CQelGuiKivSprite::LinkedCtrl(CDynamic* pDynamic, CQelGuiKivSprite** pKivSprite) {
  // A sprite marked for deletion may still have its logic run, so it is treated as having no
  // control.
  if (!pDynamic || (pDynamic->m_nFlags & DYNFLAG_DELETE) || !pDynamic->m_pLogic) return nullptr;
  auto* pLink = dynamic_cast<CQelGuiSpriteLink*>(pDynamic->m_pLogic->m_pExtension);
  if (!pLink || !pLink->m_pOwner || !pLink->m_pCtrl) return nullptr;
  if (pKivSprite) *pKivSprite = pLink->m_pOwner;
  return pLink->m_pCtrl;
}

bool CQelGuiKivSprite::CreateSprite(CQelGuiCtrl* pCtrl, int x, int y, int nDepth, const char* sLogic) {
  // Comes before the checks, so the old sprite is given up even when no new one can be made.
  Release();
  if (!m_pKiv || !m_pKiv->m_pDynamicMgr || !pCtrl) return false;
  CSprite* pSprite = m_pKiv->m_pDynamicMgr->CreateSprite(pCtrl->m_nId, x, y, nDepth, sLogic, 0);
  if (!pSprite || !pSprite->m_pLogic) {
    g_Log.Printf("CQelGuiKivSprite::CreateSprite failed because sprite %d with logic %s could not be made!\n",
                 pCtrl->m_nId, sLogic ? sLogic : "(null)");
    return false;
  }
  // m_pImageSet and m_nFrame must be set before this call; the new sprite starts from them.
  pSprite->SetImageSet(m_pImageSet, m_nFrame);
  // The record has one extension slot, so whatever was in it is deleted before the link takes its
  // place.
  delete pSprite->m_pLogic->m_pExtension;
  m_pLink = new CQelGuiSpriteLink(this, pCtrl);
  pSprite->m_pLogic->m_pExtension = m_pLink;
  m_pSprite = pSprite;
  // The flag describes the current sprite, and a new one has not been hidden yet; ApplyHidden will
  // hide it if the control asks for that.
  m_bHiddenApplied = false;
  return true;
}

void CQelGuiKivSprite::Release() {
  // The link outlives this call, as it belongs to the sprite. Clearing its pointers keeps its
  // destructor from writing into this object later.
  if (m_pLink) {
    m_pLink->m_pOwner = nullptr;
    m_pLink->m_pCtrl = nullptr;
    m_pLink = nullptr;
  }
  if (m_pSprite) m_pSprite->m_nFlags |= DYNFLAG_DELETE;
  m_pSprite = nullptr;
}

void CQelGuiKivSprite::SetFrame(int nFrame) {
  // Stored even without a sprite, for CreateSprite and DrawTo to use. The sprite is told about
  // real changes alone.
  m_nFrame = nFrame;
  if (m_pSprite && m_pSprite->m_nFrame != nFrame) m_pSprite->SetFrame(nFrame);
}

void CQelGuiKivSprite::ShowState(CQelGuiCtrl* pCtrl, bool bActive, int nActiveFrame, DWORD nHighlightFlags) {
  int nFrame = GUIFRAME_NORMAL;
  // Disabled wins over active: a disabled control that is being dragged shows frame 3, and its
  // blink is not stopped here.
  if (pCtrl->m_nFlags & GUICTRL_DISABLED) {
    nFrame = GUIFRAME_DISABLED;
  } else if (bActive) {
    pCtrl->StopBlink();
    nFrame = nActiveFrame;
  } else if (pCtrl->m_nFlags & nHighlightFlags) {
    nFrame = GUIFRAME_HIGHLIGHT;
  }
  SetFrame(nFrame);
}

CImage* CQelGuiKivSprite::CurrentImage() const { return m_pImageSet ? m_pImageSet->GetImage(m_nFrame) : nullptr; }

bool CQelGuiKivSprite::DrawTo(CImage* pDest, int x, int y) const {
  CImage* pImage = CurrentImage();
  if (!pDest || !pDest->m_pTexture || !pImage || !pImage->m_pTexture) return false;
  // With the hot spot 8 pixels in, drawing at x = 100 puts the image's left edge at 92.
  return pDest->m_pTexture->BlitRect(pImage->m_pTexture, nullptr, x - pImage->m_nHotspotX, y - pImage->m_nHotspotY,
                                     0xFFFFFFFF);
}

bool CQelGuiKivSprite::PlaySound(const char* sName) const {
  if (!m_pKiv) return false;
  // An unknown sound or a missing sound manager is passed over silently and still returns true.
  if (CSound* pSound = m_pKiv->m_pSoundMgr ? m_pKiv->m_pSoundMgr->GetSound(sName) : nullptr) pSound->Play();
  return true;
}

void CQelGuiKivSprite::ApplyHidden(DWORD nCtrlFlags) {
  bool bHide = (nCtrlFlags & GUICTRL_SPRITE_HIDDEN) != 0;
  // Acts on changes alone, so VISFLAG_HIDDEN is not rewritten on every call.
  if (!m_pSprite || bHide == m_bHiddenApplied) return;
  m_bHiddenApplied = bHide;
  if (bHide) {
    m_pSprite->m_nDrawFlags |= VISFLAG_HIDDEN;
  } else {
    m_pSprite->m_nDrawFlags &= ~VISFLAG_HIDDEN;
  }
}
