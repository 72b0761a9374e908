/*
 * Tests points, segments and polygons against each other and moves points and segments to and from
 * byte records. GetLine classifies the line through a segment, and IsPointOnSegment and
 * DoSegmentsIntersect choose their formula by that kind. PointInPolygon asks IsPointOnSegment
 * about an edge before it counts the edge's crossing. The record code chains pointers: each step
 * starts where the last one ended, and a null start passes through to the result.
 */
#include "engine/core/QelGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <limits>
#include <memory>

// The constexpr constructor lets this be set up at compile time, so static objects elsewhere can
// use it while they are constructed.
const CQelGeometry g_Geometry(0.0001f);

uint8_t* QelWriteU32(uint8_t* p, uint32_t v) {
  if (!p) return nullptr;
  // Shifts fix the byte order whatever the host's is: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
  return p + 4;
}

const uint8_t* QelReadU32(const uint8_t* p, uint32_t* pValue) {
  if (!p) return nullptr;
  *pValue = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
  return p + 4;
}

uint8_t* QelWriteFloat(uint8_t* p, float v) {
  uint32_t bits;
  // memcpy carries the bit pattern over without breaking the aliasing rules.
  std::memcpy(&bits, &v, 4);
  return QelWriteU32(p, bits);
}

const uint8_t* QelReadFloat(const uint8_t* p, float* pValue) {
  uint32_t bits = 0;
  p = QelReadU32(p, &bits);
  if (p) std::memcpy(pValue, &bits, 4);
  return p;
}

uint8_t* CQelPointF::Write(uint8_t* p) const {
  if (!p) return nullptr;
  *p++ = 0;
  p = QelWriteFloat(p, x);
  return QelWriteFloat(p, y);
}

const uint8_t* CQelPointF::Read(const uint8_t* p) {
  if (!p) return nullptr;
  ++p;  // tag
  p = QelReadFloat(p, &x);
  return QelReadFloat(p, &y);
}

// Bytes 1 to 9 hold the first point's record and bytes 10 to 18 the second's, each with its own
// tag: 1 + 9 + 9 = 19.
uint8_t* CQelSegmentF::Write(uint8_t* p) const {
  if (!p) return nullptr;
  *p++ = 0;
  p = CQelPointF{x0, y0}.Write(p);
  return CQelPointF{x1, y1}.Write(p);
}

const uint8_t* CQelSegmentF::Read(const uint8_t* p) {
  if (!p) return nullptr;
  ++p;  // tag
  CQelPointF a, b;
  p = a.Read(p);
  p = b.Read(p);
  x0 = a.x;
  y0 = a.y;
  x1 = b.x;
  y1 = b.y;
  return p;
}

CQelLineF CQelGeometry::GetLine(const CQelSegmentF& s) const {
  CQelLineF line;
  const float t = m_fTolerance;
  // Tested first, so the slope below never divides by zero; a segment within the tolerance in both
  // directions counts as vertical. A sloped example: (0,1) to (2,5) gives slope 4 / 2 = 2,
  // intercept 1 and xIntercept -0.5.
  if (std::fabs(s.x0 - s.x1) <= t) {
    line.kind = CQelLineF::kVertical;
    line.slope = std::numeric_limits<float>::infinity();
    line.intercept = 0.0f;
    line.xIntercept = s.x0;
  } else if (std::fabs(s.y0 - s.y1) <= t) {
    line.kind = CQelLineF::kHorizontal;
    line.slope = 0.0f;
    line.intercept = s.y0;
    line.xIntercept = std::numeric_limits<float>::infinity();
  } else {
    line.kind = CQelLineF::kSloped;
    line.slope = (s.y1 - s.y0) / (s.x1 - s.x0);
    line.intercept = s.y0 - line.slope * s.x0;
    line.xIntercept = -line.intercept / line.slope;
  }
  return line;
}

namespace {

bool WithinRanges(float x, float y, const CQelSegmentF& s, float t) {
  return x >= std::min(s.x0, s.x1) - t && x <= std::max(s.x0, s.x1) + t &&
         y >= std::min(s.y0, s.y1) - t && y <= std::max(s.y0, s.y1) + t;
}

}  // namespace

bool CQelGeometry::IsPointOnSegment(float px, float py, const CQelSegmentF& s) const {
  const float t = m_fTolerance;
  // The line has no ends, so this box, widened by t, keeps out points beyond the segment's own.
  if (!(px > std::min(s.x0, s.x1) - t && px < std::max(s.x0, s.x1) + t)) return false;
  if (!(py > std::min(s.y0, s.y1) - t && py < std::max(s.y0, s.y1) + t)) return false;
  CQelLineF line = GetLine(s);
  float d;
  switch (line.kind) {
    case CQelLineF::kVertical: d = std::fabs(s.x0 - px); break;
    case CQelLineF::kHorizontal: d = std::fabs(s.y0 - py); break;
    // Measured along y, not as the shortest distance to the line.
    default: d = std::fabs(py - (line.slope * px + line.intercept)); break;
  }
  return d <= t;
}

bool CQelGeometry::DoSegmentsIntersect(const CQelSegmentF& a, const CQelSegmentF& b, CQelPointF* pAt) const {
  const float t = m_fTolerance;
  CQelLineF la = GetLine(a), lb = GetLine(b);
  float x, y;
  if (la.kind == CQelLineF::kVertical && lb.kind == CQelLineF::kVertical) {
    if (std::fabs(a.x0 - b.x0) > t) return false;
    // The overlap of the two y ranges: 0 to 5 and 3 to 8 give lo 3 and hi 5. If the ranges miss
    // each other by no more than t, lo exceeds hi and the smaller one is reported.
    float lo = std::max(std::min(a.y0, a.y1), std::min(b.y0, b.y1));
    float hi = std::min(std::max(a.y0, a.y1), std::max(b.y0, b.y1));
    if (lo > hi + t) return false;
    if (pAt) *pAt = CQelPointF{a.x0, std::min(lo, hi)};
    return true;
  }
  if (la.kind == CQelLineF::kVertical || lb.kind == CQelLineF::kVertical) {
    const CQelSegmentF& vert = la.kind == CQelLineF::kVertical ? a : b;
    const CQelLineF& other = la.kind == CQelLineF::kVertical ? lb : la;
    x = vert.x0;
    y = other.slope * x + other.intercept;
  } else {
    if (la.slope == lb.slope) return false;  // parallel
    // Solves for equal y: y = x and y = -x + 4 give x = (4 - 0) / (1 + 1) = 2.
    x = (lb.intercept - la.intercept) / (la.slope - lb.slope);
    y = la.kind == CQelLineF::kHorizontal ? la.intercept : la.slope * x + la.intercept;
  }
  if (!WithinRanges(x, y, a, t) || !WithinRanges(x, y, b, t)) return false;
  if (pAt) *pAt = CQelPointF{x, y};
  return true;
}

bool CQelGeometry::PointInPolygon(float px, float py, int n, const CQelPointF* v) const {
  if (n < 3 || !v) return false;
  // Half-open crossing rule: an edge counts when it spans the ray's y with one end strictly
  // above and one at or below, so a vertex on the ray is counted once, or not at all for a peak.
  bool inside = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    CQelSegmentF edge{v[j].x, v[j].y, v[i].x, v[i].y};
    if (IsPointOnSegment(px, py, edge)) return true;
    // The ends differ in y here, so the division is never by zero. For (2,2) in the square from 0
    // to 4, the right edge crosses at x = 4 and flips the result, the left one at x = 0 does not.
    if ((v[i].y > py) != (v[j].y > py)) {
      float xCross = v[i].x + (py - v[i].y) * (v[j].x - v[i].x) / (v[j].y - v[i].y);
      if (px < xCross) inside = !inside;
    }
  }
  return inside;
}

bool CQelGeometry::PointInPolygonV(int x, int y, int n, ...) const {
  if (n < 3) return false;
  CQelPointF stackPoints[8];
  std::unique_ptr<CQelPointF[]> heapPoints;
  CQelPointF* points = stackPoints;
  if (n > 8) {
    heapPoints.reset(new CQelPointF[size_t(n)]);
    points = heapPoints.get();
  }
  va_list args;
  va_start(args, n);
  for (int i = 0; i < n; ++i) {
    // Arguments must be ints, x before y; separate statements fix the order in which they are
    // taken.
    points[i].x = float(va_arg(args, int));
    points[i].y = float(va_arg(args, int));
  }
  va_end(args);
  return PointInPolygon(float(x), float(y), n, points);
}
