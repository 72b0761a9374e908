/*
 * Sets up, saves and tears down a dynamic and drives the callback of its main logic. Create copies
 * a prototype's callback and flags into that logic; the extra logics are filled by name through
 * SetExtraLogic. SerializeState expects its phases in order: pre-save turns the linked pointer
 * into a serial, save and load move the fields, and post-load finds the linked dynamic again. In
 * each of these phases SendLogicEvent tells the main logic before its own record is handled.
 */
#include "engine/kiv/Dynamic.h"

#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/Kiv.h"
#include "engine/kiv/KivStream.h"
#include "engine/kiv/LogicMgr.h"
#include "engine/kiv/MultiSprite.h"

CDynamic::CDynamic(CKiv* pOwner, int nId, DWORD nFlags)
    : CVisual(pOwner, nId), m_pLogic(std::make_unique<CLogic>(pOwner, nId)), m_nSerial(++g_nKivNextSerial) {
  m_nFlags = nFlags;
}

// The manager and the parent hold plain pointers, so they must drop this one before it is gone;
// Forget also moves a running walk of the manager past it.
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
  // Free drops the main logic, so a dynamic used again needs a new one.
  if (!m_pLogic) m_pLogic = std::make_unique<CLogic>(m_pOwner, m_nId);
  m_pLogic->m_nId = m_nId;
  if (!m_pLogic->Create(pPrototype->m_pCallback, pPrototype->m_nFlags)) return 0;
  m_pLogic->m_nState = LOGICSTATE_NEW;
  for (CollisionRect& r : m_Collision) r = CollisionRect{};
  m_nCategory = m_nMaskA = m_nMaskB = 0;
  // Prototype flags 0x3 add 0x1800000; bits are only set here, so the creator's flags stay.
  if (pPrototype->m_nFlags & 0x1) m_nFlags |= DYNFLAG_PROTO_BIT0;
  if (pPrototype->m_nFlags & 0x2) m_nFlags |= DYNFLAG_PROTO_BIT1;
  return 1;
}

int CDynamic::SetExtraLogic(std::unique_ptr<CLogic>& pLogic, const char* sName) {
  const CLogic* pProto = m_pOwner && m_pOwner->m_pLogicMgr ? m_pOwner->m_pLogicMgr->GetLogic(sName) : nullptr;
  // An unknown name leaves the current logic as it was.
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
  // From state 5, the callback sees nCode and 5 comes back; had it set 7, 7 would stay. m_pLogic
  // is tested again because Free can release it.
  if (m_pLogic && m_pLogic->m_nState == nCode) m_pLogic->m_nState = nOld;
  return 1;
}

namespace {

std::string LogicName(const CKiv* pKiv, const CLogic* pLogic) {
  return pLogic && pKiv && pKiv->m_pLogicMgr ? pKiv->m_pLogicMgr->GetNameOf(pLogic) : "";
}

}  // namespace

int CDynamic::SerializeState(CKivStream* pStream, int nPhase, int, int) {
  if (!pStream) return 0;
  int nEvent = 0;
  switch (nPhase) {
    case KIVSER_PRESAVE:
      m_nLinkedSerial = m_pLinked ? m_pLinked->m_nSerial : 0;
      nEvent = LOGICSTATE_PRESAVE;
      break;
    case KIVSER_SAVE:
    case KIVSER_LOAD: {
      const bool bSave = nPhase == KIVSER_SAVE;
      CKivStream& s = *pStream;
      std::string sA = LogicName(m_pOwner, m_pLogicA.get()), sB = LogicName(m_pOwner, m_pLogicB.get()),
                  s3 = LogicName(m_pOwner, m_pLogic3.get());
      const int nOldDepth = m_nDepth;
      // One chain serves both directions, so its order is the stream's layout. The first failure
      // ends it, and neither the event nor the logic record follows.
      if (!s.Value(bSave, m_SavedDrawn) || !s.Name(bSave, m_sName) || !s.Value(bSave, m_nCategory) ||
          !s.Value(bSave, m_nMaskA) || !s.Value(bSave, m_nMaskB) || !s.Value(bSave, m_nWord10) ||
          !s.Value(bSave, m_nDamage) || !s.Value(bSave, m_nHitPoints) || !s.Value(bSave, m_nGeneral) ||
          !s.Value(bSave, m_nMore) || !s.Value(bSave, m_Collision) || !s.Value(bSave, m_nDrawOffsetX) ||
          !s.Value(bSave, m_nDrawOffsetY) || !s.Value(bSave, m_nDrawnLeft) || !s.Value(bSave, m_nDrawnTop) ||
          !s.Value(bSave, m_DrawnRect) || !s.Value(bSave, m_nDrawnWidth) || !s.Value(bSave, m_nDrawnHeight) ||
          !s.Value(bSave, m_nDrawn) || !s.Value(bSave, m_nDrawFlags) || !s.Value(bSave, m_nBlinkCountdown) ||
          !s.Value(bSave, m_nBlinkPeriod) || !s.Value(bSave, m_ClipRect) || !s.Value(bSave, m_nId) ||
          !s.Value(bSave, m_nFlags) || !s.Value(bSave, m_nLinkedSerial) || !s.Value(bSave, m_fPosX) ||
          !s.Value(bSave, m_fPosY) || !s.Value(bSave, m_fRotation) || !s.Value(bSave, m_fScaleX) ||
          !s.Value(bSave, m_fScaleY) || !s.Value(bSave, m_fPivotX) || !s.Value(bSave, m_fPivotY) ||
          !s.Name(bSave, sA) || !s.Name(bSave, sB) || !s.Name(bSave, s3) || !s.Value(bSave, m_nPosX) ||
          !s.Value(bSave, m_nPosY) || !s.Value(bSave, m_nDepth))
        return 0;
      if (!bSave) {
        // A listed dynamic whose depth changed goes to its new place after the next walk.
        if (m_nDepth != nOldDepth) m_nFlags |= DYNFLAG_RESORT;
        // An empty name stands for no logic, so one present before the load is removed.
        if (sA.empty()) m_pLogicA.reset();
        else SetCollisionLogic(sA.c_str());
        if (sB.empty()) m_pLogicB.reset();
        else SetSecondCollisionLogic(sB.c_str());
        if (s3.empty()) m_pLogic3.reset();
        else SetThirdLogic(s3.c_str());
      }
      nEvent = bSave ? LOGICSTATE_SAVE : LOGICSTATE_LOAD;
      break;
    }
    case KIVSER_POSTLOAD: {
      CDynamicMgr* pMgr = m_pOwner ? m_pOwner->m_pDynamicMgr : nullptr;
      // This waits for its own phase because the linked dynamic may be loaded later than this one.
      m_pLinked = pMgr && m_nLinkedSerial ? pMgr->FindRegistered(m_nLinkedSerial) : nullptr;
      nEvent = LOGICSTATE_POSTLOAD;
      break;
    }
    default: break;
  }
  // In the save phase the fields are already written by now, so a callback that wants to change
  // them must do so at pre-save; changes to its logic still come before the record below.
  if (nEvent) SendLogicEvent(nEvent);
  return m_pLogic ? m_pLogic->Serialize(pStream, nPhase) : 0;
}
