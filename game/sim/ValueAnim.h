// A count-up of a 64-bit value on the game clock: after a delay the value runs from its start to
// its target over a duration. The top bar and the end of a level show money counting this way.
#pragma once

#include <cstdint>

#include "platform/QelTypes.h"

class CSaveReader;
class CSaveWriter;

// a + b held at the 64-bit bounds; *pbHeld (may be null) tells whether it was held.
int64_t AddInt64Held(int64_t a, int64_t b, bool* pbHeld = nullptr);

class CValueAnim {
 public:
  static constexpr int kSaveSize = 32;

  CValueAnim() { Clear(); }
  void Clear();
  bool IsIdle() const { return m_nEndTime == 0; }
  // Ignored for a negative target.
  void Start(int64_t nStart, int64_t nTarget, int nDuration, int nDelay);
  // False while idle or while the delay runs; else the value of this frame (the target at the
  // end, which makes the count-up idle).
  bool Step(int64_t* pValue);
  // Moves start and target by the amount (money earned while counting up is not lost).
  void Shift(int64_t nAmount);

  bool Save(CSaveWriter& out) const;
  bool Load(CSaveReader& in);

  DWORD m_nStartTime;
  DWORD m_nEndTime;  // 0: idle
  int32_t m_nDelay;
  int32_t m_nReserved;
  int64_t m_nTarget;
  int64_t m_nStart;
};
