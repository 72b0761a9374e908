// A point that walks toward a target at a fixed speed on its own millisecond clock. It carries
// three owner values for its user, saved with it in a 40-byte record.
#pragma once

#include <cstdint>

#include "engine/core/QelGeometry.h"

class CQelMover {
 public:
  static constexpr int kRecordSize = 40;

  CQelMover();
  // Zero points, speed and time; owner value 1 = 8, the others 0.
  void Init();
  uint8_t* Write(uint8_t* p) const;
  // Reading clears the run-time count.
  const uint8_t* Read(const uint8_t* p);
  // Moves toward the target for the time since the last update; true when at the target after.
  bool Step(uint32_t nowMs);

  void SetCurrent(float x, float y) { m_segment.x0 = x; m_segment.y0 = y; }
  void SetTarget(float x, float y) { m_segment.x1 = x; m_segment.y1 = y; }
  float GetX() const { return m_segment.x0; }
  float GetY() const { return m_segment.y0; }
  float GetTargetX() const { return m_segment.x1; }
  float GetTargetY() const { return m_segment.y1; }
  void SetSpeed(float fUnitsPerMs) { m_fSpeed = fUnitsPerMs; }
  float GetSpeed() const { return m_fSpeed; }
  void SetLastUpdate(uint32_t nMs) { m_nLastUpdate = nMs; }
  uint32_t GetLastUpdate() const { return m_nLastUpdate; }
  // Owner values 1 to 3 (index 0 to 2).
  int32_t GetOwnerValue(int i) const { return (i >= 0 && i < 3) ? m_owner[i] : 0; }
  void SetOwnerValue(int i, int32_t v) { if (i >= 0 && i < 3) m_owner[i] = v; }
  int32_t GetRunCount() const { return m_nRunCount; }
  void SetRunCount(int32_t n) { m_nRunCount = n; }
  const CQelSegmentF& GetSegment() const { return m_segment; }

 private:
  CQelSegmentF m_segment;  // current point (x0, y0) and target (x1, y1)
  float m_fSpeed;
  uint32_t m_nLastUpdate;
  int32_t m_owner[3];
  int32_t m_nRunCount;  // not saved
  CQelGeometry m_geometry;
};
