// A plot's checkout line: up to six customers waiting for the register, each on a spot beside the
// shop. This holds the line's record, its spots and its save body.
#pragma once

#include <cstdint>

class CPersonInst;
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
  // Empties the line and turns its customers back to the path, so none is left bound for a spot
  // that is gone (the shop closes or another takes its plot).
  void SendAway();

  int GetCount() const { return m_nCount; }
  const SSpot& GetSpot(int i) const { return m_aSpots[i]; }

  // A customer walking along the path that is not in line yet may join a line that has room;
  // within the cool-down after a join only customers an ad sent here and big spenders may.
  bool CanJoin(const CPersonInst* pPerson) const;
  // Into the free spot; the cool-down starts.
  bool Join(const CPersonInst* pPerson);
  // The free spot's place; false when the line is full.
  bool GetNextSpot(int* pX, int* pY) const;
  bool FindPerson(const CPersonInst* pPerson, int* pX, int* pY, int* pFacing) const;
  bool Contains(const CPersonInst* pPerson) const { return FindSpot(pPerson) >= 0; }
  // Only the customer at the register (spot 0) may leave; the others move up one spot each.
  bool Leave(const CPersonInst* pPerson);
  // Takes the person out of whichever spot holds it and moves the ones behind up, so that a
  // person who leaves the mall or turns back never holds a spot.
  bool Remove(int nPersonId);
  // The cool-down runs out; a slow walker lets a nearer one pass.
  void Update();
  void Swap(int i, int j);

  bool Save(CSaveWriter& out) const;
  // A count outside 0..6 refuses the load.
  bool Load(CSaveReader& in);

  int FindSpot(const CPersonInst* pPerson) const;
  // The spot is emptied and those behind it move up one; the waiting ones start again one after
  // the other.
  void RemoveAt(int nSpot);

  int32_t m_nAnchorX;
  int32_t m_nAnchorY;
  int32_t m_nCount;
  int32_t m_nJoinCooldown;
  SSpot m_aSpots[kSpots];
};
