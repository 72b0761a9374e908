#include "engine/kiv/DynamicMgr.h"

#include <algorithm>

#include "engine/kiv/Dynamic.h"
#include "engine/kiv/Kiv.h"
#include "engine/kiv/LogicMgr.h"
#include "engine/kiv/Plane.h"
#include "platform/QelClock.h"
#include "engine/kiv/Sprite.h"
#include "engine/kiv/WorldMgr.h"

CDynamicMgr::~CDynamicMgr() {
  Clear();
}

void CDynamicMgr::Forget(CDynamic* p) {
  if (p->m_bListed) {
    if (m_bWalking && m_Next != m_List.end() && *m_Next == p) ++m_Next;
    m_List.erase(p->m_Pos);
    p->m_bListed = false;
  }
  for (auto* pMap : {&m_MapA, &m_MapB}) {
    auto it = pMap->find(p->m_nSerial);
    if (it != pMap->end() && it->second == p) pMap->erase(it);
  }
  for (auto* pList : {&m_DeleteList, &m_ResortList, &m_PurgeList})
    pList->erase(std::remove(pList->begin(), pList->end(), p), pList->end());
  p->m_pMgr = nullptr;
}

void CDynamicMgr::Insert(CDynamic* p) { InsertNear(p, m_List.begin()); }

void CDynamicMgr::InsertNear(CDynamic* p, std::list<CDynamic*>::iterator it) {
  // The place is before the first dynamic deeper than p that is not waiting for its own re-sort.
  // Those not waiting are in depth order, so the place is found from anywhere: back over the
  // deeper and the waiting ones, then forward over the others. A dynamic whose depth changed a
  // little (a walker) is put back a few steps from where it was.
  auto Passed = [p](const CDynamic* q) { return q->m_nDepth <= p->m_nDepth || (q->m_nFlags & DYNFLAG_RESORT); };
  while (it != m_List.begin()) {
    const CDynamic* pPrev = *std::prev(it);
    if (pPrev->m_nDepth <= p->m_nDepth && !(pPrev->m_nFlags & DYNFLAG_RESORT)) break;
    --it;
  }
  while (it != m_List.end() && Passed(*it)) ++it;
  p->m_Pos = m_List.insert(it, p);
  p->m_bListed = true;
  p->m_pMgr = this;
}

bool CDynamicMgr::RunGuarded(CDynamic* p) {
  // Looked up by its serial afterwards (never reused), so a deletion by any callback it set
  // off, however deep, is seen.
  const DWORD nSerial = p->m_nSerial;
  p->RunLogic();
  auto it = m_MapA.find(nSerial);
  return it != m_MapA.end() && it->second == p;
}

bool CDynamicMgr::NotifyDeleting(CDynamic* p) {
  if (!(p->m_nFlags & DYNFLAG_NOTIFY_DELETE) || !p->m_pLogic || !p->m_pLogic->m_pCallback) return true;
  p->m_pLogic->m_nState = LOGICSTATE_DELETING;
  return RunGuarded(p);
}

void CDynamicMgr::DeleteFirstOf(std::vector<CDynamic*>& list) {
  CDynamic* p = list.front();
  list.erase(list.begin());
  delete p;
}

void CDynamicMgr::Update(int bMeasureTime) {
  if (bMeasureTime) {
    const DWORD nNow = timeGetTime();
    g_nKivElapsed = nNow - g_nKivTime;
    g_nKivTime = nNow;
  }
  const bool bClamp = m_pOwner && (m_pOwner->m_nFlags & KIVFLAG_CLAMP_LOGIC_WAIT);
  const DWORD nElapsed = bClamp ? std::min<DWORD>(g_nKivElapsed, 100) : g_nKivElapsed;

  m_DeleteList.clear();
  m_ResortList.clear();
  m_bWalking = true;
  for (auto it = m_List.begin(); it != m_List.end(); it = m_Next) {
    CDynamic* p = *it;
    m_Next = std::next(it);
    CLogic* pLogic = p->m_pLogic.get();
    bool bRun = pLogic && pLogic->m_pCallback;
    if (pLogic && pLogic->m_nWait != 0) {
      const long long nLeft = (long long)pLogic->m_nWait - nElapsed;
      pLogic->m_nWait = nLeft > 0 ? int(nLeft) : 0;
      if (nLeft > 0) bRun = false;
    }
    if (pLogic && pLogic->m_nSkip < 0) pLogic->m_nSkip = 0;  // a negative count is taken as none
    if (bRun && pLogic->m_nSkip != 0) {
      --pLogic->m_nSkip;
      bRun = false;
    }
    if (bRun && !RunGuarded(p)) continue;
    if (p->m_nFlags & DYNFLAG_DELETE) m_DeleteList.push_back(p);
    else if (p->m_nFlags & DYNFLAG_RESORT) m_ResortList.push_back(p);
  }
  m_bWalking = false;

  while (!m_DeleteList.empty()) {
    CDynamic* p = m_DeleteList.front();
    if (!NotifyDeleting(p)) continue;  // its callback deleted it (and took it off the list)
    DeleteFirstOf(m_DeleteList);
  }
  while (!m_ResortList.empty()) {
    CDynamic* p = m_ResortList.front();
    m_ResortList.erase(m_ResortList.begin());
    p->m_nFlags &= ~DYNFLAG_RESORT;
    if (!p->m_bListed) continue;
    const auto next = m_List.erase(p->m_Pos);
    p->m_bListed = false;
    InsertNear(p, next);
  }
}

void CDynamicMgr::DrawAll(CPage* pPage) {
  for (CDynamic* p : m_List) p->Draw(pPage);
}

void CDynamicMgr::SaveDrawRects() {
  for (CDynamic* p : m_List) p->SaveDrawRect();
}

void CDynamicMgr::ForgetSavedRects() {
  for (CDynamic* p : m_List) p->m_SavedDrawn.nDrawn = -1;
}

void CDynamicMgr::Clear() {
  if (m_pOwner && m_pOwner->m_pWorldMgr)
    if (CPlane* pPlane = m_pOwner->m_pWorldMgr->GetCurrentPlane()) pPlane->ResetThings();
  // Dynamics that event callbacks create while the list is cleared (their serials are newer)
  // are deleted untold, so clearing always ends.
  const DWORD nLastTold = g_nKivNextSerial;
  while (!m_List.empty()) {
    CDynamic* p = m_List.front();
    if (p->m_nSerial <= nLastTold && !NotifyDeleting(p)) continue;
    delete p;
  }
  m_MapA.clear();
  // What is left in map B was registered but never listed; it is forgotten, not deleted.
  for (auto& kv : m_MapB)
    if (kv.second->m_pMgr == this) kv.second->m_pMgr = nullptr;
  m_MapB.clear();
}

CSprite* CDynamicMgr::CreateSprite(int nId, int x, int y, int nDepth, const char* sLogic, DWORD nFlags) {
  const CLogic* pProto = m_pOwner && m_pOwner->m_pLogicMgr ? m_pOwner->m_pLogicMgr->GetLogic(sLogic) : nullptr;
  return pProto ? CreateSpriteFromPrototype(nId, x, y, nDepth, pProto, nFlags) : nullptr;
}

CSprite* CDynamicMgr::CreateSpriteFromPrototype(int nId, int x, int y, int nDepth, const CLogic* pPrototype,
                                                DWORD nFlags) {
  if (!pPrototype) return nullptr;
  CSprite* p = new CSprite(m_pOwner, nId, nFlags);
  if (!p->Create(x, y, nDepth, pPrototype)) {
    delete p;
    return nullptr;
  }
  Add(p);
  if (nFlags & DYNFLAG_RUN_AT_ONCE) {
    // A sprite that deleted itself in its first call is not handed out.
    if (nFlags & DYNFLAG_UNMANAGED) p->RunLogic();
    else if (!RunGuarded(p)) return nullptr;
  }
  return p;
}

int CDynamicMgr::Add(CDynamic* p) {
  if (!p) return 0;
  if (p->m_nFlags & DYNFLAG_UNMANAGED) return 1;
  if (p->m_bListed) return 1;
  m_MapA[p->m_nSerial] = p;
  m_MapB[p->m_nSerial] = p;
  Insert(p);
  return 1;
}

CSprite* CDynamicMgr::GetSpriteById(int nId) const {
  if (!m_pOwner || !m_pOwner->m_bInitialised) return nullptr;
  for (CDynamic* p : m_List)
    if (p->GetType() == KIVTYPE_SPRITE && p->m_nId == nId) return static_cast<CSprite*>(p);
  return nullptr;
}

CSprite* CDynamicMgr::GetSpriteBySerial(DWORD nSerial) const {
  // Serials are unique and map A holds exactly the listed dynamics: the same answer as a walk.
  if (!m_pOwner || !m_pOwner->m_bInitialised) return nullptr;
  auto it = m_MapA.find(nSerial);
  if (it == m_MapA.end() || it->second->GetType() != KIVTYPE_SPRITE) return nullptr;
  return static_cast<CSprite*>(it->second);
}

CDynamic* CDynamicMgr::GetDynamicBySerial(DWORD nSerial) const {
  if (!m_pOwner || !m_pOwner->m_bInitialised) return nullptr;
  auto it = m_MapA.find(nSerial);
  return it == m_MapA.end() ? nullptr : it->second;
}

void CDynamicMgr::PurgeDeleted() {
  m_PurgeList.clear();
  for (CDynamic* p : m_List)
    if (p->m_nFlags & DYNFLAG_DELETE) m_PurgeList.push_back(p);
  while (!m_PurgeList.empty()) {
    CDynamic* p = m_PurgeList.front();
    if (!NotifyDeleting(p)) continue;
    DeleteFirstOf(m_PurgeList);
  }
}

void CDynamicMgr::RegisterSerial(CDynamic* p) {
  if (!p) return;
  m_MapB[p->m_nSerial] = p;
  p->m_pMgr = this;
}

int CDynamicMgr::PurgeUnlisted() {
  m_PurgeList.clear();
  for (auto& kv : m_MapB)
    if (m_MapA.count(kv.first) == 0) m_PurgeList.push_back(kv.second);
  int n = 0;
  while (!m_PurgeList.empty()) {
    DeleteFirstOf(m_PurgeList);
    ++n;
  }
  return n;
}

namespace {

// Collision rectangle k of a dynamic moved to its position; false when unset.
bool PlacedRect(const CDynamic* p, int k, RECT& r) {
  const CDynamic::CollisionRect& c = p->m_Collision[k];
  if (!c.IsSet()) return false;
  r = RECT{c.left + p->m_nPosX, c.top + p->m_nPosY, c.right + p->m_nPosX, c.bottom + p->m_nPosY};
  return true;
}

bool Overlap(const CDynamic* pA, const CDynamic* pB) {
  RECT a, b;
  if (!PlacedRect(pA, 1, a) || !PlacedRect(pB, 2, b)) return false;
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}  // namespace

void CDynamicMgr::Collide() {
  // Pairs are taken from a snapshot of serials, so a logic that deletes a dynamic never leaves
  // the test holding it.
  std::vector<DWORD> serials;
  for (CDynamic* p : m_List)
    if (!(p->m_nFlags & DYNFLAG_NO_COLLIDE)) serials.push_back(p->m_nSerial);
  auto find = [this](DWORD s) -> CDynamic* {
    auto it = m_MapA.find(s);
    return it == m_MapA.end() ? nullptr : it->second;
  };
  // One direction: pHitter's mask A against pTarget's categories (A-hit), pHitter's categories
  // against pTarget's mask B (B-hit), pHitter's rectangle 2 against pTarget's rectangle 3.
  auto hit = [&](DWORD sHitter, DWORD sTarget) {
    CDynamic* pHitter = find(sHitter);
    CDynamic* pTarget = find(sTarget);
    if (!pHitter || !pTarget) return;
    if ((pHitter->m_nFlags & DYNFLAG_NEVER_HITS) || (pTarget->m_nFlags & DYNFLAG_NEVER_HIT)) return;
    const bool bA = (pHitter->m_nMaskA & pTarget->m_nCategory) != 0;
    const bool bB = (pHitter->m_nCategory & pTarget->m_nMaskB) != 0;
    if ((!bA && !bB) || !Overlap(pHitter, pTarget)) return;
    if (bB && pTarget->m_pLogicB) {
      pTarget->m_pTriggerB = pHitter;
      pTarget->m_pLogicB->Run(pTarget);
    }
    pHitter = find(sHitter);
    pTarget = find(sTarget);
    if (!bA || !pHitter || !pTarget) return;
    if (pHitter->m_nFlags & DYNFLAG_DAMAGE) {
      pHitter->m_nHitPoints -= pTarget->m_nDamage;
      if (pHitter->m_nHitPoints <= 0 && pHitter->m_pLogic) pHitter->m_pLogic->m_nState = LOGICSTATE_KILLED;
    } else if (pHitter->m_pLogicA) {
      pHitter->m_pTriggerA = pTarget;
      pHitter->m_pLogicA->Run(pHitter);
    }
  };
  for (size_t i = 0; i < serials.size(); ++i)
    for (size_t j = i + 1; j < serials.size(); ++j) {
      CDynamic* pI = find(serials[i]);
      CDynamic* pJ = find(serials[j]);
      if (!pI || !pJ) continue;
      if ((pI->m_nFlags & DYNFLAG_WORLD) != (pJ->m_nFlags & DYNFLAG_WORLD)) continue;
      hit(serials[i], serials[j]);
      hit(serials[j], serials[i]);
    }
}
