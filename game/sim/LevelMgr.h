// The level being played: its number and track, and the values of its level file (time, contract
// bonuses, the contract person who calls, up to five goals and their trigger goals). The play
// state loads it whenever a level starts; goals, the end of the level, the phone and the tips read
// it.
#pragma once

#include <string>

class CQelInfo;
class CSaveReader;
class CSaveWriter;

constexpr int kLevelGoals = 5;
constexpr int kMaxGoalType = 11;
constexpr int kMaxLevelTimeSecs = 3600;
constexpr int kMaxLevelAmount = 100000000;
constexpr int kMaxContractPerson = 4;
constexpr int kMaxRevealTimer = 3600000;

struct SLevelGoal {
  int nType;
  int anData[4];
};

struct SLevelTrigger {
  int nType;  // 0: none
  int anData[4];
  int nRevealTimer;  // ms
};

class CLevelMgr {
 public:
  static constexpr int kSaveSize = 132;
  static constexpr int kMaxLevel = 99;

  CLevelMgr() { SetLevel(0, 2); }

  // SetLevel, then the level file's values over the defaults, then the defaults again for what
  // the file left 0. A missing file is no error: the level runs with the defaults. Always true.
  bool LoadLevel(int nLevel, int nTrack);
  // Stores the level (0..99) and the track (2 or 3), zeroes every other value and applies the
  // defaults.
  void SetLevel(int nLevel, int nTrack);
  void ApplyDefaults();

  int GetLevel() const { return m_nLevel; }
  int GetTrack() const { return m_nTrack; }
  int GetContractPerson() const { return m_nContractPerson; }
  int GetLevelTimeSecs() const { return m_nLevelTimeSecs; }
  // The developer's values from the level-goals editor, each held to what a level file may give.
  void SetValues(int nLevelTimeSecs, int nContractPerson, int nBonusRed, int nBonusYellow, int nBonusGreen);
  // 1 green, 2 yellow, 3 red; 100 for any other tier.
  int GetBonus(int nTier) const;
  // False for an index outside 0..4.
  bool GetGoal(int nIndex, int* pType, int* pData1, int* pData2, int* pData3, int* pData4) const;
  // The trigger goal of the level file's goal at that position (0-based); false when none.
  bool GetTrigger(int nIndex, SLevelTrigger* pTrigger) const;
  int CountGoals() const;
  bool IsTutorialLevel() const { return m_nTrack == 2 && m_nLevel == 1; }

  // The number of consecutive level files of the track from level 1.
  static int CountLevels(int nTrack);
  // The archive name of a level file.
  static std::string GetLevelFileName(int nLevel, int nTrack);
  // Reads that level file into pInfo; false when it is missing or does not parse.
  static bool ReadLevelFile(int nLevel, int nTrack, CQelInfo* pInfo);

  // Developer aid: the next LoadLevel reads the file under this folder (TRACK<t>/LEVELS/
  // LEVEL<nn>.qvf) instead of the archive, once.
  void ArmDeveloperRead(const char* pFolder);
  void ClearDeveloperRead() { m_sDeveloperFolder.clear(); }

  bool Save(CSaveWriter& out) const;
  // The level is held to 0..99 and the other values to what a level file may give; a track
  // other than 2 or 3 refuses the load.
  bool Load(CSaveReader& in);

 private:
  // The file's values; pName names it in the problem lines.
  void ReadValues(const CQelInfo& info, const char* pName);
  void CheckGoal(int nIndex, class CInfoCheck& check);

  int m_nLevel;
  int m_nTrack;
  int m_nReserved;
  int m_nContractPerson;
  int m_nBonusGreen;
  int m_nBonusYellow;
  int m_nBonusRed;
  int m_nLevelTimeSecs;
  SLevelGoal m_aGoals[kLevelGoals];
  // Read with the level file; not saved (the goal manager keeps the triggers it made).
  SLevelTrigger m_aTriggers[kLevelGoals];
  std::string m_sDeveloperFolder;
};

extern CLevelMgr g_LevelMgr;
