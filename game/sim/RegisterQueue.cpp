#include "game/sim/RegisterQueue.h"

#include <cstring>

#include "game/sim/SaveCursor.h"

void CRegisterQueue::Clear() {
  m_nAnchorX = m_nAnchorY = m_nCount = m_nJoinCooldown = 0;
  std::memset(m_aSpots, 0, sizeof m_aSpots);
}

bool CRegisterQueue::Init(int x, int y) {
  Clear();
  m_nAnchorX = x;
  m_nAnchorY = y;
  // The register spot faces the counter (5); the others face along the line (7).
  m_aSpots[0] = {x + 31, y + 98, 5, 0};
  m_aSpots[1] = {x - 2, y + 94, 7, 0};
  for (int i = 0; i < 4; ++i) m_aSpots[2 + i] = {x - 24 - 24 * i, y + 87 - 4 * i, 7, 0};
  return true;
}

bool CRegisterQueue::Save(CSaveWriter& out) const {
  out.PutInt(m_nAnchorX);
  out.PutInt(m_nAnchorY);
  out.PutInt(m_nCount);
  out.PutInt(m_nJoinCooldown);
  for (const SSpot& s : m_aSpots) {
    out.PutInt(s.x);
    out.PutInt(s.y);
    out.PutInt(s.nFacing);
    out.PutInt(s.nOccupant);
  }
  return out.IsOk();
}

bool CRegisterQueue::Load(CSaveReader& in) {
  CRegisterQueue q;
  q.m_nAnchorX = in.GetInt();
  q.m_nAnchorY = in.GetInt();
  q.m_nCount = in.GetInt();
  q.m_nJoinCooldown = in.GetInt();
  for (SSpot& s : q.m_aSpots) {
    s.x = in.GetInt();
    s.y = in.GetInt();
    s.nFacing = in.GetInt();
    s.nOccupant = in.GetInt();
  }
  if (!in.IsOk()) return false;
  if (q.m_nCount < 0 || q.m_nCount > kSpots) {
    in.Fail();
    return false;
  }
  *this = q;
  return true;
}
