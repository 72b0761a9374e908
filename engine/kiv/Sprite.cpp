/*
 * Keeps a sprite's image set, frame number and current image in step, and binds its sound and ani
 * by name. Frame changes go through SetFrame, which looks the image up in the set by way of
 * ImageAt, and Draw shows whatever image that left. Sets, images and sounds are borrowed pointers
 * that the sprite does not delete. SerializeState stores them by name and looks them up again on
 * loading.
 */
#include "engine/kiv/Sprite.h"

#include <climits>

#include "engine/kiv/Ani.h"
#include "engine/kiv/AniMgr.h"
#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/Kiv.h"
#include "engine/kiv/KivStream.h"
#include "engine/sound/SoundMgr.h"

void CSprite::Free() {
  m_nFrame = m_nUserValue = -1;
  m_pImageSet = nullptr;
  m_pImage = nullptr;
  CDynamic::Free();
}

int CSprite::Create(int x, int y, int nDepth, const CLogic* pPrototype) {
  // A sprite created again starts without its earlier sound, and the ani player is tied to this
  // sprite.
  m_pSound = nullptr;
  m_AniProg.Init(this);
  return CDynamic::Create(x, y, nDepth, pPrototype);
}

void CSprite::Draw(CPage* pPage) {
  if (m_pImage) m_pImage->Draw(this, pPage);
}

void CSprite::SaveDrawRect() {
  m_SavedDrawn = DrawnBlock{m_nDrawnLeft, m_nDrawnTop, m_DrawnRect, m_nDrawnWidth, m_nDrawnHeight, m_nDrawn};
  // The copy has been taken, so the live block is marked as not drawn until something sets it
  // again.
  m_nDrawn = -1;
}

// Taking 64 bits lets callers add to or subtract from a frame number without overflow; results
// outside int have no image.
CImage* CSprite::ImageAt(long long nFrame) const {
  if (!m_pImageSet || nFrame < INT_MIN || nFrame > INT_MAX) return nullptr;
  return m_pImageSet->GetImage(int(nFrame));
}

void CSprite::SetImageSet(CImageSet* pSet, int nFrame) {
  m_pImageSet = pSet;
  SetFrame(nFrame);
}

void CSprite::SetFrame(int nFrame) {
  // The number is kept even when the set has no such frame; the image is then null and Draw shows
  // nothing.
  m_nFrame = nFrame;
  m_pImage = ImageAt(nFrame);
}

CImage* CSprite::SetImageSetByName(const char* sName, int nFrame) {
  CImageSet* pSet = m_pOwner && m_pOwner->m_pImageMgr ? m_pOwner->m_pImageMgr->GetImageSet(sName) : nullptr;
  m_pImageSet = pSet;
  if (!pSet) return nullptr;
  SetFrame(nFrame);
  return m_pImage;
}

CImage* CSprite::SetImageSetFirstFrame(const char* sName) {
  CImageSet* pSet = m_pOwner && m_pOwner->m_pImageMgr ? m_pOwner->m_pImageMgr->GetImageSet(sName) : nullptr;
  return SetImageSetByName(sName, pSet ? pSet->m_nLowest : 0);
}

void CSprite::FirstFrame() {
  if (m_pImageSet) SetFrame(m_pImageSet->m_nLowest);
}

void CSprite::LastFrame() {
  if (m_pImageSet) SetFrame(m_pImageSet->m_nHighest);
}

// The test is whether an image exists, so a gap counts like the end. In a set of frames 1 to 5,
// frame 4 plus 3 finds no 7 and stops at 5.
void CSprite::ForwardFrames(int n) {
  if (!m_pImageSet) return;
  const long long nNext = (long long)m_nFrame + n;
  if (ImageAt(nNext)) SetFrame(int(nNext));
  else LastFrame();
}

void CSprite::BackFrames(int n) {
  if (!m_pImageSet) return;
  const long long nNext = (long long)m_nFrame - n;
  if (ImageAt(nNext)) SetFrame(int(nNext));
  else FirstFrame();
}

void CSprite::CycleFrame() {
  if (!m_pImageSet) return;
  const long long nNext = (long long)m_nFrame + 1;
  if (ImageAt(nNext)) SetFrame(int(nNext));
  else FirstFrame();
}

void CSprite::CycleFrameBack() {
  if (!m_pImageSet) return;
  // The INT_MIN test keeps the subtraction below from overflowing.
  if (m_nFrame == m_pImageSet->m_nLowest || m_nFrame == INT_MIN) LastFrame();
  else SetFrame(m_nFrame - 1);
}

int CSprite::SetSound(const char* sName) {
  CSound* pSound = m_pOwner && m_pOwner->m_pSoundMgr && sName ? m_pOwner->m_pSoundMgr->GetSound(sName) : nullptr;
  if (!pSound) return 0;
  m_pSound = pSound;
  return 1;
}

int CSprite::SetAni(const char* sName, int bRunNow) {
  const CAni* pAni = m_pOwner && m_pOwner->m_pAniMgr ? m_pOwner->m_pAniMgr->GetAni(sName) : nullptr;
  if (!pAni) return 0;
  m_AniProg.SetAni(pAni);
  // The tick's result is dropped: the return value says whether the ani was found.
  if (bRunNow) m_AniProg.Tick(g_nKivElapsed);
  return 1;
}

int CSprite::TickAni() { return m_AniProg.Tick(g_nKivElapsed); }

int CSprite::SerializeState(CKivStream* pStream, int nPhase, int a, int b) {
  if (!pStream || !m_AniProg.Serialize(pStream, nPhase)) return 0;
  if (nPhase == KIVSER_SAVE || nPhase == KIVSER_LOAD) {
    const bool bSave = nPhase == KIVSER_SAVE;
    CKivStream& s = *pStream;
    // Saved apart from the frame number, because a sprite can have a set and a frame but no
    // current image.
    int bImage = m_pImage ? 1 : 0;
    std::string sSet = m_pImageSet ? m_pImageSet->GetName() : "";
    std::string sSound = m_pSound ? m_pSound->GetName() : "";
    // The same calls in the same order both write and read, so a new field must be added once,
    // here, for both directions.
    if (!s.Value(bSave, m_nUserValue) || !s.Value(bSave, m_nFrame) || !s.Value(bSave, bImage) ||
        !s.Name(bSave, sSet) || !s.Name(bSave, sSound))
      return 0;
    if (!bSave) {
      const int nFrame = m_nFrame;
      // Cleared first, because SetImageSetByName leaves the old image standing when the name is
      // unknown. The sound is cleared below for the same reason.
      m_pImage = nullptr;
      if (!SetImageSetByName(sSet.c_str(), nFrame)) m_nFrame = nFrame;
      if (!bImage) m_pImage = nullptr;
      m_pSound = nullptr;
      SetSound(sSound.c_str());
    }
  }
  return CDynamic::SerializeState(pStream, nPhase, a, b);
}
