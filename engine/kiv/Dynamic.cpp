#include "Dynamic.h"

#include "DynamicMgr.h"
#include "Kiv.h"
#include "LogicMgr.h"
#include "MultiSprite.h"

CDynamic::CDynamic(CKiv* pOwner, int nId, DWORD nFlags)
    : CVisual(pOwner, nId), m_pLogic(std::make_unique<CLogic>(pOwner, nId)), m_nSerial(++g_nKivNextSerial) {
  m_nFlags = nFlags;
}

CDynamic::~CDynamic() {
  if (m_pMgr) m_pMgr->Forget(this);
  if (m_pParent) m_pParent->ForgetChild(this);
}

void CDynamic::Free() {
  m_pLogic.reset();
  m_pLogicA.reset();
  m_pLogicB.reset();
  m_pLogic3.reset();
  m_nPosX = m_nPosY = VISUAL_UNSET;
  m_nDrawn = -1;
  m_SavedDrawn = DrawnBlock{};
}

int CDynamic::Create(int x, int y, int nDepth, const CLogic* pPrototype) {
  if (!pPrototype) return 0;
  CVisual::Create(x, y);
  m_nDepth = m_nInitDepth = nDepth;
  m_nInitX = m_nPrevX = x;
  m_nInitY = m_nPrevY = y;
  m_pSelf = this;
  m_nWord10[0] = m_nWord10[1] = 10;
  for (int& n : m_nGeneral) n = 0;
  m_nDamage = m_nHitPoints = 0;
  if (!m_pLogic) m_pLogic = std::make_unique<CLogic>(m_pOwner, m_nId);
  m_pLogic->m_nId = m_nId;
  if (!m_pLogic->Create(pPrototype->m_pCallback, pPrototype->m_nFlags)) return 0;
  m_pLogic->m_nState = LOGICSTATE_NEW;
  for (CollisionRect& r : m_Collision) r = CollisionRect{};
  m_nCategory = m_nMaskA = m_nMaskB = 0;
  if (pPrototype->m_nFlags & 0x1) m_nFlags |= DYNFLAG_PROTO_BIT0;
  if (pPrototype->m_nFlags & 0x2) m_nFlags |= DYNFLAG_PROTO_BIT1;
  return 1;
}

int CDynamic::SetExtraLogic(std::unique_ptr<CLogic>& pLogic, const char* sName) {
  const CLogic* pProto = m_pOwner && m_pOwner->m_pLogicMgr ? m_pOwner->m_pLogicMgr->GetLogic(sName) : nullptr;
  if (!pProto) return 0;
  if (!pLogic) pLogic = std::make_unique<CLogic>(m_pOwner, m_nId);
  else pLogic->Free();
  return pLogic->Create(pProto->m_pCallback, pProto->m_nFlags);
}

int CDynamic::SendLogicEvent(int nCode) {
  if (!m_pLogic || !m_pLogic->m_pCallback) return 0;
  const int nOld = m_pLogic->m_nState;
  m_pLogic->m_nState = nCode;
  m_pLogic->Run(this);
  if (m_pLogic && m_pLogic->m_nState == nCode) m_pLogic->m_nState = nOld;
  return 1;
}
