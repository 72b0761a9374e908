/*
 * Turns WAVE or PCM data into filled device buffers, owns them until they are released or the
 * manager is terminated, and moves volume fades along as time passes. Both creation calls end in
 * MakeBuffer, which converts the data where needed, lets CreateBuffer make and register the
 * buffer, and has FillBuffer copy the samples in. Init has to succeed before buffers can be made,
 * and fades advance only when UpdateEffects is called. Effects refer to buffers by plain pointer,
 * so they have to be gone before the buffer is deleted; ReleaseBuffer and Term both keep that
 * order.
 */
#include "libs/DSndMgr/DirectSoundMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "libs/DSndMgr/DirectSoundWave.h"
#include "platform/QelClock.h"
#include "platform/QelDebugOutput.h"
#include "engine/core/QelLog.h"
#include "platform/QelWaveConvert.h"

// Every switch starts off, so DSNDMGR_REPORT does nothing until one is set; the direct g_Log lines
// do not depend on it.
CDirectSoundErrorOutput g_DirectSoundErrorOutput;

// ---- effects ----

CDirectSoundMgr::CVolumeEffect::CVolumeEffect(CDirectSoundBufferBase* pBuffer, bool bStopAtEnd, int nTarget,
                                              int nStart, DWORD nDuration, DWORD nStartTime)
    : CBaseEffect(kKind, pBuffer),
      m_bStopAtEnd(bStopAtEnd),
      m_nTarget(nTarget),
      m_nStart(nStart),
      m_nDuration(nDuration),
      m_nStartTime(nStartTime) {}

bool CDirectSoundMgr::CVolumeEffect::Tick(DWORD nTime) {
  // A sound that has stopped ends its fade early. UpdateEffects still calls Finish then, but the
  // volume stays at the last step and does not jump to the target.
  if (!m_pBuffer->IsPlaying()) {
    return false;
  }
  // Unsigned difference: right across a wrap of the 32-bit clock.
  DWORD nElapsed = nTime - m_nStartTime;
  DWORD nDone = std::min(nElapsed, m_nDuration);
  // The signed 64-bit product keeps downward fades right: from 80 to 20 over 1000 ms, 250 ms give
  // 80 - 60 * 250 / 1000 = 65. In plain int and DWORD the negative difference would turn into a
  // huge unsigned number. The duration must not be 0, as it is the divisor.
  int64_t nVolume = m_nStart + static_cast<int64_t>(m_nTarget - m_nStart) * nDone / m_nDuration;
  m_pBuffer->SetVolume(static_cast<int>(nVolume));
  // Since nDone is capped at the duration, the tick that returns false has already set the exact
  // target volume.
  return nElapsed < m_nDuration;
}

void CDirectSoundMgr::CVolumeEffect::Finish() {
  if (m_bStopAtEnd) {
    m_pBuffer->Stop();
  }
}

// ---- manager ----

CDirectSoundMgr::CDirectSoundMgr() {
  for (int p = 0; p <= 100; ++p) {
    // Zero is set apart because the formula below would divide by it.
    if (p == 0) {
      m_VolumeTable[p] = DSBVOLUME_MIN;
    } else if (p == 100) {
      m_VolumeTable[p] = 0;
    } else {
      // Each halving of the percentage costs 10 dB: 50 gives -1000, 25 gives -2000 and 1 gives
      // -6643.
      m_VolumeTable[p] = static_cast<LONG>(std::trunc(-1000.0 * std::log2(100.0 / p)));
    }
  }
}

CDirectSoundMgr::~CDirectSoundMgr() {
  // The call is qualified because a derived part is already destroyed here. A derived destructor
  // that has terminated the manager leaves m_bStarted false, so nothing runs twice.
  if (m_bStarted) {
    CDirectSoundMgr::Term();
  }
}

BOOL CDirectSoundMgr::Init(HWND hWnd, DWORD nCoopLevel, DWORD nPrimaryFlags) {
  // A repeated call succeeds without touching the device, and its arguments are ignored; Term must
  // come first to change the cooperative level.
  if (m_bStarted) {
    return TRUE;
  }
  HRESULT hr = CQelDirectSound::Create(&m_pDirectSound);
  if (SUCCEEDED(hr)) {
    hr = m_pDirectSound->SetCooperativeLevel(hWnd, nCoopLevel);
  }
  if (FAILED(hr)) {
    DSNDMGR_REPORT(hr);
    g_Log.Printf("CDirectSoundMgr::Init failed because the sound device did not start (0x%08X)\n",
                 static_cast<unsigned>(hr));
    m_pDirectSound.reset();
    return FALSE;
  }
  if (m_pDirectSound->IsSilent()) {
    g_Log.Printf("CDirectSoundMgr::Init: no audio device opened, sound runs silent\n");
  }
  // Both values are only stored here; EnsurePrimary uses them when the primary buffer is first
  // wanted.
  m_nCoopLevel = nCoopLevel;
  m_nPrimaryFlags = nPrimaryFlags;
  m_bStarted = true;
  return TRUE;
}

void CDirectSoundMgr::Term() {
  // Effects go before the buffers they point to, and the buffers before the device that made them.
  // The restore hook and the 8-bit switch are not reset, so they carry over to a later Init.
  m_Effects.clear();
  m_Buffers.clear();
  m_pPrimary.reset();
  m_pDirectSound.reset();
  m_DeviceName.clear();
  m_bDeviceNameRead = false;
  m_bFreqControlDisabled = false;
  m_bEffectsUpdated = false;
  m_bStarted = false;
}

LONG CDirectSoundMgr::VolumeToDb(int nPercent) const { return m_VolumeTable[std::clamp(nPercent, 0, 100)]; }

LONG CDirectSoundMgr::PanToDb(int nPercent) const {
  nPercent = std::clamp(nPercent, -100, 100);
  if (nPercent < 0) {
    // The table is read by what is left of the far side: -30 reads entry 70 and gives -514, while
    // +30 gives 514. At -100 this is entry 0, DSBVOLUME_MIN.
    return m_VolumeTable[100 + nPercent];
  }
  if (nPercent > 0) {
    return -m_VolumeTable[100 - nPercent];
  }
  return 0;
}

int CDirectSoundMgr::DbToPercent(LONG nHundredths) {
  if (nHundredths == 0) {
    return 100;
  }
  // Only whole decibels count, so a round trip can be off by one: 64 percent is -643 in the table,
  // which becomes 6 dB and comes back as 65.
  int nDecibels = std::abs(static_cast<int>(nHundredths)) / 100;
  int nPercent = static_cast<int>(std::trunc(100.0 * std::pow(2.0, -nDecibels / 10.0)));
  return nHundredths > 0 ? -nPercent : nPercent;
}

// In 64 bits: base x percent overflows 32 bits for large changes (44100 x 100000).
DWORD CDirectSoundMgr::ChangedFrequency(DWORD nBase, int nPercent) {
  // The percentage is a change, not a ratio: 50 turns 22050 into 33075. A change of -100 gives 0,
  // which is raised to 101, and 200 on 44100 gives 132300, which is cut to 99999.
  int64_t nFrequency = static_cast<int64_t>(nBase) + static_cast<int64_t>(nPercent) * nBase / 100;
  if (nFrequency <= 100) {
    return 101;
  }
  if (nFrequency > 99999) {
    return 99999;
  }
  return static_cast<DWORD>(nFrequency);
}

CDirectSoundBuffer* CDirectSoundMgr::CreateBuffer(const WAVEFORMATEX* pFormat, DWORD nSize, DWORD nCaps) {
  if (!m_bStarted || nSize == 0 || !pFormat || pFormat->wFormatTag != WAVE_FORMAT_PCM) {
    return nullptr;
  }
  // Works on a copy, so the caller's format stays as it is; plain PCM has no extra bytes, hence
  // cbSize 0.
  WAVEFORMATEX format = *pFormat;
  format.cbSize = 0;
  DSBUFFERDESC desc = {nCaps, nSize, &format};
  std::unique_ptr<CQelDirectSoundBuffer> pBuffer;
  HRESULT hr = m_pDirectSound->CreateSoundBuffer(&desc, &pBuffer);
  if (FAILED(hr)) {
    DSNDMGR_REPORT(hr);
    return nullptr;
  }
  // The list owns the buffer and the caller only borrows the pointer, which ends with
  // ReleaseBuffer or Term. The sample rate is passed on as the base frequency.
  m_Buffers.push_front(std::make_unique<CDirectSoundBuffer>(this, std::move(pBuffer), format.nSamplesPerSec));
  return m_Buffers.front().get();
}

bool CDirectSoundMgr::FillBuffer(CDirectSoundBuffer* pBuffer, const BYTE* pData, DWORD nSize, bool bReduce) {
  void* pPart[2] = {nullptr, nullptr};
  DWORD nBytes[2] = {0, 0};
  // Lock may hand out the range in two parts, so the copy below runs over both and nDone carries
  // the position from one to the next.
  HRESULT hr = pBuffer->GetDSBuffer()->Lock(0, pBuffer->GetSize(), &pPart[0], &nBytes[0], &pPart[1], &nBytes[1], 0);
  if (FAILED(hr)) {
    DSNDMGR_REPORT(hr);
    return false;
  }
  // nSize is the size of the buffer's samples (the reduced size when reducing).
  DWORD nDone = 0;
  for (int i = 0; i < 2; ++i) {
    BYTE* pOut = static_cast<BYTE*>(pPart[i]);
    // Limits the copy to the data that is left; nDone never passes nSize, so the unsigned
    // subtraction cannot wrap.
    DWORD nCount = std::min(nBytes[i], nSize - nDone);
    if (bReduce) {
      for (DWORD j = 0; j < nCount; ++j) {
        const BYTE* pIn = pData + 2 * static_cast<size_t>(nDone + j);
        int nSample = static_cast<int16_t>(pIn[0] | (pIn[1] << 8));
        // 16-bit samples are signed and 8-bit ones unsigned with silence at 128: -32768 becomes 0,
        // 0 becomes 128 and 32767 becomes 255.
        pOut[j] = static_cast<BYTE>((nSample + 0x8000) >> 8);
      }
    } else {
      std::copy(pData + nDone, pData + nDone + nCount, pOut);
    }
    nDone += nCount;
  }
  pBuffer->GetDSBuffer()->Unlock(pPart[0], nBytes[0], pPart[1], nBytes[1]);
  return true;
}

CDirectSoundBuffer* CDirectSoundMgr::MakeBuffer(const WAVEFORMATEX* pFormat, const BYTE* pFmtChunk, DWORD nFmtBytes,
                                                const BYTE* pData, DWORD nSize, DWORD nCaps, BOOL bReduce,
                                                const char* pWhere) {
  if (!m_bStarted) {
    return nullptr;
  }
  WAVEFORMATEX format = *pFormat;
  // Has to live until FillBuffer is done, because pData points into it after a conversion.
  std::vector<BYTE> converted;
  // Buffers hold 8- or 16-bit PCM; wider PCM goes through the same conversion as compressed data.
  const bool bBufferPcm =
      format.wFormatTag == WAVE_FORMAT_PCM && (format.wBitsPerSample == 8 || format.wBitsPerSample == 16);
  if (!bBufferPcm) {
    // The raw chunk goes along with the data because compressed formats can keep extra bytes
    // behind the basic fields. The call also replaces format with that of the converted samples.
    HRESULT hr = QelConvertWaveToPcm16(pFmtChunk, nFmtBytes, pData, nSize, &format, &converted);
    if (FAILED(hr)) {
      DSNDMGR_REPORT(hr);
      g_Log.Printf("%s failed because format %u could not be converted to PCM\n", pWhere,
                   static_cast<unsigned>(pFormat->wFormatTag));
      return nullptr;
    }
    pData = converted.data();
    nSize = static_cast<DWORD>(converted.size());
  }
  // Checked after the conversion, so a source that converts to nothing is refused as well.
  if (nSize == 0) {
    g_Log.Printf("%s failed because the sound has no samples\n", pWhere);
    return nullptr;
  }
  // Either the manager's switch or the caller's flag is enough, but 8-bit sounds are left alone.
  // For 16-bit stereo at 44100 Hz the bytes per second drop from 176400 to 88200 and the block
  // from 4 to 2.
  bool bReducing = (m_bReduceTo8Bit || bReduce) && format.wBitsPerSample == 16;
  if (bReducing) {
    format.wBitsPerSample = 8;
    format.nAvgBytesPerSec /= 2;
    format.nBlockAlign /= 2;
    nSize /= 2;
  }
  CDirectSoundBuffer* pBuffer = CreateBuffer(&format, nSize, nCaps);
  if (!pBuffer) {
    g_Log.Printf("%s failed because the device refused the format (%u channels, %u Hz, %u bits)\n", pWhere,
                 static_cast<unsigned>(format.nChannels), static_cast<unsigned>(format.nSamplesPerSec),
                 static_cast<unsigned>(format.wBitsPerSample));
    return nullptr;
  }
  if (!FillBuffer(pBuffer, pData, nSize, bReducing)) {
    g_Log.Printf("%s failed because the buffer could not be filled\n", pWhere);
    // CreateBuffer has already put the buffer in the list, so it must be taken out again or it
    // would stay there unfilled.
    ReleaseBuffer(pBuffer);
    return nullptr;
  }
  return pBuffer;
}

CDirectSoundBuffer* CDirectSoundMgr::CreateBufferFromWav(const void* pData, DWORD nSize, DWORD nCaps, BOOL bReduce) {
  if (!m_bStarted) {
    return nullptr;
  }
  CWaveData wave;
  const char* pReason = "";
  if (!ParseWaveData(pData, nSize, &wave, &pReason)) {
    g_Log.Printf("CDirectSoundMgr::CreateBufferFromWav failed because %s\n", pReason);
    return nullptr;
  }
  // The wave fields point into pData. The samples are copied before this returns, so the caller
  // may free the block afterwards.
  return MakeBuffer(&wave.format, wave.pFmtChunk, wave.nFmtBytes, wave.pSamples, wave.nSampleBytes, nCaps, bReduce,
                    "CDirectSoundMgr::CreateBufferFromWav");
}

CDirectSoundBuffer* CDirectSoundMgr::CreateBufferFromPcm(const WAVEFORMATEX* pFormat, const void* pData, DWORD nSize,
                                                         DWORD nCaps, BOOL bReduce) {
  // Null data is accepted with size 0.
  if (!m_bStarted || !pFormat || (!pData && nSize > 0)) {
    return nullptr;
  }
  // The format block's own bytes serve as the "fmt " chunk of a compressed source.
  BYTE fmtChunk[18];
  const WAVEFORMATEX& f = *pFormat;
  const WORD words[] = {f.wFormatTag, f.nChannels};
  fmtChunk[0] = static_cast<BYTE>(words[0]);
  fmtChunk[1] = static_cast<BYTE>(words[0] >> 8);
  fmtChunk[2] = static_cast<BYTE>(words[1]);
  fmtChunk[3] = static_cast<BYTE>(words[1] >> 8);
  for (int i = 0; i < 4; ++i) {
    // Low byte first, as in a WAVE file: 44100 (0xAC44) becomes 44 AC 00 00.
    fmtChunk[4 + i] = static_cast<BYTE>(f.nSamplesPerSec >> (8 * i));
    fmtChunk[8 + i] = static_cast<BYTE>(f.nAvgBytesPerSec >> (8 * i));
  }
  fmtChunk[12] = static_cast<BYTE>(f.nBlockAlign);
  fmtChunk[13] = static_cast<BYTE>(f.nBlockAlign >> 8);
  fmtChunk[14] = static_cast<BYTE>(f.wBitsPerSample);
  fmtChunk[15] = static_cast<BYTE>(f.wBitsPerSample >> 8);
  // The chunk declares no extra bytes whatever the caller's cbSize says, so a format that depends
  // on such bytes cannot pass them this way.
  fmtChunk[16] = 0;
  fmtChunk[17] = 0;
  return MakeBuffer(pFormat, fmtChunk, sizeof fmtChunk, static_cast<const BYTE*>(pData), nSize, nCaps, bReduce,
                    "CDirectSoundMgr::CreateBufferFromPcm");
}

void CDirectSoundMgr::ReleaseBuffer(CDirectSoundBuffer* pBuffer) {
  // Only buffers of this manager are touched (one released by Term is already gone).
  auto it = std::find_if(m_Buffers.begin(), m_Buffers.end(),
                         [pBuffer](const std::unique_ptr<CDirectSoundBuffer>& p) { return p.get() == pBuffer; });
  if (!pBuffer || it == m_Buffers.end()) {
    return;
  }
  // A sound released while it plays or fades is stopped first, and its effects go with it.
  size_t nEffects = m_Effects.size();
  bool bPlaying = false;
  for (CDirectSoundBufferInst* pInst : pBuffer->GetInstances()) {
    // Covers the parent and its duplicates, since a fade may run on any of them. The effects are
    // dropped without their Finish, and the sound is stopped separately below.
    RemoveEffects(pInst, -1);
    if (m_bStarted && pInst->IsPlaying()) {
      pInst->Stop();
      bPlaying = true;
    }
  }
  if (bPlaying || nEffects != m_Effects.size()) {
    // When a sound was both fading and playing, the log names only the fade.
    g_Log.Printf("CDirectSoundMgr::ReleaseBuffer: the sound was still %s; stopped\n",
                 nEffects != m_Effects.size() ? "fading" : "playing");
  }
  // Deletes the parent along with the duplicates it owns; pBuffer and its instances must not be
  // used after this.
  m_Buffers.erase(it);
}

bool CDirectSoundMgr::EnsurePrimary() {
  // At the normal cooperative level DirectSound does not let a program set the primary format, so
  // both primary calls give up here.
  if (!m_bStarted || m_nCoopLevel == DSSCL_NORMAL) {
    return false;
  }
  if (!m_pPrimary) {
    // A primary buffer is described without size or format, which DirectSound demands; the format
    // is set later through SetFormat.
    DSBUFFERDESC desc = {m_nPrimaryFlags | DSBCAPS_PRIMARYBUFFER, 0, nullptr};
    HRESULT hr = m_pDirectSound->CreateSoundBuffer(&desc, &m_pPrimary);
    if (FAILED(hr)) {
      DSNDMGR_REPORT(hr);
      return false;
    }
  }
  return true;
}

BOOL CDirectSoundMgr::SetPrimaryFormat(const WAVEFORMATEX* pFormat) {
  if (!pFormat || !EnsurePrimary()) {
    return FALSE;
  }
  HRESULT hr = m_pPrimary->SetFormat(pFormat);
  if (FAILED(hr)) {
    DSNDMGR_REPORT(hr);
    return FALSE;
  }
  return TRUE;
}

BOOL CDirectSoundMgr::PlayPrimary() {
  if (!EnsurePrimary()) {
    return FALSE;
  }
  // DirectSound accepts a primary buffer only with the looping flag. Playing it keeps the mixer
  // running between sounds.
  HRESULT hr = m_pPrimary->Play(0, 0, DSBPLAY_LOOPING);
  if (FAILED(hr)) {
    DSNDMGR_REPORT(hr);
    return FALSE;
  }
  return TRUE;
}

void CDirectSoundMgr::AddEffect(std::unique_ptr<CBaseEffect> pEffect) {
  // The time of the last update counts only while effects run without a break: after a quiet
  // spell of half the clock's range, the signed comparison in UpdateEffects would hold a new
  // effect back for weeks.
  if (m_Effects.empty()) {
    m_bEffectsUpdated = false;
  }
  // An effect of the same kind on the same buffer is not replaced: both would tick, and the later
  // one would set the volume last. RemoveEffects has to be called first to replace a fade.
  m_Effects.push_back(std::move(pEffect));
}

void CDirectSoundMgr::RemoveEffects(CDirectSoundBufferBase* pBuffer, int nKind) {
  // A negative kind matches all kinds. Finish is not called, so a cancelled fade leaves the volume
  // where it was and does not stop the sound.
  m_Effects.remove_if([pBuffer, nKind](const std::unique_ptr<CBaseEffect>& p) {
    return p->GetBuffer() == pBuffer && (nKind < 0 || p->GetKind() == nKind);
  });
}

void CDirectSoundMgr::UpdateEffects(DWORD nTime) {
  if (m_Effects.empty()) {
    return;
  }
  if (nTime == static_cast<DWORD>(-1)) {
    nTime = timeGetTime();
  }
  // Compared as a signed difference, so the effects keep running after the clock wraps.
  if (m_bEffectsUpdated && static_cast<int32_t>(nTime - m_nLastEffectTime) <= 0) {
    return;
  }
  m_bEffectsUpdated = true;
  m_nLastEffectTime = nTime;
  for (auto it = m_Effects.begin(); it != m_Effects.end();) {
    if ((*it)->Tick(nTime)) {
      ++it;
    } else {
      // The effect leaves the list before Finish runs and pDone keeps it alive, so a call to
      // RemoveEffects from inside Finish could not delete the effect that is still running.
      std::unique_ptr<CBaseEffect> pDone = std::move(*it);
      it = m_Effects.erase(it);
      pDone->Finish();
    }
  }
}

const char* CDirectSoundMgr::GetDeviceName() {
  if (!m_bStarted) {
    return nullptr;
  }
  // Asked of the device once per start; an empty name is remembered too and keeps giving null. The
  // returned pointer holds until Term clears the string.
  if (!m_bDeviceNameRead) {
    m_DeviceName = m_pDirectSound->GetDeviceName();
    m_bDeviceNameRead = true;
  }
  return m_DeviceName.empty() ? nullptr : m_DeviceName.c_str();
}

// ---- stream kind ----

CDirectSoundMgrStreamRez::~CDirectSoundMgrStreamRez() {
  // Must happen here: when the base destructor runs, m_StreamBuffers is already gone. CloseStreams
  // clears m_bStarted, so the base destructor then has nothing left to do.
  if (m_bStarted) {
    CloseStreams();
  }
}

void CDirectSoundMgrStreamRez::CloseStreams() {
  // Stream buffers are freed while the device still exists, as the base Term releases it.
  m_StreamBuffers.clear();
  CDirectSoundMgr::Term();
}

void CDirectSoundMgrStreamRez::Term() { CloseStreams(); }

// ---- error reports ----

void DirectSoundErrorText(HRESULT nCode, const char** pName, const char** pMessage) {
  // The texts handed out are literals, so they stay valid and must not be freed. Both output
  // pointers are written without a check and must not be null.
  static const struct {
    HRESULT nCode;
    const char* pName;
  } kNames[] = {
      {DSERR_ALLOCATED, "DSERR_ALLOCATED"},
      {DSERR_CONTROLUNAVAIL, "DSERR_CONTROLUNAVAIL"},
      {DSERR_INVALIDPARAM, "DSERR_INVALIDPARAM"},
      {DSERR_INVALIDCALL, "DSERR_INVALIDCALL"},
      {DSERR_GENERIC, "DSERR_GENERIC"},
      {DSERR_PRIOLEVELNEEDED, "DSERR_PRIOLEVELNEEDED"},
      {DSERR_OUTOFMEMORY, "DSERR_OUTOFMEMORY"},
      {DSERR_BADFORMAT, "DSERR_BADFORMAT"},
      {DSERR_UNSUPPORTED, "DSERR_UNSUPPORTED"},
      {DSERR_NODRIVER, "DSERR_NODRIVER"},
      {DSERR_BUFFERLOST, "DSERR_BUFFERLOST"},
      {DSERR_OTHERAPPHASPRIO, "DSERR_OTHERAPPHASPRIO"},
      {DSERR_NOAGGREGATION, "DSERR_NOAGGREGATION"},
  };
  if (nCode == DS_OK) {
    *pName = "DS_OK";
    *pMessage = "No error";
    return;
  }
  for (const auto& entry : kNames) {
    if (entry.nCode == nCode) {
      *pName = entry.pName;
      *pMessage = "No message";
      return;
    }
  }
  *pName = "Unknown Error Code";
  *pMessage = "Unknown Error Message";
}

void ReportDirectSoundError(const char* pFile, int nLine, HRESULT nCode) {
  const CDirectSoundErrorOutput& out = g_DirectSoundErrorOutput;
  if (!out.bDebugOutput && !out.bMessageBox && !out.bBeep) {
    return;
  }
  const char* pName = "";
  const char* pMessage = "";
  DirectSoundErrorText(nCode, &pName, &pMessage);
  // Shows only the low 16 bits, the code within its facility: DSERR_BUFFERLOST, 0x88780096,
  // appears as 150.
  int nShown = static_cast<int>(static_cast<uint32_t>(nCode) & 0xFFFF);
  char text[512];
  if (out.bDebugOutput) {
    // Without a file name the line number is left out as well. Text longer than the array is cut
    // by snprintf, still terminated.
    if (pFile) {
      std::snprintf(text, sizeof text, "%s, line %i: %s (%i) - %s\n", pFile, nLine, pName, nShown, pMessage);
    } else {
      std::snprintf(text, sizeof text, "%s (%i) - %s\n", pName, nShown, pMessage);
    }
    OutputDebugStringA(text);
  }
  // There is no message box or beep on this platform's sound layer; the log carries the text.
  if (out.bMessageBox || out.bBeep) {
    if (pFile) {
      std::snprintf(text, sizeof text, "%s, line %i\n\n%s (%i)\n\n%s", pFile, nLine, pName, nShown, pMessage);
    } else {
      std::snprintf(text, sizeof text, "%s (%i)\n\n%s", pName, nShown, pMessage);
    }
    g_Log.Printf("DirectSoundMgr: %s\n", text);
  }
}
