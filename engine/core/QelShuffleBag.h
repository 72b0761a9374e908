// A non-repeating random picker over a range of up to 4096 integers: every value is drawn once
// before any repeats.
#pragma once

#include <cstdint>

class CQelShuffleBag {
 public:
  static constexpr int kMaxValues = 4096;

  CQelShuffleBag();
  // Holds lo..hi with no value used yet. False (and an empty bag) when the range is inverted or
  // holds more than 4096 values.
  bool Init(int lo, int hi);
  void ResetUsed();
  int RandomValue() const;
  // A value not used yet, marked used. When every value is used: with bRefill a new round
  // starts, else nDefault. An empty bag always gives nDefault.
  int Draw(int nDefault, bool bRefill);

  int GetLow() const { return m_nLow; }
  int GetHigh() const { return m_nHigh; }
  int GetCount() const { return m_nCount; }

 private:
  bool TryDraw(int* pValue);

  uint8_t m_used[kMaxValues];
  int m_nLow;
  int m_nHigh;
  int m_nCount;  // 0 for an empty bag
};
