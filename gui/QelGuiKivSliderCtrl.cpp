/*
 * Shows a slider's knob as an engine sprite, while the base slider works out the value and the
 * knob position. Creation checks its arguments, sizes the control from the first knob frame and
 * stores the engine and image set without making a sprite. The first Update makes it, and later
 * Updates and the sprite's logic callback copy m_nKnobX and m_nKnobY into it. Term cuts the sprite
 * loose before the slider state is reset.
 */
#include "gui/QelGuiKivSliderCtrl.h"

#include <algorithm>

#include "engine/kiv/Image.h"
#include "engine/kiv/Kiv.h"
#include "engine/core/QelLog.h"
#include "render/QelScreenMgr.h"
#include "engine/kiv/Sprite.h"

// The old knob and settings go first, so a call that fails does not leave the former slider
// working.
bool CQelGuiKivSliderCtrl::CreateWithImageSet(int nId, int nPressCommand, int nChangeCommand, int nReleaseCommand,
                                              CKiv* pKiv, CImageSet* pKnobSet, int x0, int y0, int x1, int y1,
                                              int nMin, int nMax, int nValue, int nDepth, HWND hClipWnd,
                                              int nUserValue, DWORD nFlags) {
  Term();
  CImage* pFirst = CQelGuiKivSprite::FirstFrame(pKnobSet);
  if (!pKiv || !pFirst) {
    g_Log.Printf("CQelGuiKivSliderCtrl::CreateWithImageSet failed because %s is missing (id %d)!\n",
                 pKiv ? "the knob image set or its first frame" : "the Kiv engine", nId);
    return false;
  }
  int w = pFirst->m_nWidth;
  int h = pFirst->m_nHeight;
  // min and max let the track run in either direction. A track from (200, 50) to (100, 50) with a
  // 20 x 10 knob gives the rectangle 90, 45, 210, 55.
  int nLeft = std::min(x0, x1) - w / 2;
  int nTop = std::min(y0, y1) - h / 2;
  int nRight = std::max(x0, x1) + w / 2;
  int nBottom = std::max(y0, y1) + h / 2;
  if (!Create(nId, nLeft, nTop, nRight, nBottom, nPressCommand, nChangeCommand, nReleaseCommand, x0, y0, x1, y1, nMin,
              nMax, nValue, w, h, hClipWnd, nUserValue, nFlags)) {
    g_Log.Printf("CQelGuiKivSliderCtrl::CreateWithImageSet failed because the track or range is invalid (id %d)!\n",
                 nId);
    return false;
  }
  // The slider is already set up at this point, so a failure here has to undo it with Term.
  if (!CQelGuiKivSprite::EnsureLogic(pKiv, kLogicName, &SpriteLogic)) {
    g_Log.Printf("CQelGuiKivSliderCtrl::CreateWithImageSet failed because %s cannot be registered!\n", kLogicName);
    Term();
    return false;
  }
  m_Kiv.m_pKiv = pKiv;
  m_Kiv.m_pImageSet = pKnobSet;
  m_Kiv.m_nFrame = GUIFRAME_NORMAL;
  m_nDepth = nDepth;
  m_bKnobMade = false;
  return true;
}

bool CQelGuiKivSliderCtrl::CreateByImageSetName(int nId, int nPressCommand, int nChangeCommand, int nReleaseCommand,
                                                CKiv* pKiv, const char* sKnobSetName, int x0, int y0, int x1, int y1,
                                                int nMin, int nMax, int nValue, int nDepth, HWND hClipWnd,
                                                int nUserValue, DWORD nFlags) {
  CImageSet* pSet =
      CQelGuiKivSprite::FindImageSet(pKiv, sKnobSetName, "CQelGuiKivSliderCtrl::CreateByImageSetName");
  return pSet && CreateWithImageSet(nId, nPressCommand, nChangeCommand, nReleaseCommand, pKiv, pSet, x0, y0, x1, y1,
                                    nMin, nMax, nValue, nDepth, hClipWnd, nUserValue, nFlags);
}

void CQelGuiKivSliderCtrl::Term() {
  m_Kiv.Release();
  m_bKnobMade = false;
  Reset();
}

bool CQelGuiKivSliderCtrl::Update() {
  bool bResult = CQelGuiSliderCtrl::Update();
  // The knob sprite is made at the first update, showing the frame chosen here.
  if (!m_bKnobMade && m_Kiv.m_pKiv) {
    // Set before the attempt, so a sprite that cannot be made is not tried again on every update.
    m_bKnobMade = true;
    m_Kiv.CreateSprite(this, m_nKnobX, m_nKnobY, m_nDepth, kLogicName);
  }
  // The knob uses the highlight frame both while dragged and while its blink is on; the pressed
  // frame is not used here.
  m_Kiv.ShowState(this, m_bDragging, GUIFRAME_HIGHLIGHT, GUICTRL_BLINK_ON);
  // The pointer is null when creation failed or the engine has deleted the sprite; the slider
  // itself goes on working.
  if (CSprite* pKnob = m_Kiv.m_pSprite) {
    pKnob->m_nPosX = m_nKnobX;
    pKnob->m_nPosY = m_nKnobY;
  }
  return bResult;
}

bool CQelGuiKivSliderCtrl::DrawTo(CImage* pImage, int x, int y) {
  Update();
  // (x, y) stands in for the control's centre: with the centre at 150, the knob at 120 and x = 50,
  // the knob is drawn at 20.
  return m_Kiv.DrawTo(pImage, m_nKnobX + x - m_nCentreX, m_nKnobY + y - m_nCentreY);
}

void CQelGuiKivSliderCtrl::WindowToLocal(int* pX, int* pY) {
  // Without an engine or a screen manager the coordinates stay as they are.
  if (m_Kiv.m_pKiv && m_Kiv.m_pKiv->m_pScreenMgr) m_Kiv.m_pKiv->m_pScreenMgr->WindowToGame(pX, pY);
}

void CQelGuiKivSliderCtrl::LocalToWindow(int* pX, int* pY) {
  if (m_Kiv.m_pKiv && m_Kiv.m_pKiv->m_pScreenMgr) m_Kiv.m_pKiv->m_pScreenMgr->GameToWindow(pX, pY);
}

int CQelGuiKivSliderCtrl::SpriteLogic(CDynamic* pDynamic) {
  CQelGuiKivSprite* pKiv = nullptr;
  auto* pCtrl = dynamic_cast<CQelGuiKivSliderCtrl*>(CQelGuiKivSprite::LinkedCtrl(pDynamic, &pKiv));
  if (!pCtrl) return 1;
  // LinkedCtrl has already checked that m_pLogic is not null.
  if (pDynamic->m_pLogic->m_nState == LOGICSTATE_NEW) pDynamic->m_pLogic->m_nState = 1;  // follow
  // Update does not handle the hidden flag, so a change of it shows once this logic runs.
  pKiv->ApplyHidden(pCtrl->m_nFlags);
  pDynamic->m_nPosX = pCtrl->m_nKnobX;
  pDynamic->m_nPosY = pCtrl->m_nKnobY;
  return 1;
}
