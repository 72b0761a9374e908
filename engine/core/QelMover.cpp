#include "engine/core/QelMover.h"

#include <cmath>

CQelMover::CQelMover() : m_geometry(g_Geometry) { Init(); }

void CQelMover::Init() {
  m_segment = CQelSegmentF();
  m_fSpeed = 0.0f;
  m_nLastUpdate = 0;
  m_owner[0] = 8;
  m_owner[1] = 0;
  m_owner[2] = 0;
  m_nRunCount = 0;
  m_geometry = g_Geometry;
}

uint8_t* CQelMover::Write(uint8_t* p) const {
  if (!p) return nullptr;
  *p++ = 0;
  p = QelWriteFloat(p, m_fSpeed);
  p = QelWriteU32(p, m_nLastUpdate);
  for (int32_t v : m_owner) p = QelWriteU32(p, uint32_t(v));
  return m_segment.Write(p);
}

const uint8_t* CQelMover::Read(const uint8_t* p) {
  if (!p) return nullptr;
  ++p;  // tag
  p = QelReadFloat(p, &m_fSpeed);
  p = QelReadU32(p, &m_nLastUpdate);
  for (int32_t& v : m_owner) {
    uint32_t u = 0;
    p = QelReadU32(p, &u);
    v = int32_t(u);
  }
  m_nRunCount = 0;
  return m_segment.Read(p);
}

bool CQelMover::Step(uint32_t nowMs) {
  float dx = m_segment.x1 - m_segment.x0;
  float dy = m_segment.y1 - m_segment.y0;
  float d = std::sqrt(dx * dx + dy * dy);
  if (d < m_geometry.GetTolerance()) {
    m_nLastUpdate = nowMs;
    return true;
  }
  // A clock that went back (a restored mover, a restarted clock) gives no time at all rather
  // than a negative step that would walk the point away from its target.
  uint32_t elapsed = nowMs >= m_nLastUpdate ? nowMs - m_nLastUpdate : 0;
  m_nLastUpdate = nowMs;
  float step = m_fSpeed * float(elapsed);
  if (!(step > 0.0f)) return false;  // no time, or no (or a broken) speed
  if (step > d) {
    m_segment.x0 = m_segment.x1;
    m_segment.y0 = m_segment.y1;
    return true;
  }
  float f = step / d;
  m_segment.x0 += dx * f;
  m_segment.y0 += dy * f;
  return false;
}
