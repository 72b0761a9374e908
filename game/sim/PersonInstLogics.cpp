// The sprites of a person: the person itself with its bob and shadow, the icons that follow it or
// jump above it, the placeholder at the register while an employee is away, and the hover marker.
#include <memory>

#include "engine/core/QelFuncBaseTXY.h"
#include "engine/core/QelUtil.h"
#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/Sprite.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/shell/Logics.h"
#include "game/shell/SpriteHelpers.h"
#include "game/shell/Tween.h"
#include "game/sim/PersonInst.h"
#include "game/sim/PersonType.h"
#include "game/sim/Shop.h"
#include "game/sim/SimMgr.h"

namespace {

// Where the people's logics keep their values (the general slots belong to the tweens).
enum : int {
  PIFIELD_SLOT = 0,  // the person's slot in the sim manager
  PIFIELD_ID,        // and its id, so a slot taken by someone else is not followed
  // Slot C differs by logic: a person's sprite keeps its shadow's serial there, the shadow keeps
  // the person's sprite serial, and a follow icon keeps its request to fade out. D holds a follow
  // icon's deadline but a jumping icon's start time.
  PIFIELD_A,         // each logic's own values
  PIFIELD_B,
  PIFIELD_C,
  PIFIELD_D,
};

// The logics here assign only RUN themselves. SHOWN and GONE are handed to the fade helpers, and
// the follow icon's switch acts on them.
enum : int {
  PISTATE_NEW = 0,
  PISTATE_RUN = 1,
  PISTATE_SHOWN = 2,
  PISTATE_GONE = 3,
};

const RECT kPlayClip{0, 36, 1023, 740};
// Height of a person without a sprite, for the icons above it.
constexpr int kNoSpriteHeight = 75;
constexpr int kIconAbove = 18;
constexpr int kStoogeTransparency = 150;

CSprite* SpriteOf(CDynamic* p) { return p && p->GetType() == KIVTYPE_SPRITE ? static_cast<CSprite*>(p) : nullptr; }
void Hide(CSprite* p) { p->m_nDrawFlags |= VISFLAG_HIDDEN; }
void Remove(CSprite* p) { p->m_nFlags |= DYNFLAG_DELETE; }
// The signed difference keeps this right when the clock wraps: with nTime 0xFFFFFFF0 and the clock
// at 0x10 the difference is 32, so the time is reached. It holds while the two are less than 2^31
// apart.
bool Reached(DWORD nTime) { return int32_t(g_nGameClock - nTime) >= 0; }

void Bind(CSprite* p, const CPersonInst& person) {
  p->m_pLogic->m_nData2[PIFIELD_SLOT] = person.GetSlot();
  p->m_pLogic->m_nData2[PIFIELD_ID] = person.m_nId;
}

// The person a sprite works for; null when it has left (its slot free or someone else's).
CPersonInst* PersonOf(const CLogic* pLogic) {
  // A person marked for removal already counts as gone, so its sprites go without waiting for the
  // slot to be freed.
  CPersonInst* p = g_SimMgr.GetPerson(pLogic->m_nData2[PIFIELD_SLOT]);
  return p && p->m_nId == pLogic->m_nData2[PIFIELD_ID] && !p->m_bRemove ? p : nullptr;
}

// A sprite returned from here has a logic record and is bound to the person, which is why callers
// use m_pLogic without testing it.
CSprite* MakeSprite(int nId, int x, int y, int nDepth, const char* pLogic, const CPersonInst& person) {
  CSprite* p = CreateLogicSprite(&g_Kiv, nId, x, y, nDepth, pLogic, 0);
  if (!p || !p->m_pLogic) return nullptr;
  p->m_nFlags |= DYNFLAG_NO_COLLIDE;
  Bind(p, person);
  return p;
}

// Measures the person's current image plus the gap for an icon; without a sprite or image it gives
// 75 + 18 = 93.
int HeightOf(const CPersonInst& person) {
  const CSprite* p = person.GetSprite();
  return (p && p->m_pImage ? p->m_pImage->m_nHeight : kNoSpriteHeight) + kIconAbove;
}

// The arc of a jumping icon, owned by its logic record.
class CJumpPath : public CLogicExtension {
 public:
  CQelFuncSimpProjectileYFlip m_Path;
};

}  // namespace

// The sprite starts far off screen and stays there until its logic places it. Only the serial is
// kept, 0 on failure, so no pointer is left dangling when the sprite is deleted.
bool CPersonInst::CreateSprite() {
  if (!g_Kiv.IsValid()) return false;
  CSimMgr::RegisterLogics();
  CSprite* p = MakeSprite(SPRITE_PERSON, -999, -999, 0, "PersonInstLogic", *this);
  m_nSprite = p ? p->m_nSerial : 0;
  return p != nullptr;
}

int CPersonInst::PersonLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  CLogic* pLogic = p ? p->m_pLogic.get() : nullptr;
  if (!pLogic) return 1;
  CPersonInst* pPerson = PersonOf(pLogic);
  if (!pPerson) {
    Remove(p);
    return 1;
  }
  // nLift and nPause are references into the logic's data, so the countdowns carry over from frame
  // to frame.
  int* pData = pLogic->m_nData2;
  int& nLift = pData[PIFIELD_A];
  int& nPause = pData[PIFIELD_B];
  DWORD nShadow = DWORD(pData[PIFIELD_C]);
  CSprite* pShadow = nShadow && g_Kiv.m_pDynamicMgr ? g_Kiv.m_pDynamicMgr->GetSpriteBySerial(nShadow) : nullptr;
  // While a tween runs, the sprite's position belongs to it. The early return keeps the person's
  // own coordinates from overwriting that position, and the shadow follows the sprite instead.
  if (UpdateSpriteTween(p)) {
    if (pShadow) {
      pShadow->m_nPosX = p->m_nPosX;
      pShadow->m_nPosY = p->m_nPosY - 1;
    }
    return 1;
  }
  if (pLogic->m_nState == PISTATE_NEW) {
    if (pPerson->m_pType && pPerson->m_pType->GetImageSet()) p->SetImageSet(pPerson->m_pType->GetImageSet(), pPerson->m_nFacing);
    p->m_ClipRect = kPlayClip;
    // The two sprites exchange serials: the person's logic uses one to move the shadow, and the
    // shadow uses the other to notice that the person's sprite is gone.
    if (CSprite* q = MakeSprite(SPRITE_PERSON_SHADOW, pPerson->m_nX, pPerson->m_nY - 1, 0, "PersonInstShadowLogic", *pPerson)) {
      q->m_pLogic->m_nData2[PIFIELD_C] = int(p->m_nSerial);
      pData[PIFIELD_C] = int(q->m_nSerial);
      pShadow = q;
    }
    pLogic->m_nState = PISTATE_RUN;
  }
  if (p->m_pImageSet && p->m_nFrame != pPerson->m_nFacing) p->SetFrame(pPerson->m_nFacing);
  // The bob: a customer lifts a pixel now and then, more often and higher when angry.
  const bool bAngryQuit = pPerson->IsAngryQuitting();
  const bool bAngry = bAngryQuit || pPerson->IsInEventOfType(4);
  const int nDelta = int(g_nFrameDelta);
  // Lift and pause take turns, each counting down by the frame time. With a lift of 160 and frames
  // of 33 the person stays up for four more frames, and the fifth takes it to -5, which is set to
  // 0 and starts a pause.
  if (nLift > 0) {
    nLift -= nDelta;
    if (nLift <= 0) {
      nLift = 0;
      nPause = bAngry ? RandomRange(200, 400)
               : pPerson->m_nState == PERSONSTATE_WALK ? RandomRange(480, 540)
                                                       : RandomRange(1250, 2500);
    }
  } else {
    nPause -= nDelta;
    if (nPause <= 0) {
      nPause = 0;
      // An employee who is not quitting gets no lift, so nPause rests at 0 and this test repeats
      // each frame until the state changes.
      if (pPerson->IsCustomer())
        nLift = RandomRange(150, 200);
      else if (bAngryQuit)
        nLift = RandomRange(50, 100);
    }
  }
  int nUp = 0;
  // The height is rolled again each frame, so an angry person trembles while lifted: 25% of frames
  // at one pixel, about 56% at two and about 19% at three.
  if (nLift > 0) {
    nUp = 1;
    if (bAngry && PercentChance(75)) {
      ++nUp;
      if (PercentChance(25)) ++nUp;
    }
  }
  p->m_nPosX = pPerson->m_nX;
  p->m_nPosY = pPerson->m_nY - nUp;
  // Sorts by y first and x second: (100, 300) gives 307300, more than the 307076 of (900, 299). It
  // uses the person's y without nUp, so the bob does not change the order.
  p->SetDepth(pPerson->m_nX + pPerson->m_nY * 1024);
  p->m_nDrawFlags &= ~VISFLAG_HIDDEN;
  // The shadow ignores nUp and stays at ground level, so a gap opens under a lifted person.
  if (pShadow) {
    pShadow->m_nPosX = pPerson->m_nX;
    pShadow->m_nPosY = pPerson->m_nY - 1;
  }
  return 1;
}

int CPersonInst::ShadowLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  CLogic* pLogic = p ? p->m_pLogic.get() : nullptr;
  if (!pLogic) return 1;
  CSprite* pPerson =
      g_Kiv.m_pDynamicMgr ? g_Kiv.m_pDynamicMgr->GetSpriteBySerial(DWORD(pLogic->m_nData2[PIFIELD_C])) : nullptr;
  if (!pPerson || (pPerson->m_nFlags & DYNFLAG_DELETE)) {
    Remove(p);
    return 1;
  }
  if (pLogic->m_nState == PISTATE_NEW) {
    p->SetImageSetByName("GAME_PEOPLE_SHADOWS", 0);
    p->m_ClipRect = kPlayClip;
    pLogic->m_nState = PISTATE_RUN;
  }
  // The shadow fades with its person.
  if (pPerson->m_nDrawFlags & VISFLAG_TRANSLUCENT) {
    p->m_nTranslucency = pPerson->m_nTranslucency;
    p->m_nDrawFlags |= VISFLAG_TRANSLUCENT;
  } else {
    p->m_nDrawFlags &= ~VISFLAG_TRANSLUCENT;
  }
  if (pPerson->m_nDrawFlags & VISFLAG_HIDDEN)
    Hide(p);
  else
    p->m_nDrawFlags &= ~VISFLAG_HIDDEN;
  return 1;
}

// The offset is stored as h - nOffsetY so the follow logic finds the same spot again. For an image
// 80 high and an offset of 10, h is 98 and the icon stays 88 above the person's y. The height is
// measured once, so later frames of another size do not move the icon.
void CPersonInst::ShowIcon(const char* pImageSet, int nOffsetY) {
  if (!g_Kiv.IsValid() || !pImageSet) return;
  const int h = HeightOf(*this);
  CSprite* p = MakeSprite(SPRITE_PERSON_ICON, m_nX, m_nY + nOffsetY - h, m_nX + m_nY * 1024, "PersonInstIconFollowLogic", *this);
  if (!p) return;
  Hide(p);
  p->SetImageSetFirstFrame(pImageSet);
  p->SetAni("GAME_CYCLE50", 0);
  int* pData = p->m_pLogic->m_nData2;
  pData[PIFIELD_A] = h - nOffsetY;
  // An angry employee's icon stays longer, an away employee's the whole time away.
  pData[PIFIELD_B] = IsAngryQuitting() ? 15000 : IsAway() ? 25000 : 7500;
}

// Matches by person id and only sets a flag. An icon still fading in finishes that first, because
// its logic returns early during a tween. Jumping icons have another sprite id and are left to end
// by themselves.
void CPersonInst::HideIcons() {
  if (!g_Kiv.m_pDynamicMgr) return;
  for (CDynamic* d : g_Kiv.m_pDynamicMgr->GetList()) {
    CSprite* p = SpriteOf(d);
    if (!p || p->m_nId != SPRITE_PERSON_ICON || !p->m_pLogic) continue;
    if (p->m_pLogic->m_nData2[PIFIELD_ID] != m_nId) continue;
    // Its logic starts the fade-out on its next frame.
    p->m_pLogic->m_nData2[PIFIELD_C] = 1;
  }
}

int CPersonInst::IconFollowLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  CLogic* pLogic = p ? p->m_pLogic.get() : nullptr;
  if (!pLogic) return 1;
  const CPersonInst* pPerson = PersonOf(pLogic);
  if (!pPerson) {
    Remove(p);
    return 1;
  }
  int* pData = pLogic->m_nData2;
  // The position is set before the tween check, so the icon keeps following the person while it
  // fades.
  p->m_nPosX = pPerson->m_nX;
  p->m_nPosY = pPerson->m_nY - pData[PIFIELD_A];
  p->SetDepth(pPerson->m_nX + pPerson->m_nY * 1024);
  p->TickAni();
  if (UpdateSpriteTween(p)) return 1;
  switch (pLogic->m_nState) {
    case PISTATE_NEW:
      p->m_nFlags |= DYNFLAG_NO_COLLIDE;
      // The deadline counts from the start of the fade-in: with 7500, the fade-out starts at about
      // 7500 and takes another 500.
      pData[PIFIELD_D] = int(g_nGameClock + DWORD(pData[PIFIELD_B]));
      StartSpriteFadeIn(p, g_nGameClock, 350, PISTATE_SHOWN, 0, 255);
      break;
    case PISTATE_SHOWN:
      p->m_nDrawFlags &= ~(VISFLAG_HIDDEN | VISFLAG_TRANSLUCENT);
      if (pData[PIFIELD_C] || Reached(DWORD(pData[PIFIELD_D]))) StartSpriteFadeOut(p, g_nGameClock, 500, PISTATE_GONE, 0, 255);
      break;
    case PISTATE_GONE:
      Remove(p);
      break;
    default:
      break;
  }
  return 1;
}

void CPersonInst::JumpIcon(const char* pImageSet) {
  if (!g_Kiv.IsValid() || !pImageSet) return;
  const int y = m_nY - HeightOf(*this);
  CSprite* p = MakeSprite(SPRITE_PERSON_JUMP, m_nX, y, m_nX + m_nY * 1024 + 1, "PersonInstIconJumpLogic", *this);
  if (!p) return;
  p->SetImageSetFirstFrame(pImageSet);
  p->SetAni("GAME_CYCLE50", 0);
  auto* pPath = new CJumpPath;
  // The path and slot D must start at the same clock value, since the logic takes the position
  // from one and the fade and removal from the other.
  pPath->m_Path.Init(0.0, int32_t(g_nGameClock), m_nX, y, m_nX, y - 60, 600, y - 60, true, true);
  p->m_pLogic->m_pExtension = pPath;
  p->m_pLogic->m_nData2[PIFIELD_D] = int(g_nGameClock);
}

int CPersonInst::IconJumpLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  CLogic* pLogic = p ? p->m_pLogic.get() : nullptr;
  if (!pLogic) return 1;
  auto* pPath = static_cast<CJumpPath*>(pLogic->m_pExtension);
  const DWORD nStart = DWORD(pLogic->m_nData2[PIFIELD_D]);
  // The person is not looked up here, so an icon already thrown finishes its flight even if the
  // person leaves.
  if (!pPath || Reached(nStart + 600)) {
    Remove(p);
    return 1;
  }
  int x, y;
  if (pPath->m_Path.EvalInt(int32_t(g_nGameClock), &x, &y)) {
    p->m_nPosX = x;
    p->m_nPosY = y;
  }
  p->TickAni();
  // Runs from opaque to fully transparent over the flight, about half way at 300, and reaches the
  // end as the icon is removed.
  p->m_nTranslucency = InterpolateInt(int(nStart), int(nStart + 600), 0, 255, int(g_nGameClock));
  p->m_nDrawFlags |= VISFLAG_TRANSLUCENT;
  p->m_nDrawFlags &= ~VISFLAG_HIDDEN;
  return 1;
}

// The person must already be in one of the away states, otherwise the placeholder's logic removes
// it on its first run. Without a shop it stands at the person's own position. Its depth is one
// less than the person's would be at that spot, so the two never tie there.
void CPersonInst::ShowAwayStooge() {
  CShop* pShop = GetEmployerShop();
  int x = m_nX, y = m_nY;
  if (pShop) pShop->GetEmployeeSpot(&x, &y);
  if (CSprite* p = MakeSprite(SPRITE_PERSON_AWAY, x, y, y * 1024 + x - 1, "PersonInstEmployeeAwayStooge", *this)) {
    Hide(p);
    if (m_pType && m_pType->GetImageSet()) p->SetImageSet(m_pType->GetImageSet(), FACING_FRONT);
    p->m_ClipRect = kPlayClip;
  }
}

int CPersonInst::AwayStoogeLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  CLogic* pLogic = p ? p->m_pLogic.get() : nullptr;
  if (!pLogic) return 1;
  // It stands in while its employee is away, and goes with it (removed, replaced or fired) as
  // well as when it is back at work.
  const CPersonInst* pPerson = PersonOf(pLogic);
  if (!pPerson || !pPerson->IsAway() || !pPerson->GetEmployerShop()) {
    Remove(p);
    return 1;
  }
  p->m_nTranslucency = kStoogeTransparency;
  p->m_nDrawFlags = (p->m_nDrawFlags | VISFLAG_TRANSLUCENT) & ~VISFLAG_HIDDEN;
  return 1;
}

int CPersonInst::HoverLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || !p->m_pLogic) return 1;
  if (p->m_pLogic->m_nState == PISTATE_NEW) {
    p->m_nFlags |= DYNFLAG_NO_COLLIDE;
    p->SetImageSetByName("GAME_PEOPLE_HOVER", 0);
    p->m_pLogic->m_nState = PISTATE_RUN;
  }
  // The marker is tied to no one person: it asks for the hovered one each frame and hides itself
  // when there is none.
  const CPersonInst* pPerson = g_SimMgr.GetHoveredPerson();
  if (!pPerson) {
    Hide(p);
    return 1;
  }
  p->m_nPosX = pPerson->m_nX;
  p->m_nPosY = pPerson->m_nY;
  p->m_nDrawFlags &= ~VISFLAG_HIDDEN;
  return 1;
}

void CPersonInst::Glitter(int nCount, int nStart, int nStep) {
  const CSprite* p = GetSprite();
  CShop::Glitter(p ? p->m_pImage : nullptr, m_nX, m_nY, m_nX + m_nY * 1024 + 1, nCount, nStart, nStep);
}

bool CPersonInst::GetClickRect(RECT* pRect) const {
  const CSprite* p = GetSprite();
  if (!p || !p->m_pImage || !pRect) return false;
  // Uses the sprite's position, so the rectangle moves with the bob. The right and bottom edges
  // are inclusive, hence the extra -1: a 40 wide image whose left edge is at 280 gives 284 to 315.
  const int nLeft = p->m_nPosX - p->m_pImage->m_nHotspotX, nTop = p->m_nPosY - p->m_pImage->m_nHotspotY;
  *pRect = RECT{nLeft + 4, nTop + 4, nLeft + p->m_pImage->m_nWidth - 1 - 4, nTop + p->m_pImage->m_nHeight - 1 - 4};
  // An image less than 9 pixels wide or high leaves nothing after the inset and gives false,
  // though pRect has been written by then.
  return pRect->left <= pRect->right && pRect->top <= pRect->bottom;
}

bool CPersonInst::HitTest(int x, int y) const {
  const CSprite* p = GetSprite();
  return SpriteHitTestRect(p, x, y, -4, -4) && SpritePixelOpaque(p, x, y);
}
