/*
 * Looks up the engine's sprites by id or serial to flag them, set their logic states or test
 * points against them, and moves pixels and text between textures. Sprite calls go through the
 * dynamic manager's list; drawing calls first turn an image or the back page into a texture, and a
 * missing engine, image or texture then ends as false, 0 or null. Text reaches g_Text.Draw by two
 * routes: DrawTextRaw with loose arguments, or DrawStyled with a style record. No state is kept
 * here between calls.
 */
#include "game/shell/SpriteHelpers.h"

#include <cstring>
#include <vector>

#include "engine/kiv/DynamicMgr.h"
#include "game/shell/GameServices.h"
#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/Logic.h"
#include "engine/kiv/Page.h"
#include "render/QelD3DTexture.h"
#include "render/text/QelText.h"
#include "engine/kiv/Sprite.h"

namespace {

constexpr DWORD kNoTint = 0xFFFFFF;

// Null while the engine is not running. Each caller tests for it and then acts as if there were no
// sprites.
CDynamicMgr* Sprites() { return g_Kiv.IsValid() ? g_Kiv.m_pDynamicMgr : nullptr; }

// The listed sprites of an id, gathered first: a logic run may change the list.
std::vector<CSprite*> SpritesWithId(int nId) {
  std::vector<CSprite*> out;
  // The type test guards the cast, since other kinds of dynamic may carry the same id. Multi-part
  // sprites are left out here, so the logic calls below do not reach them although KillSpritesById
  // does.
  if (CDynamicMgr* pMgr = Sprites())
    for (CDynamic* p : pMgr->GetList())
      if (p->m_nId == nId && p->GetType() == KIVTYPE_SPRITE) out.push_back(static_cast<CSprite*>(p));
  return out;
}

// A texture object that does not report itself as existing counts as no texture, so callers need a
// single null test.
CQelD3DTexture* TextureOf(const CImage* pImage) {
  return pImage && pImage->m_pTexture && pImage->m_pTexture->Exists() ? pImage->m_pTexture : nullptr;
}

// The engine's second virtual page, which the on-screen calls draw to.
CQelD3DTexture* BackPage() {
  if (!g_Kiv.IsValid() || !g_Kiv.m_pPageMgr || !g_Kiv.m_pPageMgr->m_pVirtPage2) return nullptr;
  CQelD3DTexture* p = g_Kiv.m_pPageMgr->m_pVirtPage2->m_pTexture;
  return p && p->Exists() ? p : nullptr;
}

}  // namespace

bool KillSpriteBySerial(DWORD nSerial, bool bPurgeNow) {
  CDynamicMgr* pMgr = Sprites();
  CSprite* p = pMgr ? pMgr->GetSpriteBySerial(nSerial) : nullptr;
  if (!p) return false;
  // Deletion has two steps: the flag marks the sprite, PurgeDeleted takes it out of the list. With
  // bPurgeNow, pointers to the sprite must not be used after this call.
  p->m_nFlags |= DYNFLAG_DELETE;
  if (bPurgeNow) pMgr->PurgeDeleted();
  return true;
}

int KillSpritesById(int nId, bool bPurgeNow) {
  // A sprite of many parts (a number display) goes too, with its parts.
  int n = 0;
  if (CDynamicMgr* pMgr = Sprites())
    for (CDynamic* p : pMgr->GetList())
      if (p->m_nId == nId && (p->GetType() == KIVTYPE_SPRITE || p->GetType() == KIVTYPE_MULTISPRITE)) {
        // Inside the loop the sprites are just flagged, so the list does not change while it is
        // walked; the purge waits until the loop is over. A sprite flagged earlier but still
        // listed is counted again.
        p->m_nFlags |= DYNFLAG_DELETE;
        ++n;
      }
  if (bPurgeNow && Sprites()) Sprites()->PurgeDeleted();
  return n;
}

bool HasSpriteWithId(int nId) {
  CDynamicMgr* pMgr = Sprites();
  return pMgr && pMgr->GetSpriteById(nId);
}

// Sets the state without running the callback, so the change shows when the logic next runs.
int SetSpritesLogicState(int nId, int nState) {
  int n = 0;
  for (CSprite* p : SpritesWithId(nId))
    if (p->m_pLogic) {
      p->m_pLogic->m_nState = nState;
      ++n;
    }
  return n;
}

// Sprites already in nKeepState are neither changed nor counted. With states 15, 29 and 15, nState
// 0 and nKeepState 29, the result is 0, 29 and 0, and 2 is returned.
int SetSpritesLogicStateExcept(int nId, int nState, int nKeepState) {
  int n = 0;
  for (CSprite* p : SpritesWithId(nId))
    if (p->m_pLogic && p->m_pLogic->m_nState != nKeepState) {
      p->m_pLogic->m_nState = nState;
      ++n;
    }
  return n;
}

int RunSpriteLogic(CSprite* pSprite) {
  if (!pSprite || !pSprite->m_pLogic || !pSprite->m_pLogic->m_pCallback) return 0;
  return pSprite->m_pLogic->m_pCallback(pSprite);
}

// Runs the sprites gathered beforehand: one added by a callback waits for a later pass, and a
// callback must flag sprites of this id rather than free them, because their pointers are still in
// use. The count includes sprites without a logic.
int RunSpritesLogic(int nId) {
  const std::vector<CSprite*> sprites = SpritesWithId(nId);
  for (CSprite* p : sprites) RunSpriteLogic(p);
  return int(sprites.size());
}

bool SpriteHitTestRect(const CSprite* pSprite, int x, int y, int nMarginX, int nMarginY) {
  if (!pSprite || !pSprite->m_pImage) return false;
  const CImage* pImage = pSprite->m_pImage;
  // The hotspot is the image point that lies on the sprite's position. At position 100 with
  // hotspot 10 and width 20 the image covers 90 to 109, and a margin of 5 widens that to 85 to
  // 114.
  const int nLeft = pSprite->m_nPosX - pImage->m_nHotspotX, nTop = pSprite->m_nPosY - pImage->m_nHotspotY;
  return x >= nLeft - nMarginX && x <= nLeft + pImage->m_nWidth - 1 + nMarginX && y >= nTop - nMarginY &&
         y <= nTop + pImage->m_nHeight - 1 + nMarginY;
}

bool SpritePixelOpaque(const CSprite* pSprite, int x, int y) {
  if (!pSprite || !pSprite->m_pImage) return false;
  const CImage* pImage = pSprite->m_pImage;
  CQelD3DTexture* pTexture = TextureOf(pImage);
  // Turns the point into image coordinates by undoing the placement: x 95 with hotspot 10 and
  // position 100 gives column 5. The sprite's scale and rotation are not taken into account.
  const int ix = x + pImage->m_nHotspotX - pSprite->m_nPosX, iy = y + pImage->m_nHotspotY - pSprite->m_nPosY;
  if (!pTexture || ix < 0 || iy < 0 || ix >= pImage->m_nWidth || iy >= pImage->m_nHeight) return false;
  // The top byte is the alpha. Just 0xFF counts, so a half-transparent edge pixel of 0x80 is a
  // miss.
  return (pTexture->GetPixel(ix, iy) >> 24) == 0xFF;
}

bool SpriteHitTest(const CSprite* pSprite, int x, int y) {
  return SpriteHitTestRect(pSprite, x, y, 0, 0) && SpritePixelOpaque(pSprite, x, y);
}

bool BlitImageAtHotspot(CImage* pDst, CImage* pSrc, int x, int y) {
  CQelD3DTexture* pD = TextureOf(pDst);
  CQelD3DTexture* pS = TextureOf(pSrc);
  // Places the source so that its hotspot falls on (x, y): x 100 with hotspot 30 puts the left
  // edge at 70. The texture tests come first and also cover null images, so pSrc is not read when
  // it is null.
  return pD && pS && pD->BlitRect(pS, nullptr, x - pSrc->m_nHotspotX, y - pSrc->m_nHotspotY, kNoTint);
}

bool PasteImageAtHotspot(CImage* pDst, CImage* pSrc, int x, int y) { return BlitImageAtHotspot(pDst, pSrc, x, y); }

// Uses pt as it stands; unlike in the hotspot calls, the source's hotspot plays no part.
bool BlitImageRectAtPoint(CImage* pDst, POINT pt, CImage* pSrc, const RECT* pSrcRect) {
  CQelD3DTexture* pD = TextureOf(pDst);
  CQelD3DTexture* pS = TextureOf(pSrc);
  return pD && pS && pD->BlitRect(pS, pSrcRect, pt.x, pt.y, kNoTint);
}

bool BlitImageMaskedAtHotspot(CImage* pDst, CImage* pSrc, int x, int y) {
  CQelD3DTexture* pD = TextureOf(pDst);
  CQelD3DTexture* pS = TextureOf(pSrc);
  if (!pD || !pS) return false;
  const int nX = x - pSrc->m_nHotspotX, nY = y - pSrc->m_nHotspotY;
  // The mask is combined before the colours are blended, both at the same place, and a failed mask
  // step skips the blend. If the blend itself fails, the mask change is already in the
  // destination.
  return pD->CombineMaskRect(pS, nullptr, nX, nY) && pD->BlitRect(pS, nullptr, nX, nY, kNoTint);
}

bool BlitImageRectToScreen(CImage* pImage, const RECT* pRect) {
  CQelD3DTexture* pPage = BackPage();
  CQelD3DTexture* pS = TextureOf(pImage);
  if (!pPage || !pS) return false;
  // The rectangle serves twice, as the part to take and as the place to put it, so the image is
  // treated as laid out like the page. A part starting at (100, 50) lands at (100, 50); a null
  // rectangle starts at (0, 0).
  const int x = pRect ? pRect->left : 0, y = pRect ? pRect->top : 0;
  return pPage->BlitRect(pS, pRect, x, y, kNoTint);
}

bool CopyImage(CImage* pDst, CImage* pSrc, bool bAtPoint, int x, int y) {
  CQelD3DTexture* pD = TextureOf(pDst);
  CQelD3DTexture* pS = TextureOf(pSrc);
  if (!pD || !pS) return false;
  if (bAtPoint) return pD->CopyRect(pS, nullptr, x, y);
  if (pDst->m_nWidth != pSrc->m_nWidth || pDst->m_nHeight != pSrc->m_nHeight) return false;
  return pD->CopyRect(pS, nullptr, 0, 0);
}

bool CopyImageAtHotspot(CImage* pDst, CImage* pSrc, bool bAtPoint, int x, int y) {
  // Needed here because the hotspot is read before CopyImage makes its own null tests.
  if (!pSrc) return false;
  return CopyImage(pDst, pSrc, bAtPoint, x - pSrc->m_nHotspotX, y - pSrc->m_nHotspotY);
}

// Textures keep their pixels on the CPU side and upload on every change, so there is no
// separate "changed" mark to set.
bool CopyImageWhole(CImage* pDst, CImage* pSrc, bool bForce, bool) { return CopyImage(pDst, pSrc, bForce, 0, 0); }

// Asks for a placed copy at (0, 0), which skips CopyImage's equal-size test.
CImage* CopyImageInto(CImage* pDst, CImage* pSrc) { return CopyImage(pDst, pSrc, true, 0, 0) ? pDst : nullptr; }

CImage* CopyImageSetFrame(const char* pSetName, int nSourceFrame, int nTargetFrame) {
  if (!pSetName || !g_Kiv.IsValid()) return nullptr;
  CImage* pSrc = g_Kiv.m_pImageMgr->GetImage(pSetName, nSourceFrame);
  CImage* pDst = g_Kiv.m_pImageMgr->GetImage(pSetName, nTargetFrame);
  if (!pSrc || !pDst) return nullptr;
  return CopyImage(pDst, pSrc, true, 0, 0) || CopyImage(pDst, pSrc, false, 0, 0) ? pDst : nullptr;
}

CImage* CopyImageSetFrameInSet(CImageSet* pSet, int nSourceFrame, int nTargetFrame) {
  if (!pSet) return nullptr;
  return CopyImageInto(pSet->GetImage(nTargetFrame), pSet->GetImage(nSourceFrame));
}

bool DrawTextRaw(CQelD3DTexture* pTarget, const char* pText, int nLeft, int nTop, int nRight, int nBottom,
                 const char* pFontName, int nSizeX, int nSizeY, int nColor, int nOpacity, int nShadowX, int nShadowY,
                 int nShadowColor, int nShadowOpacity, int nFlags, int nLineSpacing, int nSpacingAdjust) {
  if (!pText || !*pText || !g_Text.IsInitialized()) return false;
  // Draw takes the edges by address, so it works on this call's own copies and any box it writes
  // there is lost; use MeasureTextRect to get the box. The opacities keep their low byte: 255
  // stays 255, but 256 becomes 0.
  return g_Text.Draw(nullptr, pTarget, pText, &nLeft, &nTop, &nRight, &nBottom, pFontName, nSizeX, nSizeY,
                     DWORD(nColor), BYTE(nOpacity), nShadowX, nShadowY, DWORD(nShadowColor), BYTE(nShadowOpacity),
                     nLineSpacing, DWORD(nFlags), nSpacingAdjust);
}

bool DrawTextRect(CQelD3DTexture* pTarget, const char* pText, const RECT* pRect, const char* pFontName, int nSizeX,
                  int nSizeY, int nColor, int nOpacity, int nShadowX, int nShadowY, int nShadowColor,
                  int nShadowOpacity, int nFlags, int nLineSpacing, int nSpacingAdjust) {
  if (!pRect) return false;
  return DrawTextRaw(pTarget, pText, pRect->left, pRect->top, pRect->right, pRect->bottom, pFontName, nSizeX, nSizeY,
                     nColor, nOpacity, nShadowX, nShadowY, nShadowColor, nShadowOpacity, nFlags, nLineSpacing,
                     nSpacingAdjust);
}

namespace {

bool DrawStyled(CQelD3DTexture* pTarget, const char* pText, const RECT* pRect, const CTextStyle& s, int nFlags,
                RECT* pBox = nullptr) {
  if (!pText || !*pText || !pRect || !g_Text.IsInitialized()) return false;
  RECT r = *pRect;
  // The stored name may fill all 64 bytes with no terminator. The zeroed extra byte ends the
  // string in that case too.
  char sFont[sizeof s.sFontName + 1] = {};
  std::memcpy(sFont, s.sFontName, sizeof s.sFontName);
  const bool bOk = g_Text.Draw(nullptr, pTarget, pText, &r.left, &r.top, &r.right, &r.bottom, sFont, s.nSizeX,
                               s.nSizeY, DWORD(s.nColor), BYTE(s.nOpacity), s.nShadowX, s.nShadowY,
                               DWORD(s.nShadowColor), BYTE(s.nShadowOpacity), s.nLineSpacing, DWORD(nFlags),
                               s.nSpacingAdjust);
  // The box is handed back even when the draw reports failure. When the tests at the top fail,
  // *pBox is left untouched.
  if (pBox) *pBox = r;
  return bOk;
}

}  // namespace

bool DrawTextOnScreen(const char* pText, const RECT* pRect, const char* pFontName, int nSizeX, int nSizeY,
                      int nColor, int nOpacity, int nShadowX, int nShadowY, int nShadowColor, int nShadowOpacity,
                      int nFlags, int nLineSpacing, int nSpacingAdjust) {
  CQelD3DTexture* pPage = BackPage();
  // A missing page has to stop here: passed on as a null target, it would ask the text system for
  // a layout without drawing.
  if (!pPage || !pText || !*pText) return false;
  return DrawTextRect(pPage, pText, pRect, pFontName, nSizeX, nSizeY, nColor, nOpacity, nShadowX, nShadowY,
                      nShadowColor, nShadowOpacity, nFlags, nLineSpacing, nSpacingAdjust);
}

bool DrawTextOnScreenStyled(const char* pText, const RECT* pRect, const CTextStyle* pStyle) {
  CQelD3DTexture* pPage = BackPage();
  return pPage && pStyle && DrawStyled(pPage, pText, pRect, *pStyle, pStyle->nFlags);
}

bool DrawTextOnImage(CImage* pImage, const char* pText, const RECT* pRect, const CTextStyle* pStyle) {
  CQelD3DTexture* pTexture = TextureOf(pImage);
  return pTexture && pStyle && DrawStyled(pTexture, pText, pRect, *pStyle, pStyle->nFlags);
}

bool MeasureTextRect(const char* pText, const RECT* pRect, const CTextStyle* pStyle, RECT* pBox) {
  if (!pStyle || !pRect || !pBox) return false;
  // Clipping is switched off so that a text too large for pRect can show its full extent, which
  // TextFitsRect compares with the rectangle.
  const int nFlags = (pStyle->nFlags & ~QELTEXT_CLIP) | QELTEXT_MEASURE_ONLY;
  return DrawStyled(nullptr, pText, pRect, *pStyle, nFlags, pBox);
}

// The image plays no part in the answer. Text that cannot be measured, such as an empty one,
// counts as not fitting.
bool TextFitsRect(CImage*, const char* pText, const RECT* pRect, const CTextStyle* pStyle) {
  RECT box;
  if (!MeasureTextRect(pText, pRect, pStyle, &box)) return false;
  return box.left >= pRect->left && box.top >= pRect->top && box.right <= pRect->right &&
         box.bottom <= pRect->bottom;
}

// A step of 0 or less would never reach the minimum: the text is then drawn at its size.
bool DrawTextOnImageFit(CImage* pImage, const char* pText, const RECT* pRect, const CTextStyle* pStyle, int nStep,
                        int nMinSize) {
  if (!pStyle) return false;
  CTextStyle style = *pStyle;
  // The last step is cut to land on the minimum: 1200 with step 500 and minimum 300 goes to 700,
  // then 300. At the minimum the loop ends without another test, so the text may still be too
  // large when drawn. A size x of 0 follows size y; any other value keeps its width.
  while (nStep > 0 && style.nSizeY > nMinSize && !TextFitsRect(pImage, pText, pRect, &style))
    style.nSizeY = style.nSizeY - nStep > nMinSize ? style.nSizeY - nStep : nMinSize;
  return DrawTextOnImage(pImage, pText, pRect, &style);
}

bool DrawTextWithMask(const char* pText, CImage* pImage, const CTextStyle* pStyle, const RECT* pRect) {
  CQelD3DTexture* pTexture = TextureOf(pImage);
  if (!pTexture || !pStyle || !pText || !*pText) return false;
  RECT r;
  if (pRect) r = *pRect;
  else r = RECT{0, 0, pImage->m_nWidth - 1, pImage->m_nHeight - 1};
  // The mask pass uses the same font, size and layout as the final text but in full white, shadow
  // included, so the shadow becomes part of the mask.
  CTextStyle white = *pStyle;
  white.nColor = 0xFFFFFF;
  white.nOpacity = 255;
  white.nShadowColor = 0xFFFFFF;
  white.nShadowOpacity = 255;
  // The order of the steps matters: an opaque black ground, white text on it, the mask made from
  // those colours, then the colour bits cleared with the alpha kept, and last the text in its real
  // style. Clearing the colours before the mask is made would leave it nothing to read.
  if (!pTexture->FillRegion(0xFF000000u, 0xFFFFFFFFu, &r)) return false;
  DrawStyled(pTexture, pText, &r, white, white.nFlags);
  if (!pTexture->CreateMaskFromColors(&r)) return false;
  if (!pTexture->FillRegion(0x00000000u, 0x00FFFFFFu, &r)) return false;
  return DrawStyled(pTexture, pText, &r, *pStyle, pStyle->nFlags);
}
