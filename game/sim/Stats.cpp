/*
 * Keeps eleven counters per tally. Sales and ads go through Add, which checks the index and clamps
 * the sum.
 */
#include "game/sim/Stats.h"

#include <cstring>

#include "game/sim/SaveCursor.h"

CStats g_GameStats;
CStats g_AreaStats;
CStats g_GoalStats;

bool CStats::Reset() {
  std::memset(m_anCounters, 0, sizeof m_anCounters);
  return true;
}

void CStats::Add(int nIndex, int nAmount) {
  if (nIndex < 0 || nIndex >= STAT_COUNT) return;
  // Summed in 64 bits so the clamp sees the true result.
  const int64_t n = int64_t(m_anCounters[nIndex]) + nAmount;
  m_anCounters[nIndex] = n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : int32_t(n);
}

void CStats::AddSale(int nAmount) {
  Add(STAT_REVENUE, nAmount);
  Add(STAT_SALES, 1);
}

void CStats::AddAd(int nKind) {
  // Checked here because Add would take kind -1 as index 2, the hires.
  if (nKind >= 0 && nKind <= 7) Add(STAT_ADS + nKind, 1);
}

bool CStats::Save(CSaveWriter& out) const {
  for (int32_t n : m_anCounters) out.PutInt(n);
  return out.IsOk();
}

bool CStats::Load(CSaveReader& in) {
  // Read aside first, so a failed load leaves the counters unchanged.
  int32_t an[STAT_COUNT];
  for (int32_t& n : an) n = in.GetInt();
  if (!in.IsOk()) return false;
  std::memcpy(m_anCounters, an, sizeof an);
  return true;
}
