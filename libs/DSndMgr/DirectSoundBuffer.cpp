/*
 * Wraps DirectSound buffers with percentage controls, looping, fades and overlapping playback of
 * one sound. Percentages are turned into DirectSound units by the manager, and a setter stores its
 * new value after DirectSound has accepted it, so the fields follow the real buffer. A parent
 * buffer plays itself first and adds duplicates when its instances are busy; it owns the
 * duplicates and keeps all instances in order of use. Buffers hold a plain pointer to the manager
 * and call it even in their destructor, so the manager must outlive them.
 */
#include "libs/DSndMgr/DirectSoundBuffer.h"

#include <algorithm>

#include "libs/DSndMgr/DirectSoundMgr.h"
#include "platform/QelClock.h"

CDirectSoundBufferBase::CDirectSoundBufferBase(CDirectSoundMgr* pMgr, std::unique_ptr<CQelDirectSoundBuffer> pBuffer)
    : m_pBuffer(std::move(pBuffer)), m_pMgr(pMgr) {}

// No effect may outlive the buffer it works on.
CDirectSoundBufferBase::~CDirectSoundBufferBase() { m_pMgr->RemoveEffects(this, -1); }

void CDirectSoundBufferBase::ReadSettings() {
  DSBCAPS caps = {};
  HRESULT hr = m_pBuffer->GetCaps(&caps);
  if (FAILED(hr)) {
    DSNDMGR_REPORT(hr);
    return;
  }
  m_nCaps = caps.dwFlags;
  m_nSize = caps.dwBufferBytes;
  // DirectSound refuses to read a control the buffer was not created with, so each one is asked
  // for only if its flag is set.
  if (m_nCaps & DSBCAPS_CTRLFREQUENCY) {
    m_pBuffer->GetFrequency(&m_nFrequency);
  }
  if (m_nCaps & DSBCAPS_CTRLPAN) {
    m_pBuffer->GetPan(&m_nPan);
  }
  if (m_nCaps & DSBCAPS_CTRLVOLUME) {
    m_pBuffer->GetVolume(&m_nVolume);
  }
}

BOOL CDirectSoundBufferBase::PlayRaw() {
  if (!m_pMgr->IsStarted()) {
    return FALSE;
  }
  HRESULT hr = m_pBuffer->Play(0, 0, (m_nPlayFlags & 1) ? DSBPLAY_LOOPING : 0);
  // A lost buffer has no sample memory and cannot play until it is restored and refilled. The
  // buffer's own hook goes before the manager's, and there is one retry. If no hook succeeds, hr
  // still holds the loss and is reported below.
  if (hr == DSERR_BUFFERLOST) {
    DirectSoundRestoreHook pHook = m_pRestoreHook ? m_pRestoreHook : m_pMgr->GetRestoreHook();
    if (pHook && pHook(this, m_pRestoreUser)) {
      hr = m_pBuffer->Play(0, 0, (m_nPlayFlags & 1) ? DSBPLAY_LOOPING : 0);
    }
  }
  if (FAILED(hr)) {
    DSNDMGR_REPORT(hr);
    return FALSE;
  }
  return TRUE;
}

BOOL CDirectSoundBufferBase::Play(int nVolume, int nPan, int nFrequencyPercent, BOOL bLoop) {
  if (!m_pMgr->IsStarted()) {
    return FALSE;
  }
  // Each step runs even if an earlier one failed, because the call stands to the left of bOk. A
  // buffer without pan control is therefore still heard, though the result is FALSE. Volume and
  // pan are clamped, so 150 becomes 100 and -130 becomes -100.
  bool bOk = SetVolume(std::clamp(nVolume, 0, 100)) != FALSE;
  bOk = SetPan(std::clamp(nPan, -100, 100)) != FALSE && bOk;
  bOk = ChangeFrequency(nFrequencyPercent) != FALSE && bOk;
  bOk = SetLoop(bLoop) != FALSE && bOk;
  // Last, because PlayRaw reads the loop flag set just above.
  bOk = PlayRaw() != FALSE && bOk;
  return bOk ? TRUE : FALSE;
}

BOOL CDirectSoundBufferBase::Stop() {
  if (!m_pMgr->IsStarted()) {
    return FALSE;
  }
  HRESULT hr = m_pBuffer->Stop();
  if (SUCCEEDED(hr)) {
    // Stop leaves the play position where it was; without the rewind the next Play would resume in
    // the middle.
    hr = m_pBuffer->SetCurrentPosition(0);
  }
  if (FAILED(hr)) {
    DSNDMGR_REPORT(hr);
    return FALSE;
  }
  return TRUE;
}

BOOL CDirectSoundBufferBase::IsPlaying() {
  if (!m_pMgr->IsStarted()) {
    return FALSE;
  }
  DWORD nStatus = 0;
  HRESULT hr = m_pBuffer->GetStatus(&nStatus);
  if (FAILED(hr)) {
    DSNDMGR_REPORT(hr);
    return FALSE;
  }
  // A looping sound has this bit set too. FALSE can also mean that the manager is not started or
  // the status could not be read.
  return (nStatus & DSBSTATUS_PLAYING) ? TRUE : FALSE;
}

BOOL CDirectSoundBufferBase::SetVolume(int nPercent) {
  if (!m_pMgr->IsStarted()) {
    return FALSE;
  }
  return SetVolumeDb(m_pMgr->VolumeToDb(nPercent));
}

BOOL CDirectSoundBufferBase::SetVolumeDb(LONG nHundredths) {
  if (!m_pMgr->IsStarted() || !(m_nCaps & DSBCAPS_CTRLVOLUME)) {
    return FALSE;
  }
  HRESULT hr = m_pBuffer->SetVolume(nHundredths);
  if (FAILED(hr)) {
    DSNDMGR_REPORT(hr);
    return FALSE;
  }
  // GetVolumePercent and PlayInstance read this field, so it must not change when the call fails.
  m_nVolume = nHundredths;
  return TRUE;
}

int CDirectSoundBufferBase::GetVolumePercent() const {
  if (!m_pMgr->IsStarted()) {
    return 0;
  }
  return CDirectSoundMgr::DbToPercent(m_nVolume);
}

BOOL CDirectSoundBufferBase::SetPan(int nPercent) {
  if (!m_pMgr->IsStarted()) {
    return FALSE;
  }
  return SetPanDb(m_pMgr->PanToDb(nPercent));
}

BOOL CDirectSoundBufferBase::SetPanDb(LONG nHundredths) {
  if (!m_pMgr->IsStarted() || !(m_nCaps & DSBCAPS_CTRLPAN)) {
    return FALSE;
  }
  HRESULT hr = m_pBuffer->SetPan(nHundredths);
  if (FAILED(hr)) {
    DSNDMGR_REPORT(hr);
    return FALSE;
  }
  m_nPan = nHundredths;
  return TRUE;
}

BOOL CDirectSoundBufferBase::ChangeFrequency(int nPercent) {
  if (!m_pMgr->IsStarted() || m_pMgr->IsFreqControlDisabled() || !(m_nCaps & DSBCAPS_CTRLFREQUENCY)) {
    return FALSE;
  }
  // Starts from the base frequency and not the current one, so repeated calls do not build on each
  // other.
  DWORD nFrequency = CDirectSoundMgr::ChangedFrequency(m_nBaseFrequency, nPercent);
  HRESULT hr = m_pBuffer->SetFrequency(nFrequency);
  if (FAILED(hr)) {
    DSNDMGR_REPORT(hr);
    return FALSE;
  }
  m_nFrequency = nFrequency;
  return TRUE;
}

BOOL CDirectSoundBufferBase::SetLoop(BOOL bLoop) {
  if (!m_pMgr->IsStarted()) {
    return FALSE;
  }
  // Bit 0 is read when playback starts, so a sound already playing is not affected.
  m_nPlayFlags = bLoop ? (m_nPlayFlags | 1) : (m_nPlayFlags & ~1u);
  return TRUE;
}

BOOL CDirectSoundBufferBase::GetFormat(WAVEFORMATEX* pFormat) {
  if (!m_pMgr->IsStarted() || !pFormat) {
    return FALSE;
  }
  HRESULT hr = m_pBuffer->GetFormat(pFormat);
  if (FAILED(hr)) {
    DSNDMGR_REPORT(hr);
    return FALSE;
  }
  return TRUE;
}

BOOL CDirectSoundBufferBase::FadeVolume(int nTargetPercent, DWORD nDurationMs, BOOL bStopAtEnd) {
  if (!m_pMgr->IsStarted()) {
    return FALSE;
  }
  // An earlier fade would go on setting the volume against the new one.
  m_pMgr->RemoveEffects(this, CDirectSoundMgr::CVolumeEffect::kKind);
  if (nDurationMs == 0) {
    return SetVolume(nTargetPercent);
  }
  // The new fade starts from the volume in force now, so replacing a fade halfway causes no jump.
  m_pMgr->AddEffect(std::make_unique<CDirectSoundMgr::CVolumeEffect>(this, bStopAtEnd != FALSE, nTargetPercent,
                                                                     GetVolumePercent(), nDurationMs, timeGetTime()));
  return TRUE;
}

CDirectSoundBufferInst::CDirectSoundBufferInst(CDirectSoundMgr* pMgr, std::unique_ptr<CQelDirectSoundBuffer> pBuffer,
                                               CDirectSoundBuffer* pParent)
    : CDirectSoundBufferBase(pMgr, std::move(pBuffer)), m_pParent(pParent) {}

CDirectSoundBuffer::CDirectSoundBuffer(CDirectSoundMgr* pMgr, std::unique_ptr<CQelDirectSoundBuffer> pBuffer,
                                       DWORD nBaseFrequency)
    : CDirectSoundBufferInst(pMgr, std::move(pBuffer), this) {
  // Must run before duplicates are made, as they copy the capabilities, size and settings from
  // here.
  ReadSettings();
  m_nBaseFrequency = nBaseFrequency;
  // The parent is its own first instance, so a sound that never overlaps needs no duplicate.
  m_Instances.push_back(this);
}

// Duplicates go before the parent, whose samples they share.
CDirectSoundBuffer::~CDirectSoundBuffer() {
  // This list holds plain pointers, including those to the duplicates destroyed next.
  m_Instances.clear();
  m_Duplicates.clear();
}

BOOL CDirectSoundBuffer::PlayInstance(int nVolume, int nPan, int nFrequencyPercent, BOOL bLoop) {
  if (!m_pMgr->IsStarted()) {
    return FALSE;
  }
  // The chosen instance moves to the end of the list, so the search meets the one started longest
  // ago first: with [A, B] and A idle, A is played and the list becomes [B, A].
  auto it = std::find_if(m_Instances.begin(), m_Instances.end(),
                         [](CDirectSoundBufferInst* p) { return p->IsReusable() && !p->IsPlaying(); });
  CDirectSoundBufferInst* pInst = nullptr;
  if (it != m_Instances.end()) {
    pInst = *it;
    m_Instances.erase(it);
    if (pInst != this) {
      // A duplicate has its own volume, pan and frequency, left from its last use. It takes the
      // parent's again, which stay in force if Play below cannot set its own.
      pInst->SetVolumeDb(m_nVolume);
      pInst->SetPanDb(m_nPan);
      if (m_nCaps & DSBCAPS_CTRLFREQUENCY) {
        pInst->m_pBuffer->SetFrequency(m_nFrequency);
        pInst->m_nFrequency = m_nFrequency;
      }
    }
  } else {
    std::unique_ptr<CQelDirectSoundBuffer> pCopy;
    // The copy shares the parent's samples but has its own play position, which lets the same
    // sound overlap itself.
    HRESULT hr = m_pMgr->GetDirectSound()->DuplicateSoundBuffer(m_pBuffer.get(), &pCopy);
    if (FAILED(hr)) {
      DSNDMGR_REPORT(hr);
      return FALSE;
    }
    auto pNew = std::make_unique<CDirectSoundBufferInst>(m_pMgr, std::move(pCopy), this);
    // Copied from the parent and not read back, since a duplicate starts with the parent's
    // settings. Without m_nCaps the setters would refuse to work.
    pNew->m_nCaps = m_nCaps;
    pNew->m_nSize = m_nSize;
    pNew->m_nBaseFrequency = m_nBaseFrequency;
    pNew->m_nVolume = m_nVolume;
    pNew->m_nPan = m_nPan;
    pNew->m_nFrequency = m_nFrequency;
    // Taken before ownership moves into m_Duplicates.
    pInst = pNew.get();
    m_Duplicates.push_back(std::move(pNew));
  }
  m_Instances.push_back(pInst);
  return pInst->Play(nVolume, nPan, nFrequencyPercent, bLoop);
}

BOOL CDirectSoundBuffer::StopInstances() {
  if (!m_pMgr->IsStarted()) {
    return FALSE;
  }
  BOOL bOk = TRUE;
  // Covers the parent too, and goes on after a failure so that one bad instance does not leave the
  // others playing.
  for (CDirectSoundBufferInst* pInst : m_Instances) {
    if (!pInst->Stop()) {
      bOk = FALSE;
    }
  }
  return bOk;
}
