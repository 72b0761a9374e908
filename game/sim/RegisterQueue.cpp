/*
 * Keeps the checkout line of one plot as a row of fixed spots holding person ids, with spot 0 at
 * the register. Occupied spots are always the first m_nCount ones: Join fills the next, and
 * RemoveAt closes the gap by moving ids forward. People are not moved here; their spot is looked
 * up with FindPerson and they are found again by id. Update runs the join cooldown, drops stale
 * ids and lets ready customers pass slow walkers.
 */
#include "game/sim/RegisterQueue.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/QelUtil.h"
#include "game/shell/GameClock.h"
#include "game/sim/MapMgr.h"
#include "game/sim/PersonInst.h"
#include "game/sim/SaveCursor.h"
#include "game/sim/SimMgr.h"

namespace {

constexpr int kJoinCooldown = 1000;
// A walker this far from its spot (vertically) lets one standing near its own spot pass.
constexpr int kSlowWalkerDistance = 50;
constexpr int kNearSpotDistance = 19;

}  // namespace

// Forgets the occupants without telling them; use SendAway first when there may be people in line.
void CRegisterQueue::Clear() {
  m_nAnchorX = m_nAnchorY = m_nCount = m_nJoinCooldown = 0;
  std::memset(m_aSpots, 0, sizeof m_aSpots);
}

void CRegisterQueue::SendAway() {
  int32_t aIds[kSpots];
  // The count is limited here so that a bad value cannot run past the spots.
  const int n = m_nCount < 0 ? 0 : m_nCount > kSpots ? kSpots : m_nCount;
  for (int i = 0; i < n; ++i) {
    aIds[i] = m_aSpots[i].nOccupant;
    m_aSpots[i].nOccupant = 0;
  }
  m_nCount = 0;
  // The line is empty first, so none of them moves the others up as it goes.
  for (int i = 0; i < n; ++i) {
    CPersonInst* p = g_SimMgr.FindById(aIds[i]);
    if (p && p->IsCustomer() && !p->m_bRemove) p->TurnBack();
  }
}

bool CRegisterQueue::Init(int x, int y) {
  Clear();
  m_nAnchorX = x;
  m_nAnchorY = y;
  // The register spot faces the counter (5); the others face along the line (7).
  m_aSpots[0] = {x + 31, y + 98, 5, 0};
  m_aSpots[1] = {x - 2, y + 94, 7, 0};
  // Each further spot lies 24 pixels to the left and 4 higher. For a plot at (300, 400) they are
  // (276, 487), (252, 483), (228, 479) and (204, 475).
  for (int i = 0; i < 4; ++i) m_aSpots[2 + i] = {x - 24 - 24 * i, y + 87 - 4 * i, 7, 0};
  return true;
}

int CRegisterQueue::FindSpot(const CPersonInst* pPerson) const {
  // Id 0 marks a free spot, so a person without an id must not be matched against the line.
  if (!pPerson || !pPerson->m_nId) return -1;
  for (int i = 0; i < m_nCount; ++i)
    if (m_aSpots[i].nOccupant == pPerson->m_nId) return i;
  return -1;
}

bool CRegisterQueue::CanJoin(const CPersonInst* pPerson) const {
  if (!pPerson || m_nCount >= kSpots || pPerson->m_nState != PERSONSTATE_WALK || Contains(pPerson)) return false;
  const CPlot* pPlot = g_MapMgr.FindPlotOfQueue(this);
  const bool bSentHere = pPerson->m_bSent && pPlot && pPlot->HasShop() && pPerson->m_nSentTo == pPlot->m_Shop.GetId();
  // Someone sent to this very shop and a big spender may skip the cooldown, but not the limit on
  // spots or the walking state tested above.
  return bSentHere || pPerson->IsBigSpender() || m_nJoinCooldown <= 0;
}

bool CRegisterQueue::Join(const CPersonInst* pPerson) {
  if (!CanJoin(pPerson) || !pPerson->m_nId) return false;
  m_aSpots[m_nCount++].nOccupant = pPerson->m_nId;
  // Starts again with every join, including one that skipped the cooldown.
  m_nJoinCooldown = kJoinCooldown;
  return true;
}

// Only reports where the next person would stand; nothing is reserved until Join.
bool CRegisterQueue::GetNextSpot(int* pX, int* pY) const {
  if (m_nCount >= kSpots) return false;
  if (pX) *pX = m_aSpots[m_nCount].x;
  if (pY) *pY = m_aSpots[m_nCount].y;
  return true;
}

bool CRegisterQueue::FindPerson(const CPersonInst* pPerson, int* pX, int* pY, int* pFacing) const {
  const int i = FindSpot(pPerson);
  if (i < 0) return false;
  if (pX) *pX = m_aSpots[i].x;
  if (pY) *pY = m_aSpots[i].y;
  if (pFacing) *pFacing = m_aSpots[i].nFacing;
  return true;
}

// Expects nFrom to be an occupied spot. If the second of four leaves, the third starts moving
// after 100 ms and the fourth 200 to 400 ms after that.
void CRegisterQueue::RemoveAt(int nFrom) {
  m_aSpots[nFrom].nOccupant = 0;
  int nDelay = 0;
  bool bFirst = true;
  for (int i = nFrom; i + 1 < m_nCount; ++i) {
    m_aSpots[i].nOccupant = m_aSpots[i + 1].nOccupant;
    CPersonInst* pMoved = g_SimMgr.FindById(m_aSpots[i].nOccupant);
    // Someone still walking takes over the spot ahead without a wait, and does not lengthen the
    // delays of the others.
    if (!pMoved || pMoved->m_nState != PERSONSTATE_IN_LINE) continue;
    // The first one starts after 100 ms, each next one a little later than the one before.
    nDelay = bFirst ? 100 : nDelay + RandomRange(200, 400);
    bFirst = false;
    pMoved->m_nWait = nDelay;
  }
  m_aSpots[m_nCount - 1].nOccupant = 0;
  --m_nCount;
}

// Only the person at the register can leave this way; Remove takes someone out from any spot.
bool CRegisterQueue::Leave(const CPersonInst* pPerson) {
  if (m_nCount <= 0 || FindSpot(pPerson) != 0) return false;
  RemoveAt(0);
  return true;
}

bool CRegisterQueue::Remove(int nPersonId) {
  if (!nPersonId) return false;
  for (int i = 0; i < m_nCount; ++i) {
    if (m_aSpots[i].nOccupant != nPersonId) continue;
    RemoveAt(i);
    return true;
  }
  return false;
}

void CRegisterQueue::Update() {
  m_nJoinCooldown = m_nJoinCooldown > int(g_nFrameDelta) ? m_nJoinCooldown - int(g_nFrameDelta) : 0;
  // A spot held by nobody (a saved line whose customer did not come back), or by someone not on
  // the way to, in or leaving a line (the number of a person gone, given again to a newcomer), is
  // given up.
  for (int i = m_nCount - 1; i >= 0; --i) {
    // Going from the back is what makes RemoveAt usable in this loop: it shifts only the spots
    // already checked.
    const CPersonInst* p = g_SimMgr.FindById(m_aSpots[i].nOccupant);
    // The range test relies on the order of the PERSONSTATE_ values between these two.
    if (!p || !p->IsCustomer() || p->m_nState < PERSONSTATE_TO_LINE || p->m_nState > PERSONSTATE_LEAVE_LINE) RemoveAt(i);
  }
  if (m_nCount < 2) return;
  // Front to back, so one slow walker can fall from spot 0 to spot 3 within a single frame.
  Swap(0, 1);
  Swap(1, 2);
  Swap(2, 3);
}

void CRegisterQueue::Swap(int i, int j) {
  if (i < 0 || i >= j || j >= m_nCount) return;
  CPersonInst* pFirst = g_SimMgr.FindById(m_aSpots[i].nOccupant);
  CPersonInst* pSecond = g_SimMgr.FindById(m_aSpots[j].nOccupant);
  if (!pFirst || !pSecond || pFirst->m_nState != PERSONSTATE_TO_LINE) return;
  // For a spot at y 498, a walker at y 440 is 58 away and can be passed; at y 460 it is 38 away
  // and keeps the place.
  if (std::abs(pFirst->m_nY - m_aSpots[i].y) < kSlowWalkerDistance) return;
  const bool bSecondReady =
      pSecond->m_nState == PERSONSTATE_IN_LINE ||
      (pSecond->m_nState == PERSONSTATE_TO_LINE && std::abs(pSecond->m_nY - m_aSpots[j].y) <= kNearSpotDistance);
  if (!bSecondReady) return;
  // Only the ids trade places, so the count and the spots stay as they were.
  m_aSpots[i].nOccupant = pSecond->m_nId;
  m_aSpots[j].nOccupant = pFirst->m_nId;
}

bool CRegisterQueue::Save(CSaveWriter& out) const {
  out.PutInt(m_nAnchorX);
  out.PutInt(m_nAnchorY);
  out.PutInt(m_nCount);
  out.PutInt(m_nJoinCooldown);
  // Free spots are written too, which keeps the size the same for any length of line.
  for (const SSpot& s : m_aSpots) {
    out.PutInt(s.x);
    out.PutInt(s.y);
    out.PutInt(s.nFacing);
    out.PutInt(s.nOccupant);
  }
  return out.IsOk();
}

bool CRegisterQueue::Load(CSaveReader& in) {
  CRegisterQueue q;
  q.m_nAnchorX = in.GetInt();
  q.m_nAnchorY = in.GetInt();
  q.m_nCount = in.GetInt();
  q.m_nJoinCooldown = in.GetInt();
  for (SSpot& s : q.m_aSpots) {
    s.x = in.GetInt();
    s.y = in.GetInt();
    s.nFacing = in.GetInt();
    s.nOccupant = in.GetInt();
  }
  if (!in.IsOk()) return false;
  // The count is used as an index, so one out of range fails the load before this line is touched.
  // The ids are left for Update to sort out.
  if (q.m_nCount < 0 || q.m_nCount > kSpots) {
    in.Fail();
    return false;
  }
  *this = q;
  return true;
}
