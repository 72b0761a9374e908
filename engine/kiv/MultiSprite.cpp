/*
 * Groups child sprites under one parent that passes drawing and rectangle work on to them and
 * draws nothing itself. The parent owns its children and deletes them in Free and at the start of
 * Create. Running child logics and ForgetChild share m_nIter, which keeps the walk in step when
 * the list shrinks.
 */
#include "engine/kiv/MultiSprite.h"

#include <algorithm>

#include "engine/kiv/Kiv.h"
#include "engine/kiv/LogicMgr.h"

void CMultiSprite::Free() {
  DeleteChildren();
  CSprite::Free();
}

int CMultiSprite::Create(int x, int y, int nDepth, const CLogic* pPrototype) {
  DeleteChildren();
  return CDynamic::Create(x, y, nDepth, pPrototype);
}

void CMultiSprite::Draw(CPage* pPage) {
  for (CSprite* p : m_Children) p->Draw(pPage);
}

void CMultiSprite::SaveDrawRect() {
  for (CSprite* p : m_Children) p->SaveDrawRect();
}

void CMultiSprite::UnionDrawRects() {
  for (CSprite* p : m_Children) p->UnionDrawRects();
}

void CMultiSprite::AddDirtyRects() {
  for (CSprite* p : m_Children) p->AddDirtyRects();
}

CSprite* CMultiSprite::CreateChild(int nId, int x, int y, int nDepth, const char* sLogic, DWORD nFlags) {
  const CLogic* pProto = m_pOwner && m_pOwner->m_pLogicMgr ? m_pOwner->m_pLogicMgr->GetLogic(sLogic) : nullptr;
  if (!pProto) return nullptr;
  CSprite* p = new CSprite(m_pOwner, nId, nFlags);
  if (!p->Create(x, y, nDepth, pProto)) {
    delete p;
    return nullptr;
  }
  AddChild(p);
  // Run after AddChild, so the callback already sees its parent.
  if (nFlags & DYNFLAG_RUN_AT_ONCE) p->RunLogic();
  return p;
}

void CMultiSprite::AddChild(CSprite* pChild) {
  if (!pChild || pChild->m_pParent == this) return;
  pChild->m_pParent = this;
  m_Children.push_back(pChild);
}

void CMultiSprite::DeleteChildren() {
  std::vector<CSprite*> children;
  // The list is emptied before the deletes, so a ForgetChild call made meanwhile finds nothing to
  // erase.
  children.swap(m_Children);
  for (CSprite* p : children) {
    p->m_pParent = nullptr;
    delete p;
  }
  m_nIter = 0;
}

int CMultiSprite::RunChildLogics() {
  // A child's callback may delete children; the list is walked by index.
  for (m_nIter = 0; m_nIter < int(m_Children.size()); ++m_nIter) m_Children[size_t(m_nIter)]->RunLogic();
  return int(m_Children.size());
}

void CMultiSprite::SetChildrenTranslucent(bool bOn, int nValue) {
  for (CSprite* p : m_Children) {
    if (bOn) {
      p->m_nDrawFlags |= VISFLAG_TRANSLUCENT;
      p->m_nTranslucency = nValue;
    } else {
      p->m_nDrawFlags &= ~VISFLAG_TRANSLUCENT;
    }
  }
}

void CMultiSprite::ForgetChild(CDynamic* pChild) {
  auto it = std::find(m_Children.begin(), m_Children.end(), pChild);
  if (it == m_Children.end()) return;
  const int n = int(it - m_Children.begin());
  m_Children.erase(it);
  // With m_nIter at 2, removing child 1 moves old child 3 to index 2; stepping back to 1 lets the
  // loop's increment reach it.
  if (n <= m_nIter) --m_nIter;
}
