// A slider whose knob is a Kiv sprite from an image set; its rectangle is the track grown by half
// the knob on every side. The knob sprite is made at the first update.
#pragma once

#include "gui/QelGuiKivSprite.h"
#include "gui/QelGuiSliderCtrl.h"

class CDynamic;

class CQelGuiKivSliderCtrl : public CQelGuiSliderCtrl {
 public:
  static constexpr const char* kLogicName = "QelGuiSpriteSliderKnobLogic";

  CQelGuiKivSliderCtrl() = default;
  ~CQelGuiKivSliderCtrl() override { CQelGuiKivSliderCtrl::Term(); }

  bool CreateWithImageSet(int nId, int nPressCommand, int nChangeCommand, int nReleaseCommand, CKiv* pKiv,
                          CImageSet* pKnobSet, int x0, int y0, int x1, int y1, int nMin, int nMax, int nValue,
                          int nDepth, HWND hClipWnd, int nUserValue, DWORD nFlags);
  bool CreateByImageSetName(int nId, int nPressCommand, int nChangeCommand, int nReleaseCommand, CKiv* pKiv,
                            const char* sKnobSetName, int x0, int y0, int x1, int y1, int nMin, int nMax, int nValue,
                            int nDepth, HWND hClipWnd, int nUserValue, DWORD nFlags);

  void Term() override;
  bool Update() override;
  bool DrawTo(CImage* pImage, int x, int y) override;
  // Through the engine's display surface.
  void WindowToLocal(int* pX, int* pY) override;
  void LocalToWindow(int* pX, int* pY) override;

  CSprite* GetKnobSprite() const { return m_Kiv.m_pSprite; }
  int GetFrame() const { return m_Kiv.m_nFrame; }

  static int SpriteLogic(CDynamic* pDynamic);

  CQelGuiKivSprite m_Kiv;
  int m_nDepth = 0;
  bool m_bKnobMade = false;
};
