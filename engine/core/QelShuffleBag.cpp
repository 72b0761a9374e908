/*
 * Draws integers without repeats by keeping one used flag per value, indexed by its distance from
 * the low bound, and walking circularly from a random start to the first unused flag.
 */
#include "engine/core/QelShuffleBag.h"

#include <cstring>

#include "platform/QelRandom.h"
#include "engine/core/QelUtil.h"

CQelShuffleBag::CQelShuffleBag() : m_nLow(0), m_nHigh(-1), m_nCount(0) { ResetUsed(); }

bool CQelShuffleBag::Init(int lo, int hi) {
  // Widened to 64 bits, since the span of two far-apart int bounds would overflow int.
  int64_t count = int64_t(hi) - int64_t(lo) + 1;
  if (count < 1 || count > kMaxValues) {
    // An inverted range would mark flags outside the bag; it is refused like an oversized one.
    m_nLow = 0;
    m_nHigh = -1;
    m_nCount = 0;
    return false;
  }
  m_nLow = lo;
  m_nHigh = hi;
  m_nCount = int(count);
  ResetUsed();
  (void)QelRand();
  return true;
}

void CQelShuffleBag::ResetUsed() { std::memset(m_used, 0, sizeof(m_used)); }

int CQelShuffleBag::RandomValue() const { return RandomRange(m_nLow, m_nHigh); }

bool CQelShuffleBag::TryDraw(int* pValue) {
  int start = RandomValue() - m_nLow;
  for (int i = 0; i < m_nCount; ++i) {
    // With count 5 and start 3 the probe order is 3, 4, 0, 1, 2, so no flag is missed.
    int index = (start + i) % m_nCount;
    if (!m_used[index]) {
      m_used[index] = 1;
      *pValue = m_nLow + index;
      return true;
    }
  }
  return false;
}

int CQelShuffleBag::Draw(int nDefault, bool bRefill) {
  if (m_nCount <= 0) return nDefault;
  int value;
  if (TryDraw(&value)) return value;
  if (!bRefill) return nDefault;
  ResetUsed();
  return TryDraw(&value) ? value : nDefault;
}
