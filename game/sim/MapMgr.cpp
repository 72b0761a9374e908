/*
 * Keeps the plots of the mall area in up to two rows and answers questions about their shops,
 * queues and people. LoadArea or Load fills the map; after that Update runs the plots each frame
 * and redraws those whose shop asks for it, and OnClick turns a click into a sound, an event or a
 * menu. Drawing goes from the clean background frame to the drawn one, and from there to the
 * screen. Many searches share one walk position, the pair m_nIterRow and m_nIterPlot, so such
 * walks must not be nested; ForEachPlot has its own counters.
 */
#include "game/sim/MapMgr.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/QelInfo.h"
#include "engine/core/QelUtil.h"
#include "engine/kiv/Image.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameSound.h"
#include "game/shell/GameServices.h"
#include "game/shell/SpriteHelpers.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/LevelMgr.h"
#include "game/sim/PersonInst.h"
#include "game/sim/PersonType.h"
#include "game/sim/SaveCursor.h"
#include "game/sim/ShopEvents.h"
#include "game/sim/ShopType.h"
#include "game/sim/SimMgr.h"
#include "game/sim/PlayPresentation.h"
#include "render/QelD3DTexture.h"

CMapMgr g_MapMgr;

namespace {

// The command of the retry dialog, which a click must not race.
constexpr int kCmdRetryDialog = 45297;

// Type 0, or a null type in the overload below, matches any shop. The plot must have a shop, since
// the type is read without a test; Count sees to that for its callers.
bool MatchesType(const CShop& shop, int nTypeId) { return nTypeId == 0 || shop.GetType()->ID == nTypeId; }
bool MatchesType(const CShop& shop, const CShopType* pType) { return !pType || shop.GetType() == pType; }

// A plot's picture area on the background, held to the play area.
RECT PlotRect(const CPlot& plot, int nRight, int nBottom) {
  // The area is 254 by 196 around the plot's point. A plot at (100, 100) would start at (-27, 2)
  // and is cut to start at (0, 36), with its right and bottom at 227 and 198.
  RECT r{plot.m_nX - 127, plot.m_nY - 98, plot.m_nX + 127, plot.m_nY + 98};
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 36);
  r.right = std::min<LONG>(r.right, nRight);
  r.bottom = std::min<LONG>(r.bottom, nBottom);
  return r;
}

}  // namespace

void CMapMgr::Clear() {
  for (CMapRow& r : m_aRows) r.Release();
  m_Background.Clear();
  m_nRowCount = 0;
  m_pPlotUnderCursor = nullptr;
  m_nIterRow = m_nIterPlot = 0;
  m_nNextId = kFirstId;
}

// Beyond what Clear does, this removes the price and glitter sprites.
void CMapMgr::Term() {
  for (CMapRow& r : m_aRows) r.Release();
  m_Background.Clear();
  KillSpritesById(SPRITE_PRICE_FLOAT, false);
  KillSpritesById(SPRITE_GLITTER, false);
  Clear();
}

// The old map is gone before the new file is opened, so a failure leaves an empty map, not the
// previous area. Row 0 and the background are required; a missing row 1 just makes a map of one
// row.
bool CMapMgr::LoadArea(const char* pPlotsName, const char* pBackgroundName) {
  Term();
  char sFile[96];
  std::snprintf(sFile, sizeof sFile, "MAPS\\PLOTS\\%s.QVF", pPlotsName ? pPlotsName : "");
  CQelInfo info;
  if (!g_pRez || !info.Load(sFile, g_pRez) || !info.GetFirstSection()) {
    DebugLog("CMapMgr::LoadArea() - %s missing\n", sFile);
    return false;
  }
  if (!m_aRows[0].Load(info, 0, sFile)) {
    DebugLog("CMapMgr::LoadArea() - %s has no row 0\n", sFile);
    Term();
    return false;
  }
  m_nRowCount = m_aRows[1].Load(info, 1, sFile) ? 2 : 1;
  if (!m_Background.Set(pBackgroundName)) {
    Term();
    return false;
  }
  DrawAll();
  return true;
}

// Starts at -1 because GetNextPlot steps forward before it looks.
CPlot* CMapMgr::GetFirstPlot() {
  m_nIterRow = 0;
  m_nIterPlot = -1;
  return GetNextPlot();
}

// Goes through row 0 and then row 1, so rows of 3 and 2 plots give five plots and then null. Any
// other search based on GetFirstPlot moves the same position, so calling one inside a walk upsets
// it.
CPlot* CMapMgr::GetNextPlot() {
  while (m_nIterRow < m_nRowCount) {
    CMapRow& row = m_aRows[m_nIterRow];
    if (++m_nIterPlot < row.m_nPlotCount) return &row.m_aPlots[m_nIterPlot];
    // A row without plots ends the walk (row 0 always has some once loaded).
    if (row.m_nPlotCount == 0) break;
    ++m_nIterRow;
    m_nIterPlot = -1;
  }
  // Keeps further calls returning null until GetFirstPlot starts over.
  m_nIterRow = m_nRowCount;
  return nullptr;
}

CPlot* CMapMgr::GetPlot(int nRow, int nColumn) {
  if (nRow < 0 || nRow >= m_nRowCount || nColumn < 0 || nColumn >= m_aRows[nRow].m_nPlotCount) return nullptr;
  return &m_aRows[nRow].m_aPlots[nColumn];
}

// Where hit areas overlap, the first plot in walk order wins.
CPlot* CMapMgr::PlotAt(int x, int y) {
  for (CPlot* p = GetFirstPlot(); p; p = GetNextPlot())
    if (p->HitTest(x, y)) return p;
  return nullptr;
}

CShop* CMapMgr::FindShopById(int nId) {
  for (CPlot* p = GetFirstPlot(); p; p = GetNextPlot())
    if (p->HasShop() && p->m_Shop.GetId() == nId) return &p->m_Shop;
  return nullptr;
}

CShop* CMapMgr::FindShopByTypeName(const char* pName) {
  if (!pName) return nullptr;
  for (CPlot* p = GetFirstPlot(); p; p = GetNextPlot())
    if (p->HasShop() && CompareTrimmed(p->m_Shop.GetType()->GetName(), pName, true) == 0) return &p->m_Shop;
  return nullptr;
}

CShop* CMapMgr::FindFirstShopOfType(int nTypeId) {
  for (CPlot* p = GetFirstPlot(); p; p = GetNextPlot())
    if (p->HasShop() && p->m_Shop.GetType()->ID == nTypeId) return &p->m_Shop;
  return nullptr;
}

// Compares addresses, as the shop is a member of its plot; a copy of a shop is not found, while
// the shop member of an empty plot is.
CPlot* CMapMgr::FindPlotOfShop(const CShop* pShop) {
  for (CPlot* p = GetFirstPlot(); p; p = GetNextPlot())
    if (&p->m_Shop == pShop) return p;
  return nullptr;
}

// Leaves the shared walk position alone, so it can run inside a GetFirstPlot walk. It cannot stop
// early, which is why the searches built on it test pFound to keep the first match.
template <class Fn>
void CMapMgr::ForEachPlot(Fn fn) {
  for (int r = 0; r < m_nRowCount; ++r)
    for (int c = 0; c < m_aRows[r].m_nPlotCount; ++c) fn(m_aRows[r].m_aPlots[c]);
}

CPlot* CMapMgr::FindPlotOfQueue(const CRegisterQueue* pQueue) {
  CPlot* pFound = nullptr;
  ForEachPlot([&](CPlot& p) {
    if (!pFound && &p.m_Queue == pQueue) pFound = &p;
  });
  return pFound;
}

// While the simulation is frozen, only sent customers and big spenders get a plot. The match needs
// the same row and an x + y within 24 of the queue anchor's: for an anchor at (300, 200), sum 500,
// a person at (310, 210) matches with 520, but one at (320, 210) does not with 530.
CPlot* CMapMgr::FindPlotForPerson(const CPersonInst* pPerson) {
  if (!pPerson || !pPerson->IsCustomer()) return nullptr;
  if (g_SimMgr.IsFrozen() && !pPerson->m_bSent && !pPerson->IsBigSpender()) return nullptr;
  CPlot* pFound = nullptr;
  ForEachPlot([&](CPlot& p) {
    if (pFound || !p.HasShop() || p.m_nRow != pPerson->m_nRow) return;
    const int nAnchor = p.m_Queue.m_nAnchorX + p.m_Queue.m_nAnchorY;
    if (std::abs(nAnchor - (pPerson->m_nX + pPerson->m_nY)) <= 24) pFound = &p;
  });
  return pFound;
}

CPlot* CMapMgr::FindPlotOfQueuedPerson(const CPersonInst* pPerson) {
  CPlot* pFound = nullptr;
  ForEachPlot([&](CPlot& p) {
    if (!pFound && p.m_Queue.Contains(pPerson)) pFound = &p;
  });
  return pFound;
}

// The test sees only plots that have a shop. It must not start a walk itself, as Count is in the
// middle of one.
template <class Test>
int CMapMgr::Count(Test test) {
  int n = 0;
  for (CPlot* p = GetFirstPlot(); p; p = GetNextPlot())
    if (p->HasShop() && test(p->m_Shop)) ++n;
  return n;
}

int CMapMgr::CountShops() {
  return Count([](const CShop&) { return true; });
}

// Here 0 counts nothing, unlike in the counters below, where type 0 means shops of any type.
int CMapMgr::CountShopsOfType(int nTypeId) {
  if (nTypeId <= 0) return 0;
  return Count([&](const CShop& s) { return MatchesType(s, nTypeId); });
}

int CMapMgr::CountDecoratedShops(int nTypeId) {
  return Count([&](const CShop& s) { return MatchesType(s, nTypeId) && s.IsFullyDecorated(); });
}

int CMapMgr::CountStockedShops(int nTypeId) {
  return Count([&](const CShop& s) { return MatchesType(s, nTypeId) && s.IsFullyStocked(); });
}

int CMapMgr::CountShopsWithAllFlair(int nTypeId) {
  return Count([&](const CShop& s) { return MatchesType(s, nTypeId) && s.HasAllFlair(); });
}

int CMapMgr::CountSuperShops(int nTypeId) {
  return Count([&](const CShop& s) { return MatchesType(s, nTypeId) && s.m_bSuper; });
}

int CMapMgr::CountShopsWithRating(const CShopType* pType, int nMinimum) {
  return Count([&](const CShop& s) { return MatchesType(s, pType) && s.m_nRating >= nMinimum; });
}

// Kind 0 asks for any employee at all; another kind must match exactly.
int CMapMgr::CountShopsWithEmployee(const CShopType* pType, int nKind) {
  return Count([&](const CShop& s) {
    const int nHas = s.GetEmployeeOrAwayKind();
    return MatchesType(s, pType) && (nKind == 0 ? nHas != 0 : nHas == nKind);
  });
}

int CMapMgr::CountFlairItem(int n) {
  if (n < FLAIR_LIGHTS || n > FLAIR_AUDIO) return 0;
  return Count([&](const CShop& s) { return s.HasFlairItem(n); });
}

// On a tie the later plot wins because of the >=: with a minimum of 50 and shops open for 40, 90
// and 90, the third is returned. Null means that no shop passed.
template <class Test>
CShop* CMapMgr::FindOldest(int nMinTime, Test test) {
  CShop* pBest = nullptr;
  for (CPlot* p = GetFirstPlot(); p; p = GetNextPlot()) {
    CShop& s = p->m_Shop;
    if (!p->HasShop() || s.m_nTimeOpen < nMinTime || !test(s)) continue;
    if (!pBest || s.m_nTimeOpen >= pBest->m_nTimeOpen) pBest = &s;
  }
  return pBest;
}

CShop* CMapMgr::FindOldestUndecoratedShop(int nMinTime) {
  return FindOldest(nMinTime, [](const CShop& s) { return !s.HasAnyDecor(); });
}

// Asks for walls or signs to be there already, so a shop with none of the three pieces is not
// reported as missing its floor. The walls and signs searches follow the same pattern.
CShop* CMapMgr::FindOldestShopMissingFloor(int nMinTime) {
  return FindOldest(nMinTime, [](const CShop& s) { return !s.m_nFloor && (s.m_nWalls || s.m_nSigns); });
}

CShop* CMapMgr::FindOldestShopMissingWalls(int nMinTime) {
  return FindOldest(nMinTime, [](const CShop& s) { return !s.m_nWalls && (s.m_nFloor || s.m_nSigns); });
}

CShop* CMapMgr::FindOldestShopMissingSigns(int nMinTime) {
  return FindOldest(nMinTime, [](const CShop& s) { return !s.m_nSigns && (s.m_nWalls || s.m_nFloor); });
}

CShop* CMapMgr::FindOldestShopWithoutInventory(int nMinTime) {
  return FindOldest(nMinTime, [](const CShop& s) { return !s.HasInventory(); });
}

// Needs stock in the back, so a shop with neither stock is left to FindOldestShopWithoutInventory.
CShop* CMapMgr::FindOldestShopMissingFront(int nMinTime) {
  return FindOldest(nMinTime, [](const CShop& s) { return s.m_nBackStock && !s.m_nFrontStock; });
}

CShop* CMapMgr::FindOldestShopMissingBack(int nMinTime) {
  return FindOldest(nMinTime, [](const CShop& s) { return s.m_nFrontStock && !s.m_nBackStock; });
}

// The strict < lets the earlier plot win a tie, the opposite of FindOldest.
CShop* CMapMgr::FindShopWithShortestAd() {
  CShop* pBest = nullptr;
  for (CPlot* p = GetFirstPlot(); p; p = GetNextPlot()) {
    CShop& s = p->m_Shop;
    if (!p->HasShop() || !s.IsAdRunning()) continue;
    if (!pBest || s.m_nAdTime < pBest->m_nAdTime) pBest = &s;
  }
  return pBest;
}

// Spreads the changes out in time: a delay of 500 and a step of 200 give three shops 500, 700 and
// 900. Empty plots use up no step. The action carries the shop's ID, not a pointer to it.
void CMapMgr::QueueRatingChanges(int nAmount, int nDelay, int nStep) {
  for (CPlot* p = GetFirstPlot(); p; p = GetNextPlot()) {
    if (!p->HasShop()) continue;
    g_ActionMgr.Add(ACTION_RATING_UP, p->m_Shop.GetId(), nAmount, nDelay);
    nDelay += nStep;
  }
}

void CMapMgr::ResetShopLevelTallies() {
  for (CPlot* p = GetFirstPlot(); p; p = GetNextPlot()) p->m_Shop.m_LevelTally.Reset();
}

void CMapMgr::ResetCheckoutLines() {
  for (CPlot* p = GetFirstPlot(); p; p = GetNextPlot()) p->m_Queue.Reset();
}

void CMapMgr::StopAds() {
  for (CPlot* p = GetFirstPlot(); p; p = GetNextPlot()) p->m_Shop.m_nAdKind = p->m_Shop.m_nAdTime = 0;
}

// The away employee is put back first, so the kind tested next already reflects that. The type
// name is copied because HireEmployee works on the same shop that holds it; an empty name is
// passed as null.
void CMapMgr::RestoreEmployees() {
  ForEachPlot([](CPlot& p) {
    if (!p.HasShop()) return;
    CShop& s = p.m_Shop;
    s.RestoreAwayEmployee();
    if (s.m_nEmployeeKind) {
      char szType[CShop::kNameSize];
      SafeStrNCpy(szType, s.m_szEmployeeType, sizeof szType);
      s.HireEmployee(s.m_nEmployeeKind, szType[0] ? szType : nullptr);
    }
  });
}

void CMapMgr::ResetShopTimers() {
  ForEachPlot([](CPlot& p) { p.m_Shop.m_nEmployeeTime = p.m_Shop.m_nStockAge = p.m_Shop.m_nOnDutyTime = 0; });
}

// A locked plot is never taken as the one under the cursor, nor is any plot while the tutorial
// level blocks plot input. Redrawing waits until all plots are updated, so a redraw flag raised by
// a later plot's update is still seen in this frame.
void CMapMgr::Update() {
  if (!m_nRowCount) return;
  CPlot* pPlot = g_SimMgr.IsFrozen() ? nullptr : PlotAt(m_nMouseX, m_nMouseY);
  if (pPlot && (pPlot->IsLocked() || (g_LevelMgr.IsTutorialLevel() && !PresentationInputAllowed(INPUTAREA_PLOTS))))
    pPlot = nullptr;
  m_pPlotUnderCursor = pPlot;
  ForEachPlot([](CPlot& p) {
    // Compared before subtracting so that the lock ends at 0: with 30 left and a frame of 50 it
    // becomes 0, not -20.
    p.m_nClickLock = p.m_nClickLock > int(g_nFrameDelta) ? p.m_nClickLock - int(g_nFrameDelta) : 0;
    p.m_Shop.Update();
    p.m_Queue.Update();
  });
  for (CPlot* p = GetFirstPlot(); p; p = GetNextPlot())
    if (p->m_Shop.m_bRedraw) RedrawPlot(*p);
}

// The clean area is copied over the drawn one first, since pasting alone would leave parts of the
// old picture visible. The flag is cleared and the plot rendered even when the background has no
// texture.
void CMapMgr::RedrawPlot(CPlot& plot) {
  plot.m_Shop.m_bRedraw = false;
  CImage* pClean = m_Background.GetClean();
  CImage* pDrawn = m_Background.GetDrawn();
  plot.Render();
  if (!pClean || !pDrawn || !pClean->m_pTexture || !pDrawn->m_pTexture) return;
  const RECT r = PlotRect(plot, 1023, 767);
  // A plot beyond the edge leaves nothing to copy: at x 1200 the left side is 1073, past the right
  // limit of 1023.
  if (r.left > r.right || r.top > r.bottom) return;
  pDrawn->m_pTexture->CopyRect(pClean->m_pTexture, &r, r.left, r.top);
  if (CImage* pImage = plot.GetImage()) PasteImageAtHotspot(pDrawn, pImage, plot.m_nX, plot.m_nY);
  const RECT rScreen = PlotRect(plot, 1024, 768);
  BlitImageRectToScreen(pDrawn, &rScreen);
}

// Rebuilds the whole drawn frame but puts nothing on the screen. Clearing the flags here spares
// Update a second redraw of the same plots.
void CMapMgr::DrawAll() {
  CImage* pClean = m_Background.GetClean();
  CImage* pDrawn = m_Background.GetDrawn();
  if (pClean && pDrawn) CopyImage(pDrawn, pClean, true, 0, 0);
  for (CPlot* p = GetFirstPlot(); p; p = GetNextPlot()) {
    if (p->m_Shop.m_bRedraw) {
      p->Render();
      p->m_Shop.m_bRedraw = false;
    }
    if (pDrawn)
      if (CImage* pImage = p->GetImage()) PasteImageAtHotspot(pDrawn, pImage, p->m_nX, p->m_nY);
  }
}

// True means the click was answered. It is ignored while the simulation is frozen, an end sequence
// or the retry dialog is queued, or the plot's click lock still runs; that lock is tested before
// the locked-plot sound, so it silences that too.
bool CMapMgr::OnClick(WPARAM, int x, int y) {
  // The click finds its plot at its own point: a locked plot is never the plot under the
  // cursor, yet a click on it must be answered.
  CPlot* pPlot = g_SimMgr.IsFrozen() ? nullptr : PlotAt(x, y);
  if (!pPlot) return false;
  if (g_ActionMgr.HasType(ACTION_END_SEQUENCE) || g_ActionMgr.HasAction(ACTION_POST_COMMAND, kCmdRetryDialog))
    return false;
  if (pPlot->m_nClickLock > 0) return false;
  if (pPlot->IsLocked()) {
    PlayGameLockedShopClick();
    return true;
  }
  // The plot's own events are answered before its menu opens.
  if (IShopEvents* pEvents = GetShopEvents(); pEvents && pEvents->OnPlotClick(pPlot)) return true;
  if (IPlayPresentation* p = GetPlayPresentation())
    p->OpenMenuForPlot(pPlot, pPlot->HasShop() ? MENU_PLOT_SHOP : MENU_PLOT_EMPTY);
  return true;
}

// Writes the rows whatever m_nRowCount says, because Load reads kRows of them before it uses the
// count.
bool CMapMgr::Save(CSaveWriter& out) const {
  out.PutInt(m_nRowCount);
  out.PutInt(m_nNextId);
  out.PutText(m_Background.GetName(), CMapBackground::kNameSize);
  for (const CMapRow& r : m_aRows) r.Save(out);
  return out.IsOk();
}

bool CMapMgr::Load(CSaveReader& in) {
  const int nRowCount = in.GetInt();
  const int nNextId = in.GetInt();
  char szBackground[CMapBackground::kNameSize];
  in.GetText(szBackground, sizeof szBackground, CMapBackground::kNameSize);
  if (!in.IsOk() || nRowCount < 0 || nRowCount > kRows) {
    in.Fail();
    return false;
  }
  // Read whole into a scratch map first: a refused body changes nothing.
  CMapRow aRows[kRows];
  for (CMapRow& r : aRows)
    if (!r.Load(in)) return false;
  CMapBackground background;
  if (!background.Set(szBackground)) return false;
  // Must come while m_aRows and m_nRowCount still describe the old map; once the rows are copied
  // over, the old plots' m_Sprites can no longer be reached.
  ForEachPlot([](CPlot& p) { p.m_Sprites.KillAll(); });
  for (int i = 0; i < kRows; ++i) m_aRows[i] = aRows[i];
  m_nRowCount = nRowCount;
  m_nNextId = nNextId;
  m_Background = background;
  m_pPlotUnderCursor = nullptr;
  // The plots' sprites are made once the whole body is taken, showing at once what they should.
  ForEachPlot([](CPlot& p) { p.m_Sprites.CreateAll(true); });
  DrawAll();
  return true;
}
