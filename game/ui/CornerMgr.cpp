/*
 * Brings one speaking portrait at a time into the corner, with the work split between a manager
 * and its sprites. Update moves the manager from empty through appearing, talking and leaving by
 * elapsed time; it owns the corner that is up and the one that waits. Request only fills the
 * waiting slot, which Update takes up once the manager is empty. The portrait and circle logics
 * poll the manager's state through g_CornerMgr and slide to match, while the blink logic copies
 * the portrait sprite.
 */
#include "game/ui/CornerMgr.h"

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
#include "game/sim/PersonMgr.h"
#include "game/sim/PersonType.h"
#include "game/sim/SaveCursor.h"
#include "game/ui/PlayContext.h"
#include "game/ui/TalkMgr.h"
#include "game/ui/WaldoMgr.h"

CCornerMgr g_CornerMgr;

namespace {

constexpr const char* kCircleSet = "GAME_PEOPLE_CIRCLES_BIG";
constexpr const char* kEmployeeCircleSet = "GAME_PEOPLE_CIRCLES_BIG_EMPLOYEE";
constexpr int kPersonDepth = 1000497;
constexpr int kBlinkDepth = 1000498;
constexpr int kCircleDepth = 1000493;
const RECT kCornerClip = {0, 0, 1023, 740};

enum : int {
  SLIDE_NEW = 0,
  SLIDE_HIDDEN = 5,
  SLIDE_RESTING = 15,
  SLIDE_PLACED = 12051,
  SLIDE_START_IN = 12059,
  SLIDE_IN = 12060,
  SLIDE_START_OUT = 12061,
  SLIDE_OUT = 12062,
};

// The blink logic's fields of the logic record.
enum : int {
  BLINKFIELD_LEFT = 25,  // ms of the blink running
  BLINKFIELD_GAP,        // ms to the next blink (0: to be drawn)
};

CImageSet* FindSet(const char* pName) {
  return g_Kiv.IsValid() && g_Kiv.m_pImageMgr ? g_Kiv.m_pImageMgr->GetImageSet(pName) : nullptr;
}

CSprite* SpriteOf(CDynamic* p) {
  return p && p->GetType() == KIVTYPE_SPRITE && p->m_pLogic ? static_cast<CSprite*>(p) : nullptr;
}

void Hide(CSprite* p) { p->m_nDrawFlags |= VISFLAG_HIDDEN; }
void ShowOpaque(CSprite* p) { p->m_nDrawFlags &= ~(VISFLAG_HIDDEN | VISFLAG_TRANSLUCENT); }

// The logics call this on each run, so SetImageSet is left out when set and frame are already
// right. On false the sprite keeps the picture it had.
bool PutFrame(CSprite* pSprite, CImageSet* pSet, int nFrame) {
  if (!pSprite || !pSet || !pSet->GetImage(nFrame)) return false;
  if (pSprite->m_pImageSet != pSet || pSprite->m_nFrame != nFrame) pSprite->SetImageSet(pSet, nFrame);
  return true;
}

// The portrait and the circle slide in and out alike, from their own start points.
int SlideLogic(CDynamic* pDynamic, bool bPortrait) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  const CCornerBase* pCorner = g_CornerMgr.GetCurrent();
  // The picture goes on before the state is looked at, so a slide starts with the new person's
  // frame. With no current corner the old picture stays.
  if (pCorner) {
    if (bPortrait) pCorner->SetPortraitImage(p);
    else pCorner->SetCircleImage(p);
  }
  const int nMgr = g_CornerMgr.GetState();
  // Both start points lie left of 0 and below 740, outside kCornerClip, and both sprites end on
  // the same rest point. In the same 500 ms the portrait goes from (-39, 881) to (111, 671), 150
  // right and 210 up, and the circle goes 200 right and 70 up.
  const int x0 = bPortrait ? -39 : -89, y0 = bPortrait ? 881 : 741;
  const DWORD nNow = g_nGameClock;
  switch (pLogic->m_nState) {
    case SLIDE_NEW:
      Hide(p);
      p->m_ClipRect = kCornerClip;
      pLogic->m_nState = SLIDE_HIDDEN;
      [[fallthrough]];
    case SLIDE_HIDDEN:
      Hide(p);
      // A talk that is already on while the sprite is still hidden, as after Load, has no slide to
      // wait for, so the sprite goes straight to its rest point.
      if (nMgr == CORNERSTATE_TALKING) {
        pLogic->m_nState = SLIDE_PLACED;
        // While the play screen loads, the SLIDE_PLACED step is done within this same call. That
        // step ends in SLIDE_RESTING, so the recursion goes one level deep.
        if (IsPlayScreenLoading()) return SlideLogic(pDynamic, bPortrait);
      } else if (nMgr == CORNERSTATE_APPEARING) {
        pLogic->m_nState = SLIDE_START_IN;
      }
      break;
    case SLIDE_PLACED:
      p->m_nPosX = CCornerMgr::kRestX;
      p->m_nPosY = CCornerMgr::kRestY;
      ShowOpaque(p);
      pLogic->m_nState = SLIDE_RESTING;
      break;
    case SLIDE_START_IN:
      SetLogicTime(pLogic, LOGICFIELD_TIME1, nNow);
      SetLogicTime(pLogic, LOGICFIELD_TIME2, nNow + CCornerMgr::kSlideMs);
      p->m_nPosX = x0;
      p->m_nPosY = y0;
      if (bPortrait) PlayGameCornerAppear();
      pLogic->m_nState = SLIDE_IN;
      break;
    case SLIDE_IN:
    case SLIDE_OUT: {
      const bool bIn = pLogic->m_nState == SLIDE_IN;
      const int a = int(LogicTime(pLogic, LOGICFIELD_TIME1)), b = int(LogicTime(pLogic, LOGICFIELD_TIME2));
      // A slide out swaps the two ends. It may start from the rest point because SLIDE_START_OUT
      // is reached only from SLIDE_RESTING.
      const int fx = bIn ? x0 : CCornerMgr::kRestX, fy = bIn ? y0 : CCornerMgr::kRestY;
      const int tx = bIn ? CCornerMgr::kRestX : x0, ty = bIn ? CCornerMgr::kRestY : y0;
      ShowOpaque(p);
      p->m_nPosX = InterpolateInt(a, b, fx, tx, int(nNow));
      p->m_nPosY = InterpolateInt(a, b, fy, ty, int(nNow));
      // The signed difference keeps this test right when the clock wraps: an end at 0x10 seen from
      // 0xFFFFFFF0 gives -32, so the slide still runs. The end point is then set outright, however
      // late the frame comes.
      if (int32_t(nNow - DWORD(b)) >= 0) {
        p->m_nPosX = tx;
        p->m_nPosY = ty;
        pLogic->m_nState = bIn ? SLIDE_RESTING : SLIDE_HIDDEN;
        if (!bIn) Hide(p);
      }
      break;
    }
    case SLIDE_RESTING:
      if (nMgr == CORNERSTATE_LEAVING) pLogic->m_nState = SLIDE_START_OUT;
      else if (nMgr == CORNERSTATE_EMPTY) pLogic->m_nState = SLIDE_HIDDEN;
      else ShowOpaque(p);
      break;
    case SLIDE_START_OUT:
      SetLogicTime(pLogic, LOGICFIELD_TIME1, nNow);
      SetLogicTime(pLogic, LOGICFIELD_TIME2, nNow + CCornerMgr::kSlideMs);
      if (bPortrait) PlayGameCornerLeave();
      pLogic->m_nState = SLIDE_OUT;
      break;
    default:
      break;
  }
  return 1;
}

}  // namespace

// ---- the corners ----------------------------------------------------------------------------

void CCornerBase::Reset() {
  m_pType = nullptr;
  m_szText[0] = 0;
  m_nCircleFrame = 0;
}

// A null type is refused before Release, so the corner keeps what it held. The text is copied and
// cut to 127 characters, and the circle frame stays 0 when the circle set is missing.
bool CCornerBase::Init(CPersonType* pType, const char* pText) {
  if (!pType) return false;
  Release();
  m_pType = pType;
  std::snprintf(m_szText, sizeof m_szText, "%s", pText ? pText : "");
  if (CImageSet* pSet = FindSet(kCircleSet)) m_nCircleFrame = RandomRange(pSet->m_nLowest, pSet->m_nHighest);
  return true;
}

bool CCornerPhoto::Init(CPersonType* pType, const char* pText) {
  if (!CCornerBase::Init(pType, pText)) return false;
  // Must follow the base Init, which resets the corner and picks a random circle frame that this
  // one replaces.
  SetCircleFrame(g_WaldoMgr.GetCircleFrame());
  return true;
}

bool CCornerBase::SetPortraitImage(CSprite* pSprite) const {
  if (!m_pType || !m_pType->GetImageSet()) return false;
  return PutFrame(pSprite, m_pType->GetImageSet(), GetType() == CORNER_PHOTO ? kPhotoFrame : kPortraitFrame);
}

bool CCornerBase::SetBlinkImage(CSprite* pSprite) const {
  return m_pType && PutFrame(pSprite, m_pType->GetImageSet(), kBlinkFrame);
}

// The person's kind decides here, not the corner's type: anyone but a customer gets the lowest
// frame of the employee set, and m_nCircleFrame is left unused.
bool CCornerBase::SetCircleImage(CSprite* pSprite) const {
  if (!m_pType) return false;
  if (m_pType->GetKind() != PERSONKIND_CUSTOMER) {
    CImageSet* pSet = FindSet(kEmployeeCircleSet);
    return pSet && PutFrame(pSprite, pSet, pSet->m_nLowest);
  }
  return PutFrame(pSprite, FindSet(kCircleSet), m_nCircleFrame);
}

bool CCornerBase::Save(CSaveWriter& out) const {
  out.PutText(m_pType ? m_pType->GetName() : "", CPersonType::kNameSize);
  out.PutText(m_szText, kTextSize);
  out.PutInt(m_nCircleFrame);
  return out.IsOk();
}

// Reads all three fields, in the order of Save, before judging them, so the reader stands behind
// this corner even when the person is unknown. That case returns false without failing the reader,
// and the rest of the save can still be read.
bool CCornerBase::Load(CSaveReader& in) {
  char sName[CPersonType::kNameSize + 1];
  char sText[kTextSize + 1];
  in.GetText(sName, sizeof sName, CPersonType::kNameSize);
  in.GetText(sText, sizeof sText, kTextSize);
  const int nCircle = in.GetInt();
  Reset();
  if (!in.IsOk()) return false;
  // A saved person type the catalog no longer has leaves no corner to draw.
  CPersonType* pType = g_PersonMgr.FindType(sName);
  if (!pType) {
    if (sName[0]) DebugLog("CCornerBase::Load() - the person type \"%s\" is unknown; the portrait is dropped\n", sName);
    return false;
  }
  pType->LoadImages();
  m_pType = pType;
  std::snprintf(m_szText, sizeof m_szText, "%s", sText);
  m_nCircleFrame = nCircle;
  return true;
}

// ---- the manager ----------------------------------------------------------------------------

CCornerMgr::CCornerMgr() : m_pCurrent(nullptr), m_pPending(nullptr) { ClearFields(); }

CCornerMgr::~CCornerMgr() {
  delete m_pCurrent;
  delete m_pPending;
}

void CCornerMgr::ClearFields() {
  m_nState = CORNERSTATE_EMPTY;
  m_pCurrent = m_pPending = nullptr;
  m_nTimeInState = 0;
  m_nReserved = 0;
  m_Bubble.Reset();
}

CCornerBase* CCornerMgr::CreateCorner(int nType) {
  switch (nType) {
    case CORNER_CUSTOMER:
      return new CCornerCustomer;
    case CORNER_PHOTO:
      return new CCornerPhoto;
    case CORNER_EMPLOYEE:
      return new CCornerEmployee;
    default:
      return nullptr;
  }
}

// Refuses a null type, a person already up or waiting in a corner other than a photo, a filled
// slot without bReplace, a talk that yields no line and an unknown corner type. Without a talk id
// the text stays empty, and Update then shows no bubble though the portrait keeps its full time.
bool CCornerMgr::Request(int nType, CPersonType* pType, const char* pTalkId, bool bReplace, int nCircleFrame) {
  if (!pType) return false;
  // One portrait of a person at a time; a photo does not stand in the way of another photo.
  if (m_pCurrent && m_pCurrent->GetPersonType() == pType && m_pCurrent->GetType() != CORNER_PHOTO) return false;
  if (m_pPending && m_pPending->GetPersonType() == pType && m_pPending->GetType() != CORNER_PHOTO) return false;
  if (m_pPending) {
    if (!bReplace) return false;
    delete m_pPending;
    m_pPending = nullptr;
  }
  const char* pText = "";
  if (pTalkId) {
    const CTalkLine* pLine = g_TalkMgr.NextCustomerLine(pTalkId, pType);
    if (!pLine) return false;
    pText = pLine->szText;
  }
  CCornerBase* pCorner = CreateCorner(nType);
  if (!pCorner) return false;
  if (!pCorner->Init(pType, pText)) {
    delete pCorner;
    return false;
  }
  pType->LoadImages();
  if (!pType->GetImageSet() || !pType->GetImageSet()->GetImage(CCornerBase::kPortraitFrame))
    DebugLog("CCornerMgr::Request() - the person type %s has no portrait; the corner shows only the circle\n",
             pType->GetName());
  if (nCircleFrame > 0) pCorner->SetCircleFrame(nCircleFrame);
  m_pPending = pCorner;
  HidePlayGoalTips();
  return true;
}

void CCornerMgr::SetState(int nState) {
  m_nState = nState;
  m_nTimeInState = 0;
}

void CCornerMgr::Dismiss() {
  if (m_nState != CORNERSTATE_TALKING) return;
  m_Bubble.Dismiss();
  SetState(CORNERSTATE_LEAVING);
}

// Counts only during the talk, and only on the bubble, the circle or the portrait; otherwise
// nothing changes. The blink sprite needs no test of its own, as it takes the portrait's position.
bool CCornerMgr::OnClick(int x, int y) {
  if (m_nState != CORNERSTATE_TALKING || !m_pCurrent) return false;
  const CBubbleItem* pFrame = m_Bubble.GetCurrentFrame();
  CDynamicMgr* pSprites = g_Kiv.IsValid() ? g_Kiv.m_pDynamicMgr : nullptr;
  const bool bHit = (pFrame && pFrame->HitTest(x, y)) || SpriteHitTest(m_Bubble.GetDisplaySprite(), x, y) ||
                    (pSprites && (SpriteHitTest(pSprites->GetSpriteById(SPRITE_CORNER_CIRCLE), x, y) ||
                                  SpriteHitTest(pSprites->GetSpriteById(SPRITE_CORNER_PERSON), x, y)));
  if (!bHit) return false;
  m_Bubble.Dismiss();
  SetState(CORNERSTATE_LEAVING);
  return true;
}

// Time is added before the tests, and a limit must be passed, not just met: at 40 ms a frame, 25
// updates make 1000 and the 26th, at 1040, ends the appearing. A corner waiting in the slot ends
// the talk at the next update, whatever time is left.
void CCornerMgr::Update() {
  m_nTimeInState += int(g_nFrameDelta);
  switch (m_nState) {
    case CORNERSTATE_EMPTY:
      if (m_pPending) {
        // Leaving has normally deleted this already, but Load can keep a current corner while it
        // turns an unknown state into empty. Clearing the slot afterwards leaves the corner with
        // one owner.
        delete m_pCurrent;
        m_pCurrent = m_pPending;
        m_pPending = nullptr;
        SetState(CORNERSTATE_APPEARING);
      }
      break;
    case CORNERSTATE_APPEARING:
      if (m_nTimeInState > kAppearMs) {
        if (m_pCurrent && m_pCurrent->GetText()[0]) m_Bubble.Show(m_pCurrent->GetText(), 0, BUBBLESTYLE_FADE, 0, 0);
        SetState(CORNERSTATE_TALKING);
      }
      break;
    case CORNERSTATE_TALKING:
      if (m_nTimeInState > kTalkMs || m_pPending) {
        m_Bubble.Dismiss();
        SetState(CORNERSTATE_LEAVING);
      }
      break;
    case CORNERSTATE_LEAVING:
      // The corner must outlive the 500 ms slide out, since the sprites still take their pictures
      // from it; kLeaveMs is twice that.
      if (m_nTimeInState > kLeaveMs) {
        delete m_pCurrent;
        m_pCurrent = nullptr;
        SetState(CORNERSTATE_EMPTY);
      }
      break;
    default:
      SetState(CORNERSTATE_EMPTY);
      break;
  }
}

bool CCornerMgr::Reset() {
  Clear();
  if (!CreateSprites()) return false;
  return m_Bubble.CreateFrames();
}

void CCornerMgr::Clear() {
  // The sprites go before the corners they draw from. ClearFields comes last because it nulls both
  // pointers without deleting anything.
  KillSprites();
  delete m_pCurrent;
  delete m_pPending;
  m_Bubble.Release();
  ClearFields();
}

void CCornerMgr::KillSprites() {
  for (int nId : {SPRITE_CORNER_PERSON, SPRITE_CORNER_BLINK, SPRITE_CORNER_CIRCLE}) KillSpritesById(nId, false);
}

bool CCornerMgr::CreateSprites() {
  if (!g_Kiv.IsValid()) return false;
  const bool bPerson = CreateLogicSprite(&g_Kiv, SPRITE_CORNER_PERSON, 0, 0, kPersonDepth, "CornerPersonLogic", 0);
  const bool bBlink = CreateLogicSprite(&g_Kiv, SPRITE_CORNER_BLINK, 0, 0, kBlinkDepth, "CornerPersonBlinkLogic", 0);
  const bool bCircle = CreateLogicSprite(&g_Kiv, SPRITE_CORNER_CIRCLE, 0, 0, kCircleDepth, "CornerCircleLogic", 0);
  return bPerson && bBlink && bCircle;
}

bool CCornerMgr::SaveCorner(CSaveWriter& out, const CCornerBase* pCorner) {
  out.PutInt(pCorner ? pCorner->GetType() : 0);
  return !pCorner || pCorner->Save(out);
}

// Null alone does not mean failure: if the reader is still good, either no corner was saved or its
// person was dropped. An unknown type fails the reader, which makes Load give up the whole record.
CCornerBase* CCornerMgr::LoadCorner(CSaveReader& in) {
  const int nType = in.GetInt();
  if (!in.IsOk() || nType == 0) return nullptr;
  CCornerBase* pCorner = CreateCorner(nType);
  if (!pCorner) {
    DebugLog("CCornerMgr::Load() - a corner of type %i is not known\n", nType);
    in.Fail();
    return nullptr;
  }
  if (!pCorner->Load(in)) {
    delete pCorner;
    return nullptr;
  }
  return pCorner;
}

bool CCornerMgr::Save(CSaveWriter& out) const {
  SaveCorner(out, m_pCurrent);
  SaveCorner(out, m_pPending);
  m_Bubble.Save(out);
  out.PutInt(m_nState);
  out.PutInt(m_nTimeInState);
  out.PutInt(m_nReserved);
  return out.IsOk();
}

// Follows the order of Save. A bubble that refuses its data also fails the reader, so the caller
// can see the failure there, and the manager is left empty.
bool CCornerMgr::Load(CSaveReader& in) {
  Clear();
  m_pCurrent = LoadCorner(in);
  m_pPending = LoadCorner(in);
  const bool bBubble = in.IsOk() && m_Bubble.Load(in);
  const int nState = in.GetInt();
  const int nTime = in.GetCounter();
  const int nReserved = in.GetInt();
  if (!in.IsOk() || !bBubble) {
    Clear();
    in.Fail();
    return false;
  }
  m_nState = nState >= CORNERSTATE_EMPTY && nState <= CORNERSTATE_LEAVING ? nState : CORNERSTATE_EMPTY;
  // A corner in its talk whose person was dropped has nothing left to show.
  if (!m_pCurrent && m_nState != CORNERSTATE_EMPTY) {
    m_nState = CORNERSTATE_EMPTY;
    m_Bubble.HideNow();
  }
  if (m_nState != nState)
    DebugLog("CCornerMgr::Load() - the corner state %i is not known; the corner is empty\n", nState);
  m_nTimeInState = nTime;
  m_nReserved = nReserved;
  // The sprites are not saved but made anew, and they follow the restored state: talking puts them
  // at rest at once, appearing slides them in from the start, leaving or empty keeps them hidden.
  CreateSprites();
  return true;
}

// ---- the sprites' logics ----------------------------------------------------------------------

int CCornerMgr::CornerPersonLogic(CDynamic* pDynamic) { return SlideLogic(pDynamic, true); }
int CCornerMgr::CornerCircleLogic(CDynamic* pDynamic) { return SlideLogic(pDynamic, false); }

// Copies position and hidden flag from the portrait on each run after the first, so the closed
// eyes ride along in a slide. Then either nLeft runs with the blink showing, or nGap runs with it
// hidden.
int CCornerMgr::CornerPersonBlinkLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  if (const CCornerBase* pCorner = g_CornerMgr.GetCurrent()) pCorner->SetBlinkImage(p);
  CSprite* pPortrait = g_Kiv.m_pDynamicMgr->GetSpriteById(SPRITE_CORNER_PERSON);
  if (!pPortrait) {
    p->m_nFlags |= DYNFLAG_DELETE;
    return 1;
  }
  int& nLeft = LogicInt(pLogic, BLINKFIELD_LEFT);
  int& nGap = LogicInt(pLogic, BLINKFIELD_GAP);
  if (pLogic->m_nState == 0) {
    Hide(p);
    nLeft = 0;
    nGap = 1000;
    pLogic->m_nState = SLIDE_RESTING;
    return 1;
  }
  p->m_nDrawFlags = (p->m_nDrawFlags & ~VISFLAG_HIDDEN) | (pPortrait->m_nDrawFlags & VISFLAG_HIDDEN);
  p->m_nPosX = pPortrait->m_nPosX;
  p->m_nPosY = pPortrait->m_nPosY;
  if (nLeft > 0) {
    // Shown as the portrait is while the blink runs.
    if (UpdateCountdown(&nLeft, 0)) nLeft = 0;
    return 1;
  }
  Hide(p);
  if (nGap <= 0) {
    // Makes short gaps rarer: a draw of 900 is kept half the time and otherwise drawn again from
    // 1000 to 2750, so a gap below 1000 can come only from the first draw.
    nGap = RandomRange(750, 2750);
    if (nGap < 1100 && PercentChance(50)) nGap = RandomRange(1000, 2750);
    return 1;
  }
  if (UpdateCountdown(&nGap, 0)) {
    nGap = 0;
    // The sprite was hidden above, so the blink shows from the next run on.
    nLeft = RandomRange(120, 200);
  }
  return 1;
}
