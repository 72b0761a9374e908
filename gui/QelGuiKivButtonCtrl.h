// A push button drawn by a Kiv sprite from an image set. It fades in when created with
// GUICTRL_FADE_IN, fades out and has itself removed with GUICTRL_FADE_OUT, plays the button
// sounds, and with GUICTRL_ALPHA_HIT is hit only where its picture is opaque.
#pragma once

#include "gui/QelGuiButtonCtrl.h"
#include "gui/QelGuiKivSprite.h"

class CDynamic;

class CQelGuiKivButtonCtrl : public CQelGuiButtonCtrl {
 public:
  static constexpr const char* kLogicName = "QelGuiSpriteButtonLogic";

  CQelGuiKivButtonCtrl() = default;
  ~CQelGuiKivButtonCtrl() override { CQelGuiKivButtonCtrl::Term(); }

  // The rectangle is the set's first frame centred on (x, y); the sprite takes the control's id.
  bool CreateWithImageSet(int nId, int x, int y, int nDepth, int nCommand, CKiv* pKiv, CImageSet* pSet,
                          DWORD nFlags);
  // The same with a logic of the caller's.
  bool CreateWithSprite(int nId, int x, int y, int nDepth, int nCommand, CKiv* pKiv, CImageSet* pSet,
                        DWORD nFlags, const char* sLogic);
  bool CreateByImageSetName(int nId, int x, int y, int nDepth, int nCommand, CKiv* pKiv, const char* sSetName,
                            DWORD nFlags);

  void Term() override;
  bool HitTest(int x, int y) override;
  bool Update() override;
  bool DrawTo(CImage* pImage, int x, int y) override;
  bool Notify(int nCode) override;

  CSprite* GetSprite() const { return m_Kiv.m_pSprite; }
  CImageSet* GetImageSet() const { return m_Kiv.m_pImageSet; }
  int GetFrame() const { return m_Kiv.m_nFrame; }

  // The sprite logic registered as kLogicName.
  static int SpriteLogic(CDynamic* pDynamic);

  CQelGuiKivSprite m_Kiv;
  int m_nFadeDelay = 100;
  int m_nFadeDuration = 350;
};
