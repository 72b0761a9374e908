/*
 * Makes a plot's sprites and runs the logic that moves, shows and fades each of them. CreateAll
 * writes the row and column into each sprite's logic record, and the plot logics look the plot up
 * from these on every call, so no plot pointer is kept between frames. A typical logic binds,
 * places its sprite, lets a running tween finish, and only then compares its state with the shop
 * and starts the next change. Tweens are given the state to end in, which is how a fade leads back
 * into the state machine. Price floats, glitter sparks and rating arrows stand apart from this and
 * remove themselves when done.
 */
#include "game/sim/PlotSprites.h"

#include <cmath>

#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/Sprite.h"
#include "engine/kiv/SpriteNum.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSound.h"
#include "game/shell/Logics.h"
#include "game/shell/Tween.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/PlayPresentation.h"
#include "game/sim/SaveCursor.h"
#include "game/sim/SimMgr.h"

namespace {

struct SPlotSpriteSpec {
  int nId;
  const char* pLogic;
};
// The order must follow the PLOTSPRITE_ values, since CreateAll uses them as the index. The ids
// skip 5006, so they cannot be worked out from the index.
const SPlotSpriteSpec kSpecs[PLOTSPRITE_COUNT] = {
    {5001, "ShopHoverLogic"},  {5002, "ShopRegisterLogic"},  {5003, "ShopSignLogic"},
    {5004, "ShopEmptyLogic"},  {5005, "ShopRatingLogic"},    {5007, "ShopBlunderLogic"},
    {5008, "ShopSuperLogic"},  {5009, "ShopAdLogic"},        {5010, "ShopLightsLogic"},
    {5011, "ShopBillboardLogic"}, {5012, "ShopAudioLogic"}, {5013, "ShopLockedLogic"},
};
constexpr int kHoverDepth = 999999;

// Where the plot logics keep their values (the general slots belong to the tweens).
enum : int {
  PSFIELD_ROW = 0,
  PSFIELD_COLUMN,
  PSFIELD_AT_ONCE,  // made while a game was loaded: what should show shows at once
  // The sign keeps its shop's id in A and a start time in B, the empty marker a start time in B,
  // and the rating its shown value, phase and next time in A, B and C.
  PSFIELD_A,        // each logic's own values
  PSFIELD_B,
  PSFIELD_C,
  PSFIELD_D,
};

enum : int {
  // The state of a fresh logic record; the first successful Bind turns it into BADGE_HIDDEN.
  BADGE_NEW = 0,
  BADGE_HIDDEN = 1,
  BADGE_SHOWN = 2,
  BADGE_WAIT = 3,     // waiting (hidden) before a fade-in
  BADGE_ARRIVED = 4,  // the ad badge has just faded in
  BADGE_IDLE = 5,
  BADGE_GONE = 6,
};

// The sign, the empty marker and the padlock of a level's first second come without a fade.
constexpr DWORD kLevelStartTime = 1000;

CSprite* SpriteOf(CDynamic* p) { return p && p->GetType() == KIVTYPE_SPRITE ? static_cast<CSprite*>(p) : nullptr; }
// Clears the translucent flag too, so a sprite caught in the middle of a fade is drawn solid
// again.
void Show(CSprite* p) { p->m_nDrawFlags &= ~(VISFLAG_HIDDEN | VISFLAG_TRANSLUCENT); }
void Hide(CSprite* p) { p->m_nDrawFlags |= VISFLAG_HIDDEN; }
// Only marks the sprite for deletion, so the logic that calls this can still finish its frame.
void Remove(CSprite* p) { p->m_nFlags |= DYNFLAG_DELETE; }
void Place(CSprite* p, int x, int y, int nDepth) {
  p->m_nPosX = x;
  p->m_nPosY = y;
  p->SetDepth(nDepth);
}
// The signed difference keeps working when the clock wraps: at clock 5 a time of 0xFFFFFFFB gives
// 10, so it counts as reached. The two times must lie less than 2^31 ms apart.
bool Reached(DWORD nTime) { return int32_t(g_nGameClock - nTime) >= 0; }
// One pixel of y outweighs any x on a 1024 wide map: a plot at (300, 400) gives 409900. A k of
// 92193 lies just one step from the empty marker's 92192, which orders the padlock and the empty
// plot's hover against it.
int Depth(const CPlot& plot, int k) { return plot.m_nY * 1024 + plot.m_nX + k; }
bool MenuOpenFor(const CPlot* pPlot) {
  const IPlayPresentation* p = GetPlayPresentation();
  return p && p->GetMenuPlot() == pPlot;
}

// The sprite, its logic record and its plot; false (the sprite hidden) when the plot is gone.
struct SPlotLogic {
  CSprite* p = nullptr;
  CLogic* pLogic = nullptr;
  CPlot* pPlot = nullptr;
  int* pData = nullptr;
  // Must succeed before any other member is used, because Shop and AtOnce follow the pointers set
  // here.
  bool Bind(CDynamic* pDynamic) {
    p = SpriteOf(pDynamic);
    pLogic = p ? p->m_pLogic.get() : nullptr;
    if (!pLogic) return false;
    pData = pLogic->m_nData2;
    pPlot = g_MapMgr.GetPlot(pData[PSFIELD_ROW], pData[PSFIELD_COLUMN]);
    if (!pPlot) {
      Hide(p);
      return false;
    }
    // Runs on the first call only. The sprite starts hidden, whatever the plot holds, and the
    // logic then decides whether to show it.
    if (pLogic->m_nState == BADGE_NEW) {
      p->m_nFlags |= DYNFLAG_NO_COLLIDE;
      Hide(p);
      pLogic->m_nState = BADGE_HIDDEN;
    }
    return true;
  }
  CShop* Shop() const { return pPlot->HasShop() ? &pPlot->m_Shop : nullptr; }
  bool AtOnce() const { return pData[PSFIELD_AT_ONCE] != 0; }
  // Either a loaded game or the first second of the clock skips the fades.
  bool AtOnceEarly() const { return AtOnce() || g_nGameClock < kLevelStartTime; }
};

// One frame of a badge that shows while bWant: it fades in and out over the times given, or
// changes at once. The loading flag is spent once the badge has found its first state.
void StepBadge(SPlotLogic& s, bool bWant, int nInMs, int nOutMs, bool bAtOnce) {
  CSprite* p = s.p;
  // Call this only when no tween is running, since it would start another fade or switch the
  // sprite over in the middle of one.
  switch (s.pLogic->m_nState) {
    case BADGE_SHOWN:
      if (bWant) {
        Show(p);
      } else if (bAtOnce) {
        Hide(p);
        s.pLogic->m_nState = BADGE_HIDDEN;
      } else {
        StartSpriteFadeOut(p, g_nGameClock, nOutMs, BADGE_HIDDEN, 0, 255);
      }
      break;
    // Any state other than shown is treated as hidden, so a badge needs no state of its own for
    // that.
    default:
      if (!bWant) {
        Hide(p);
      } else if (bAtOnce) {
        Show(p);
        s.pLogic->m_nState = BADGE_SHOWN;
      } else {
        StartSpriteFadeIn(p, g_nGameClock, nInMs, BADGE_SHOWN, 0, 255);
      }
      break;
  }
  // Spent even if the badge stays hidden. A plot loaded without a padlock therefore gets a normal
  // fade when it is locked later.
  s.pData[PSFIELD_AT_ONCE] = 0;
}

// The three flair items: the image set and its looping ani at an offset from the plot point.
int FlairLogic(CDynamic* pDynamic, int nItem, const char* pSet, const char* pAni, int dx, int dy, int nDepthK) {
  SPlotLogic s;
  if (!s.Bind(pDynamic)) return 1;
  // Set once; afterwards the ani is only ticked.
  if (!s.p->m_pImageSet) {
    s.p->SetImageSetFirstFrame(pSet);
    s.p->SetAni(pAni, 0);
  }
  // Placed before the tween check, so the sprite keeps its proper place and depth during a fade as
  // well.
  Place(s.p, s.pPlot->m_nX + dx, s.pPlot->m_nY + dy, Depth(*s.pPlot, nDepthK));
  const bool bWant = s.Shop() && s.Shop()->HasFlairItem(nItem);
  // The ani stands still while the item is hidden and not wanted, but keeps running through a
  // fade-out.
  if (bWant || s.pLogic->m_nState != BADGE_HIDDEN) s.p->TickAni();
  // A running fade owns the sprite until it ends. A change of the shop in the meantime is picked
  // up afterwards by StepBadge.
  if (UpdateSpriteTween(s.p)) return 1;
  StepBadge(s, bWant, 300, 300, s.AtOnce());
  return 1;
}

// The rating arrows drift sideways -15, 0, +15, 0 over successive arrows; every second one turns
// the other way.
int s_nArrowCount = 0;
constexpr float kDegree = 3.14159265f / 180.0f;

}  // namespace

// Forgets the serials without deleting the sprites, which is why Release calls KillAll first.
void CPlotSprites::Clear() {
  m_nRow = m_nColumn = -1;
  for (DWORD& n : m_anSprites) n = 0;
}

bool CPlotSprites::Init(int nRow, int nColumn) {
  if (nRow < 0 || nColumn < 0) return false;
  KillAll();
  // The place has to be stored before CreateAll, which copies it into the logic records.
  m_nRow = nRow;
  m_nColumn = nColumn;
  CreateAll(false);
  return true;
}

void CPlotSprites::CreateAll(bool bLoading) {
  // An unbound set or a missing engine makes this a no-op, so it may be called for unused plots.
  if (m_nRow < 0 || m_nColumn < 0 || !g_Kiv.IsValid()) return;
  // The sprites find their logics by name, so the names must be registered before the first sprite
  // is made.
  CSimMgr::RegisterLogics();
  for (int i = 0; i < PLOTSPRITE_COUNT; ++i) {
    if (CSprite* pOld = GetSprite(i)) Remove(pOld);
    m_anSprites[i] = 0;
    // These positions and depths are provisional; each plot logic that shows its sprite places it
    // first.
    CSprite* p = CreateLogicSprite(&g_Kiv, kSpecs[i].nId, 0, 0, i == PLOTSPRITE_HOVER ? kHoverDepth : 0,
                                   kSpecs[i].pLogic, 0);
    if (!p || !p->m_pLogic) continue;
    // Hidden from the start, so nothing shows at (0, 0) before the logic has run.
    p->m_nDrawFlags |= VISFLAG_HIDDEN;
    p->m_pLogic->m_nData2[PSFIELD_ROW] = m_nRow;
    p->m_pLogic->m_nData2[PSFIELD_COLUMN] = m_nColumn;
    p->m_pLogic->m_nData2[PSFIELD_AT_ONCE] = bLoading ? 1 : 0;
    m_anSprites[i] = p->m_nSerial;
  }
}

void CPlotSprites::KillAll() {
  bool bAny = false;
  for (DWORD n : m_anSprites) bAny = bAny || n != 0;
  // Plots made before the engine (the map's own) have nothing to kill.
  if (bAny && g_Kiv.IsValid())
    for (int i = 0; i < PLOTSPRITE_COUNT; ++i)
      if (CSprite* p = GetSprite(i)) Remove(p);
  for (DWORD& n : m_anSprites) n = 0;
}

CPlot* CPlotSprites::GetPlot() const { return g_MapMgr.GetPlot(m_nRow, m_nColumn); }

// Serials are kept instead of pointers, so callers must look the sprite up each time and be ready
// for null.
CSprite* CPlotSprites::GetSprite(int nIndex) const {
  if (nIndex < 0 || nIndex >= PLOTSPRITE_COUNT || !m_anSprites[nIndex] || !g_Kiv.m_pDynamicMgr) return nullptr;
  return g_Kiv.m_pDynamicMgr->GetSpriteBySerial(m_anSprites[nIndex]);
}

bool CPlotSprites::Save(CSaveWriter& out) const {
  out.PutInt(m_nRow);
  out.PutInt(m_nColumn);
  return out.IsOk();
}

bool CPlotSprites::Load(CSaveReader& in) {
  const int nRow = in.GetInt();
  const int nColumn = in.GetInt();
  if (!in.IsOk()) return false;
  // No serials come from the save. The loaded object has no sprites until CreateAll is called on
  // it.
  for (DWORD& n : m_anSprites) n = 0;
  // A place off the map is not an error: row 1 with column 4 becomes -1, -1, and CreateAll then
  // makes nothing.
  m_nRow = nRow >= 0 && nRow <= 1 && nColumn >= 0 && nColumn <= 3 ? nRow : -1;
  m_nColumn = m_nRow >= 0 ? nColumn : -1;
  return true;
}

// The highlight appears without a fade as soon as the cursor is on the plot, and fades out over
// 200 ms once it has left.
int CPlotSprites::HoverLogic(CDynamic* pDynamic) {
  SPlotLogic s;
  if (!s.Bind(pDynamic)) return 1;
  const bool bShop = s.pPlot->HasShop();
  // Frame 0 outlines a shop and frame 1 an empty plot; the set is changed only when the plot's
  // kind has changed.
  if (s.p->m_nFrame != (bShop ? 0 : 1) || !s.p->m_pImageSet) s.p->SetImageSetByName("GAME_SHOPS_HOVER", bShop ? 0 : 1);
  Place(s.p, s.pPlot->m_nX, s.pPlot->m_nY, bShop ? 0 : Depth(*s.pPlot, 92193));
  const bool bUnder = g_MapMgr.GetPlotUnderCursor() == s.pPlot;
  if (bUnder) {
    // Back under the cursor during the fade: shown again at once.
    Show(s.p);
    s.pLogic->m_nState = BADGE_SHOWN;
    return 1;
  }
  if (UpdateSpriteTween(s.p)) return 1;
  // The badge is never wanted on this path, so the fade-in time of 0 has no effect.
  StepBadge(s, false, 0, 200, false);
  return 1;
}

int CPlotSprites::RegisterLogic(CDynamic* pDynamic) {
  SPlotLogic s;
  if (!s.Bind(pDynamic)) return 1;
  // The rest runs once. Bind leaves the state at BADGE_HIDDEN, and BADGE_IDLE below ends each
  // later call here, so the shop's hold on the sprite is not disturbed.
  if (s.pLogic->m_nState != BADGE_HIDDEN) return 1;
  s.pPlot->m_Shop.SetRegisterSprite(s.p);
  Place(s.p, s.pPlot->m_nX, s.pPlot->m_nY, Depth(*s.pPlot, 90144));
  Show(s.p);
  s.pLogic->m_nState = BADGE_IDLE;
  return 1;
}

// Field A remembers which shop the sign belongs to, so a replaced shop is noticed even if the plot
// was never seen empty. If shop 12 gives way to shop 15, the old sign fades for 350 ms, the new
// one waits 1000 ms and then fades in for 350 ms, about 1700 ms in all.
int CPlotSprites::SignLogic(CDynamic* pDynamic) {
  SPlotLogic s;
  if (!s.Bind(pDynamic)) return 1;
  CShop* pShop = s.Shop();
  // The sign follows the shop's signs level; it keeps its last picture while it fades out.
  if (pShop && pShop->GetId() == s.pData[PSFIELD_A]) pShop->SetSignSprite(s.p);
  Place(s.p, s.pPlot->m_nX, s.pPlot->m_nY, MenuOpenFor(s.pPlot) ? kMenuDepth : Depth(*s.pPlot, -76800));
  if (UpdateSpriteTween(s.p)) return 1;
  const bool bAtOnce = s.AtOnceEarly();
  const int nShopId = pShop ? pShop->GetId() : 0;
  switch (s.pLogic->m_nState) {
    case BADGE_SHOWN:
      if (nShopId && nShopId == s.pData[PSFIELD_A]) break;
      // With the id cleared, the check at the top no longer matches, so the new shop cannot change
      // the picture during the fade.
      s.pData[PSFIELD_A] = 0;
      if (bAtOnce) {
        Hide(s.p);
        s.pLogic->m_nState = BADGE_HIDDEN;
      } else {
        StartSpriteFadeOut(s.p, g_nGameClock, 350, BADGE_HIDDEN, 0, 255);
      }
      break;
    case BADGE_WAIT:
      // The shop went away or was replaced during the wait. Back in the hidden state, the next
      // frame starts over with whatever stands there.
      if (!nShopId || nShopId != s.pData[PSFIELD_A]) {
        s.pLogic->m_nState = BADGE_HIDDEN;
      } else if (Reached(DWORD(s.pData[PSFIELD_B]))) {
        StartSpriteFadeIn(s.p, g_nGameClock, 350, BADGE_SHOWN, 0, 255);
      }
      break;
    default:
      Hide(s.p);
      if (!nShopId) break;
      s.pData[PSFIELD_A] = nShopId;
      pShop->SetSignSprite(s.p);
      if (bAtOnce) {
        Show(s.p);
        s.pLogic->m_nState = BADGE_SHOWN;
      } else {
        // A new shop's sign goes up a second after it opens.
        s.pData[PSFIELD_B] = int(g_nGameClock + 1000);
        s.pLogic->m_nState = BADGE_WAIT;
      }
      break;
  }
  s.pData[PSFIELD_AT_ONCE] = 0;
  return 1;
}

// Shows the marker while the plot has no shop. The 700 ms wait and 500 ms fade fit within the 2500
// ms that a shop change leaves the plot empty.
int CPlotSprites::EmptyLogic(CDynamic* pDynamic) {
  SPlotLogic s;
  if (!s.Bind(pDynamic)) return 1;
  // Frames count from 1, four to a row: row 0, column 0 is frame 1, and row 1, column 2 is frame
  // 7.
  const int nFrame = s.pPlot->m_nColumn + 4 * s.pPlot->m_nRow + 1;
  if (s.p->m_nFrame != nFrame || !s.p->m_pImageSet) s.p->SetImageSetByName("GAME_SHOPS_EMPTY", nFrame);
  Place(s.p, s.pPlot->m_nX, s.pPlot->m_nY, Depth(*s.pPlot, 92192));
  if (UpdateSpriteTween(s.p)) return 1;
  const bool bEmpty = !s.pPlot->HasShop();
  const bool bAtOnce = s.AtOnceEarly();
  switch (s.pLogic->m_nState) {
    case BADGE_SHOWN:
      StepBadge(s, bEmpty, 500, 500, bAtOnce);
      break;
    case BADGE_WAIT:
      // A shop arriving during the wait cancels the marker before it is ever seen.
      if (!bEmpty)
        s.pLogic->m_nState = BADGE_HIDDEN;
      else if (Reached(DWORD(s.pData[PSFIELD_B])))
        StartSpriteFadeIn(s.p, g_nGameClock, 500, BADGE_SHOWN, 0, 255);
      break;
    default:
      Hide(s.p);
      if (!bEmpty) break;
      if (bAtOnce) {
        Show(s.p);
        s.pLogic->m_nState = BADGE_SHOWN;
      } else {
        // The marker comes back a little after the shop has gone.
        s.pData[PSFIELD_B] = int(g_nGameClock + 700);
        s.pLogic->m_nState = BADGE_WAIT;
      }
      break;
  }
  s.pData[PSFIELD_AT_ONCE] = 0;
  return 1;
}

// Keeps its own shown rating and lets it follow the shop's, so a jump of several points plays as
// separate steps. Phase 0 is rest, 2 the wait before a step and 1 the bounce after it. From 2 to
// 4, the badge shows 3 after 100 ms, returns to size at 250, shows 4 at 350 and settles at 500.
int CPlotSprites::RatingLogic(CDynamic* pDynamic) {
  SPlotLogic s;
  if (!s.Bind(pDynamic)) return 1;
  CShop* pShop = s.Shop();
  const int nRating = pShop ? pShop->m_nRating : 0;
  int& nShown = s.pData[PSFIELD_A];
  int& nPhase = s.pData[PSFIELD_B];
  int& nNext = s.pData[PSFIELD_C];
  const int x = s.pPlot->m_nX - 84, y = s.pPlot->m_nY - 76;
  const bool bMenu = MenuOpenFor(s.pPlot);
  Place(s.p, x, y, bMenu ? kMenuDepth : y * 1024 + x);
  // Loading takes the rating over silently. An emptied plot falls back to 0, so a new shop's
  // rating climbs from there with arrows and sounds.
  if (s.AtOnce() || !pShop) {
    nShown = nRating;
    nPhase = 0;
  }
  // The shown rating walks toward the shop's a step at a time: 100 ms, a step with its arrow and
  // sound and a little bounce, 150 ms, back to size.
  if (nPhase == 1 && Reached(DWORD(nNext))) {
    s.p->m_fScaleX = s.p->m_fScaleY = 1.0f;
    nPhase = 0;
  }
  // Not an else of the test above, so the next step's wait begins in the same frame in which the
  // bounce ends.
  if (nPhase == 0 && nShown != nRating) {
    nPhase = 2;
    nNext = int(g_nGameClock + 100);
  } else if (nPhase == 2 && Reached(DWORD(nNext))) {
    // The rating returned to the shown value during the wait, so no arrow or sound is due.
    if (nShown == nRating) {
      nPhase = 0;
    } else {
      const bool bUp = nRating > nShown;
      nShown += bUp ? 1 : -1;
      s.p->m_fScaleX = s.p->m_fScaleY = bUp ? 1.1f : 0.95f;
      if (bUp)
        PlaySoundEffect("GAME_SHOPS_FLAIRINCREASE");
      else
        PlaySoundEffect("GAME_SHOPS_FLAIRDECREASE");
      MakeRatingArrow(x, y, s.p->m_nDepth - 1, bUp);
      nPhase = 1;
      nNext = int(g_nGameClock + 150);
    }
  }
  // At 0 the last picture stays on, which gives the badge something to show while it fades out.
  if (nShown >= 1 && (s.p->m_nFrame != nShown || !s.p->m_pImageSet)) s.p->SetImageSetByName("GAME_SHOPS_RATING", nShown);
  if (UpdateSpriteTween(s.p)) return 1;
  // While the plot's menu is open the badge switches without a fade.
  StepBadge(s, pShop && nShown > 0, 350, 350, s.AtOnce() || bMenu);
  return 1;
}

void CPlotSprites::MakeRatingArrow(int x, int y, int nDepth, bool bUp) {
  CSprite* p = CreateLogicSprite(&g_Kiv, SPRITE_GLITTER, x, y, nDepth, bUp ? "ShopRatingUpLogic" : "ShopRatingDownLogic", 0);
  if (!p || !p->m_pLogic) return;
  p->m_nFlags |= DYNFLAG_NO_COLLIDE;
  p->SetImageSetByName("GAME_SHOPS_RATINGCHANGE", bUp ? 1 : 2);
  CTweenParams t{};
  t.nAlphaFrom = 0;
  t.nAlphaTo = 255;
  // Both ends are the given point at first. The down arrow leaves it so and grows in place; the up
  // arrow overrides the path.
  t.nFromX = t.nToX = x;
  t.nFromY = t.nToY = y;
  if (bUp) {
    static const int kDrift[] = {-15, 0, 15, 0};
    // The count is shared by all plots. Arrow 5 drifts by 0 and turns to -3 degrees; arrow 6
    // drifts by 15 and turns to 4 degrees.
    const int n = s_nArrowCount++;
    t.fScaleFrom = 1.0f;
    t.fScaleTo = 0.66f;
    t.fRotationFrom = 1.0f * kDegree;
    t.fRotationTo = (n % 2 ? -3.0f : 4.0f) * kDegree;
    t.nFromY = y - 5;
    t.nToY = y - 100;
    t.nToX = x + kDrift[n % 4];
    StartSpriteTween(p, g_nGameClock, 750, BADGE_GONE, t);
  } else {
    t.fScaleFrom = 1.0f;
    t.fScaleTo = 1.75f;
    StartSpriteTween(p, g_nGameClock, 500, BADGE_GONE, t);
  }
}

// The arrow lives exactly as long as its tween, so the tween has to be started before this logic
// first runs, or the arrow is removed at once.
int CPlotSprites::RatingUpLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || !p->m_pLogic || UpdateSpriteTween(p)) return 1;
  Remove(p);
  return 1;
}

// Both arrows end alike; they differ only in the tween they were given.
int CPlotSprites::RatingDownLogic(CDynamic* pDynamic) { return RatingUpLogic(pDynamic); }

int CPlotSprites::SuperLogic(CDynamic* pDynamic) {
  SPlotLogic s;
  if (!s.Bind(pDynamic)) return 1;
  if (!s.p->m_pImageSet) s.p->SetImageSetFirstFrame("GAME_SHOPS_SUPER");
  const int x = s.pPlot->m_nX - 84, y = s.pPlot->m_nY - 76;
  const bool bMenu = MenuOpenFor(s.pPlot);
  // Shares the rating badge's point, with a depth one greater so that the two are never level
  // unless the menu is open.
  Place(s.p, x, y, bMenu ? kMenuDepth : y * 1024 + x + 1);
  if (UpdateSpriteTween(s.p)) return 1;
  StepBadge(s, s.Shop() && s.Shop()->m_bSuper, 350, 350, s.AtOnce() || bMenu);
  return 1;
}

int CPlotSprites::AdLogic(CDynamic* pDynamic) {
  SPlotLogic s;
  if (!s.Bind(pDynamic)) return 1;
  CShop* pShop = s.Shop();
  const bool bWant = pShop && pShop->IsAdRunning();
  // The badge keeps the kind of its ad while it fades out.
  if (bWant && (s.p->m_nFrame != pShop->m_nAdKind || !s.p->m_pImageSet))
    s.p->SetImageSetByName("GAME_SHOPS_ADS", pShop->m_nAdKind);
  // Keeps the badge from going too far right: a plot at x 854 puts it at 974, but one at 860 would
  // give 980 and so gets 958.
  const int x = s.pPlot->m_nX + 120 > 974 ? s.pPlot->m_nX + 98 : s.pPlot->m_nX + 120;
  Place(s.p, x, s.pPlot->m_nY - 80, MenuOpenFor(s.pPlot) ? kMenuDepth + 2 : Depth(*s.pPlot, 3));
  if (UpdateSpriteTween(s.p)) return 1;
  switch (s.pLogic->m_nState) {
    // Reached only through a fade-in, so an ad that was already running when the game was loaded
    // brings back its badge without this sound.
    case BADGE_ARRIVED:
      // Once the badge is up, the ad's crowd cheers.
      g_ActionMgr.Add(ACTION_PLAY_SOUND, 1, 0, 500);
      s.pLogic->m_nState = BADGE_SHOWN;
      break;
    case BADGE_SHOWN:
      Show(s.p);
      // The end sound and the fade start together, in the first frame after the ad has stopped.
      if (bWant) break;
      if (s.AtOnce()) {
        Hide(s.p);
        s.pLogic->m_nState = BADGE_HIDDEN;
        break;
      }
      PlaySoundEffect("GAME_SHOPS_ADEND");
      StartSpriteFadeOut(s.p, g_nGameClock, 350, BADGE_HIDDEN, 0, 255);
      break;
    default:
      Hide(s.p);
      if (!bWant) break;
      if (s.AtOnce()) {
        Show(s.p);
        s.pLogic->m_nState = BADGE_SHOWN;
        break;
      }
      PlaySoundEffect("GAME_SHOPS_ADSTART");
      StartSpriteFadeIn(s.p, g_nGameClock, 350, BADGE_ARRIVED, 0, 255);
      break;
  }
  s.pData[PSFIELD_AT_ONCE] = 0;
  return 1;
}

int CPlotSprites::LightsLogic(CDynamic* pDynamic) {
  return FlairLogic(pDynamic, FLAIR_LIGHTS, "GAME_SHOPS_LIGHTS", "GAME_CYCLE150", 0, 0, 0);
}

int CPlotSprites::BillboardLogic(CDynamic* pDynamic) {
  // Drawn in the depth band of its own point, 80 pixels lower than the plot's.
  return FlairLogic(pDynamic, FLAIR_BILLBOARD, "GAME_SHOPS_BILLBOARD", "GAME_CYCLE200", 95, 80, 80 * 1024 + 95);
}

int CPlotSprites::AudioLogic(CDynamic* pDynamic) {
  // The depth shift is close to 68 rows of 1024, in step with the 68 pixels by which the item sits
  // above the plot point.
  return FlairLogic(pDynamic, FLAIR_AUDIO, "GAME_SHOPS_AUDIO", "GAME_CYCLE75", -62, -68, -69594);
}

int CPlotSprites::LockedLogic(CDynamic* pDynamic) {
  SPlotLogic s;
  if (!s.Bind(pDynamic)) return 1;
  if (!s.p->m_pImageSet) s.p->SetImageSetByName("GAME_SHOPS_LOCKED", 1);
  Place(s.p, s.pPlot->m_nX, s.pPlot->m_nY, Depth(*s.pPlot, 92193));
  if (UpdateSpriteTween(s.p)) return 1;
  // The padlock does not change while the mall stands still.
  if (g_SimMgr.IsFrozen() && !s.AtOnce()) return 1;
  // On loading, the flag lets the padlock through the check above, so a locked plot shows it even
  // if the mall is frozen.
  StepBadge(s, s.pPlot->IsLocked(), 500, 500, s.AtOnceEarly());
  return 1;
}

// The price float: its own sprite stays hidden and moves the number made for it.
enum : int {
  FLOATFIELD_NUMBER = 0,  // the number sprite's serial
  FLOATFIELD_REMAINDER,   // 100 + the hundredths of the amount
  FLOATFIELD_START,
  FLOATFIELD_Y,
};

// Ties a number sprite to the hidden float that drives it. The float must have a logic record, and
// the number must already be in place, as its current y becomes the start of the rise.
void CPlotSprites::SetPriceFloat(CSprite* pFloat, CSpriteNum* pNumber, int nRemainder) {
  CLogic* pLogic = pFloat->m_pLogic.get();
  pLogic->m_nData2[FLOATFIELD_NUMBER] = int(pNumber->m_nSerial);
  pLogic->m_nData2[FLOATFIELD_REMAINDER] = nRemainder;
  pLogic->m_nData2[FLOATFIELD_START] = int(g_nGameClock);
  pLogic->m_nData2[FLOATFIELD_Y] = pNumber->m_nPosY;
  // The delete notice gives PriceFloatLogic a last call, in which it takes the number away too.
  pFloat->m_nFlags |= DYNFLAG_NOTIFY_DELETE | DYNFLAG_NO_COLLIDE;
  pFloat->m_nDrawFlags |= VISFLAG_HIDDEN;
}

int CPlotSprites::PriceFloatLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  CLogic* pLogic = p ? p->m_pLogic.get() : nullptr;
  if (!pLogic) return 1;
  const int* pData = pLogic->m_nData2;
  CDynamic* pNumber =
      g_Kiv.m_pDynamicMgr ? g_Kiv.m_pDynamicMgr->GetDynamicBySerial(DWORD(pData[FLOATFIELD_NUMBER])) : nullptr;
  CSpriteNum* pNum = pNumber && pNumber->GetType() == KIVTYPE_MULTISPRITE ? static_cast<CSpriteNum*>(pNumber) : nullptr;
  if (pLogic->m_nState == LOGICSTATE_DELETING) {
    if (pNum) pNum->m_nFlags |= DYNFLAG_DELETE;
    return 1;
  }
  Hide(p);
  // Without its number the float has nothing to move, so it goes as well.
  if (!pNum) {
    Remove(p);
    return 1;
  }
  // 750 ms still, then 650 ms rising 150 pixels and fading out.
  const DWORD t0 = DWORD(pData[FLOATFIELD_START]) + 750, t1 = t0 + 650;
  if (!Reached(t0)) return 1;
  if (Reached(t1)) {
    pNum->m_nFlags |= DYNFLAG_DELETE;
    Remove(p);
    return 1;
  }
  const int nElapsed = int(g_nGameClock - t0);
  // Counted from the stored start height and not from the last frame, so uneven frames do not add
  // up: 325 ms into the rise the number is 75 pixels up and half faded.
  pNum->m_nPosY = pData[FLOATFIELD_Y] - InterpolateInt(0, 650, 0, 150, nElapsed);
  const int nTransparency = InterpolateInt(0, 650, 0, 255, nElapsed);
  pNum->m_nTranslucency = nTransparency;
  pNum->m_nDrawFlags |= VISFLAG_TRANSLUCENT;
  // The parts of the number get the same value, so that it fades as a whole.
  pNum->SetChildrenTranslucent(true, nTransparency);
  return 1;
}

// The glitter spark: waits for its start, plays its ani once and goes.
enum : int {
  SPARKFIELD_START = 0,
  SPARKFIELD_RUNNING,
};
constexpr int kSparkWithoutAni = 600;

void CPlotSprites::MakeGlitterSpark(int x, int y, int nDepth, int nStart) {
  CSprite* p = CreateLogicSprite(&g_Kiv, SPRITE_GLITTER, x, y, nDepth, "ShopGlitterLogic", 0);
  if (!p || !p->m_pLogic) return;
  p->m_nDrawFlags |= VISFLAG_HIDDEN;
  // The start is given as a delay and stored as a clock time, so sparks made together can be
  // spread out by giving them different delays.
  p->m_pLogic->m_nData2[SPARKFIELD_START] = int(g_nGameClock + DWORD(nStart));
}

int CPlotSprites::GlitterLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  CLogic* pLogic = p ? p->m_pLogic.get() : nullptr;
  if (!pLogic) return 1;
  int* pData = pLogic->m_nData2;
  switch (pLogic->m_nState) {
    // Falls through on purpose: a spark that is already due is set up, shown and ticked in its
    // first frame.
    case 0:
      p->m_nFlags |= DYNFLAG_NO_COLLIDE;
      Hide(p);
      p->SetImageSetFirstFrame("GAME_PARTICLES_SPARKLE");
      p->SetAni("GAME_FORWARD100", 0);
      p->m_ClipRect = RECT{0, 36, 1023, 740};
      pLogic->m_nState = 1;
      [[fallthrough]];
    case 1:
      if (!Reached(DWORD(pData[SPARKFIELD_START]))) break;
      Show(p);
      pLogic->m_nState = 2;
      [[fallthrough]];
    case 2:
      p->TickAni();
      if (!p->m_AniProg.m_pAni) {
        // Without its ani the spark shows a moment and goes.
        if (Reached(DWORD(pData[SPARKFIELD_START]) + kSparkWithoutAni)) Remove(p);
        break;
      }
      // A stop counts only after the ani has been seen running, so a spark whose ani has not begun
      // is not removed early.
      if (!p->m_AniProg.m_bStopped) pData[SPARKFIELD_RUNNING] = 1;
      if (pData[SPARKFIELD_RUNNING] && p->m_AniProg.m_bStopped) Remove(p);
      break;
    default:
      break;
  }
  return 1;
}
