// The career data of the game in progress: the money to spend, the money banked from finished
// levels, the total ever earned, the player level, which levels' feature introductions are still
// to be shown, the two animated count-ups the bars show, and the play time.
#pragma once

#include <cstdint>

#include "game/sim/ValueAnim.h"

class CSaveReader;
class CSaveWriter;

constexpr int kPlayerFlagCount = 100;
// Byte 99 of the flags is not a level's: it remembers that the tutorial was skipped.
constexpr int kTutorialSkippedFlag = 99;
constexpr int kMaxPlayerLevel = 99;

class CPlayer {
 public:
  static constexpr int kSaveSize = 500;

  CPlayer() { Clear(); }
  void Clear();
  void NewCareer();

  int64_t GetMoney() const { return m_nMoney; }
  int64_t GetBanked() const { return m_nBanked; }
  int64_t GetTotalEarned() const { return m_nTotalEarned; }
  int GetLevel() const { return m_nLevel; }
  DWORD GetPlayTime() const { return m_nPlayTime; }

  // A negative value becomes 0.
  void SetMoney(int64_t nValue);
  void SetBanked(int64_t nValue);
  // Money minus the amount, 0 when that would be negative.
  void SpendMoney(int64_t nAmount);
  // Additions saturate at the 64-bit bounds (logged) and money never goes below 0.
  void AddMoney(int64_t nAmount);
  void AddToTotalEarned(int64_t nAmount);

  // Clamped to 0..99 and mirrored as the current level.
  void SetLevel(int nLevel);
  // Level + 1 while below 99 (false at 99); the feature-intro timer becomes 1000 ms.
  bool AdvanceLevel();
  void SetFeatureIntroTimer(int nMs) { m_nFeatureIntroTimer = nMs; }
  int GetFeatureIntroTimer() const { return m_nFeatureIntroTimer; }

  bool GetFeatureIntroFlag(int nIndex) const;
  // Refused (false) outside 0..99.
  bool SetFeatureIntroFlag(int nIndex, bool bValue);
  // Indexes 0..n; those above 99 are skipped.
  void SetFeatureIntroFlags(int n, bool bValue);
  bool IsTutorialSkipped() const { return m_abFlags[kTutorialSkippedFlag] != 0; }
  void SetTutorialSkipped(bool b) { m_abFlags[kTutorialSkippedFlag] = b ? 1 : 0; }

  void AnimateMoney(int64_t nTarget, int nDuration, int nDelay);
  void AnimateBanked(int64_t nTarget, int nDuration, int nDelay);
  void ClearCountUps();
  bool IsMoneyCounting() const { return !m_MoneyAnim.IsIdle(); }

  void Update();

  bool Save(CSaveWriter& out) const;
  bool Load(CSaveReader& in);

 private:
  void ShowNextFeatureIntro();

  int64_t m_nMoney;
  int64_t m_nBanked;
  int64_t m_nTotalEarned;
  int m_nLevel;
  uint8_t m_abFlags[kPlayerFlagCount];
  int m_nFeatureIntroTimer;
  CValueAnim m_MoneyAnim;
  CValueAnim m_BankedAnim;
  DWORD m_nPlayTime;
};

extern CPlayer g_Player;
