// The items of a menu pane: buttons the player clicks (a GUI button with a sprite of its own),
// labels (localised text drawn into the pane), sprites (small animated marks over the pane, the
// state icons), images (a frame drawn into the pane: money digits, markers) and swatches (an
// image the player can pick). Positions are in pane coordinates: pixels of the pane's picture,
// whose hot spot is the menu's place on the screen.
#pragma once

#include <string>

#include "game/shell/TextStyle.h"
#include "platform/QelTypes.h"

class CImage;
class CImageSet;
class CMenuBase;
class CQelGuiKivButtonCtrl;
class CSaveReader;
class CSaveWriter;
class CSprite;

enum : int {
  MENUCTRL_BUTTON = 1,
  MENUCTRL_LABEL = 2,
  MENUCTRL_SPRITE = 3,
  MENUCTRL_IMAGE = 4,
  MENUCTRL_SWATCH = 5,
};

class CMenuControlBase {
 public:
  CMenuControlBase() = default;
  virtual ~CMenuControlBase() = default;
  CMenuControlBase(const CMenuControlBase&) = delete;
  CMenuControlBase& operator=(const CMenuControlBase&) = delete;

  virtual bool Attach(CMenuBase* pMenu);
  virtual void Release() { Reset(); }
  virtual void Reset() { m_pMenu = nullptr; }
  virtual int GetType() const = 0;
  virtual bool HasOwnSprite() const { return false; }
  CMenuBase* GetMenu() const { return m_pMenu; }
  // Into the pane's working picture; false when the picture or the control's image is missing.
  virtual bool Draw(CImage* pPane) = 0;
  // A point in pane coordinates.
  virtual bool HitTest(int x, int y) const = 0;
  virtual void HideSprite() {}
  virtual void ShowSprite() {}
  // The index of the owning menu in the menu stack (-1 when not found), then the kind's fields.
  virtual bool Save(CSaveWriter& out) const;
  virtual bool Load(CSaveReader& in);

 protected:
  CMenuBase* m_pMenu = nullptr;
};

class CMenuControlButton : public CMenuControlBase {
 public:
  static constexpr int kNameSize = 80;
  ~CMenuControlButton() override { CMenuControlButton::Release(); }
  // A GUI button of the set at the pane point, posting the command id; disabled ones take no
  // clicks. False without a menu, a name or a pane picture, or when the button cannot be made.
  bool Init(CMenuBase* pMenu, int x, int y, int nCommand, const char* pImageSet, bool bDisabled);
  void Release() override;
  void Reset() override;
  int GetType() const override { return MENUCTRL_BUTTON; }
  bool HasOwnSprite() const override { return true; }
  // Frame 3 when disabled, else frame 1.
  bool Draw(CImage* pPane) override;
  bool HitTest(int x, int y) const override;
  void HideSprite() override;
  void ShowSprite() override;
  bool Save(CSaveWriter& out) const override;
  bool Load(CSaveReader& in) override;
  int GetCommandId() const { return m_nCommand; }
  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }
  bool IsDisabled() const { return m_bDisabled; }
  const char* GetImageSetName() const { return m_szImageSet; }
  CSprite* GetSprite() const;
  CQelGuiKivButtonCtrl* GetGuiButton() const;

 private:
  bool MakeGuiButton();
  int m_nX = 0;
  int m_nY = 0;
  int m_nCommand = 0;
  char m_szImageSet[kNameSize] = {};
  bool m_bDisabled = false;
};

class CMenuControlLabel : public CMenuControlBase {
 public:
  static constexpr int kTextSize = 256;
  static constexpr const char* kMissing = "MISSING!!!";
  // The text of the key (the key itself when its text is empty, "MISSING!!!" when it has none);
  // a value replaces the text's first "%s", else its "{$add}" field.
  bool Init(CMenuBase* pMenu, const RECT& rect, const char* pKey, const CTextStyle* pStyle, const char* pValue);
  void Reset() override;
  int GetType() const override { return MENUCTRL_LABEL; }
  bool Draw(CImage* pPane) override;
  bool HitTest(int x, int y) const override;
  bool Save(CSaveWriter& out) const override;
  bool Load(CSaveReader& in) override;
  const char* GetText() const { return m_szText; }
  const RECT& GetRect() const { return m_Rect; }
  // The text a label of that key and value shows.
  static std::string ComposeText(const char* pKey, const char* pValue);

 private:
  RECT m_Rect{0, 0, 0, 0};
  char m_szText[kTextSize] = {};
  CTextStyle m_Style{};
};

class CMenuControlSprite : public CMenuControlBase {
 public:
  static constexpr int kSpriteId = 5602;
  static constexpr int kNameSize = 80;
  static constexpr int kLogicSize = 64;
  ~CMenuControlSprite() override { CMenuControlSprite::Release(); }
  bool Init(CMenuBase* pMenu, int x, int y, const char* pImageSet, int nFrame, const char* pLogic);
  void Release() override;
  void Reset() override;
  int GetType() const override { return MENUCTRL_SPRITE; }
  bool HasOwnSprite() const override { return true; }
  bool Draw(CImage* pPane) override;
  bool HitTest(int x, int y) const override;
  void HideSprite() override;
  void ShowSprite() override;
  bool Save(CSaveWriter& out) const override;
  bool Load(CSaveReader& in) override;
  CSprite* GetSprite() const;
  const char* GetImageSetName() const { return m_szImageSet; }
  int GetFrame() const { return m_nFrame; }
  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }

 private:
  bool MakeSprite();
  CImage* GetImage() const;
  int m_nX = 0;
  int m_nY = 0;
  int m_nDepth = 0;
  int m_nFrame = 0;
  char m_szImageSet[kNameSize] = {};
  char m_szLogic[kLogicSize] = {};
  DWORD m_nSerial = 0;
};

class CMenuControlImage : public CMenuControlBase {
 public:
  bool Init(CMenuBase* pMenu, int x, int y, CImageSet* pSet, int nFrame);
  void Reset() override;
  int GetType() const override { return MENUCTRL_IMAGE; }
  bool Draw(CImage* pPane) override;
  bool HitTest(int x, int y) const override;
  bool Save(CSaveWriter& out) const override;
  bool Load(CSaveReader& in) override;
  CImage* GetImage() const;
  CImageSet* GetImageSet() const { return m_pSet; }
  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }
  int GetFrame() const { return m_nFrame; }

 protected:
  // The frame's rectangle at (x, y) in pane coordinates, its right edge moved by nExtra.
  bool HitFrame(int x, int y, int nExtra) const;
  int m_nX = 0;
  int m_nY = 0;
  int m_nFrame = 0;
  CImageSet* m_pSet = nullptr;
};

class CMenuControlSwatch : public CMenuControlImage {
 public:
  bool Init(CMenuBase* pMenu, int x, int y, CImageSet* pSet, int nFrame, int nSwatchIndex, int nHitWidth);
  void Reset() override;
  int GetType() const override { return MENUCTRL_SWATCH; }
  // The picture's rectangle with its right edge moved right by the hit width.
  bool HitTest(int x, int y) const override;
  bool Save(CSaveWriter& out) const override;
  bool Load(CSaveReader& in) override;
  int GetSwatchIndex() const { return m_nSwatchIndex; }
  int GetHitWidth() const { return m_nHitWidth; }

 private:
  int m_nSwatchIndex = 0;
  int m_nHitWidth = 0;
};

// A new, reset control of a type 1..5; null for any other.
CMenuControlBase* CreateMenuControl(int nType);
