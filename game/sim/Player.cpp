/*
 * Keeps the player's money, level and pending feature introductions, and moves them on once a
 * frame. Update adds the frame's time, lets running count-ups set the money and banked amounts,
 * then offers the next introduction to the feature manager. Level changes pass through SetLevel,
 * which keeps g_nCurrentLevel equal to the player's level. Save and Load must handle the fields in
 * the same order.
 */
#include "game/sim/Player.h"

#include <cstring>

#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameSound.h"
#include "game/sim/FeatureMgr.h"
#include "game/sim/PlayValues.h"
#include "game/sim/SaveCursor.h"

CPlayer g_Player;

void CPlayer::Clear() {
  m_nMoney = m_nBanked = m_nTotalEarned = 0;
  // Set directly, not through SetLevel: the constructor runs Clear too, and the temporary player
  // in Load must not reset g_nCurrentLevel.
  m_nLevel = 0;
  m_nFeatureIntroTimer = 0;
  m_nPlayTime = 0;
  m_MoneyAnim.Clear();
  m_BankedAnim.Clear();
  std::memset(m_abFlags, 1, kTutorialSkippedFlag);
  m_abFlags[kTutorialSkippedFlag] = 0;
}

void CPlayer::NewCareer() {
  Clear();
  std::memset(m_abFlags, 1, kTutorialSkippedFlag);
  SetLevel(1);
}

void CPlayer::SetMoney(int64_t nValue) { m_nMoney = nValue < 0 ? 0 : nValue; }

void CPlayer::SetBanked(int64_t nValue) { m_nBanked = nValue < 0 ? 0 : nValue; }

void CPlayer::SpendMoney(int64_t nAmount) {
  // INT64_MIN has no positive counterpart, so its negation is replaced by INT64_MAX. Spending 150
  // out of 100 gives -50, which SetMoney raises to 0.
  SetMoney(AddInt64Held(m_nMoney, nAmount == INT64_MIN ? INT64_MAX : -nAmount));
}

void CPlayer::AddMoney(int64_t nAmount) {
  bool bHeld;
  const int64_t n = AddInt64Held(m_nMoney, nAmount, &bHeld);
  if (bHeld) DebugLog("CPlayer::AddMoney() - %lld would pass the largest amount; money held at it\n", (long long)nAmount);
  SetMoney(n);
  // A count-up running now would set the money back to its own target: it takes the amount too.
  if (!m_MoneyAnim.IsIdle()) m_MoneyAnim.Shift(nAmount);
}

void CPlayer::AddToTotalEarned(int64_t nAmount) {
  bool bHeld;
  m_nTotalEarned = AddInt64Held(m_nTotalEarned, nAmount, &bHeld);
  if (bHeld) DebugLog("CPlayer::AddToTotalEarned() - %lld passes the 64-bit bounds; total held at them\n", (long long)nAmount);
}

void CPlayer::SetLevel(int nLevel) {
  m_nLevel = nLevel < 0 ? 0 : nLevel > kMaxPlayerLevel ? kMaxPlayerLevel : nLevel;
  g_nCurrentLevel = m_nLevel;
}

bool CPlayer::AdvanceLevel() {
  if (m_nLevel >= kMaxPlayerLevel) return false;
  SetLevel(m_nLevel + 1);
  m_nFeatureIntroTimer = 1000;
  return true;
}

bool CPlayer::GetFeatureIntroFlag(int nIndex) const {
  return nIndex >= 0 && nIndex < kPlayerFlagCount && m_abFlags[nIndex] != 0;
}

bool CPlayer::SetFeatureIntroFlag(int nIndex, bool bValue) {
  if (nIndex < 0 || nIndex >= kPlayerFlagCount) return false;
  m_abFlags[nIndex] = bValue ? 1 : 0;
  return true;
}

// The range includes n: 5 sets indexes 0 to 5, and a negative n sets none. An n of 99 or more also
// sets the tutorial-skipped flag.
void CPlayer::SetFeatureIntroFlags(int n, bool bValue) {
  for (int i = 0; i <= n && i < kPlayerFlagCount; ++i) m_abFlags[i] = bValue ? 1 : 0;
}

void CPlayer::AnimateMoney(int64_t nTarget, int nDuration, int nDelay) {
  m_MoneyAnim.Start(m_nMoney, nTarget, nDuration, nDelay);
}

void CPlayer::AnimateBanked(int64_t nTarget, int nDuration, int nDelay) {
  m_BankedAnim.Start(m_nBanked, nTarget, nDuration, nDelay);
}

void CPlayer::ClearCountUps() {
  m_MoneyAnim.Clear();
  m_BankedAnim.Clear();
}

void CPlayer::Update() {
  m_nPlayTime += g_nFrameDelta;
  int64_t n;
  if (m_MoneyAnim.Step(&n)) {
    if (g_nCurrentLevel > 74) PlayGameEndBonusCountUp();
    SetMoney(n);
  }
  if (m_BankedAnim.Step(&n)) {
    PlayGameEndCountUp();
    SetBanked(n);
  }
  ShowNextFeatureIntro();
}

void CPlayer::ShowNextFeatureIntro() {
  // The timer stands still while a page is open, so the pause between introductions begins when
  // the page closes.
  if (g_FeatureMgr.IsPageShown()) return;
  if (m_nFeatureIntroTimer > 0) {
    // Compared as 64-bit because the frame time is unsigned and the timer signed. A timer of 1000
    // with a 16 ms frame drops to 984; a frame of 1000 ms or more ends the wait at once.
    if (int64_t(g_nFrameDelta) < m_nFeatureIntroTimer) {
      m_nFeatureIntroTimer -= int(g_nFrameDelta);
      return;
    }
    m_nFeatureIntroTimer = 0;
  }
  // Levels 2..98 only: byte 99 is the tutorial-skipped flag, not a level's introduction.
  int n = 2;
  while (n < kTutorialSkippedFlag && !m_abFlags[n]) ++n;
  // The lowest pending level comes first. At level 3 with flags 2 and 3 set, 2 is shown before 3,
  // and flag 4 waits until the player reaches that level.
  if (n >= kTutorialSkippedFlag || n > m_nLevel) return;
  // The flag is cleared only once the pages are shown; if they are not, the same level is tried
  // again on the next frame.
  if (g_FeatureMgr.ShowLevelPages(n)) {
    m_nFeatureIntroTimer = 2000;
    m_abFlags[n] = 0;
  }
}

bool CPlayer::Save(CSaveWriter& out) const {
  out.PutInt64(m_nMoney);
  out.PutInt64(m_nBanked);
  out.PutInt64(m_nTotalEarned);
  out.PutInt(m_nLevel);
  out.PutInt(m_nFeatureIntroTimer);
  out.PutInt(m_abFlags[kTutorialSkippedFlag]);
  m_MoneyAnim.Save(out);
  m_BankedAnim.Save(out);
  out.PutInt(int32_t(m_nPlayTime));
  for (int i = 0; i < kTutorialSkippedFlag; ++i) out.PutInt(m_abFlags[i] ? 1 : 0);
  return out.IsOk();
}

bool CPlayer::Load(CSaveReader& in) {
  // Reads into a temporary, so a section that is cut short leaves the current player untouched.
  CPlayer p;
  p.m_nMoney = in.GetInt64();
  p.m_nBanked = in.GetInt64();
  p.m_nTotalEarned = in.GetInt64();
  const int nLevel = in.GetInt();
  p.m_nFeatureIntroTimer = in.GetInt();
  p.m_abFlags[kTutorialSkippedFlag] = in.GetInt() != 0;
  p.m_MoneyAnim.Load(in);
  p.m_BankedAnim.Load(in);
  p.m_nPlayTime = DWORD(in.GetInt());
  for (int i = 0; i < kTutorialSkippedFlag; ++i) p.m_abFlags[i] = in.GetInt() != 0;
  if (!in.IsOk()) return false;
  // Values a damaged file could hold out of range are brought back into it.
  p.SetMoney(p.m_nMoney);
  p.SetBanked(p.m_nBanked);
  *this = p;
  // Must follow the assignment, which copies the temporary's level of 0. It clamps the saved level
  // and updates the mirror.
  SetLevel(nLevel);
  return true;
}
