// A sprite: a dynamic that shows a frame of an image set, may carry a sound, and has its own
// ani player.
#pragma once

#include "engine/kiv/AniProg.h"
#include "engine/kiv/Dynamic.h"

class CImage;
class CImageSet;
class CSound;

class CSprite : public CDynamic {
 public:
  CSprite(CKiv* pOwner, int nId, DWORD nFlags) : CDynamic(pOwner, nId, nFlags), m_AniProg(pOwner, nId, nFlags) {}
  int GetType() const override { return KIVTYPE_SPRITE; }
  void Free() override;

  using CDynamic::Create;
  int Create(int x, int y, int nDepth, const CLogic* pPrototype) override;
  // The current image's draw; nothing without an image.
  void Draw(CPage* pPage) override;
  void SaveDrawRect() override;
  // The ani player's step, then user value, frame, image, set and sound names, then the
  // dynamic's steps.
  int SerializeState(CKivStream* pStream, int nPhase, int a, int b) override;
  // The dirty-rectangle scheme is not used: the combined rectangle goes nowhere.
  void UnionDrawRects() override {}
  void AddDirtyRects() override {}

  void SetImageSet(CImageSet* pSet, int nFrame);
  void SetFrame(int nFrame);
  // The named set at that frame; an unknown name clears the set and keeps frame and image.
  CImage* SetImageSetByName(const char* sName, int nFrame);
  CImage* SetImageSetFirstFrame(const char* sName);
  void FirstFrame();
  void LastFrame();
  void ForwardFrames(int n);
  void BackFrames(int n);
  void CycleFrame();
  void CycleFrameBack();
  // Binds the named ani to the player and, when asked, runs one tick of the frame time; 0 when
  // no ani has that name.
  int SetAni(const char* sName, int bRunNow);
  // Advances the ani player by the engine's frame delta; the player's result (-1 without an ani).
  int TickAni();
  // The named sound; 0 and unchanged when unknown.
  int SetSound(const char* sName);

  int m_nUserValue = -1;
  int m_nFrame = -1;
  CImageSet* m_pImageSet = nullptr;
  CImage* m_pImage = nullptr;
  CSound* m_pSound = nullptr;
  CAniProg m_AniProg;

 private:
  // The set's image at a frame of any range (null outside the set or without a set).
  CImage* ImageAt(long long nFrame) const;
};
