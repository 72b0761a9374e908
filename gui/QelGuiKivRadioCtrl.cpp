/*
 * Gives a check or radio button a sprite, with the control as the source of state and position.
 * Creation resolves the image set, sizes the control from its frame and attaches a sprite with a
 * named logic. Update passes the checked state on to the sprite, and SpriteLogic keeps the sprite
 * on the control's centre.
 */
#include "gui/QelGuiKivRadioCtrl.h"

#include "engine/kiv/Image.h"
#include "engine/core/QelLog.h"
#include "engine/kiv/Sprite.h"

bool CQelGuiKivRadioCtrl::CreateWithSprite(int nId, int x, int y, int nDepth, int nUncheckCommand, int nCheckCommand,
                                           CKiv* pKiv, CImageSet* pSet, DWORD nFlags, const char* sLogic) {
  // Drops any earlier sprite and state, so the control can be created again.
  Term();
  RECT r;
  if (!CQelGuiKivSprite::CentredFrameRect(pKiv, pSet, x, y, "CQelGuiKivRadioCtrl::Create", nId, &r) ||
      !Create(nId, r.left, r.top, r.right, r.bottom, nUncheckCommand, nCheckCommand, 0, nFlags)) {
    return false;
  }
  m_Kiv.m_pKiv = pKiv;
  m_Kiv.m_pImageSet = pSet;
  m_Kiv.m_nFrame = GUIFRAME_NORMAL;
  if (!m_Kiv.CreateSprite(this, x, y, nDepth, sLogic)) {
    // Undoes the Create above, which has already set the id, rectangle and commands.
    Term();
    return false;
  }
  return true;
}

bool CQelGuiKivRadioCtrl::CreateWithImageSet(int nId, int x, int y, int nDepth, int nUncheckCommand,
                                             int nCheckCommand, CKiv* pKiv, CImageSet* pSet, DWORD nFlags) {
  // Registration comes before creation, because the sprite refers to its logic by name.
  if (!CQelGuiKivSprite::EnsureLogic(pKiv, kLogicName, &SpriteLogic)) {
    g_Log.Printf("CQelGuiKivRadioCtrl::CreateWithImageSet failed because %s cannot be registered!\n", kLogicName);
    return false;
  }
  return CreateWithSprite(nId, x, y, nDepth, nUncheckCommand, nCheckCommand, pKiv, pSet, nFlags, kLogicName);
}

bool CQelGuiKivRadioCtrl::CreateByImageSetName(int nId, int x, int y, int nDepth, int nUncheckCommand,
                                               int nCheckCommand, CKiv* pKiv, const char* sSetName, DWORD nFlags) {
  CImageSet* pSet = CQelGuiKivSprite::FindImageSet(pKiv, sSetName, "CQelGuiKivRadioCtrl::CreateByImageSetName");
  return pSet && CreateWithImageSet(nId, x, y, nDepth, nUncheckCommand, nCheckCommand, pKiv, pSet, nFlags);
}

void CQelGuiKivRadioCtrl::Term() {
  m_Kiv.Release();
  Reset();
}

bool CQelGuiKivRadioCtrl::Update() {
  bool bResult = CQelGuiRadioCtrl::Update();
  // The pressed frame stands for the checked state here, so it lasts beyond the click.
  m_Kiv.ShowState(this, m_bChecked, GUIFRAME_PRESSED, GUICTRL_HOVERED | GUICTRL_BLINK_ON);
  return bResult;
}

bool CQelGuiKivRadioCtrl::DrawTo(CImage* pImage, int x, int y) {
  // Brings the frame up to date with the flags and checked state before drawing.
  Update();
  return m_Kiv.DrawTo(pImage, x, y);
}

bool CQelGuiKivRadioCtrl::Notify(int nCode) {
  // Hover makes no sound for this kind; only a click does.
  if (nCode != GUINOTIFY_CLICKED) return false;
  return m_Kiv.PlaySound("GAME_BUTTONCLICK");
}

int CQelGuiKivRadioCtrl::SpriteLogic(CDynamic* pDynamic) {
  CQelGuiKivSprite* pKiv = nullptr;
  // No cast to this class is needed, since only the flags and centre of the base control are read.
  CQelGuiCtrl* pCtrl = CQelGuiKivSprite::LinkedCtrl(pDynamic, &pKiv);
  if (!pCtrl) return 1;
  if (pDynamic->m_pLogic->m_nState == LOGICSTATE_NEW) pDynamic->m_pLogic->m_nState = 1;  // follow
  pKiv->ApplyHidden(pCtrl->m_nFlags);
  // Copied on each call, so SetRect or SetCentre on the control moves the sprite the next time the
  // logic runs.
  pDynamic->m_nPosX = pCtrl->m_nCentreX;
  pDynamic->m_nPosY = pCtrl->m_nCentreY;
  return 1;
}
