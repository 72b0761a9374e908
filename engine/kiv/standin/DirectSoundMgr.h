// Stand-in: the DirectSound manager as the engine core starts and deletes it.
#pragma once

#include "QelTypes.h"

class CDirectSoundMgr {
 public:
  virtual ~CDirectSoundMgr() = default;
  BOOL Init(HWND hWnd, DWORD nCoopLevel, DWORD /*nPrimaryFlags*/) {
    if (s_bFailInit || !hWnd) return FALSE;
    m_nCoopLevel = nCoopLevel;
    m_bStarted = true;
    return TRUE;
  }
  virtual void Term() { m_bStarted = false; }
  bool IsStarted() const { return m_bStarted; }
  DWORD m_nCoopLevel = 0;
  static inline bool s_bFailInit = false;

 private:
  bool m_bStarted = false;
};

class CDirectSoundMgrStreamRez : public CDirectSoundMgr {};
