// What the Kiv kinds of controls share: the Kiv engine that owns their sprite, the image set its
// frames come from (1 normal, 2 pressed or checked, 3 disabled, 4 highlighted) and the sprite
// itself, linked to the control so that the control's sprite logic finds it. The link is held
// by the sprite's logic record: when the engine deletes the sprite, the control forgets it.
#pragma once

#include "engine/kiv/Logic.h"
#include "platform/QelTypes.h"

class CKiv;
class CImage;
class CImageSet;
class CSprite;
class CQelGuiCtrl;
class CQelGuiSpriteLink;

// Frames of a control's image set.
enum : int {
  GUIFRAME_NORMAL = 1,
  GUIFRAME_PRESSED = 2,
  GUIFRAME_DISABLED = 3,
  GUIFRAME_HIGHLIGHT = 4,
};

class CQelGuiKivSprite {
 public:
  CQelGuiKivSprite() = default;
  ~CQelGuiKivSprite() { Release(); }
  CQelGuiKivSprite(const CQelGuiKivSprite&) = delete;
  CQelGuiKivSprite& operator=(const CQelGuiKivSprite&) = delete;

  // The named set of the engine's image manager; null (and a log line) when unknown.
  static CImageSet* FindImageSet(CKiv* pKiv, const char* sName, const char* sCaller);
  // The set's first frame, the one that sizes the control; null when the set has none.
  static CImage* FirstFrame(const CImageSet* pSet);
  // The set's first frame centred on (x, y), edges inclusive; false (and a log line naming the
  // caller) without an engine or a first frame.
  static bool CentredFrameRect(CKiv* pKiv, const CImageSet* pSet, int x, int y, const char* sCaller, int nId,
                               RECT* pRect);
  // Registers a logic with the engine unless one of that name is there.
  static bool EnsureLogic(CKiv* pKiv, const char* sName, KivLogicFn pfnLogic);
  // The control a sprite's logic drives, or null for a sprite marked for deletion or unlinked;
  // pKivSprite (when asked) gets the control's Kiv part.
  static CQelGuiCtrl* LinkedCtrl(CDynamic* pDynamic, CQelGuiKivSprite** pKivSprite = nullptr);

  // Creates the sprite showing the current frame and links it to the control; false when the
  // logic is unknown or the sprite cannot be made.
  bool CreateSprite(CQelGuiCtrl* pCtrl, int x, int y, int nDepth, const char* sLogic);
  // Marks the sprite for deletion and unlinks it.
  void Release();
  void SetFrame(int nFrame);
  // The frame for the control's state: disabled, else nActiveFrame while bActive (its blink
  // stops), else highlighted while it has any of nHighlightFlags, else normal.
  void ShowState(CQelGuiCtrl* pCtrl, bool bActive, int nActiveFrame, DWORD nHighlightFlags);
  CImage* CurrentImage() const;
  // Blits the current frame into pDest's texture with its hot spot at (x, y).
  bool DrawTo(CImage* pDest, int x, int y) const;
  // Plays a sound of the engine's sound manager; false without an engine.
  bool PlaySound(const char* sName) const;
  // Hides the sprite once when GUICTRL_SPRITE_HIDDEN is set and shows it once when it is cleared.
  void ApplyHidden(DWORD nCtrlFlags);

  CKiv* m_pKiv = nullptr;
  CImageSet* m_pImageSet = nullptr;
  CSprite* m_pSprite = nullptr;
  int m_nFrame = GUIFRAME_NORMAL;
  bool m_bHiddenApplied = false;
  // The fade of a Kiv button, on the engine clock.
  DWORD m_nFadeStart = 0;
  DWORD m_nFadeEnd = 0;

 private:
  friend class CQelGuiSpriteLink;
  CQelGuiSpriteLink* m_pLink = nullptr;
};
