/*
 * Sets up, clears and streams the record behind a dynamic's behaviour. A link to another dynamic
 * cannot be stored as a pointer, so PRESAVE turns it into a serial, SAVE and LOAD carry the
 * serial, and POSTLOAD looks it up again; the phases have to run in that order.
 */
#include "engine/kiv/Logic.h"

#include "engine/kiv/Dynamic.h"
#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/Kiv.h"
#include "engine/kiv/KivStream.h"
#include "engine/core/QelLog.h"

void CLogic::Free() {
  m_pCallback = nullptr;
  m_UserBlock.clear();
  delete m_pExtension;
  m_pExtension = nullptr;
  // The linked dynamic is not owned, so it is only forgotten, while the extension is deleted.
  m_pLinked = nullptr;
}

int CLogic::Create(KivLogicFn pCallback, DWORD nFlags) {
  if (!pCallback) return 0;
  m_pCallback = pCallback;
  m_nFlags = nFlags;
  m_UserBlock.clear();
  delete m_pExtension;
  m_pExtension = nullptr;
  m_nWait = m_nSkip = 0;
  for (int& n : m_nGeneral) n = 0;
  m_nExtra[0] = m_nExtra[1] = 0;
  return 1;
}

int CLogic::Serialize(CKivStream* pStream, int nPhase) {
  if (!pStream) return 0;
  if (nPhase == KIVSER_PRESAVE) m_nLinkedSerial = m_pLinked ? m_pLinked->m_nSerial : 0;
  if (nPhase == KIVSER_SAVE || nPhase == KIVSER_LOAD) {
    const bool bSave = nPhase == KIVSER_SAVE;
    CKivStream& s = *pStream;
    DWORD nBlock = DWORD(m_UserBlock.size());
    if (!s.Value(bSave, m_nState) || !s.Value(bSave, m_nWait) || !s.Value(bSave, m_nSkip) ||
        !s.Value(bSave, m_nGeneral) || !s.Value(bSave, m_nData) || !s.Value(bSave, m_Rects) ||
        !s.Value(bSave, m_nData2) || !s.Value(bSave, m_nExtra) || !s.Value(bSave, m_nLinkedSerial) ||
        !s.Value(bSave, nBlock))
      return 0;
    if (!bSave) {
      // Checked before the allocation: 1048576 bytes pass, one more is refused. The fixed fields
      // have already been overwritten by then.
      if (nBlock > kMaxUserBlock) {
        g_Log.Printf("CLogic::Serialize failed because the user block of %u bytes is too large!\n", unsigned(nBlock));
        return 0;
      }
      m_UserBlock.assign(nBlock, 0);
    }
    if (nBlock && (bSave ? !s.Write(m_UserBlock.data(), nBlock) : !s.Read(m_UserBlock.data(), nBlock))) return 0;
  }
  if (nPhase == KIVSER_POSTLOAD) {
    CDynamicMgr* pMgr = m_pOwner ? m_pOwner->m_pDynamicMgr : nullptr;
    // Serial 0 means no link.
    m_pLinked = pMgr && m_nLinkedSerial ? pMgr->FindRegistered(m_nLinkedSerial) : nullptr;
  }
  return m_pExtension ? m_pExtension->Serialize(pStream, nPhase) : 1;
}
