// 2D points, segments and polygon hit tests, all with one shared tolerance (g_Geometry).
// Points and segments serialise to little-endian records: a tag byte 0, then the fields.
#pragma once

#include <cstdint>

struct CQelPointF {
  static constexpr int kRecordSize = 9;

  float x = 0.0f;
  float y = 0.0f;

  // Each writer returns the position behind what it wrote, each reader the position behind what
  // it read; null in, null out.
  uint8_t* Write(uint8_t* p) const;
  const uint8_t* Read(const uint8_t* p);
};

struct CQelSegmentF {
  static constexpr int kRecordSize = 19;

  float x0 = 0.0f, y0 = 0.0f;
  float x1 = 0.0f, y1 = 0.0f;

  uint8_t* Write(uint8_t* p) const;
  const uint8_t* Read(const uint8_t* p);
};

// The line through a segment.
struct CQelLineF {
  enum Kind { kVertical, kHorizontal, kSloped };
  Kind kind = kSloped;
  float slope = 0.0f;       // +infinity for a vertical line
  float intercept = 0.0f;   // y at x = 0 (undefined for a vertical line)
  float xIntercept = 0.0f;  // x at y = 0
};

class CQelGeometry {
 public:
  constexpr explicit CQelGeometry(float fTolerance) : m_fTolerance(fTolerance) {}

  float GetTolerance() const { return m_fTolerance; }

  CQelLineF GetLine(const CQelSegmentF& seg) const;
  bool IsPointOnSegment(float px, float py, const CQelSegmentF& seg) const;
  // Where the segments meet, when they do (pAt may be null).
  bool DoSegmentsIntersect(const CQelSegmentF& a, const CQelSegmentF& b, CQelPointF* pAt = nullptr) const;
  // A point on an edge is inside; otherwise the crossings of a ray to +x decide.
  bool PointInPolygon(float px, float py, int nVertices, const CQelPointF* pVertices) const;
  // The same with integer coordinates given inline: x1, y1, x2, y2, ...
  bool PointInPolygonV(int x, int y, int nVertices, ...) const;

 private:
  float m_fTolerance;
};

// Tolerance 0.0001 (the float 0x38D1B717).
extern const CQelGeometry g_Geometry;

// Little-endian field helpers for the records of this library.
uint8_t* QelWriteU32(uint8_t* p, uint32_t v);
const uint8_t* QelReadU32(const uint8_t* p, uint32_t* pValue);
uint8_t* QelWriteFloat(uint8_t* p, float v);
const uint8_t* QelReadFloat(const uint8_t* p, float* pValue);
