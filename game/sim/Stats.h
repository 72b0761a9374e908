// A small tally of earnings, sales, hires and ads: kept for the whole game, the current area, the
// current level's goals and twice per shop.
#pragma once

#include <cstdint>

class CSaveReader;
class CSaveWriter;

enum : int {
  STAT_REVENUE = 0,  // hundredths of a money unit
  STAT_SALES = 1,
  STAT_HIRES = 2,
  STAT_ADS = 3,  // ads of kind k (0..7) at STAT_ADS + k
  STAT_COUNT = 11,
};

class CStats {
 public:
  static constexpr int kSaveSize = STAT_COUNT * 4;

  CStats() { Reset(); }
  bool Reset();
  // The counter, 0 for an index outside 0..10.
  int Get(int nIndex) const { return nIndex >= 0 && nIndex < STAT_COUNT ? m_anCounters[nIndex] : 0; }
  // Adds to a counter, saturating at the 32-bit bounds; nothing for an index outside 0..10.
  void Add(int nIndex, int nAmount);
  // One sale of the amount (hundredths).
  void AddSale(int nAmount);
  // One ad of kind 0..7.
  void AddAd(int nKind);

  bool Save(CSaveWriter& out) const;
  bool Load(CSaveReader& in);

  int32_t m_anCounters[STAT_COUNT];
};

extern CStats g_GameStats;
extern CStats g_AreaStats;
extern CStats g_GoalStats;
