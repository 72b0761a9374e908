/*
 * Loads archive items into DirectSound buffers, keeps them by name and plays them with a repeat
 * limit, pan and volume. Attach comes first, since loading needs a started DirectSound manager;
 * decoders are registered before items of their types are loaded. An item's bytes go straight to a
 * WAV buffer or through a decoder to PCM, and Enter then files the result in the name map, which
 * owns the sounds. Sounds give their buffers back through the DirectSound manager, so it must
 * outlive them.
 */
#include "engine/sound/SoundMgr.h"

#include <algorithm>

#include "platform/QelClock.h"
#include "engine/core/QelLog.h"
#include "engine/rez/RezMgr.h"

BOOL g_bKivSoundOn = TRUE;
int g_nKivMasterVolume = 100;

DWORD (*CSoundMgr::s_pNow)() = &timeGetTime;
int CSoundMgr::s_nViewWidth = 1024;
void (*CSoundMgr::s_pLoadProgress)() = nullptr;

// ---- sounds ----

void CSound::Free() {
  // Clearing the pointer afterwards makes a second call harmless, as when the destructor follows
  // an explicit Free.
  if (m_pBuffer && m_pMgr) {
    m_pMgr->ReleaseBuffer(m_pBuffer);
  }
  m_pBuffer = nullptr;
  m_nGroupBits = 0;
}

BOOL CSound::Play(int nVolume, int nPan, int nFrequencyPercent, BOOL bLoop) {
  if (!g_bKivSoundOn || !m_pBuffer) {
    return FALSE;
  }
  // With a last play at 0xFFFFFFF0 and a clock now at 0x10, the difference is 32 ms. An interval
  // of 0 turns the check off.
  DWORD nNow = CSoundMgr::Now();
  // Unsigned difference, so the interval holds across a wrap of the clock.
  if (m_nMinInterval > 0 && m_bPlayed && nNow - m_nLastPlay < m_nMinInterval) {
    return FALSE;
  }
  // The time is noted before the buffer is asked to play, so a failed start also begins the
  // interval.
  m_bPlayed = true;
  m_nLastPlay = nNow;
  return m_pBuffer->PlayInstance(nVolume, nPan, nFrequencyPercent, bLoop);
}

BOOL CSound::PlayPositional(int nX, int nReference, int nRange, int nHalfWidth) {
  if (!g_bKivSoundOn) {
    return FALSE;
  }
  int nViewWidth = CSoundMgr::GetViewWidth();
  // The game has no world plane to scroll, so the reference is the view's centre.
  if (nReference <= 0) {
    nReference = nViewWidth / 2;
  }
  if (nRange <= 0) {
    nRange = 4 * nViewWidth;
  }
  if (nHalfWidth <= 0) {
    nHalfWidth = std::max(1, nViewWidth / 3);
  }
  // Pan reaches 100 at the half width, and a smaller range caps it earlier. In a 1024 wide view
  // the defaults are reference 512, range 4096 and half width 341: x 700 gives 188 * 100 / 341 =
  // 55, and x 2000 is clamped to 341, so 100. The 64-bit subtraction cannot overflow for extreme
  // positions.
  int64_t nLimit = std::min(nRange, nHalfWidth);
  int64_t nOffset = std::clamp<int64_t>(static_cast<int64_t>(nX) - nReference, -nLimit, nLimit);
  int nPan = static_cast<int>(nOffset * 100 / nHalfWidth);
  int nVolume = 100;
  if (g_nKivMasterVolume != 100) {
    nVolume = nVolume * g_nKivMasterVolume / 100;
  }
  return Play(nVolume, nPan, 0, FALSE);
}

// ---- manager ----

CSoundMgr::~CSoundMgr() { m_Sounds.clear(); }

void CSoundMgr::SetTimeSource(DWORD (*pNow)()) { s_pNow = pNow ? pNow : &timeGetTime; }

DWORD CSoundMgr::Now() { return s_pNow(); }

// A refused attach leaves the earlier state untouched. In sound-off mode the manager pointer stays
// null, which the load methods test.
BOOL CSoundMgr::Attach(CDirectSoundMgr* pDSMgr, BOOL bAllowSoundOff) {
  bool bStarted = pDSMgr && pDSMgr->IsStarted();
  if (!bStarted && !bAllowSoundOff) {
    return FALSE;
  }
  m_pDSMgr = bStarted ? pDSMgr : nullptr;
  m_bSoundOff = !bStarted;
  g_nKivMasterVolume = 100;
  return TRUE;
}

// Slots fill from the front and the lookups stop at the first null. The pointer is kept but not
// owned, so the decoder must outlive its use here.
BOOL CSoundMgr::RegisterDecoder(CSoundDecoderBase* pDecoder) {
  if (!pDecoder) {
    return FALSE;
  }
  for (int i = 0; i < kMaxDecoders; ++i) {
    if (!m_Decoders[i]) {
      m_Decoders[i] = pDecoder;
      if (i + 1 < kMaxDecoders) {
        m_Decoders[i + 1] = nullptr;
      }
      return TRUE;
    }
  }
  return FALSE;
}

// Last step of both loaders. The count that supplies ids rises only on success and never falls, so
// a failed load uses up no id and a deleted sound's id is not given out again.
CSound* CSoundMgr::Enter(const char* pName, std::unique_ptr<CSound> pSound, CDirectSoundBuffer* pBuffer) {
  if (!pBuffer) {
    return nullptr;  // the half-made sound goes with pSound
  }
  pSound->SetBuffer(pBuffer);
  pSound->SetMinInterval(m_nDefaultMinInterval);
  ++m_nRegistered;
  // Taken before the move, which leaves pSound empty.
  CSound* p = pSound.get();
  // A sound of the same name is replaced (and freed).
  m_Sounds[pName] = std::move(pSound);
  return p;
}

CSound* CSoundMgr::LoadWavSound(const char* pName, CRezItm* pItem) {
  if (!m_pDSMgr || !pName || !pItem) {
    return nullptr;
  }
  auto pSound = std::make_unique<CSound>(m_nRegistered, pName, m_pDSMgr);
  const BYTE* pData = pItem->Load();
  if (!pData) {
    g_Log.Printf("CSoundMgr::LoadWavSound failed because item \"%s\" is empty or unreadable\n", pItem->GetName());
    return nullptr;
  }
  CDirectSoundBuffer* pBuffer = m_pDSMgr->CreateBufferFromWav(pData, pItem->GetSize(), kBufferCaps, FALSE);
  // Unloaded only now, because the buffer is built from the item's loaded bytes.
  pItem->Unload();
  return Enter(pName, std::move(pSound), pBuffer);
}

CSound* CSoundMgr::LoadDecodedSound(const char* pName, CRezItm* pItem, CSoundDecoderBase* pDecoder) {
  if (!m_pDSMgr || !pName || !pItem || !pDecoder) {
    return nullptr;
  }
  auto pSound = std::make_unique<CSound>(m_nRegistered, pName, m_pDSMgr);
  const BYTE* pData = pItem->Load();
  if (!pData) {
    g_Log.Printf("CSoundMgr::LoadDecodedSound failed because item \"%s\" is empty or unreadable\n",
                 pItem->GetName());
    return nullptr;
  }
  std::vector<BYTE> pcm;
  WAVEFORMATEX format = {};
  // Stays null when decoding fails, so both outcomes share the Unload below and Enter returns
  // null.
  CDirectSoundBuffer* pBuffer = nullptr;
  if (pDecoder->Decode(pData, pItem->GetSize(), &pcm, &format)) {
    pBuffer = m_pDSMgr->CreateBufferFromPcm(&format, pcm.data(), static_cast<DWORD>(pcm.size()), kBufferCaps, FALSE);
  } else {
    g_Log.Printf("CSoundMgr::LoadDecodedSound failed because item \"%s\" could not be decoded\n", pItem->GetName());
  }
  pItem->Unload();
  return Enter(pName, std::move(pSound), pBuffer);
}

// Unlike LoadSoundDir, this replaces a sound already held under the name, which invalidates
// pointers to the old one. Only the first decoder of the item's type is tried.
CSound* CSoundMgr::LoadSound(const char* pName, CRezItm* pItem) {
  if (m_bSoundOff || !m_pDSMgr || !pName || !pItem) {
    return nullptr;
  }
  if (pItem->GetType() == CRezMgr::StringToType("WAV")) {
    return LoadWavSound(pName, pItem);
  }
  for (CSoundDecoderBase* pDecoder : m_Decoders) {
    if (!pDecoder) {
      break;
    }
    if (pDecoder->GetType() == pItem->GetType()) {
      return LoadDecodedSound(pName, pItem, pDecoder);
    }
  }
  return nullptr;
}

// Prefix "A", separator "_" and name "B" give "A_B"; without a prefix the separator is dropped
// too, giving "B".
std::string CSoundMgr::ChildName(const char* pPrefix, const char* pSeparator, const char* pName) const {
  if (!pPrefix || !*pPrefix) {
    return pName;
  }
  return std::string(pPrefix) + (pSeparator ? pSeparator : "") + pName;
}

int CSoundMgr::LoadSoundDir(CRezDir* pDir, const char* pPrefix, const char* pSeparator) {
  if (m_bSoundOff || !m_pDSMgr || !pDir) {
    return 0;
  }
  int nLoaded = 0;
  for (CRezDir* pSub = pDir->GetFirstSubDir(); pSub; pSub = pDir->GetNextSubDir(pSub)) {
    std::string name = ChildName(pPrefix, pSeparator, pSub->GetDirName());
    if (name.size() > kMaxNameLength) {
      g_Log.Printf("CSoundMgr::LoadSoundDir skips \"%.64s...\": the name is longer than %zu characters\n",
                   name.c_str(), kMaxNameLength);
      // Skips the whole subtree, as names below it could only be as long or longer.
      continue;
    }
    nLoaded += LoadSoundDir(pSub, name.c_str(), pSeparator);
  }
  const DWORD nWav = CRezMgr::StringToType("WAV");
  for (CRezType* pType = pDir->GetFirstType(); pType; pType = pDir->GetNextType(pType)) {
    for (CRezItm* pItem = pDir->GetFirstItem(pType); pItem; pItem = pDir->GetNextItem(pItem)) {
      std::string name = ChildName(pPrefix, pSeparator, pItem->GetName());
      if (name.size() > kMaxNameLength) {
        g_Log.Printf("CSoundMgr::LoadSoundDir skips \"%.64s...\": the name is longer than %zu characters\n",
                     name.c_str(), kMaxNameLength);
        continue;
      }
      auto loaded = [&](CSound* pSound) {
        if (pSound) {
          ++nLoaded;
          if (s_pLoadProgress) {
            s_pLoadProgress();
          }
        }
      };
      // A name already present is kept, so loading a directory again adds only what is missing.
      if (pItem->GetType() == nWav && !Exists(name)) {
        loaded(LoadWavSound(name.c_str(), pItem));
      }
      for (CSoundDecoderBase* pDecoder : m_Decoders) {
        if (!pDecoder) {
          break;
        }
        // Checking the name again for each decoder stops after a success, yet lets a later decoder
        // of the same type try when an earlier load failed.
        if (pDecoder->GetType() == pItem->GetType() && !Exists(name)) {
          loaded(LoadDecodedSound(name.c_str(), pItem, pDecoder));
        }
      }
    }
  }
  return nLoaded;
}

CSound* CSoundMgr::GetSound(const char* pName) {
  if (!pName) {
    return nullptr;
  }
  auto it = m_Sounds.find(pName);
  return it == m_Sounds.end() ? nullptr : it->second.get();
}

// The master volume is passed here because PlaySoundEx does not apply it.
BOOL CSoundMgr::PlaySound(const char* pName) { return PlaySoundEx(pName, g_nKivMasterVolume, 0, 0, FALSE); }

BOOL CSoundMgr::PlaySoundEx(const char* pName, int nVolume, int nPan, int nFrequencyPercent, BOOL bLoop) {
  if (m_bSoundOff) return FALSE;
  CSound* pSound = GetSound(pName);
  return pSound ? pSound->Play(nVolume, nPan, nFrequencyPercent, bLoop) : FALSE;
}

bool CSoundMgr::FreeSound(const char* pName) {
  if (!pName) return false;
  auto it = m_Sounds.find(pName);
  if (it == m_Sounds.end()) return false;
  m_Sounds.erase(it);
  return true;
}

CSound* CSoundMgr::GetFirstSound() {
  if (m_bSoundOff || m_Sounds.empty()) {
    return nullptr;
  }
  return m_Sounds.begin()->second.get();
}

// Walks in name order by searching for the next greater name, so changes to the map between calls
// do not break the walk. The given sound must still be alive: fetch the next one before freeing
// it.
CSound* CSoundMgr::GetNextSound(const CSound* pSound) {
  if (m_bSoundOff || !pSound) {
    return nullptr;
  }
  auto it = m_Sounds.upper_bound(pSound->GetName());
  return it == m_Sounds.end() ? nullptr : it->second.get();
}

BOOL CSoundMgr::SetPrimaryFormatFromSound(CSound* pSound, BOOL bMonoToStereo, BOOL bStartPlaying) {
  if (!m_pDSMgr || !pSound || !pSound->GetBuffer()) {
    return FALSE;
  }
  WAVEFORMATEX format;
  if (!pSound->GetBuffer()->GetFormat(&format)) {
    return FALSE;
  }
  // For 16-bit mono at 22050 Hz, block align goes from 2 to 4 and bytes per second from 44100 to
  // 88200; the three fields must agree.
  if (bMonoToStereo && format.nChannels == 1) {
    format.nChannels = 2;
    format.nAvgBytesPerSec *= 2;
    format.nBlockAlign *= 2;
  }
  if (!m_pDSMgr->SetPrimaryFormat(&format)) {
    return FALSE;
  }
  if (bStartPlaying && !m_pDSMgr->PlayPrimary()) {
    return FALSE;
  }
  return TRUE;
}

BOOL CSoundMgr::SetPrimaryFormatFromFirstSound(BOOL bMonoToStereo, BOOL bStartPlaying) {
  return SetPrimaryFormatFromSound(GetFirstSound(), bMonoToStereo, bStartPlaying);
}

// With mask 0x2, a sound with bits 0x3 plays on, while bits 0x1 or 0 are stopped. TRUE means that
// sounds exist, not that one was playing.
BOOL CSoundMgr::StopAllExcept(DWORD nGroupMask) {
  if (!m_pDSMgr || nGroupMask == 0 || !m_pDSMgr->HasBuffers()) {
    return FALSE;
  }
  for (auto& entry : m_Sounds) {
    CSound* pSound = entry.second.get();
    if (!(pSound->GetGroupBits() & nGroupMask) && pSound->GetBuffer()) {
      pSound->GetBuffer()->StopInstances();
    }
  }
  return m_Sounds.empty() ? FALSE : TRUE;
}

// Reaches only instances that exist now; a later Play brings its own volume.
BOOL CSoundMgr::SetGroupVolume(DWORD nGroupMask, int nVolume) {
  if (!m_pDSMgr || nGroupMask == 0 || !m_pDSMgr->HasBuffers()) {
    return FALSE;
  }
  for (auto& entry : m_Sounds) {
    CSound* pSound = entry.second.get();
    if ((pSound->GetGroupBits() & nGroupMask) && pSound->GetBuffer()) {
      for (CDirectSoundBufferInst* pInst : pSound->GetBuffer()->GetInstances()) {
        pInst->SetVolume(nVolume);
      }
    }
  }
  return m_Sounds.empty() ? FALSE : TRUE;
}

// Prefix "A" and separator "_" delete "A_B" but not "AB". If both are null or empty, the head is
// empty and all sounds go.
int CSoundMgr::DeleteByPrefix(const char* pPrefix, const char* pSeparator) {
  std::string head = std::string(pPrefix ? pPrefix : "") + (pSeparator ? pSeparator : "");
  int nDeleted = 0;
  for (auto it = m_Sounds.begin(); it != m_Sounds.end();) {
    if (it->first.compare(0, head.size(), head) == 0) {
      it = m_Sounds.erase(it);
      ++nDeleted;
    } else {
      ++it;
    }
  }
  return nDeleted;
}

// The manager and decoders stay attached, so loading can start again. The cast gives null in
// sound-off mode or for a manager of another type, and the stream step is skipped.
void CSoundMgr::Free() {
  m_Sounds.clear();
  if (auto* pStream = dynamic_cast<CDirectSoundMgrStreamRez*>(m_pDSMgr)) {
    pStream->CloseStreams();
  }
}
