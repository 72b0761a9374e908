// Helpers over the game's Kiv engine: sprites found by id or serial, hit tests, copies and
// blends between images, and text drawn onto images and the back page through the text system.
// Every blend is untinted (colour 0xFFFFFF).
#pragma once

#include "platform/QelTypes.h"
#include "game/shell/TextStyle.h"

class CImage;
class CImageSet;
class CSprite;
class CQelD3DTexture;

// False when the engine is not running or no sprite has that serial.
bool KillSpriteBySerial(DWORD nSerial, bool bPurgeNow);
// How many sprites of that id were flagged for deletion.
int KillSpritesById(int nId, bool bPurgeNow);
bool HasSpriteWithId(int nId);
// How many sprites of that id with a logic got the state.
int SetSpritesLogicState(int nId, int nState);
int SetSpritesLogicStateExcept(int nId, int nState, int nKeepState);
// The logic callback's result; 0 for a null sprite or no logic.
int RunSpriteLogic(CSprite* pSprite);
int RunSpritesLogic(int nId);
// The current image's rectangle at the sprite's place, widened by the margins (edges inclusive).
bool SpriteHitTestRect(const CSprite* pSprite, int x, int y, int nMarginX, int nMarginY);
// The image pixel under the point is fully opaque.
bool SpritePixelOpaque(const CSprite* pSprite, int x, int y);
bool SpriteHitTest(const CSprite* pSprite, int x, int y);

bool BlitImageAtHotspot(CImage* pDst, CImage* pSrc, int x, int y);
bool PasteImageAtHotspot(CImage* pDst, CImage* pSrc, int x, int y);
bool BlitImageRectAtPoint(CImage* pDst, POINT pt, CImage* pSrc, const RECT* pSrcRect);
bool BlitImageMaskedAtHotspot(CImage* pDst, CImage* pSrc, int x, int y);
// Onto the engine's back page at the rectangle's own place.
bool BlitImageRectToScreen(CImage* pImage, const RECT* pRect);
// With bAtPoint the texture is copied to (x, y); else only an image of the same size is copied.
bool CopyImage(CImage* pDst, CImage* pSrc, bool bAtPoint, int x, int y);
bool CopyImageAtHotspot(CImage* pDst, CImage* pSrc, bool bAtPoint, int x, int y);
bool CopyImageWhole(CImage* pDst, CImage* pSrc, bool bForce, bool bMarkChanged);
CImage* CopyImageInto(CImage* pDst, CImage* pSrc);
// The source frame copied over the target frame; the target image, or null.
CImage* CopyImageSetFrame(const char* pSetName, int nSourceFrame, int nTargetFrame);
CImage* CopyImageSetFrameInSet(CImageSet* pSet, int nSourceFrame, int nTargetFrame);

// The text system's draw into the rectangle (inclusive); with no target the text is only laid
// out and the box is left in the text system.
bool DrawTextRect(CQelD3DTexture* pTarget, const char* pText, const RECT* pRect, const char* pFontName, int nSizeX,
                  int nSizeY, int nColor, int nOpacity, int nShadowX, int nShadowY, int nShadowColor,
                  int nShadowOpacity, int nFlags, int nLineSpacing, int nSpacingAdjust);
bool DrawTextRaw(CQelD3DTexture* pTarget, const char* pText, int nLeft, int nTop, int nRight, int nBottom,
                 const char* pFontName, int nSizeX, int nSizeY, int nColor, int nOpacity, int nShadowX, int nShadowY,
                 int nShadowColor, int nShadowOpacity, int nFlags, int nLineSpacing, int nSpacingAdjust);
bool DrawTextOnScreen(const char* pText, const RECT* pRect, const char* pFontName, int nSizeX, int nSizeY,
                      int nColor, int nOpacity, int nShadowX, int nShadowY, int nShadowColor, int nShadowOpacity,
                      int nFlags, int nLineSpacing, int nSpacingAdjust);
bool DrawTextOnScreenStyled(const char* pText, const RECT* pRect, const CTextStyle* pStyle);
bool DrawTextOnImage(CImage* pImage, const char* pText, const RECT* pRect, const CTextStyle* pStyle);
// Laid out without drawing (and without clipping): the text's box lies inside the rectangle.
bool TextFitsRect(CImage* pImage, const char* pText, const RECT* pRect, const CTextStyle* pStyle);
// The box the text takes laid out in the rectangle with the style (nothing drawn).
bool MeasureTextRect(const char* pText, const RECT* pRect, const CTextStyle* pStyle, RECT* pBox);
// Lowers a copy of the style's size y by step until the text fits or the minimum is reached,
// then draws with that copy.
bool DrawTextOnImageFit(CImage* pImage, const char* pText, const RECT* pRect, const CTextStyle* pStyle, int nStep,
                        int nMinSize);
// Draws the text with its own alpha mask (null rectangle: the whole image).
bool DrawTextWithMask(const char* pText, CImage* pImage, const CTextStyle* pStyle, const RECT* pRect);
