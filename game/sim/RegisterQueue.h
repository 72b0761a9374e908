// A plot's checkout line: up to six customers waiting for the register, each on a spot beside the
// shop. This holds the line's record, its spots and its save body.
#pragma once

#include <cstdint>

class CSaveReader;
class CSaveWriter;

class CRegisterQueue {
 public:
  static constexpr int kSpots = 6;
  static constexpr int kSaveSize = 112;

  struct SSpot {
    int32_t x, y;
    int32_t nFacing;
    int32_t nOccupant;  // person id, 0 = none
  };

  CRegisterQueue() { Clear(); }
  // Empties the line and lays out the spots around the anchor (the plot's map point).
  bool Init(int x, int y);
  bool Reset() { return Init(m_nAnchorX, m_nAnchorY); }
  void Clear();

  int GetCount() const { return m_nCount; }
  const SSpot& GetSpot(int i) const { return m_aSpots[i]; }

  bool Save(CSaveWriter& out) const;
  // A count outside 0..6 refuses the load.
  bool Load(CSaveReader& in);

  int32_t m_nAnchorX;
  int32_t m_nAnchorY;
  int32_t m_nCount;
  int32_t m_nJoinCooldown;
  SSpot m_aSpots[kSpots];
};
