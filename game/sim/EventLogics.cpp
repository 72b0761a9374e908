// The sprites of an event: its bubble over the person or shop, the icon in it, the countdown
// ring and the icon thrown up when a purchase completes.
#include <cstring>
#include <string>

#include "engine/core/QelFuncBaseTXY.h"
#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/Image.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/Logic.h"
#include "engine/kiv/Sprite.h"
#include "engine/kiv/SpriteNum.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/shell/Logics.h"
#include "game/sim/EventBase.h"
#include "game/sim/EventMgr.h"
#include "game/sim/FeatureMgr.h"
#include "game/sim/PersonInst.h"
#include "game/sim/Player.h"
#include "game/sim/Plot.h"
#include "game/sim/Shop.h"

namespace {

// The bubble's logic values.
enum : int {
  EVFIELD_SERIAL = 0,  // the event's serial (every event sprite)
  EVFIELD_ICON,        // the bubble's icon and ring
  EVFIELD_RING,
  EVFIELD_RED,         // the price shows in red
};

constexpr int kTranslucency = 10;
constexpr int kNoSpriteHeight = 75;

// Null for a null pointer or for a dynamic of another type, so the cast is made only once the type
// is known.
CSprite* SpriteOf(CDynamic* p) { return p && p->GetType() == KIVTYPE_SPRITE ? static_cast<CSprite*>(p) : nullptr; }
// Only marks the sprite; BySerial skips marked ones, so a removed icon or ring is not picked up
// again while it still exists.
void Remove(CSprite* p) { p->m_nFlags |= DYNFLAG_DELETE; }

CSprite* BySerial(int nSerial) {
  if (!nSerial || !g_Kiv.m_pDynamicMgr) return nullptr;
  CSprite* p = g_Kiv.m_pDynamicMgr->GetSpriteBySerial(DWORD(nSerial));
  return p && !(p->m_nFlags & DYNFLAG_DELETE) ? p : nullptr;
}

// The live event a sprite shows; null once it is done or gone.
CEventBase* EventOf(const CLogic* pLogic) {
  CEventBase* e = g_EventMgr.FindBySerial(pLogic->m_nData2[EVFIELD_SERIAL]);
  return e && !e->m_bDone ? e : nullptr;
}

// A child stores the event's serial and no pointer: EventOf looks the event up afresh on each
// pass, so an event destroyed in the meantime gives null instead of a dangling pointer.
CSprite* MakeChild(int nId, const CSprite& bubble, const char* pLogic, int nSerial) {
  CSprite* p = CreateLogicSprite(&g_Kiv, nId, bubble.m_nPosX, bubble.m_nPosY, bubble.m_nDepth + 1, pLogic, 0);
  if (!p || !p->m_pLogic) return nullptr;
  p->m_nFlags |= DYNFLAG_NO_COLLIDE;
  p->m_pLogic->m_nData2[EVFIELD_SERIAL] = nSerial;
  return p;
}

// Only a plain purchase switches to the big spender's icon; gift-wrapped, check and angry ones
// keep their own. The table is indexed by event type, so its order must follow the EVENT_ values.
const char* IconSetName(const CEventBase& e) {
  static const char* const kNames[EVENT_TYPE_LIMIT] = {
      nullptr,           "GAME_EVENTS_PURCHASE", "GAME_EVENTS_GIFTWRAP", "GAME_EVENTS_CHECKBOOK", "GAME_EVENTS_ANGRY",
      "GAME_EVENTS_RESTOCK", "GAME_EVENTS_PAYROLL", "GAME_EVENTS_VACATION", "GAME_EVENTS_SICK",
      "GAME_EVENTS_CONFERENCE"};
  const int t = e.GetType();
  if (t <= EVENT_NONE || t >= EVENT_TYPE_LIMIT) return nullptr;
  if (t == EVENT_PURCHASE) {
    const CPersonInst* p = e.GetPerson();
    if (p && p->IsBigSpender()) return "GAME_EVENTS_BIGPURCHASE";
  }
  return kNames[t];
}

// An icon's or ring's logic, its event and the event's bubble; null (and the sprite removed) once
// the bubble is gone.
CSprite* BubbleOfChild(CDynamic* pDynamic, CLogic** ppLogic, CEventBase** ppEvent) {
  CSprite* p = SpriteOf(pDynamic);
  CLogic* pLogic = p ? p->m_pLogic.get() : nullptr;
  if (!pLogic) return nullptr;
  CEventBase* e = EventOf(pLogic);
  CSprite* pBubble = e ? e->GetBubble() : nullptr;
  if (!pBubble) {
    Remove(p);
    return nullptr;
  }
  *ppLogic = pLogic;
  *ppEvent = e;
  return pBubble;
}

// Hangs on the jumping icon's logic, so the path set up on the first pass is still there for the
// following ones.
class CJumpArc : public CLogicExtension {
 public:
  CQelFuncSimpProjectileYFlip m_Path;
};

}  // namespace

// Ties the other sprites to the event: it follows the person or plot, creates the icon and ring on
// its first pass and moves the price along. When the event is done or gone, or holds another
// bubble, it removes itself with both children.
int CEventBase::MainLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  CLogic* pLogic = p ? p->m_pLogic.get() : nullptr;
  if (!pLogic) return 1;
  int* d = pLogic->m_nData2;
  CEventBase* e = EventOf(pLogic);
  if (!e || e->m_nBubble != p->m_nSerial) {
    for (int n : {d[EVFIELD_ICON], d[EVFIELD_RING]})
      if (CSprite* c = BySerial(n)) Remove(c);
    Remove(p);
    return 1;
  }
  const bool bShop = e->IsShopEvent();
  const char* pSet = bShop ? "GAME_EVENTS_SHOPBUBBLE" : e->m_bAutomatic ? "GAME_EVENTS_BUBBLE_SMALL" : "GAME_EVENTS_BUBBLE";
  // The names are compared first, so the set goes back to its first frame only when it really
  // changes. This comes before the hotspot is read, which must belong to the new image.
  if (!p->m_pImageSet || std::strcmp(p->m_pImageSet->GetName(), pSet) != 0) p->SetImageSetFirstFrame(pSet);
  // Without a plot or person the bubble stays at -999, -999, and the negative depth this gives is
  // raised to 1 below.
  int x = -999, y = -999;
  const int nHotspotY = p->m_pImage ? p->m_pImage->m_nHotspotY : 0;
  const int nAbove = e->m_bAutomatic ? 4 : 8;
  if (bShop) {
    if (const CPlot* pPlot = e->GetEventPlot()) {
      x = pPlot->m_nX;
      y = pPlot->m_nY - nHotspotY - nAbove;
    }
  } else if (const CPersonInst* pPerson = e->GetPerson()) {
    const CSprite* ps = pPerson->GetSprite();
    const int h = ps && ps->m_pImage ? ps->m_pImage->m_nHeight : kNoSpriteHeight;
    x = pPerson->m_nX;
    y = pPerson->m_nY - h - nHotspotY - nAbove;
  }
  p->m_nPosX = x;
  p->m_nPosY = y;
  // The row counts 1024 times as much as the column, so lower things lie in front and x only
  // breaks ties. A shop's row is its plot's y less the gap: plot y 300, gap 8 and x 100 give 292 *
  // 1024 + 100 = 299108. For a person the gap is added back, which leaves the top of the sprite.
  const int nDepth = bShop ? (y + nHotspotY) * 1024 + x : (y + nHotspotY + nAbove) * 1024 + x;
  p->SetDepth(std::max(nDepth, 1));
  p->m_nTranslucency = kTranslucency;
  p->m_nDrawFlags |= VISFLAG_TRANSLUCENT;
  // An employee's quick sale shows only its small icon.
  if (e->m_bAutomatic && !bShop) p->m_nDrawFlags |= VISFLAG_HIDDEN;
  else p->m_nDrawFlags &= ~VISFLAG_HIDDEN;
  // The children are made once. Each one's logic is run right here, so it has its images and place
  // without waiting for its own turn.
  if (pLogic->m_nState == 0) {
    pLogic->m_nState = 1;
    if (CSprite* c = MakeChild(SPRITE_EVENT_ICON, *p, "EventIconLogic", e->m_nSerial)) {
      d[EVFIELD_ICON] = int(c->m_nSerial);
      IconLogic(c);
    }
    // An event left to the player gets its ring in any case, an automatic one only while
    // LossOfSale is locked.
    if (!e->m_bAutomatic || !g_FeatureMgr.IsUnlocked("LossOfSale"))
      if (CSprite* c = MakeChild(SPRITE_EVENT_TIMER, *p, "EventTimerLogic", e->m_nSerial)) {
        d[EVFIELD_RING] = int(c->m_nSerial);
        TimerLogic(c);
      }
  }
  if (e->m_nPriceSprite) {
    const int nPrice = e->GetPrice();
    // Money equal to the price still counts as enough: at a price of 25, 24 turns it red and 25
    // does not. The sprite is made anew only when this flips, not on each pass.
    const int bRed = g_Player.GetMoney() < nPrice ? 1 : 0;
    if (bRed != d[EVFIELD_RED]) {
      d[EVFIELD_RED] = bRed;
      e->CreatePriceSprite();
    }
    if (CSprite* n = BySerial(int(e->m_nPriceSprite))) {
      n->m_nPosX = x;
      n->m_nPosY = y + 37;
      n->SetDepth(p->m_nDepth + 3);
    }
  }
  return 1;
}

// The image set is chosen on the first pass only; after that the icon just animates and follows
// the bubble.
int CEventBase::IconLogic(CDynamic* pDynamic) {
  CLogic* pLogic = nullptr;
  CEventBase* e = nullptr;
  const CSprite* pBubble = BubbleOfChild(pDynamic, &pLogic, &e);
  if (!pBubble) return 1;
  CSprite* p = SpriteOf(pDynamic);
  if (pLogic->m_nState == 0) {
    pLogic->m_nState = 1;
    if (const char* pName = IconSetName(*e)) {
      std::string s = pName;
      // Each icon set therefore needs a small twin, for instance GAME_EVENTS_BIGPURCHASE_SMALL.
      if (e->m_bAutomatic) s += "_SMALL";
      p->SetImageSetFirstFrame(s.c_str());
      p->SetAni(e->m_bAutomatic ? "GAME_CYCLE50" : "GAME_CYCLE100", 0);
    }
  }
  p->TickAni();
  p->m_nPosX = pBubble->m_nPosX;
  // The shop's 10 pixels nearly cancel the lift: -11 + 10 leaves its icon 1 pixel above the
  // bubble's position.
  p->m_nPosY = pBubble->m_nPosY - (e->m_bAutomatic ? 7 : 11) + (e->IsShopEvent() ? 10 : 0);
  p->SetDepth(pBubble->m_nDepth + 2);
  return 1;
}

int CEventBase::TimerLogic(CDynamic* pDynamic) {
  CLogic* pLogic = nullptr;
  CEventBase* e = nullptr;
  const CSprite* pBubble = BubbleOfChild(pDynamic, &pLogic, &e);
  if (!pBubble) return 1;
  CSprite* p = SpriteOf(pDynamic);
  if (pLogic->m_nState == 0) {
    pLogic->m_nState = 1;
    p->SetImageSetFirstFrame(e->IsShopEvent() ? "GAME_EVENTS_SHOPTIMER" : "GAME_EVENTS_TIMER");
  }
  if (const CImageSet* s = p->m_pImageSet) {
    // Maps the time used up onto the set's frames: a duration of 8000 with 6000 left passes 2000,
    // a quarter of the way from lowest to highest. The floor of 1 keeps the range from being
    // empty.
    const int nFrame = InterpolateInt(0, std::max(e->m_nDuration, 1), s->m_nLowest, s->m_nHighest,
                                      e->m_nDuration - e->m_nCountdown);
    if (nFrame != p->m_nFrame) p->SetFrame(nFrame);
  }
  p->m_nTranslucency = 128;
  p->m_nDrawFlags |= VISFLAG_TRANSLUCENT;
  p->m_nPosX = pBubble->m_nPosX;
  p->m_nPosY = pBubble->m_nPosY;
  // The ring lies one step above the bubble, the icon two and the price three, so they stack the
  // same way wherever the bubble goes.
  p->SetDepth(pBubble->m_nDepth + 1);
  return 1;
}

// Looks up no event, so the icon finishes its throw even after the event it came from is gone.
int CEventBase::IconJumpLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  CLogic* pLogic = p ? p->m_pLogic.get() : nullptr;
  if (!pLogic) return 1;
  // Past the serial the slots differ from the bubble's: start time, duration, x, y and height of
  // the throw, which whoever creates the sprite has to fill in.
  int* d = pLogic->m_nData2;
  const int nStart = d[1], nMs = std::max(d[2], 1);
  if (!pLogic->m_pExtension) {
    auto* pArc = new CJumpArc;
    pArc->m_Path.Init(0.0, nStart, d[3], d[4], d[3], d[4] - d[5], nMs, d[4] - d[5], true, true);
    pLogic->m_pExtension = pArc;
  }
  const int t = int(g_nGameClock) - nStart;
  if (t >= nMs) {
    Remove(p);
    return 1;
  }
  int x, y;
  if (static_cast<CJumpArc*>(pLogic->m_pExtension)->m_Path.EvalInt(int32_t(g_nGameClock), &x, &y)) {
    p->m_nPosX = x;
    p->m_nPosY = y;
  }
  // Opaque for the first half of the throw, then fading out.
  p->m_nTranslucency = t < nMs / 2 ? 0 : InterpolateInt(nMs / 2, nMs, 0, 255, t);
  // Set throughout, also while the value is still 0. With a duration of 1000 the fade begins at
  // 500 and is half done at 750.
  p->m_nDrawFlags |= VISFLAG_TRANSLUCENT;
  return 1;
}
