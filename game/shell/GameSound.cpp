/*
 * Plays effects and music by name through the Kiv engine's sound manager, and does nothing when
 * there is none. Effects build a name, scale the loudness where they set it themselves, and hand
 * both to the manager. Music keeps one current track: PlayMusic fades the old one out, which puts
 * it on g_MusicFadeList, then loads and fades in the new one. The list's Update has to run
 * regularly, as it unloads the faded tracks once they are silent.
 */
#include "game/shell/GameSound.h"

#include <cstdio>

#include "engine/core/QelUtil.h"
#include "engine/rez/RezMgr.h"
#include "engine/sound/SoundMgr.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameMgr.h"
#include "game/shell/GameServices.h"
#include "libs/DSndMgr/DirectSoundBuffer.h"
#include "platform/QelClock.h"

CMusicFadeList g_MusicFadeList;

namespace {

// The track now playing (the music-track option is the game manager's).
int s_nCurrentMusicTrack = kMusicTrackTitle;
// The ad-crowd sounds go round 1..4.
int s_nAdCrowd = 1;
// The last plays of the two count-up ticks (multimedia clock), and whether there was one.
DWORD s_nCountUpAt = 0;
// A separate flag is needed because 0 is a valid clock reading and cannot stand for "not yet
// played".
bool s_bCountUpPlayed = false;
DWORD s_nBonusCountUpAt = 0;
bool s_bBonusCountUpPlayed = false;
const DWORD kCountUpThrottleMs = 50;

CSoundMgr* Sounds() { return g_Kiv.m_pSoundMgr; }

// Looks up without loading. A non-null result also proves that the sound manager exists, which
// callers rely on when they use Sounds() unchecked.
CSound* LoadedSound(const char* pName) {
  CSoundMgr* p = Sounds();
  return p && pName ? p->GetSound(pName) : nullptr;
}

int CountUp(const char* pName, DWORD* pLast, bool* pPlayed) {
  const DWORD nNow = timeGetTime();
  // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms, so
  // that play is dropped. A dropped play leaves the stored time alone, so steady calls still sound
  // about every 50 ms.
  if (*pPlayed && nNow - *pLast < kCountUpThrottleMs) return 0;
  *pLast = nNow;
  *pPlayed = true;
  return PlaySoundEffectNumbered(pName, PercentChance(70) ? 1 : 2);
}

int MusicVolume() { return g_GameMgr.m_Options.nMusicVolume; }

}  // namespace

bool IsSoundPlaying(CSound* pSound) {
  CDirectSoundBuffer* pBuffer = pSound ? pSound->GetBuffer() : nullptr;
  if (!pBuffer) return false;
  // One sound can play several times at once, so a single playing instance is enough.
  for (CDirectSoundBufferInst* pInst : pBuffer->GetInstances())
    if (pInst && pInst->IsPlaying()) return true;
  return false;
}

int PlaySoundEffect(const char* pName) {
  CSoundMgr* p = Sounds();
  return p ? p->PlaySound(pName) : 0;
}

int PlaySoundEffectNumbered(const char* pName, int n) {
  if (!pName) return 0;
  char sName[300];
  std::snprintf(sName, sizeof sName, "%s%i", pName, n);
  return PlaySoundEffect(sName);
}

int PlaySoundEffectRandom(const char* pName, int nCount) { return PlaySoundEffectNumbered(pName, RandomRange(1, nCount)); }

int PlaySoundEffectPanned(const char* pName, int nPan) {
  CSoundMgr* p = Sounds();
  return p ? p->PlaySoundEx(pName, ScaleEffectsVolume(100), nPan, 0, FALSE) : 0;
}

int PlaySoundEffectNumberedPanned(const char* pName, int n, int nPan) {
  if (!pName) return 0;
  char sName[300];
  std::snprintf(sName, sizeof sName, "%s%i", pName, n);
  return PlaySoundEffectPanned(sName, nPan);
}

int ScaleEffectsVolume(int nLoudness) {
  // The scaled range starts at 1, not 0, so a muted volume needs its own case to give silence.
  return g_nKivMasterVolume == 0 ? 0 : InterpolateInt(1, 100, 1, g_nKivMasterVolume, nLoudness);
}

int ScaleMusicVolume(int nLoudness) {
  const int nVolume = MusicVolume();
  return nVolume == 0 ? 0 : InterpolateInt(1, 100, 1, nVolume, nLoudness);
}

int PlayGameGoalsLowPulseTick(int nLoudness) {
  CSoundMgr* p = Sounds();
  return p ? p->PlaySoundEx("GAME_GOALS_LOWPULSETICK", ScaleEffectsVolume(nLoudness), 80, 0, FALSE) : 0;
}

int PlayGamePhoneRingVibrate() {
  CSound* pSound = LoadedSound("GAME_PHONE_RINGVIBRATE");
  // The buffer is played directly, past the manager, so both sound switches have to be checked
  // here.
  if (!pSound || !pSound->GetBuffer() || !g_bKivSoundOn || Sounds()->IsSoundOff()) return 0;
  return pSound->GetBuffer()->Play(ScaleEffectsVolume(100), 80, 0, FALSE);
}

void StopGamePhoneRingVibrate() {
  CSound* pSound = LoadedSound("GAME_PHONE_RINGVIBRATE");
  if (pSound && pSound->GetBuffer()) pSound->GetBuffer()->Stop();
}

#define GAME_SOUND_DEFINE_PLAIN(fn, name) \
  int Play##fn() { return PlaySoundEffect(name); }
#define GAME_SOUND_DEFINE_PANNED(fn, name, pan) \
  int Play##fn() { return PlaySoundEffectPanned(name, pan); }
// The header declares its functions from the same two lists, so a new entry there gets its
// declaration and its definition together.
GAME_SOUND_PLAIN_EFFECTS(GAME_SOUND_DEFINE_PLAIN)
GAME_SOUND_PANNED_EFFECTS(GAME_SOUND_DEFINE_PANNED)
#undef GAME_SOUND_DEFINE_PLAIN
#undef GAME_SOUND_DEFINE_PANNED

int PlayGameShopsAdCrowd() {
  const int n = s_nAdCrowd;
  // Steps 1 to 2, 2 to 3, 3 to 4 and 4 back to 1, even when the sound does not play.
  s_nAdCrowd = s_nAdCrowd % 4 + 1;
  return PlaySoundEffectNumbered("GAME_SHOPS_ADCROWD", n);
}

int PlayGameEventsCrowdBoo() { return PlaySoundEffectRandom("GAME_EVENTS_CROWDBOO", 3); }

int PlayGameEventsEventAppear(int nEventType) {
  // Types 5 and 6 have the shop sound; the others share the default.
  return PlaySoundEffect(nEventType == 5 || nEventType == 6 ? "GAME_EVENTS_EVENTAPPEARSHOP"
                                                            : "GAME_EVENTS_EVENTAPPEARDEFAULT");
}

int PlayGameEventsEventNotClicked(int nEventType) {
  if (nEventType >= 7 && nEventType <= 9) return PlayGameEventsCrowdBoo();
  return PlaySoundEffect("GAME_EVENTS_EVENTNOTCLICKEDDEFAULT");
}

int PlayGameMenusZoomIn(int n) { return PlaySoundEffectNumbered("GAME_MENUS_ZOOMIN", n); }
int PlayGameMenusZoomOut(int n) { return PlaySoundEffectNumbered("GAME_MENUS_ZOOMOUT", n); }
int PlayGameGoalsAppear(int nIndex) { return PlaySoundEffectNumbered("GAME_GOALS_APPEAR", nIndex + 1); }
int PlayGameGoalsBonus(int n) { return PlaySoundEffectNumbered("GAME_GOALS_BONUS", n); }
int PlayGameGoalsTimerBonusAppear(int n) { return PlaySoundEffectNumberedPanned("GAME_GOALS_TIMERBONUSAPPEAR", n, 80); }
int PlayTitleShopLaunch(int n) { return PlaySoundEffectNumberedPanned("TITLE_SHOPLAUNCH", n, -80); }
int PlayTitleShopIntro(int n) { return PlaySoundEffectNumberedPanned("TITLE_SHOPINTRO", n, -80); }
int PlayTitleShopOutro(int n) { return PlaySoundEffectNumberedPanned("TITLE_SHOPOUTRO", n, -80); }
// The two count-up ticks keep separate times, so neither holds back the other.
int PlayGameEndCountUp() { return CountUp("GAME_END_COUNTUP", &s_nCountUpAt, &s_bCountUpPlayed); }
int PlayGameEndBonusCountUp() { return CountUp("GAME_END_BONUSCOUNTUP", &s_nBonusCountUpAt, &s_bBonusCountUpPlayed); }

// ---- Music ----

std::string MusicTrackName(int nTrack) {
  if (nTrack == kMusicTrackTitle) return "MUSIC_TITLE";
  if (nTrack == kMusicTrackMall) return "MUSIC_MALL";
  return "MUSIC_PLAY" + std::to_string(nTrack);
}

CSound* PlayMusic(int nTrack, int nFadeMs) {
  // Must come before s_nCurrentMusicTrack changes below, since FadeOutMusic finds the old track
  // through it.
  FadeOutMusic(nFadeMs);
  const std::string sName = MusicTrackName(nTrack);
  // A track restarted while its own fade-out is listed comes off the list, so the list never
  // unloads (nor a later fade-out skips) a track that plays.
  g_MusicFadeList.Remove(sName.c_str());
  CSound* pSound = g_MusicFadeList.LoadMusic(sName.c_str(), sName.c_str());
  if (!pSound) return nullptr;
  if (g_bKivSoundOn && pSound->GetBuffer()) {
    CDirectSoundBuffer* pBuffer = pSound->GetBuffer();
    // Starts at volume 1 and rises to the music volume. A negative time is taken as 0, since as a
    // DWORD, -1 would become a fade of over 49 days.
    pBuffer->Play(1, 0, 0, TRUE);
    pBuffer->FadeVolume(MusicVolume(), DWORD(nFadeMs > 0 ? nFadeMs : 0), FALSE);
  }
  // Recorded even with the sound off, so later fades still look for the right track.
  s_nCurrentMusicTrack = nTrack;
  g_GameMgr.m_Options.nMusicTrack = nTrack;
  return pSound;
}

void FadeOutMusic(int nFadeMs) {
  const std::string sName = MusicTrackName(s_nCurrentMusicTrack);
  // A track already on the list is fading, so a second call neither restarts the fade nor lists it
  // twice.
  if (g_MusicFadeList.Contains(sName.c_str())) return;
  CSound* pSound = LoadedSound(sName.c_str());
  if (!pSound) return;
  if (g_bKivSoundOn && pSound->GetBuffer()) {
    CDirectSoundBuffer* pBuffer = pSound->GetBuffer();
    if (nFadeMs > 0) {
      pBuffer->FadeVolume(0, DWORD(nFadeMs), TRUE);
    } else {
      pBuffer->FadeVolume(0, 0, FALSE);
      pBuffer->Stop();
    }
  }
  // Listed with the sound off as well; if nothing of it plays, the next Update unloads it.
  g_MusicFadeList.Add(sName.c_str());
}

void FadeMusicVolume(int nLoudness, int nFadeMs) {
  CSound* pSound = LoadedSound(MusicTrackName(s_nCurrentMusicTrack).c_str());
  if (!pSound || !pSound->GetBuffer() || !g_bKivSoundOn) return;
  pSound->GetBuffer()->FadeVolume(ScaleMusicVolume(nLoudness), DWORD(nFadeMs > 0 ? nFadeMs : 0), FALSE);
}

int GetMusicTrack() { return g_GameMgr.m_Options.nMusicTrack; }

// Changes only the option and starts nothing, so GetMusicTrack and GetCurrentMusicTrack can differ
// until PlayMusic sets both.
void PickRandomMusicTrack() { g_GameMgr.m_Options.nMusicTrack = RandomRange(1, 2); }

int GetCurrentMusicTrack() { return s_nCurrentMusicTrack; }

void CMusicFadeList::Init() {
  m_nCount = 0;
  for (std::string& s : m_Names) s.clear();
}

CSound* CMusicFadeList::LoadMusic(const char* pItemName, const char* pSoundName) {
  if (!pItemName || !pSoundName) return nullptr;
  // A sound already loaded is returned as it is, without a look at the archive; this is how a
  // restarted track gets its old sound back.
  if (CSound* pLoaded = LoadedSound(pSoundName)) return pLoaded;
  CSoundMgr* pMgr = Sounds();
  if (!pMgr || !g_RezMgr.IsOpen()) return nullptr;
  CRezItm* pItem = g_RezMgr.GetRezItem(pItemName, CRezMgr::StringToType("WAV"));
  if (!pItem) pItem = g_RezMgr.GetRezItem(pItemName, CRezMgr::StringToType("OGG"));
  if (!pItem) return nullptr;
  CSound* pSound = pMgr->LoadSound(pSoundName, pItem);
  if (pSound) pSound->SetGroupBits(kSoundGroupMusic);
  return pSound;
}

bool CMusicFadeList::Add(const char* pName) {
  // Duplicates are not refused here; FadeOutMusic checks Contains first.
  if (!pName || !*pName || m_nCount >= kSlots || !LoadedSound(pName)) return false;
  for (std::string& s : m_Names) {
    if (!s.empty()) continue;
    s = std::string(pName).substr(0, kNameMax);
    ++m_nCount;
    return true;
  }
  return false;
}

bool CMusicFadeList::Remove(const char* pName) {
  if (!pName) return false;
  for (std::string& s : m_Names) {
    if (s.empty() || !EqualsIgnoringCase(s.c_str(), pName)) continue;
    // Leaves a gap instead of moving the later names up; Add fills the first gap, and the loops
    // skip empty slots.
    s.clear();
    if (m_nCount > 0) --m_nCount;
    return true;
  }
  return false;
}

bool CMusicFadeList::Contains(const char* pName) const {
  if (!pName) return false;
  for (const std::string& s : m_Names)
    if (!s.empty() && EqualsIgnoringCase(s.c_str(), pName)) return true;
  return false;
}

// False covers a sound still playing, one not loaded and a failed unload; in each case Update
// keeps the name listed.
bool CMusicFadeList::FreeIfStopped(const char* pName) {
  CSound* pSound = LoadedSound(pName);
  if (!pSound || IsSoundPlaying(pSound)) return false;
  return Sounds()->FreeSound(pName);
}

// CGameMgr::Tick calls this on full frames only, so no track is unloaded during a pause. Clearing
// a slot moves no other, so the loop can go on through the array.
void CMusicFadeList::Update() {
  if (m_nCount == 0) return;
  for (std::string& s : m_Names) {
    if (s.empty() || !FreeIfStopped(s.c_str())) continue;
    s.clear();
    if (m_nCount > 0) --m_nCount;
  }
}
