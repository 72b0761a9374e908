/*
 * Shows one text at a time in the best fitting of a manager's frames, through a single
 * hidden-or-shown sprite run by a state machine. ShowAt picks and fills a frame and makes it
 * current; DisplayLogic notices the current frame, plays the appear effect and counts the time
 * shown. Dismiss merely clears the current frame, and the logic then plays the leaving effect by
 * itself. The sprite is held by serial and points back to its manager, so the two must be parted
 * before a manager goes. The kinds at the end differ in their frames and text style.
 */
#include "game/ui/BubbleMgr.h"

#include <cstdio>
#include <cstring>

#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/Image.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/Sprite.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/shell/LogicFields.h"
#include "game/shell/Logics.h"
#include "game/shell/SpriteHelpers.h"
#include "game/shell/Tween.h"
#include "game/sim/PlayValues.h"
#include "game/sim/SaveCursor.h"
#include "game/ui/MenuBase.h"
#include "game/ui/MenuMgr.h"
#include "game/ui/PlayContext.h"
#include "game/ui/TextCut.h"
#include "gui/QelGuiCtrlMgr.h"
#include "gui/QelGuiKivButtonCtrl.h"

namespace {

// The display logic's own fields of the logic record.
enum : int {
  BUBBLEFIELD_SHOWN = 23,    // ms fully visible
  BUBBLEFIELD_START_Y = 24,  // where a slide up started
};

constexpr int kFadeMs = 200;
constexpr int kSlideMs = 350;
constexpr int kZoomMs = 400;

// The manager's pointer is kept in the sprite's logic record; null means the manager has let go of
// the sprite.
CBubbleMgrBase* OwnerOf(const CLogic* pLogic) { return LogicPointer<CBubbleMgrBase>(pLogic, LOGICFIELD_OWNER_LO); }

// Every button of the play screen with that control id, in the list's order.
template <class Fn>
void ForEachButton(int nId, Fn fn) {
  // The walk uses the list's own cursor, so fn must not walk or change the same list. Dismiss
  // therefore just sets flags on the buttons it is handed.
  for (CQelGuiCtrl* p = g_PlayGuiCtrls.GetFirst(); p; p = g_PlayGuiCtrls.GetNext())
    if (p->m_nId == nId) fn(p);
}

}  // namespace

CBubbleMgrBase::CBubbleMgrBase() {
  // Reset deletes whatever these pointers hold, so they must be null before its first call.
  for (CBubbleItem*& p : m_apFrames) p = nullptr;
  m_nDisplaySerial = 0;
  Reset();
}

// While the engine runs, a manager with a display sprite needs Release or KillDisplaySprite before
// it is destroyed, because the sprite's logic still holds its pointer.
CBubbleMgrBase::~CBubbleMgrBase() {
  // Only memory: the engine, which owns the display sprite, may be gone already at exit.
  for (CBubbleItem*& p : m_apFrames) {
    delete p;
    p = nullptr;
  }
}

void CBubbleMgrBase::Release() {
  // This has to come before Reset, which zeroes the serial and with it the only way to find the
  // sprite.
  KillDisplaySprite();
  for (CBubbleItem*& p : m_apFrames) {
    delete p;
    p = nullptr;
  }
  Reset();
}

// Forgets the display sprite without killing it and frees the frames. While a sprite exists,
// Release is the call to use.
void CBubbleMgrBase::Reset() {
  m_nFrameCount = 0;
  m_nCurrent = -1;
  m_nAppearStyle = BUBBLESTYLE_PLAIN;
  m_nDisplaySerial = 0;
  ClearLastShown();
  for (CBubbleItem*& p : m_apFrames) {
    delete p;
    p = nullptr;
  }
  std::memset(&m_Style, 0, sizeof m_Style);
}

void CBubbleMgrBase::SetStyle(const char* pFont, int nSizeY, int nColor, int nShadowX, int nShadowY, int nFlags) {
  // The style is saved as raw bytes, so it is zeroed first to keep leftovers behind a shorter font
  // name out of the save.
  std::memset(&m_Style, 0, sizeof m_Style);
  SafeStrNCpy(m_Style.sFontName, pFont, sizeof m_Style.sFontName);
  m_Style.nSizeY = nSizeY;
  m_Style.nColor = nColor;
  m_Style.nOpacity = 255;
  m_Style.nShadowX = nShadowX;
  m_Style.nShadowY = nShadowY;
  m_Style.nShadowOpacity = 128;
  m_Style.nFlags = nFlags;
}

CSprite* CBubbleMgrBase::GetDisplaySprite() const {
  // Looking the sprite up by serial each time, instead of keeping a pointer, means one the engine
  // has already removed comes back as null; callers have to check for that.
  if (!m_nDisplaySerial || !g_Kiv.m_pDynamicMgr) return nullptr;
  return g_Kiv.m_pDynamicMgr->GetSpriteBySerial(m_nDisplaySerial);
}

bool CBubbleMgrBase::AddFrame(const char* pImageSet, int nLeft, int nTop, int nRight, int nBottom, int x, int y) {
  if (!pImageSet || m_nFrameCount >= kMaxFrames) return false;
  auto* pFrame = new CBubbleItem;
  pFrame->Init(pImageSet, nLeft, nTop, nRight, nBottom, x, y);
  m_apFrames[m_nFrameCount++] = pFrame;
  return true;
}

CBubbleItem* CBubbleMgrBase::GetFrame(int nIndex) const {
  return nIndex >= 0 && nIndex < m_nFrameCount ? m_apFrames[nIndex] : nullptr;
}

CBubbleItem* CBubbleMgrBase::GetCurrentFrame() const { return GetFrame(m_nCurrent); }

bool CBubbleMgrBase::Show(const char* pText, int nDelay, int nAppearStyle, int nButtonKind, int nButtonId) {
  // kUnplaced is -999, just under the -998 that ShowAt accepts as a place, so the frame stays
  // where it is.
  return ShowAt(pText, nDelay, kUnplaced, kUnplaced, kBubbleDepth, nAppearStyle, nButtonKind, nButtonId);
}

bool CBubbleMgrBase::ShowAt(const char* pText, int nDelay, int x, int y, int nDepth, int nAppearStyle,
                            int nButtonKind, int nButtonId) {
  if (!pText || m_nFrameCount == 0) return false;
  m_nAppearStyle = nAppearStyle;
  int nIndex = m_nFrameCount - 1;
  if (!IsTutorialLevelPlayed()) {
    for (int i = 0; i < m_nFrameCount; ++i)
      if (m_apFrames[i]->TextFits(pText, m_Style)) {
        nIndex = i;
        break;
      }
  }
  CBubbleItem* pFrame = m_apFrames[nIndex];
  // Both coordinates must be given, or neither is used. The place is written into the frame and
  // stays there for later calls that pass kUnplaced.
  if (x >= -998 && y >= -998) {
    pFrame->m_nX = x;
    pFrame->m_nY = y;
  }
  pFrame->m_nDepth = nDepth;
  if (!pFrame->LayoutText(pText, m_Style, kShrinkStep, kShrinkFloor)) {
    DebugLog("CBubbleMgrBase::ShowAt() - the text could not be laid out in %s\n", pFrame->m_szImageSet);
    return false;
  }
  // Set after the layout has succeeded, so a text that could not be drawn does not become the
  // current bubble.
  m_nCurrent = nIndex;
  CSprite* pSprite = GetDisplaySprite();
  // A bubble already up starts over: the logic runs once right here, so the sprite is hidden and
  // takes the new frame and place before its appear effect. One that is still appearing is left
  // alone, and the SHOWN state picks up a changed frame.
  if (pSprite && pSprite->m_pLogic && pSprite->m_pLogic->m_nState == BUBBLESTATE_SHOWN) {
    pSprite->m_pLogic->m_nState = BUBBLESTATE_WAITING;
    RunSpriteLogic(pSprite);
  }
  if (IsPlayScreenLoading()) nDelay = 0;
  else if (nDelay > 0 && pSprite && pSprite->m_pLogic) pSprite->m_pLogic->m_nWait = nDelay;
  // The button waits 1500 ms longer than the bubble: a delay of 500 gives 2000. Its id serves as
  // command and control id, which is how Dismiss and HideNow find it. A button that cannot be made
  // does not fail the call.
  pFrame->CreateButton(nButtonKind, nButtonId, nButtonId, 0, 0, nDelay + 1500);
  // These values are what Save writes and Load hands back to ShowAt. The text kept is the one
  // passed in, before any cut made by the layout.
  CopyCutText(m_szLastText, sizeof m_szLastText, pText);
  m_nLastX = x;
  m_nLastY = y;
  m_nLastDepth = nDepth;
  m_nLastButtonKind = nButtonKind;
  m_nLastButtonId = nButtonId;
  m_nLastAppearStyle = nAppearStyle;
  return true;
}

bool CBubbleMgrBase::Dismiss() {
  if (!IsShowing()) return false;
  if (IsPlayScreenRunning() && m_nLastButtonKind != BUBBLEBUTTON_NONE) {
    ForEachButton(m_nLastButtonId, [](CQelGuiCtrl* p) {
      // The list can hold other kinds of controls, and the cast skips those.
      auto* pButton = dynamic_cast<CQelGuiKivButtonCtrl*>(p);
      if (!pButton) return;
      CSprite* pSprite = pButton->GetSprite();
      if (pSprite && pSprite->m_pLogic && pSprite->m_pLogic->m_nWait > 0) {
        // Still waiting to appear: it goes without ever showing after its bubble.
        pSprite->m_nDrawFlags |= VISFLAG_HIDDEN;
        pButton->m_nFlags = (pButton->m_nFlags & ~GUICTRL_FADE_IN) | GUICTRL_REMOVE;
        return;
      }
      // A button on screen fades out at once within 50 ms. The fade-in flag is cleared as well,
      // since the button may still be fading in.
      pButton->m_nFadeDelay = 0;
      pButton->m_nFadeDuration = 50;
      pButton->m_nFlags = (pButton->m_nFlags & ~GUICTRL_FADE_IN) | GUICTRL_FADE_OUT;
    });
  }
  // The sprite is not touched: its logic finds no current frame and starts the leaving effect,
  // chosen by m_nAppearStyle, which therefore has to survive here. ClearLastShown comes after the
  // loop above because it wipes the button id the loop needs.
  m_nCurrent = -1;
  ClearLastShown();
  return true;
}

bool CBubbleMgrBase::HideNow() {
  if (!IsShowing()) return false;
  // Several buttons may share the id, so removal is repeated until none is found.
  if (m_nLastButtonKind != BUBBLEBUTTON_NONE)
    while (g_PlayGuiCtrls.RemoveById(m_nLastButtonId)) {
    }
  m_nCurrent = -1;
  ClearLastShown();
  if (CSprite* pSprite = GetDisplaySprite()) {
    // Going straight back to WAITING skips the leaving effect that Dismiss would let play.
    pSprite->m_pLogic->m_nState = BUBBLESTATE_WAITING;
    pSprite->m_nDrawFlags |= VISFLAG_HIDDEN;
  }
  return true;
}

int CBubbleMgrBase::GetShownTime() const {
  CSprite* pSprite = GetDisplaySprite();
  return pSprite && pSprite->m_pLogic ? LogicInt(pSprite->m_pLogic.get(), BUBBLEFIELD_SHOWN) : 0;
}

void CBubbleMgrBase::ResetShownTime() {
  CSprite* pSprite = GetDisplaySprite();
  // Without a current bubble the counter is left as it is.
  if (IsShowing() && pSprite && pSprite->m_pLogic) LogicInt(pSprite->m_pLogic.get(), BUBBLEFIELD_SHOWN) = 0;
}

void CBubbleMgrBase::ClearLastShown() {
  std::memset(m_szLastText, 0, sizeof m_szLastText);
  m_nLastX = m_nLastY = m_nLastDepth = 0;
  m_nLastButtonKind = m_nLastButtonId = m_nLastAppearStyle = 0;
}

bool CBubbleMgrBase::OnClick(int, int) { return Dismiss(); }

bool CBubbleMgrBase::CreateDisplaySprite() {
  KillDisplaySprite();
  CSprite* pSprite = CreateLogicSprite(&g_Kiv, kBubbleSpriteId, 0, 0, kBubbleDepth, kLogicName, 0);
  if (!pSprite || !pSprite->m_pLogic) return false;
  pSprite->m_nDrawFlags |= VISFLAG_HIDDEN;
  // The owner must be set before the logic first runs, since DisplayLogic deletes a sprite that
  // has none.
  SetLogicPointer(pSprite->m_pLogic.get(), LOGICFIELD_OWNER_LO, this);
  m_nDisplaySerial = pSprite->m_nSerial;
  return true;
}

void CBubbleMgrBase::KillDisplaySprite() {
  if (CSprite* pSprite = GetDisplaySprite()) {
    // The owner is cleared before the kill, so a logic run that still follows does not reach into
    // a manager that may be freed by then.
    SetLogicPointer(pSprite->m_pLogic.get(), LOGICFIELD_OWNER_LO, nullptr);
    KillSpriteBySerial(m_nDisplaySerial, false);
  }
  m_nDisplaySerial = 0;
}

bool CBubbleMgrBase::Save(CSaveWriter& out) const {
  out.PutInt(m_nFrameCount);
  out.PutInt(m_nCurrent);
  out.PutInt(m_nAppearStyle);
  // The style goes out as its memory image, so changing CTextStyle changes the save layout and
  // kHeaderSize with it.
  out.PutBytes(&m_Style, sizeof m_Style);
  out.PutText(m_szLastText, kTextSize);
  for (int n : {m_nLastX, m_nLastY, m_nLastDepth, m_nLastButtonKind, m_nLastButtonId, m_nLastAppearStyle})
    out.PutInt(n);
  for (int i = 0; i < m_nFrameCount; ++i) {
    // One record is six numbers, the 128 byte name and two more numbers: 24 + 128 + 8 = 160 bytes.
    // Depth and laid-out text are left out, since ShowAt sets them again after a load.
    const CBubbleItem& f = *m_apFrames[i];
    for (int n : {f.m_nX, f.m_nY, int(f.m_TextRect.left), int(f.m_TextRect.top), int(f.m_TextRect.right),
                  int(f.m_TextRect.bottom)})
      out.PutInt(n);
    out.PutText(f.m_szImageSet, CBubbleItem::kNameSize);
    out.PutInt(f.m_nButtonKind);
    out.PutInt(f.m_nLineCount);
  }
  return out.IsOk();
}

bool CBubbleMgrBase::Load(CSaveReader& in) {
  const int nCount = in.GetInt();
  const int nCurrent = in.GetInt();
  const int nStyle = in.GetInt();
  CTextStyle style;
  in.GetBytes(&style, sizeof style);
  // The style came in as raw bytes, so the font name is ended here in case the record holds no
  // terminating zero.
  style.sFontName[sizeof style.sFontName - 1] = 0;
  char szText[kTextSize];
  in.GetText(szText, sizeof szText, kTextSize);
  int anLast[6];
  for (int& n : anLast) n = in.GetInt();
  // With no frames, -1 is the one current index accepted; with three frames it may be -1 to 2. The
  // count must be checked before it is used to fill the fixed array below.
  if (!in.IsOk() || nCount < 0 || nCount > kMaxFrames || nCurrent < -1 || nCurrent >= nCount ||
      nStyle < BUBBLESTYLE_PLAIN || nStyle > BUBBLESTYLE_SLIDE_UP) {
    DebugLog("CBubbleMgrBase::Load() - a bubble record with %i frames, frame %i and style %i is refused\n", nCount,
             nCurrent, nStyle);
    in.Fail();
    return false;
  }
  // The frames are read into locals first, so a record that breaks off halfway leaves the manager
  // as it was.
  CBubbleItem aFrames[kMaxFrames];
  for (int i = 0; i < nCount; ++i) {
    int an[6];
    for (int& n : an) n = in.GetInt();
    char szName[CBubbleItem::kNameSize];
    in.GetText(szName, sizeof szName, CBubbleItem::kNameSize);
    const int nKind = in.GetInt();
    const int nLines = in.GetInt();
    // The place was saved ahead of the rectangle, hence 2 to 5 before 0 and 1.
    aFrames[i].Init(szName, an[2], an[3], an[4], an[5], an[0], an[1]);
    aFrames[i].m_nButtonKind = nKind;
    aFrames[i].m_nLineCount = nLines;
  }
  if (!in.IsOk()) return false;
  // Release also clears the style, so the loaded one is assigned after it.
  Release();
  m_Style = style;
  for (int i = 0; i < nCount; ++i) {
    const CBubbleItem& f = aFrames[i];
    AddFrame(f.m_szImageSet, f.m_TextRect.left, f.m_TextRect.top, f.m_TextRect.right, f.m_TextRect.bottom, f.m_nX,
             f.m_nY);
    m_apFrames[i]->m_nButtonKind = f.m_nButtonKind;
    m_apFrames[i]->m_nLineCount = f.m_nLineCount;
  }
  // The sprite has to exist before ShowAt. The working pictures are not in the save, so the text
  // is laid out and drawn again there; a failure in that step does not fail the load.
  CreateDisplaySprite();
  if (nCurrent >= 0) ShowAt(szText, 0, anLast[0], anLast[1], anLast[2], nStyle, anLast[3], anLast[4]);
  return true;
}

int CBubbleMgrBase::DisplayLogic(CDynamic* pDynamic) {
  if (!pDynamic || pDynamic->GetType() != KIVTYPE_SPRITE || !pDynamic->m_pLogic) return 1;
  CSprite* pSprite = static_cast<CSprite*>(pDynamic);
  CLogic* pLogic = pSprite->m_pLogic.get();
  CBubbleMgrBase* pOwner = OwnerOf(pLogic);
  if (!pOwner) {
    pSprite->m_nFlags |= DYNFLAG_DELETE;
    return 1;
  }
  // While an effect runs, the states below stand still. Each effect is started with the state that
  // is to follow it.
  if (UpdateSpriteTween(pSprite)) return 1;
  CBubbleItem* pFrame = pOwner->GetCurrentFrame();
  const DWORD nNow = g_nGameClock;
  switch (pLogic->m_nState) {
    case BUBBLESTATE_NEW:
      pSprite->m_nDrawFlags |= VISFLAG_HIDDEN;
      LogicInt(pLogic, BUBBLEFIELD_SHOWN) = 0;
      pLogic->m_nState = BUBBLESTATE_WAITING;
      break;
    case BUBBLESTATE_WAITING: {
      LogicInt(pLogic, BUBBLEFIELD_SHOWN) = 0;
      pSprite->m_nDrawFlags |= VISFLAG_HIDDEN;
      // With nothing to show, the sprite rests here, hidden, until ShowAt makes a frame current.
      if (!pFrame) break;
      // Image 1 is the working picture, the one that carries the text.
      pSprite->SetImageSet(pFrame->GetImageSet(), 1);
      pSprite->m_nPosX = pFrame->m_nX;
      pSprite->m_nPosY = pFrame->m_nY;
      pSprite->SetDepth(pFrame->m_nDepth);
      // Undoes what an earlier zoom or slide left in the scale and the clip rectangle.
      pSprite->m_fScaleX = pSprite->m_fScaleY = 1.0f;
      pSprite->m_ClipRect.left = VISUAL_UNSET;
      // Indexed by the BUBBLESTYLE_ values, so the order must match theirs. A style outside 0 to 5
      // falls back to the pause.
      static const int kStates[] = {BUBBLESTATE_PAUSE,       BUBBLESTATE_FADE_IN,     BUBBLESTATE_ZOOM,
                                    BUBBLESTATE_SLIDE_LEFT, BUBBLESTATE_SLIDE_RIGHT, BUBBLESTATE_SLIDE_UP};
      const int nStyle = pOwner->GetAppearStyle();
      pLogic->m_nState = nStyle >= 0 && nStyle <= BUBBLESTYLE_SLIDE_UP ? kStates[nStyle] : BUBBLESTATE_PAUSE;
      // While loading, the effect is skipped. A slide up still has to end at its raised place and
      // remember where it began, because the later slide down returns there.
      if (IsPlayScreenLoading()) {
        if (nStyle == BUBBLESTYLE_SLIDE_UP) {
          LogicInt(pLogic, BUBBLEFIELD_START_Y) = pFrame->m_nY;
          pFrame->m_nY -= 16 * (pFrame->m_nLineCount + 2);
          pSprite->m_nPosY = pFrame->m_nY;
        }
        pLogic->m_nState = BUBBLESTATE_APPEARED;
        return DisplayLogic(pDynamic);
      }
      break;
    }
    case BUBBLESTATE_FADE_IN:
      StartSpriteFadeIn(pSprite, nNow, kFadeMs, BUBBLESTATE_APPEARED, 0, 255);
      break;
    case BUBBLESTATE_ZOOM:
      if (!pFrame) break;
      // The zoom starts 250 right of and 115 below the final place at a twentieth of the size: a
      // frame at 395, 220 starts at 645, 335.
      StartSpriteMoveZoom(pSprite, nNow, kZoomMs, BUBBLESTATE_APPEARED, pFrame->m_nX + 250, pFrame->m_nY + 115,
                          pFrame->m_nX, pFrame->m_nY, 0.05f, 1.0f);
      break;
    case BUBBLESTATE_PAUSE:
      pLogic->m_nWait = kFadeMs;
      pLogic->m_nState = BUBBLESTATE_APPEARED;
      break;
    case BUBBLESTATE_SLIDE_LEFT:
    case BUBBLESTATE_SLIDE_RIGHT: {
      CMenuBase* pMenu = g_MenuMgr.GetTopMenu();
      CImage* pWork = pFrame ? pFrame->GetWorkImage() : nullptr;
      // The state is kept, so the slide can still start on a later run once a menu and the picture
      // are there.
      if (!pFrame || !pMenu || !pWork) return 0;
      const bool bRight = pLogic->m_nState == BUBBLESTATE_SLIDE_RIGHT;
      const int x = pFrame->m_nX;
      // The clip keeps the bubble to its own side of the frame's x, so the part that has not yet
      // slid out stays unseen.
      pSprite->m_ClipRect = bRight ? RECT{x, 0, 1023, 767} : RECT{0, 0, x, 767};
      const int nPane = pMenu->GetPaneWidth();
      // Half of each width, less 2. For a bubble 200 wide and a pane 300 wide that is 100 + 150 -
      // 2 = 248, so from x 512 the target is 760 on the right or 264 on the left.
      const int d = pWork->m_nWidth / 2 + nPane / 2 - 2;
      const int nTarget = bRight ? x + d : x - d;
      int nStart = x;
      // A bubble wider than the pane starts further left by the difference: at 300 against 200, it
      // starts 100 left of x. On the left side a narrower bubble starts further right in the same
      // way.
      if (bRight && pWork->m_nWidth > nPane) nStart -= pWork->m_nWidth - nPane;
      if (!bRight && pWork->m_nWidth < nPane) nStart += nPane - pWork->m_nWidth;
      StartSpriteMove(pSprite, nNow, kSlideMs, BUBBLESTATE_APPEARED, nStart, pFrame->m_nY, nTarget, pFrame->m_nY);
      // The frame must be at its target before the button is made, since the button's place is
      // worked out from m_nX.
      pFrame->m_nX = nTarget;
      pFrame->CreateButton(BUBBLEBUTTON_CLOSE, kCmdHideMenuBubble, pOwner->GetButtonId(), -80, -26, 500);
      break;
    }
    case BUBBLESTATE_SLIDE_UP: {
      if (!pFrame) break;
      pSprite->m_ClipRect = RECT{0, 36, 1023, 742};
      // Kept for SLIDE_DOWN, because the frame's own y is moved to the raised place below.
      LogicInt(pLogic, BUBBLEFIELD_START_Y) = pFrame->m_nY;
      // 16 pixels for each line and for two more: three lines rise 16 * 5 = 80.
      const int nTarget = pFrame->m_nY - 16 * (pFrame->m_nLineCount + 2);
      StartSpriteMove(pSprite, nNow, kSlideMs, BUBBLESTATE_APPEARED, pFrame->m_nX, pFrame->m_nY, pFrame->m_nX,
                      nTarget);
      pFrame->m_nY = nTarget;
      break;
    }
    case BUBBLESTATE_APPEARED:
      LogicInt(pLogic, BUBBLEFIELD_SHOWN) = 0;
      pLogic->m_nState = BUBBLESTATE_SHOWN;
      break;
    case BUBBLESTATE_SHOWN:
      if (pFrame) {
        // A new text in another frame while this one appeared: that one appears now.
        if (pSprite->m_pImageSet != pFrame->GetImageSet()) {
          pLogic->m_nState = BUBBLESTATE_WAITING;
          return DisplayLogic(pDynamic);
        }
        pSprite->m_nDrawFlags &= ~VISFLAG_HIDDEN;
        // Counts just the runs in this state, so neither the delay nor the appear effect is part
        // of the shown time.
        LogicInt(pLogic, BUBBLEFIELD_SHOWN) += int(g_nFrameDelta);
      } else {
        // The current frame is gone, so the bubble leaves: one that slid up goes back down, the
        // others fade out.
        pLogic->m_nState =
            pOwner->GetAppearStyle() == BUBBLESTYLE_SLIDE_UP ? BUBBLESTATE_SLIDE_DOWN : BUBBLESTATE_FADE_OUT;
      }
      break;
    case BUBBLESTATE_FADE_OUT: {
      const int nStyle = pOwner->GetAppearStyle();
      // Bubbles that slid out beside a menu leave faster, in 75 ms instead of 200.
      const int nMs = nStyle == BUBBLESTYLE_SLIDE_LEFT || nStyle == BUBBLESTYLE_SLIDE_RIGHT ? 75 : kFadeMs;
      StartSpriteFadeOut(pSprite, nNow, nMs, BUBBLESTATE_WAITING, 0, 255);
      break;
    }
    case BUBBLESTATE_SLIDE_DOWN:
      // Starts from where the sprite stands now, as there may be no current frame left to ask.
      // WAITING then hides it.
      StartSpriteMove(pSprite, nNow, kSlideMs, BUBBLESTATE_WAITING, pSprite->m_nPosX, pSprite->m_nPosY,
                      pSprite->m_nPosX, LogicInt(pLogic, BUBBLEFIELD_START_Y));
      break;
    default:
      break;
  }
  return 1;
}

// ---- the kinds --------------------------------------------------------------------------------

namespace {

struct SFrameRow {
  const char* pSet;
  int l, t, r, b;
};

template <size_t N>
bool AddFrames(CBubbleMgrBase& mgr, const SFrameRow (&rows)[N], int x, int y) {
  for (const SFrameRow& f : rows)
    if (!mgr.AddFrame(f.pSet, f.l, f.t, f.r, f.b, x, y)) return false;
  return true;
}

}  // namespace

bool CTalkerBubbleMgr::CreateFrames(int nSide) {
  // AddFrame appends, so the old frames must go first or a second call would run into the limit of
  // five. The other kinds do the same.
  Release();
  // These grow to the right from a fixed left edge of 55, while the right-hand set grows to the
  // left from a fixed right edge of 327. The last row of each is also taller, 89 against 70.
  static const SFrameRow kLeft[] = {{"GAME_TALKERS_BUBBLES_LEFT_SMALL", 55, 16, 246, 86},
                                    {"GAME_TALKERS_BUBBLES_LEFT_MEDIUM", 55, 16, 300, 86},
                                    {"GAME_TALKERS_BUBBLES_LEFT_LARGE", 55, 16, 355, 86},
                                    {"GAME_TALKERS_BUBBLES_LEFT_JUMBO", 55, 6, 374, 95}};
  static const SFrameRow kRight[] = {{"GAME_TALKERS_BUBBLES_RIGHT_SMALL", 134, 16, 327, 86},
                                     {"GAME_TALKERS_BUBBLES_RIGHT_MEDIUM", 81, 16, 327, 86},
                                     {"GAME_TALKERS_BUBBLES_RIGHT_LARGE", 26, 16, 327, 86},
                                     {"GAME_TALKERS_BUBBLES_RIGHT_JUMBO", 6, 6, 327, 95}};
  // Any side other than 1 gives the right-hand set.
  if (!(nSide == 1 ? AddFrames(*this, kLeft, 350, 92) : AddFrames(*this, kRight, 680, 92))) return false;
  SetStyle("Primary", 1100, 0, 0, 0, 0x800);
  return CreateDisplaySprite();
}

bool CCornerBubbleMgr::CreateFrames() {
  Release();
  static const SFrameRow kRows[] = {{"GAME_CORNER_BUBBLES_SMALL", 64, 7, 253, 78},
                                    {"GAME_CORNER_BUBBLES_MEDIUM", 64, 7, 307, 78},
                                    {"GAME_CORNER_BUBBLES_LARGE", 64, 7, 362, 78}};
  if (!AddFrames(*this, kRows, 352, 668)) return false;
  // From 2000 the layout can shrink the text in 28 steps of 50 before it reaches the floor of 600
  // and cuts.
  SetStyle("Comic", 2000, 0, 0, 0, 0x800);
  return CreateDisplaySprite();
}

bool CMenuBubbleMgr::CreateFrames() {
  Release();
  static const SFrameRow kRows[] = {{"GAME_MENUS_BUBBLES_SMALL", 5, 5, 195, 195}};
  // The frame's own place is 0, 0, so a useful place has to come through ShowAt.
  if (!AddFrames(*this, kRows, 0, 0)) return false;
  SetStyle("Comic", 1400, 0xFFFFFF, 1, 1, 0x800);
  return CreateDisplaySprite();
}

bool CPhoneBubbleMgr::CreateFrames() {
  Release();
  // Both share the lower right corner 449, 274; the second frame grows up and to the left, from
  // 346 by 171 to 386 by 220.
  static const SFrameRow kRows[] = {{"GAME_PHONE_BUBBLES_SMALL", 103, 103, 449, 274},
                                    {"GAME_PHONE_BUBBLES_MEDIUM", 63, 54, 449, 274}};
  if (!AddFrames(*this, kRows, 395, 220)) return false;
  SetStyle("Primary", 1400, 0, 0, 0, 0x800);
  return CreateDisplaySprite();
}

bool CWaldoBubbleMgr::CreateFrames() {
  Release();
  // With a single frame there is no larger one to turn to: a text too big for 268 by 49 is shrunk,
  // then cut.
  static const SFrameRow kRows[] = {{"GAME_WALDO_BUBBLE", 48, 6, 316, 55}};
  if (!AddFrames(*this, kRows, 266, 680)) return false;
  SetStyle("Comic", 2000, 0, 0, 0, 0x800);
  return CreateDisplaySprite();
}

CGoalBubbleMgr::~CGoalBubbleMgr() {
  // Done here because the base destructor frees memory only; the sprite would otherwise keep a
  // pointer to this manager.
  if (g_Kiv.IsValid()) KillDisplaySprite();
}

bool CGoalBubbleMgr::HitTest(int x, int y) const {
  const CBubbleItem* p = GetCurrentFrame();
  return p && p->HitTest(x, y);
}

bool CGoalBubbleMgr::CreateFrames(int nTip) {
  Release();
  char sSet[64];
  std::snprintf(sSet, sizeof sSet, "GAME_GOALS_TIPS_BUBBLES_TIP%i", nTip);
  // The tip has no place of its own and would stand at -999, -999 until ShowAt gives it one.
  if (!AddFrame(sSet, 5, 6, 115, 100, kUnplaced, kUnplaced)) return false;
  SetStyle("Primary", 800, 0, 0, 0, 0x801);
  return CreateDisplaySprite();
}
