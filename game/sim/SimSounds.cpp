/*
 * Plays effects by name at volume 100. The numbered and count-up forms only build a name and pass
 * it on to PlaySimSound, which holds the checks for sound being off or missing.
 */
#include "game/sim/SimSounds.h"

#include <cstdio>

#include "engine/core/QelUtil.h"
#include "engine/kiv/Kiv.h"
#include "engine/sound/SoundMgr.h"
#include "game/shell/GameServices.h"

void PlaySimSound(const char* pName, int nPan) {
  if (!pName || !g_bKivSoundOn || !g_Kiv.m_pSoundMgr) return;
  if (CSound* pSound = g_Kiv.m_pSoundMgr->GetSound(pName)) pSound->Play(100, nPan);
}

void PlaySimSoundNumbered(const char* pName, int n, int nPan) {
  char sName[96];
  std::snprintf(sName, sizeof sName, "%s%i", pName ? pName : "", n);
  PlaySimSound(sName, nPan);
}

void PlaySimCountUpTick(bool bBonus) {
  static DWORD s_anLast[2] = {0, 0};
  static bool s_abPlayed[2] = {false, false};
  const int i = bBonus ? 1 : 0;
  const DWORD nNow = CSoundMgr::Now();
  // Unsigned subtraction keeps the gap right when the clock wraps; the played flag lets the first
  // tick through.
  if (s_abPlayed[i] && nNow - s_anLast[i] < 50) return;
  s_anLast[i] = nNow;
  s_abPlayed[i] = true;
  PlaySimSoundNumbered(bBonus ? "GAME_END_BONUSCOUNTUP" : "GAME_END_COUNTUP", PercentChance(70) ? 1 : 2);
}
