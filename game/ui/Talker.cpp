/*
 * Turns a request to speak into timed state and lets two sprites act it out. Say picks a line,
 * SayLine stamps when the talker appears and when the line starts and ends, and Update compares
 * those stamps with g_nGameClock to show him, set his pose and end the line. TalkerLogic runs for
 * the left and the right sprite, BlinkLogic for a second sprite laid over each. Both reach the
 * shared state through an owner pointer in their logic record, so that pointer has to be set after
 * a sprite is made and cleared before its talker lets go of it.
 */
#include "game/ui/Talker.h"

#include <cstdio>
#include <cstring>

#include "engine/core/QelUtil.h"
#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/Sprite.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSound.h"
#include "game/shell/LogicFields.h"
#include "game/shell/Logics.h"
#include "game/shell/SpriteHelpers.h"
#include "game/shell/Tween.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/SaveCursor.h"
#include "game/ui/PlayContext.h"
#include "game/ui/TalkMgr.h"

CTalker g_Host;

namespace {

// The blink logic uses the same values for its own states: there HIDDEN means the eyes are open
// and the next run starts a blink, SHOWN that a blink is on.
enum : int {
  HOSTSTATE_NEW = 0,
  HOSTSTATE_HIDDEN = 5,
  HOSTSTATE_SHOWN = 15,
};

// The host logic's own fields of the logic record.
enum : int {
  // Both field lists start at 25. That is no clash, because the host sprite and the blink sprite
  // each have a logic record of their own; slot 25 is a home position in one and the parent's
  // serial in the other.
  HOSTFIELD_HOME_X = 25,
  HOSTFIELD_HOME_Y,
  HOSTFIELD_OFF_X,
  HOSTFIELD_OFF_Y,
  HOSTFIELD_SIDE,
};
// The blink logic's.
enum : int {
  BLINKFIELD_PARENT = 25,
  BLINKFIELD_END,
  BLINKFIELD_POSE,
};

constexpr int kSlideMs = 500;
constexpr int kTalkSoundCode = 8;

// The signed difference keeps this right when the DWORD clock wraps: nNow 5 against nTime
// 0xFFFFFFF0 gives 21, so the time counts as reached. It holds while the two are less than 2^31 ms
// apart.
bool Reached(DWORD nNow, DWORD nTime) { return int32_t(nNow - nTime) >= 0; }

const char* SetOfSide(int nSide) { return nSide == TALKSIDE_LEFT ? CTalker::kLeftSet : CTalker::kRightSet; }

CImageSet* FindSet(const char* pName) { return g_Kiv.m_pImageMgr ? g_Kiv.m_pImageMgr->GetImageSet(pName) : nullptr; }

CImageSet* BlinkSetOfSide(int nSide) {
  char sName[96];
  std::snprintf(sName, sizeof sName, "%s_BLINKS", SetOfSide(nSide));
  return FindSet(sName);
}

CTalker* OwnerOf(const CLogic* pLogic) { return LogicPointer<CTalker>(pLogic, LOGICFIELD_OWNER_LO); }

}  // namespace

CTalker::CTalker() {
  m_anSpriteSerial[0] = m_anSpriteSerial[1] = 0;
  Reset();
}

// The engine owns the host's sprites and may be gone already at exit: nothing to kill here.
CTalker::~CTalker() = default;

// Forgets the sprite serials without killing the sprites, so a talker that has sprites must go
// through Release, which kills them while the serials are still known.
void CTalker::Reset() {
  m_nKind = 0;
  m_nPose = 0;
  m_nSide = TALKSIDE_RIGHT;
  m_nPoseTimer = m_nIdleTimer = 0;
  m_nLinesSaid = 0;
  std::memset(m_szTalkFile, 0, sizeof m_szTalkFile);
  m_bTalking = false;
  std::memset(m_szTalkId, 0, sizeof m_szTalkId);
  m_nLineStart = m_nLineEnd = 0;
  m_nMood = m_nRed = 0;
  std::memset(&m_Line, 0, sizeof m_Line);
  m_bVisible = m_bKeepVisible = false;
  m_nAppearTime = 0;
  m_nReservedTime = 0;
  // Matches none of the poses 0 to 2, so the first normal line keeps whatever pose it draws.
  m_nLastNormalPose = -1;
  m_anSpriteSerial[0] = m_anSpriteSerial[1] = 0;
  m_LeftBubble.Reset();
  m_RightBubble.Reset();
}

void CTalker::Release() {
  KillSprites();
  std::memset(&m_Line, 0, sizeof m_Line);
  m_LeftBubble.Release();
  m_RightBubble.Release();
  Reset();
}

bool CTalker::Init(int nKind, const char* pTalkFile, bool bCreateSprites) {
  if (nKind != TALKER_HOST) return false;
  Release();
  m_nKind = nKind;
  SafeStrNCpy(m_szTalkFile, pTalkFile ? pTalkFile : "", sizeof m_szTalkFile);
  bool bOk = m_LeftBubble.CreateFrames(TALKSIDE_LEFT);
  // The call stands before bOk, so the right bubble's frames are made even when the left ones
  // failed; the sprites below follow the same pattern.
  bOk = m_RightBubble.CreateFrames(TALKSIDE_RIGHT) && bOk;
  if (bCreateSprites) bOk = CreateSprites() && bOk;
  return bOk;
}

// Sprites are kept by serial and looked up on each use, so no pointer is held to a sprite the
// engine may have removed. Slot 0 is the left side and slot 1 the right; a serial of 0 means no
// sprite, and callers must expect null.
CSprite* CTalker::GetSprite(int nSide) const {
  const DWORD nSerial = m_anSpriteSerial[nSide == TALKSIDE_LEFT ? 0 : 1];
  return nSerial && g_Kiv.m_pDynamicMgr ? g_Kiv.m_pDynamicMgr->GetSpriteBySerial(nSerial) : nullptr;
}

bool CTalker::CreateSprites() {
  KillSprites();
  bool bOk = true;
  // The rows must stay in the order left, right, because the loop index is also the slot that
  // GetSprite reads. The coordinates are where the host stands once he has slid in; TalkerLogic
  // takes them as his home.
  struct {
    int nId, x, y, nSide;
  } const kSprites[] = {{SPRITE_HOST_LEFT, 90, 107, TALKSIDE_LEFT}, {SPRITE_HOST_RIGHT, 940, 107, TALKSIDE_RIGHT}};
  for (int i = 0; i < 2; ++i) {
    CSprite* p = CreateLogicSprite(&g_Kiv, kSprites[i].nId, kSprites[i].x, kSprites[i].y, kDepth, kLogicName, 0);
    if (!p || !p->m_pLogic) {
      bOk = false;
      continue;
    }
    p->m_nDrawFlags |= VISFLAG_HIDDEN;
    // Has to be set before the logic next runs: TalkerLogic deletes a sprite that has no owner.
    SetLogicPointer(p->m_pLogic.get(), LOGICFIELD_OWNER_LO, this);
    LogicInt(p->m_pLogic.get(), HOSTFIELD_SIDE) = kSprites[i].nSide;
    m_anSpriteSerial[i] = p->m_nSerial;
  }
  return bOk;
}

// The blink sprites are not touched here. Each one deletes itself in BlinkLogic when its parent is
// gone, is marked for deletion or the owner is null.
void CTalker::KillSprites() {
  for (int i = 0; i < 2; ++i) {
    if (CSprite* p = GetSprite(i == 0 ? TALKSIDE_LEFT : TALKSIDE_RIGHT)) {
      // Cut first, so that if the sprite's logic still runs once more it finds no owner and does
      // not reach into this talker.
      SetLogicPointer(p->m_pLogic.get(), LOGICFIELD_OWNER_LO, nullptr);
      KillSpriteBySerial(m_anSpriteSerial[i], false);
    }
    m_anSpriteSerial[i] = 0;
  }
}

bool CTalker::Say(const char* pTalkId, int nDelay, bool bHold, int nButtonKind, int nButtonId) {
  // Tested before NextLine, so a call made while he is talking does not ask the talk for another
  // line.
  if (m_bTalking || !pTalkId) return false;
  CTalk* pTalk = g_TalkMgr.FindTalk(m_szTalkFile, pTalkId);
  if (!pTalk) pTalk = g_TalkMgr.FindLevelTalk(pTalkId);
  if (!pTalk) {
    DebugLog("CTalker::Say() - no talk file has the talk %s\n", pTalkId);
    return false;
  }
  const CTalkLine* pLine = pTalk->NextLine();
  return pLine && SayLine(pTalk, pLine, nDelay, bHold, nButtonKind, nButtonId);
}

bool CTalker::SayLine(const CTalk* pTalk, const CTalkLine* pLine, int nDelay, bool bHold, int nButtonKind,
                      int nButtonId) {
  if (m_bTalking || !pTalk || !pLine) return false;
  m_Line = *pLine;
  m_Line.szText[CTalkLine::kTextSize - 1] = 0;
  SafeStrNCpy(m_szTalkId, pTalk->GetId(), sizeof m_szTalkId);
  const DWORD nNow = g_nGameClock;
  // A host who may be off screen gets a lead. With the clock at 10000 and a delay of 1000 he
  // appears at 11000, the line starts at 11400 and the bubble is shown with a delay of 1900. A
  // host kept visible starts at 11000, with a bubble delay of 1000.
  if (!m_bKeepVisible) {
    m_nAppearTime = nNow + DWORD(nDelay);
    nDelay += 400;
  }
  m_bTalking = true;
  m_nMood = pTalk->m_nMood;
  m_nRed = pTalk->m_nRed;
  m_nLineStart = nNow + DWORD(nDelay);
  m_nLineEnd = m_nLineStart + DWORD(CTalkMgr::GetDisplayTime(&m_Line) + (m_nRed ? kRedExtraMs : 0));
  // Replaces the reading time by about 33 minutes, which in practice means until Hurry or EndLine
  // is called.
  if (bHold) m_nLineEnd = m_nLineStart + kHoldMs;
  // A normal mood has no pose of its own, so one is drawn. Up to two redraws make it unlikely,
  // though not impossible, that he takes the same pose as in his last normal line.
  if (m_nMood == TALKMOOD_NORMAL) {
    int nPose = RandomRange(0, 2);
    for (int i = 0; i < 2 && nPose == m_nLastNormalPose; ++i) nPose = RandomRange(0, 2);
    m_nLastNormalPose = nPose;
    m_nMood = nPose;
  }
  m_nSide = pTalk->m_nSide == TALKSIDE_LEFT ? TALKSIDE_LEFT : TALKSIDE_RIGHT;
  CTalkerBubbleMgr& bubble = GetBubble(m_nSide);
  if (!bubble.Show(m_Line.szText, nDelay + (m_bKeepVisible ? 0 : 500), BUBBLESTYLE_FADE, nButtonKind, nButtonId))
    return false;
  g_ActionMgr.Add(ACTION_PLAY_SOUND, kTalkSoundCode, 0, m_bKeepVisible ? 0 : 500);
  ++m_nLinesSaid;
  return true;
}

// Can shorten a line but not lengthen it: at clock 5000 an end of 9000 becomes 5100, while an end
// of 5050 stays. The line itself is ended by Update once that time is reached.
DWORD CTalker::Hurry() {
  const DWORD nSoon = g_nGameClock + 100;
  if (m_bTalking && int32_t(m_nLineEnd - nSoon) > 0) m_nLineEnd = nSoon;
  return nSoon;
}

bool CTalker::HasLineStarted() const { return m_bTalking && Reached(g_nGameClock, m_nLineStart); }

// Is 0 both without a line and during the delay before one starts, so OnClick refuses clicks in
// either case.
int CTalker::GetLineAge() const { return HasLineStarted() ? int(g_nGameClock - m_nLineStart) : 0; }

bool CTalker::OnClick(int x, int y) {
  if (!m_bTalking || GetLineAge() < kClickAfterMs) return false;
  CSprite* pHost = GetSprite(m_nSide);
  CSprite* pBubble = GetBubble(m_nSide).GetDisplaySprite();
  if ((pHost && SpriteHitTest(pHost, x, y)) || (pBubble && SpriteHitTest(pBubble, x, y))) {
    Hurry();
    return true;
  }
  return false;
}

// Sets flags and times; the sprites move when their own logic next reads them. The idle timer also
// runs during the delay before a line, and starts from 0 again once the line has begun.
void CTalker::Update() {
  m_nPoseTimer += int(g_nFrameDelta);
  const bool bStarted = HasLineStarted();
  m_nIdleTimer = bStarted ? 0 : m_nIdleTimer + int(g_nFrameDelta);
  if (!m_bVisible) {
    if (bStarted || (m_nAppearTime && Reached(g_nGameClock, m_nAppearTime))) {
      m_bVisible = true;
      m_nAppearTime = 0;
    }
  } else if (!m_bTalking && !m_bKeepVisible && m_nIdleTimer > kLeaveAfterMs) {
    m_bVisible = false;
  }
  // Waits for the start of the line, so he keeps his old pose during the delay. A mood that
  // SetPose refuses leaves the old pose in place.
  if (bStarted && m_nMood != m_nPose) SetPose(m_nMood);
  if (m_bTalking && Reached(g_nGameClock, m_nLineEnd)) EndLine();
}

// Dismisses both bubbles whichever side spoke. The host stays visible; Update takes him away after
// more than kLeaveAfterMs of silence, unless he is kept visible.
void CTalker::EndLine() {
  if (!m_bTalking) return;
  m_bTalking = false;
  m_LeftBubble.Dismiss();
  m_RightBubble.Dismiss();
}

bool CTalker::SetPose(int nPose) {
  if (nPose == m_nPose) return true;
  if (nPose < 0 || nPose > 2) return false;
  m_nPose = nPose;
  m_nPoseTimer = 0;
  return true;
}

// Load reads the fields back in exactly this order, so the two must change together. The times are
// written as clock values, not as time left.
bool CTalker::Save(CSaveWriter& out) const {
  for (int n : {m_nKind, m_nSide, m_nPose, m_nPoseTimer, m_nIdleTimer, m_nLinesSaid}) out.PutInt(n);
  out.PutText(m_szTalkFile, kNameSize);
  out.PutInt(m_bTalking ? 1 : 0);
  out.PutInt(int(m_nLineStart));
  out.PutInt(int(m_nLineEnd));
  out.PutInt(m_nMood);
  out.PutText(m_szTalkId, CTalk::kIdSize);
  const uint8_t nZero = 0;
  out.PutBytes(&nZero, 1);
  for (int n : {m_nRed, m_bVisible ? 1 : 0, m_bKeepVisible ? 1 : 0, int(m_nAppearTime), m_nReservedTime})
    out.PutInt(n);
  out.PutText(m_Line.szText, CTalkLine::kTextSize);
  out.PutInt(m_Line.nFontAdjX);
  out.PutInt(m_Line.nFontAdjY);
  return out.IsOk() && m_LeftBubble.Save(out) && m_RightBubble.Save(out);
}

// Reads the whole host record into locals and checks it before Release, so a refused host record
// leaves the running talker as it was. The pose is checked because it is later used as a picture
// number.
bool CTalker::Load(CSaveReader& in) {
  int an[6];
  for (int& n : an) n = in.GetInt();
  char szFile[kNameSize];
  in.GetText(szFile, sizeof szFile, kNameSize);
  const int nTalking = in.GetInt();
  const DWORD nStart = DWORD(in.GetInt());
  const DWORD nEnd = DWORD(in.GetInt());
  const int nMood = in.GetInt();
  char szId[CTalk::kIdSize];
  in.GetText(szId, sizeof szId, CTalk::kIdSize);
  uint8_t nPad = 0;
  in.GetBytes(&nPad, 1);
  int anFlags[5];
  for (int& n : anFlags) n = in.GetInt();
  CTalkLine line;
  in.GetText(line.szText, sizeof line.szText, CTalkLine::kTextSize);
  line.nFontAdjX = in.GetInt();
  line.nFontAdjY = in.GetInt();
  if (!in.IsOk() || an[0] != TALKER_HOST || (an[1] != TALKSIDE_LEFT && an[1] != TALKSIDE_RIGHT) || an[2] < 0 ||
      an[2] > 2) {
    DebugLog("CTalker::Load() - a host record of kind %i, side %i and pose %i is refused\n", an[0], an[1], an[2]);
    in.Fail();
    return false;
  }
  Release();
  m_nKind = an[0];
  m_nSide = an[1];
  m_nPose = an[2];
  m_nPoseTimer = an[3];
  m_nIdleTimer = an[4];
  m_nLinesSaid = an[5];
  SafeStrNCpy(m_szTalkFile, szFile, sizeof m_szTalkFile);
  m_bTalking = nTalking != 0;
  m_nLineStart = nStart;
  m_nLineEnd = nEnd;
  m_nMood = nMood;
  SafeStrNCpy(m_szTalkId, szId, sizeof m_szTalkId);
  m_nRed = anFlags[0] != 0;
  m_bVisible = anFlags[1] != 0;
  m_bKeepVisible = anFlags[2] != 0;
  m_nAppearTime = DWORD(anFlags[3]);
  m_nReservedTime = anFlags[4];
  m_Line = line;
  m_Line.szText[CTalkLine::kMaxLength] = 0;
  // The bubbles' frames are made first, so a bubble refused by its record keeps them.
  m_LeftBubble.CreateFrames(TALKSIDE_LEFT);
  m_RightBubble.CreateFrames(TALKSIDE_RIGHT);
  if (!m_LeftBubble.Load(in) || !m_RightBubble.Load(in)) return false;
  // The sprites are not in the save. New ones begin in HOSTSTATE_NEW, where a host who is visible
  // while the play screen loads is put in place without sliding in.
  CreateSprites();
  return true;
}

// Runs for each of the two host sprites. When UpdateSpriteTween reports true the states are not
// looked at, so a slide is not interrupted by a change of side or visibility.
int CTalker::TalkerLogic(CDynamic* pDynamic) {
  if (!pDynamic || pDynamic->GetType() != KIVTYPE_SPRITE || !pDynamic->m_pLogic) return 1;
  CSprite* pSprite = static_cast<CSprite*>(pDynamic);
  CLogic* pLogic = pSprite->m_pLogic.get();
  CTalker* pHost = OwnerOf(pLogic);
  if (!pHost) {
    pSprite->m_nFlags |= DYNFLAG_DELETE;
    return 1;
  }
  if (UpdateSpriteTween(pSprite)) return 1;
  const int nSide = LogicInt(pLogic, HOSTFIELD_SIDE);
  // True for at most one of the two sprites. When the next line is on the other side, the sprite
  // that was shown leaves and the other one enters, each deciding for itself.
  const bool bMine = pHost->m_bVisible && pHost->m_nSide == nSide;
  switch (pLogic->m_nState) {
    case HOSTSTATE_NEW: {
      pSprite->m_nDrawFlags |= VISFLAG_HIDDEN;
      const int hx = pSprite->m_nPosX, hy = pSprite->m_nPosY;
      LogicInt(pLogic, HOSTFIELD_HOME_X) = hx;
      LogicInt(pLogic, HOSTFIELD_HOME_Y) = hy;
      // Off screen is 205 pixels outwards and 215 up from home: the left host at (90, 107) waits
      // at (-115, -108), the right one at (940, 107) at (1145, -108).
      LogicInt(pLogic, HOSTFIELD_OFF_X) = hx + (nSide == TALKSIDE_LEFT ? -205 : 205);
      LogicInt(pLogic, HOSTFIELD_OFF_Y) = hy - 215;
      pSprite->m_ClipRect = nSide == TALKSIDE_LEFT ? RECT{-26, 0, 1023, 767} : RECT{0, 0, 1049, 767};
      if (CImageSet* pSet = FindSet(SetOfSide(nSide))) pSprite->SetImageSet(pSet, pSet->m_nLowest);
      if (CSprite* pBlink = CreateLogicSprite(&g_Kiv, SPRITE_HOST_BLINK, hx, hy, pSprite->m_nDepth + 1,
                                              kBlinkLogicName, 0)) {
        pBlink->m_nDrawFlags |= VISFLAG_HIDDEN;
        // The blink sprite finds its parent by serial and not by pointer, so it can notice that
        // the parent is gone.
        LogicInt(pBlink->m_pLogic.get(), BLINKFIELD_PARENT) = int(pSprite->m_nSerial);
        LogicInt(pBlink->m_pLogic.get(), LOGICFIELD_OWNER_LO) = 0;
        SetLogicPointer(pBlink->m_pLogic.get(), LOGICFIELD_OWNER_LO, pHost);
      }
      pLogic->m_nState = HOSTSTATE_HIDDEN;
      // While the screen loads, a host who was already there stands at home at once, with no slide
      // and no sound.
      if (IsPlayScreenLoading() && bMine) {
        pSprite->m_nDrawFlags &= ~VISFLAG_HIDDEN;
        pLogic->m_nState = HOSTSTATE_SHOWN;
      }
      break;
    }
    case HOSTSTATE_HIDDEN:
      pSprite->m_nDrawFlags |= VISFLAG_HIDDEN;
      if (bMine) {
        pSprite->m_nDrawFlags &= ~VISFLAG_HIDDEN;
        StartSpriteMove(pSprite, g_nGameClock, kSlideMs, HOSTSTATE_SHOWN, LogicInt(pLogic, HOSTFIELD_OFF_X),
                        LogicInt(pLogic, HOSTFIELD_OFF_Y), LogicInt(pLogic, HOSTFIELD_HOME_X),
                        LogicInt(pLogic, HOSTFIELD_HOME_Y));
        // He has just been unhidden, so he is moved to the start of the slide right away;
        // otherwise he could be drawn at his old position before the slide's first step.
        pSprite->m_nPosX = LogicInt(pLogic, HOSTFIELD_OFF_X);
        pSprite->m_nPosY = LogicInt(pLogic, HOSTFIELD_OFF_Y);
        PlayGameTalkerAppear();
      }
      break;
    case HOSTSTATE_SHOWN:
      pSprite->m_nDrawFlags &= ~VISFLAG_HIDDEN;
      // He leaves when he has done talking, and also when his next line is on the other side.
      if (bMine) {
        if (pSprite->m_nFrame != pHost->m_nPose) pSprite->SetFrame(pHost->m_nPose);
      } else {
        StartSpriteMove(pSprite, g_nGameClock, kSlideMs, HOSTSTATE_HIDDEN, pSprite->m_nPosX, pSprite->m_nPosY,
                        LogicInt(pLogic, HOSTFIELD_OFF_X), LogicInt(pLogic, HOSTFIELD_OFF_Y));
        PlayGameTalkerLeave();
      }
      break;
    default:
      break;
  }
  return 1;
}

// Keeps a blink picture exactly over the host. Position and clipping are copied on each run, and
// it is shown only while the parent is in HOSTSTATE_SHOWN, so there is no blink during a slide.
int CTalker::BlinkLogic(CDynamic* pDynamic) {
  if (!pDynamic || pDynamic->GetType() != KIVTYPE_SPRITE || !pDynamic->m_pLogic) return 1;
  CSprite* pSprite = static_cast<CSprite*>(pDynamic);
  CLogic* pLogic = pSprite->m_pLogic.get();
  CSprite* pParent =
      g_Kiv.m_pDynamicMgr ? g_Kiv.m_pDynamicMgr->GetSpriteBySerial(DWORD(LogicInt(pLogic, BLINKFIELD_PARENT))) : nullptr;
  CTalker* pHost = OwnerOf(pLogic);
  if (!pParent || !pParent->m_pLogic || (pParent->m_nFlags & DYNFLAG_DELETE) || !pHost) {
    pSprite->m_nFlags |= DYNFLAG_DELETE;
    return 1;
  }
  pSprite->m_nPosX = pParent->m_nPosX;
  pSprite->m_nPosY = pParent->m_nPosY;
  pSprite->m_ClipRect = pParent->m_ClipRect;
  if ((pParent->m_nDrawFlags & VISFLAG_HIDDEN) || pParent->m_pLogic->m_nState != HOSTSTATE_SHOWN) {
    pSprite->m_nDrawFlags |= VISFLAG_HIDDEN;
    return 1;
  }
  const int nSide = LogicInt(pParent->m_pLogic.get(), HOSTFIELD_SIDE);
  switch (pLogic->m_nState) {
    case 0:
      pSprite->m_nDrawFlags |= VISFLAG_HIDDEN;
      // The pause between blinks, 1.25 to 2.5 seconds. Nothing in this logic counts m_nWait down;
      // that is left to whatever runs the logic.
      pLogic->m_nWait = RandomRange(1250, 2500);
      pLogic->m_nState = HOSTSTATE_HIDDEN;
      break;
    case HOSTSTATE_HIDDEN:
      if (CImageSet* pSet = BlinkSetOfSide(nSide)) pSprite->SetImageSet(pSet, pHost->GetPose());
      LogicInt(pLogic, BLINKFIELD_POSE) = pHost->GetPose();
      // Eyes stay shut for 85 to 165 ms, measured on the game clock and not by the wait, so that
      // the state below can still follow a change of pose during the blink.
      SetLogicTime(pLogic, BLINKFIELD_END, g_nGameClock + DWORD(RandomRange(85, 165)));
      pSprite->m_nDrawFlags &= ~VISFLAG_HIDDEN;
      pLogic->m_nState = HOSTSTATE_SHOWN;
      break;
    case HOSTSTATE_SHOWN:
      if (LogicInt(pLogic, BLINKFIELD_POSE) != pHost->GetPose()) {
        pSprite->SetFrame(pHost->GetPose());
        LogicInt(pLogic, BLINKFIELD_POSE) = pHost->GetPose();
      }
      if (Reached(g_nGameClock, LogicTime(pLogic, BLINKFIELD_END))) {
        pSprite->m_nDrawFlags |= VISFLAG_HIDDEN;
        pLogic->m_nWait = RandomRange(1250, 2500);
        pLogic->m_nState = HOSTSTATE_HIDDEN;
      }
      break;
    default:
      break;
  }
  return 1;
}
