/*
 * Plays one ambient loop at a time and lets the one before it fade out. The current loop is
 * remembered by item and sound name, and the sound is looked up again for each operation, so one
 * unloaded elsewhere yields null instead of a stale pointer. Play stops the old loop first; if
 * that is still fading, its name moves to m_sPrevious, and Update has to be called regularly to
 * free it once silent. Save and Load carry the two names and a playing flag.
 */
#include "game/shell/AmbientMgr.h"

#include <algorithm>
#include <cstring>

#include "engine/rez/RezMgr.h"
#include "engine/sound/SoundMgr.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSound.h"
#include "libs/DSndMgr/DirectSoundBuffer.h"

CAmbientMgr g_AmbientMgr;

namespace {

CSoundMgr* Sounds() { return g_Kiv.m_pSoundMgr; }

// Null becomes an empty string, and the cut leaves room for the terminator in a saved field of
// kNameSize bytes.
std::string Cut(const char* pText) { return std::string(pText ? pText : "").substr(0, CAmbientMgr::kNameSize - 1); }

// A name read from a saved game: up to its terminator within the field, printable text only.
std::string ReadName(const BYTE* p) {
  std::string s(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), CAmbientMgr::kNameSize - 1));
  // One byte outside the printable range rejects the whole name. Bytes above 0x7F fail whether
  // char is signed or not: they are negative or greater than 0x7E.
  for (char c : s)
    if (c < 0x20 || c > 0x7E) return "";
  return s;
}

void WriteName(BYTE* p, const std::string& s) {
  std::memset(p, 0, CAmbientMgr::kNameSize);
  std::memcpy(p, s.data(), std::min(s.size(), CAmbientMgr::kNameSize - 1));
}

}  // namespace

bool CAmbientMgr::Init(int nVolume) {
  // Term comes first because its Reset puts the volume back to 100, which would overwrite the new
  // value.
  Term();
  m_nVolume = nVolume;
  return true;
}

void CAmbientMgr::Reset() {
  m_sItem.clear();
  m_sSound.clear();
  m_sPrevious.clear();
  m_nVolume = 100;
}

void CAmbientMgr::Term() {
  // Stop finds the sound through m_sSound, so it must run before Reset clears the names.
  Stop(0);
  Reset();
}

CSound* CAmbientMgr::GetSound() {
  if (m_sSound.empty() || !Sounds()) return nullptr;
  return Sounds()->GetSound(m_sSound.c_str());
}

CSound* CAmbientMgr::LoadSound(const char* pItemName, const char* pSoundName) {
  if (!pItemName || !pSoundName || !Sounds() || !g_RezMgr.IsOpen()) return nullptr;
  if (CSound* pLoaded = Sounds()->GetSound(pSoundName)) return pLoaded;
  CRezItm* pItem = g_RezMgr.GetRezItem(pItemName, CRezMgr::StringToType("WAV"));
  if (!pItem) pItem = g_RezMgr.GetRezItem(pItemName, CRezMgr::StringToType("OGG"));
  if (!pItem) return nullptr;
  CSound* pSound = Sounds()->LoadSound(pSoundName, pItem);
  if (pSound) pSound->SetGroupBits(kSoundGroupAmbient);
  return pSound;
}

bool CAmbientMgr::StartInstance(CSound* pSound, int nFadeMs) {
  if (!g_bKivSoundOn || !pSound || !pSound->GetBuffer()) return false;
  // With a fade the instance starts silent and then rises: volume 80 and 1000 ms go from 0 to 80
  // in one second. Without one it starts at m_nVolume.
  if (!pSound->Play(nFadeMs > 0 ? 0 : m_nVolume, 0, 0, TRUE)) return false;
  // The instance just started is the last of the sound's list.
  if (nFadeMs > 0 && !pSound->GetBuffer()->GetInstances().empty())
    pSound->GetBuffer()->GetInstances().back()->FadeVolume(m_nVolume, DWORD(nFadeMs), FALSE);
  return true;
}

bool CAmbientMgr::Play(const char* pItemName, const char* pSoundName, int nFadeMs) {
  if (!pItemName || !pSoundName) return false;
  // The same sound, already playing, carries on without a break; if loaded but silent, it is
  // started again without being reloaded.
  if (EqualsIgnoringCase(pSoundName, m_sSound.c_str()) && Restart(nFadeMs)) return true;
  Stop(nFadeMs);
  m_sSound = Cut(pSoundName);
  m_sItem = Cut(pItemName);
  CSound* pSound = GetSound();
  if (!pSound) pSound = LoadSound(m_sItem.c_str(), m_sSound.c_str());
  if (!pSound) {
    m_sSound.clear();
    m_sItem.clear();
    return false;
  }
  // The names stay set even if this fails, for example with sound switched off, so a later Restart
  // can still find the loaded sound.
  return StartInstance(pSound, nFadeMs);
}

bool CAmbientMgr::Restart(int nFadeMs) {
  CSound* pSound = GetSound();
  if (!pSound) return false;
  if (IsSoundPlaying(pSound)) return true;
  return StartInstance(pSound, nFadeMs);
}

bool CAmbientMgr::IsPlaying() { return IsSoundPlaying(GetSound()); }

bool CAmbientMgr::Stop(int nFadeMs) {
  CSound* pSound = GetSound();
  if (!pSound) return false;
  CDirectSoundBuffer* pBuffer = pSound->GetBuffer();
  if (pBuffer && nFadeMs <= 0) {
    pBuffer->StopInstances();
  } else if (pBuffer && g_bKivSoundOn) {
    for (CDirectSoundBufferInst* pInst : pBuffer->GetInstances())
      if (pInst->IsPlaying()) pInst->FadeVolume(0, DWORD(nFadeMs), TRUE);
  }
  if (!IsSoundPlaying(pSound)) {
    Sounds()->FreeSound(m_sSound.c_str());
  } else {
    // Still fading: a previous loop still pending goes now, unless it is this very sound (the
    // same loop stopped, played and stopped again within one fade), which must fade on.
    if (!m_sPrevious.empty() && !EqualsIgnoringCase(m_sPrevious.c_str(), m_sSound.c_str()))
      StopAndFree(m_sPrevious.c_str());
    // There is one slot for a fading loop. If A is still fading when B gives way to C, A is cut
    // off and freed, and B takes the slot.
    m_sPrevious = m_sSound;
  }
  m_sSound.clear();
  m_sItem.clear();
  return true;
}

void CAmbientMgr::SetVolume(int nVolume) {
  if (nVolume == m_nVolume) return;
  // Stored even when no loop is loaded, since the next StartInstance reads it.
  m_nVolume = nVolume;
  CSound* pSound = GetSound();
  if (!pSound || !pSound->GetBuffer()) return;
  for (CDirectSoundBufferInst* pInst : pSound->GetBuffer()->GetInstances())
    if (pInst->IsPlaying()) pInst->SetVolume(nVolume);
}

// False means either still playing or not loaded, which is why Update tests for a missing sound
// separately.
bool CAmbientMgr::FreeIfStopped(const char* pName) {
  CSound* pSound = Sounds() && pName ? Sounds()->GetSound(pName) : nullptr;
  if (!pSound || IsSoundPlaying(pSound)) return false;
  return Sounds()->FreeSound(pName);
}

void CAmbientMgr::StopAndFree(const char* pName) {
  CSound* pSound = Sounds() && pName ? Sounds()->GetSound(pName) : nullptr;
  if (!pSound) return;
  if (pSound->GetBuffer()) pSound->GetBuffer()->StopInstances();
  Sounds()->FreeSound(pName);
}

void CAmbientMgr::Update() {
  if (m_sPrevious.empty()) return;
  // A previous loop that is gone already (unloaded elsewhere) is forgotten too.
  const bool bGone = !Sounds() || !Sounds()->GetSound(m_sPrevious.c_str());
  if (bGone || FreeIfStopped(m_sPrevious.c_str())) m_sPrevious.clear();
}

BYTE* CAmbientMgr::Save(BYTE* pBuffer) {
  if (!pBuffer) return nullptr;
  // The layout is the item name, the sound name, then a 32-bit flag at 2 * kNameSize; Load must
  // read the same offsets.
  WriteName(pBuffer, m_sItem);
  WriteName(pBuffer + kNameSize, m_sSound);
  const int32_t nPlaying = IsPlaying() ? 1 : 0;
  std::memcpy(pBuffer + 2 * kNameSize, &nPlaying, sizeof nPlaying);
  return pBuffer + kSaveSize;
}

const BYTE* CAmbientMgr::Load(const BYTE* pBuffer) {
  if (!pBuffer) return nullptr;
  const std::string sItem = ReadName(pBuffer);
  const std::string sSound = ReadName(pBuffer + kNameSize);
  int32_t nPlaying = 0;
  std::memcpy(&nPlaying, pBuffer + 2 * kNameSize, sizeof nPlaying);
  m_sItem = sItem;
  m_sSound = sSound;
  // Play gets the local copies because its Stop may clear m_sItem and m_sSound while the arguments
  // are still needed. With the flag at 0 the names are restored but nothing starts.
  if (nPlaying && !sItem.empty() && !sSound.empty()) Play(sItem.c_str(), sSound.c_str(), 1000);
  return pBuffer + kSaveSize;
}
