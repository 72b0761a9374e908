/*
 * Fits a text into one bubble picture and works out where that picture's text area and button lie
 * on the screen. LayoutText shrinks or cuts the text, restores the working picture from the clean
 * one and draws into it; the line count it keeps later sets how far a bubble slides up. The
 * pictures are looked up by set name on each use, so the item owns none of them.
 */
#include "game/ui/BubbleItem.h"

#include <cstring>
#include <memory>

#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/Logic.h"
#include "engine/kiv/Sprite.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/shell/SpriteHelpers.h"
#include "game/sim/PlayValues.h"
#include "game/ui/PlayContext.h"
#include "game/ui/TextCut.h"
#include "gui/QelGuiCtrlMgr.h"
#include "gui/QelGuiKivButtonCtrl.h"
#include "render/text/QelText.h"

namespace {

constexpr const char* kEllipsis = "\xE2\x80\xA6";

}  // namespace

void CBubbleItem::Clear() {
  std::memset(m_szImageSet, 0, sizeof m_szImageSet);
  m_TextRect = RECT{0, 0, 0, 0};
  m_nX = m_nY = m_nDepth = 0;
  m_nButtonKind = BUBBLEBUTTON_NONE;
  m_nLineCount = 0;
  m_nLaidOutSize = 0;
  m_sLaidOut.clear();
}

bool CBubbleItem::Init(const char* pImageSet, int nLeft, int nTop, int nRight, int nBottom, int x, int y) {
  Clear();
  if (!pImageSet) return false;
  SafeStrNCpy(m_szImageSet, pImageSet, sizeof m_szImageSet);
  m_TextRect = RECT{nLeft, nTop, nRight, nBottom};
  m_nX = x;
  m_nY = y;
  return true;
}

CImageSet* CBubbleItem::GetImageSet() const {
  return g_Kiv.m_pImageMgr ? g_Kiv.m_pImageMgr->GetImageSet(m_szImageSet) : nullptr;
}

CImage* CBubbleItem::GetCleanImage() const {
  CImageSet* pSet = GetImageSet();
  return pSet ? pSet->GetImage(0) : nullptr;
}

CImage* CBubbleItem::GetWorkImage() const {
  CImageSet* pSet = GetImageSet();
  return pSet ? pSet->GetImage(1) : nullptr;
}

bool CBubbleItem::TextFits(const char* pText, const CTextStyle& style) const {
  return pText && TextFitsRect(GetWorkImage(), pText, &m_TextRect, &style);
}

bool CBubbleItem::LayoutText(const char* pText, const CTextStyle& style, int nStep, int nFloor) {
  if (!pText || !*pText) return false;
  CTextStyle fit = style;
  // The last step is cut short at the floor: with step 50 and floor 600, a size of 620 goes to 600
  // and not to 570. A step of 0 or less ends the loop at once.
  while (!TextFits(pText, fit) && fit.nSizeY > nFloor && nStep > 0)
    fit.nSizeY = fit.nSizeY - nStep > nFloor ? fit.nSizeY - nStep : nFloor;
  std::string sText = pText;
  if (!TextFits(pText, fit)) {
    // The longest start of the text that fits with an ellipsis behind it.
    int lo = 0, hi = CountCharacters(pText);
    // Binary search over whole characters: lo is the longest start found to fit, or 0 untested,
    // and nothing above hi fits. The middle is rounded up because lo = mid must make progress;
    // with lo 3 and hi 4, rounding down would test 3 forever.
    while (lo < hi) {
      const int mid = (lo + hi + 1) / 2;
      const std::string s = FirstCharacters(pText, mid) + kEllipsis;
      if (TextFits(s.c_str(), fit)) lo = mid;
      else hi = mid - 1;
    }
    sText = FirstCharacters(pText, lo);
    while (!sText.empty() && sText.back() == ' ') sText.pop_back();
    sText += kEllipsis;
  }
  CImage* pClean = GetCleanImage();
  CImage* pWork = GetWorkImage();
  // The clean picture goes over the working one first, or the new text would be drawn on top of
  // the previous one.
  if (!pClean || !pWork || !CopyImage(pWork, pClean, false, 0, 0)) return false;
  // Clipped to the rectangle whatever the style says.
  fit.nFlags |= QELTEXT_CLIP;
  if (!DrawTextOnImage(pWork, sText.c_str(), &m_TextRect, &fit)) return false;
  m_nLineCount = g_Text.GetLastLineCount();
  m_nLaidOutSize = fit.nSizeY;
  m_sLaidOut = sText;
  return true;
}

void CBubbleItem::GetButtonPlace(int nKind, int* pX, int* pY) const {
  CImage* pWork = GetWorkImage();
  const int hx = pWork ? pWork->m_nHotspotX : 0;
  const int hy = pWork ? pWork->m_nHotspotY : 0;
  // The text rectangle is in picture coordinates and the picture's hotspot lands on m_nX, m_nY, so
  // the hotspot is subtracted. With place 350, right edge 246 and hotspot 0, a close button stands
  // at x 580 and a continue button at 552.
  if (pX) *pX = m_nX + m_TextRect.right - hx - (nKind == BUBBLEBUTTON_CONTINUE ? 44 : 16);
  if (pY) *pY = m_nY + m_TextRect.bottom - hy + 14;
}

bool CBubbleItem::CreateButton(int nKind, int nCommand, int nControlId, int dx, int dy, int nShowDelay) {
  if (!IsPlayScreenRunning()) return false;
  if (nKind == BUBBLEBUTTON_NONE) return true;
  int x = 0, y = 0;
  GetButtonPlace(nKind, &x, &y);
  const bool bLoading = IsPlayScreenLoading();
  const DWORD nFlags = bLoading ? (GUICTRL_KEEP_HOVER | GUICTRL_HOVER_TRACK)
                                : (GUICTRL_FADE_IN | GUICTRL_KEEP_HOVER | GUICTRL_HOVER_TRACK);
  auto pButton = std::make_unique<CQelGuiKivButtonCtrl>();
  const char* pSet = nKind == BUBBLEBUTTON_CONTINUE ? kContinueButton : kCloseButton;
  if (!pButton->CreateByImageSetName(nControlId, x + dx, y + dy, m_nDepth + 2, nCommand, &g_Kiv, pSet, nFlags) ||
      !g_PlayGuiCtrls.Add(pButton.get(), true)) {
    DebugLog("CBubbleItem::CreateButton() - the button %s could not be made\n", pSet);
    return false;
  }
  CSprite* pSprite = pButton->GetSprite();
  // While the play screen loads, the button gets neither a wait nor a fade-in, so it is there
  // together with its bubble.
  if (pSprite && pSprite->m_pLogic && !bLoading && nShowDelay > 0) pSprite->m_pLogic->m_nWait = nShowDelay;
  pButton.release();
  m_nButtonKind = nKind;
  return true;
}

bool CBubbleItem::HitTest(int x, int y) const {
  CImage* pClean = GetCleanImage();
  const int hx = pClean ? pClean->m_nHotspotX : 0;
  const int hy = pClean ? pClean->m_nHotspotY : 0;
  // The same change from picture to screen coordinates as in GetButtonPlace, done on a copy of the
  // rectangle.
  RECT r = m_TextRect;
  r.left += m_nX - hx;
  r.right += m_nX - hx;
  r.top += m_nY - hy;
  r.bottom += m_nY - hy;
  return PointInRect(x, y, &r);
}
