// Speech bubbles of the play screen: a manager owns up to five bubble frames of growing size.
// Showing a text picks the smallest frame that holds it (shrinking the font when even the largest
// is too small), draws the text into that frame's working picture, and lets one display sprite
// make the bubble appear and disappear in one of six styles. A bubble may carry a close or a
// continue button. Each kind of bubble (the host's, the corner's, the menus', the phone's, the
// search hint's and a goal's tip) only supplies its frames and its text style.
#pragma once

#include "game/shell/TextStyle.h"
#include "game/sim/PlayPresentation.h"
#include "game/ui/BubbleItem.h"
#include "platform/QelTypes.h"

class CDynamic;
class CSaveReader;
class CSaveWriter;
class CSprite;

enum : int {
  BUBBLESTYLE_PLAIN = 0,        // shown after a 200 ms pause
  BUBBLESTYLE_FADE = 1,
  BUBBLESTYLE_ZOOM = 2,         // zooms in from the lower right
  BUBBLESTYLE_SLIDE_LEFT = 3,   // slides out to the left of the top menu
  BUBBLESTYLE_SLIDE_RIGHT = 4,  // slides out to the right of the top menu
  BUBBLESTYLE_SLIDE_UP = 5,
};

// The display sprite's states.
enum : int {
  BUBBLESTATE_NEW = 0,
  BUBBLESTATE_WAITING = 5,
  BUBBLESTATE_SHOWN = 15,
  BUBBLESTATE_FADE_IN = 12041,
  BUBBLESTATE_FADE_OUT = 12049,
  BUBBLESTATE_APPEARED = 12051,
  BUBBLESTATE_ZOOM = 83001,
  BUBBLESTATE_PAUSE = 83002,
  BUBBLESTATE_SLIDE_LEFT = 83003,
  BUBBLESTATE_SLIDE_RIGHT = 83004,
  BUBBLESTATE_SLIDE_UP = 83005,
  BUBBLESTATE_SLIDE_DOWN = 83006,
};

constexpr int kBubbleSpriteId = 5605;
constexpr int kBubbleDepth = 1000509;
// The play-screen command that hides the menus' bubble at once, sent by its close button.
constexpr int kCmdHideMenuBubble = 45288;

class CBubbleMgrBase {
 public:
  static constexpr int kMaxFrames = 5;
  static constexpr int kTextSize = 1024;
  static constexpr int kHeaderSize = 1184;
  static constexpr int kFrameRecordSize = 160;
  static constexpr int kShrinkStep = 50;
  static constexpr int kShrinkFloor = 600;
  static constexpr int kUnplaced = -999;
  static constexpr const char* kLogicName = "BubbleDisplayLogic";

  CBubbleMgrBase();
  virtual ~CBubbleMgrBase();
  CBubbleMgrBase(const CBubbleMgrBase&) = delete;
  CBubbleMgrBase& operator=(const CBubbleMgrBase&) = delete;

  // The kinds' own frames and style; the base has none.
  virtual bool CreateFrames() { return false; }
  // The display sprite killed, the frames freed, then Reset.
  virtual void Release();
  virtual void Reset();
  const CTextStyle& GetTextStyle() const { return m_Style; }
  int GetAppearStyle() const { return m_nAppearStyle; }
  int GetFrameCount() const { return m_nFrameCount; }
  CSprite* GetDisplaySprite() const;
  int GetButtonId() const { return m_nLastButtonId; }
  // False for a null name or when five frames exist.
  bool AddFrame(const char* pImageSet, int nLeft, int nTop, int nRight, int nBottom, int x, int y);
  // At each frame's own place and the bubbles' depth.
  bool Show(const char* pText, int nDelay, int nAppearStyle, int nButtonKind, int nButtonId);
  // x and y both -998 or more place the frame there.
  bool ShowAt(const char* pText, int nDelay, int x, int y, int nDepth, int nAppearStyle, int nButtonKind,
              int nButtonId);
  bool IsShowing() const { return GetCurrentFrame() != nullptr; }
  // The button fades out and the bubble leaves with its effect; true when one was shown.
  bool Dismiss();
  // The button goes at once and the bubble is hidden.
  bool HideNow();
  CBubbleItem* GetCurrentFrame() const;
  int GetCurrentIndex() const { return m_nCurrent; }
  CBubbleItem* GetFrame(int nIndex) const;
  // Milliseconds the current bubble has been fully visible.
  int GetShownTime() const;
  void ResetShownTime();
  void ClearLastShown();
  const char* GetLastText() const { return m_szLastText; }
  // Dismisses the bubble wherever the click is (owners test their hit first).
  bool OnClick(int x, int y);
  // A header of 1184 bytes, then 160 bytes per frame.
  bool Save(CSaveWriter& out) const;
  // Refuses (and changes nothing) a frame count above five, a current frame outside the frames
  // or an appear style outside 0..5; a bubble that was up is shown again at once.
  bool Load(CSaveReader& in);
  bool CreateDisplaySprite();
  void KillDisplaySprite();

  // The display sprite's logic (registered as kLogicName).
  static int DisplayLogic(CDynamic* pDynamic);

 protected:
  void SetStyle(const char* pFont, int nSizeY, int nColor, int nShadowX, int nShadowY, int nFlags);

 private:
  int m_nFrameCount;
  CBubbleItem* m_apFrames[kMaxFrames];
  CTextStyle m_Style;
  int m_nCurrent;
  int m_nAppearStyle;
  DWORD m_nDisplaySerial;
  char m_szLastText[kTextSize];
  int m_nLastX;
  int m_nLastY;
  int m_nLastDepth;
  int m_nLastButtonKind;
  int m_nLastButtonId;
  int m_nLastAppearStyle;
};

// The host's bubbles: side 1 on the left, 0 on the right.
class CTalkerBubbleMgr : public CBubbleMgrBase {
 public:
  bool CreateFrames() override { return CreateFrames(1); }
  bool CreateFrames(int nSide);
};

// The corner portrait's bubble.
class CCornerBubbleMgr : public CBubbleMgrBase {
 public:
  bool CreateFrames() override;
};

// The help bubble beside the top menu.
class CMenuBubbleMgr : public CBubbleMgrBase {
 public:
  bool CreateFrames() override;
};

// The phone caller's bubble.
class CPhoneBubbleMgr : public CBubbleMgrBase {
 public:
  bool CreateFrames() override;
};

// The find-the-customer hint.
class CWaldoBubbleMgr : public CBubbleMgrBase {
 public:
  bool CreateFrames() override;
};

// A goal's tip (tip number n): the bubble the goal manager's tips show through.
class CGoalBubbleMgr : public CBubbleMgrBase, public IGoalTipBubble {
 public:
  // A tip's bubble goes with its tip, while the engine runs: its display sprite goes along.
  ~CGoalBubbleMgr() override;
  bool CreateFrames() override { return CreateFrames(0); }
  bool CreateFrames(int nTip);
  using CBubbleMgrBase::ShowAt;
  bool ShowAt(const char* pText, int x, int y, int nDepth) override {
    return CBubbleMgrBase::ShowAt(pText, 0, x, y, nDepth, BUBBLESTYLE_SLIDE_UP, 0, 0);
  }
  bool Dismiss() override { return CBubbleMgrBase::Dismiss(); }
  bool IsShowing() const override { return CBubbleMgrBase::IsShowing(); }
  int GetShownTime() const override { return CBubbleMgrBase::GetShownTime(); }
  void ResetShownTime() override { CBubbleMgrBase::ResetShownTime(); }
  bool HitTest(int x, int y) const override;
  bool Save(CSaveWriter& out) const override { return CBubbleMgrBase::Save(out); }
  bool Load(CSaveReader& in) override { return CBubbleMgrBase::Load(in); }
};
