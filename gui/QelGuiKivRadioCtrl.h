// A check or radio button drawn by a Kiv sprite from an image set.
#pragma once

#include "gui/QelGuiKivSprite.h"
#include "gui/QelGuiRadioCtrl.h"

class CDynamic;

class CQelGuiKivRadioCtrl : public CQelGuiRadioCtrl {
 public:
  static constexpr const char* kLogicName = "QelGuiSpriteRadioLogic";

  CQelGuiKivRadioCtrl() = default;
  ~CQelGuiKivRadioCtrl() override { CQelGuiKivRadioCtrl::Term(); }

  // The rectangle is the set's first frame centred on (x, y); the sprite takes the control's id.
  bool CreateWithImageSet(int nId, int x, int y, int nDepth, int nUncheckCommand, int nCheckCommand, CKiv* pKiv,
                          CImageSet* pSet, DWORD nFlags);
  bool CreateWithSprite(int nId, int x, int y, int nDepth, int nUncheckCommand, int nCheckCommand, CKiv* pKiv,
                        CImageSet* pSet, DWORD nFlags, const char* sLogic);
  bool CreateByImageSetName(int nId, int x, int y, int nDepth, int nUncheckCommand, int nCheckCommand, CKiv* pKiv,
                            const char* sSetName, DWORD nFlags);

  void Term() override;
  bool Update() override;
  bool DrawTo(CImage* pImage, int x, int y) override;
  bool Notify(int nCode) override;

  CSprite* GetSprite() const { return m_Kiv.m_pSprite; }
  int GetFrame() const { return m_Kiv.m_nFrame; }

  static int SpriteLogic(CDynamic* pDynamic);

  CQelGuiKivSprite m_Kiv;
};
