// Stand-in: the sound manager as the engine core creates and attaches it.
#pragma once

#include "DirectSoundMgr.h"
#include "KivObj.h"

extern int g_nKivMasterVolume;

class CSoundMgr : public CKivObj {
 public:
  explicit CSoundMgr(CKiv* pOwner) : CKivObj(pOwner, 0) {}
  bool IsValid() const override { return m_pDSMgr || m_bSoundOff; }
  // Takes the engine's DirectSound manager; without one it runs silent when that is allowed.
  bool Attach(CDirectSoundMgrStreamRez* pDSMgr, bool bAllowNoSound) {
    if (s_bFailAttach) return false;
    if ((!pDSMgr || !pDSMgr->IsStarted()) && !bAllowNoSound) return false;
    m_pDSMgr = pDSMgr && pDSMgr->IsStarted() ? pDSMgr : nullptr;
    m_bSoundOff = m_pDSMgr == nullptr;
    g_nKivMasterVolume = 100;
    return true;
  }
  bool IsSoundOff() const { return m_bSoundOff; }
  static inline bool s_bFailAttach = false;

 private:
  CDirectSoundMgrStreamRez* m_pDSMgr = nullptr;
  bool m_bSoundOff = false;
};
