/*
 * Checks the shared geometry object on lines, segments and polygons, and the byte records of
 * points and segments. Nearly equal coordinates count as equal within one tolerance, which decides
 * the kind of a line and whether a point lies on a segment. Borders belong to the shape: segment
 * ends, edges and corners count as hits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/core/QelGeometry.h"

// Compares bits because the value must be exactly the float nearest to 0.0001; a comparison with
// slack would let a neighbouring float pass.
TEST(Geometry, ToleranceIsTheSharedFloat) {
  float t = g_Geometry.GetTolerance();
  uint32_t bits;
  std::memcpy(&bits, &t, 4);
  EXPECT_EQ(bits, 0x38D1B717u);
}

TEST(Geometry, LineKinds) {
  // The two x values differ by 0.00005, less than the tolerance of 0.0001, so the line counts as
  // vertical instead of getting a huge slope.
  CQelLineF v = g_Geometry.GetLine({3, 0, 3.00005f, 10});
  EXPECT_EQ(v.kind, CQelLineF::kVertical);
  EXPECT_TRUE(std::isinf(v.slope));
  EXPECT_FLOAT_EQ(v.xIntercept, 3);
  CQelLineF h = g_Geometry.GetLine({0, 4, 10, 4});
  EXPECT_EQ(h.kind, CQelLineF::kHorizontal);
  EXPECT_FLOAT_EQ(h.intercept, 4);
  // Slope (5 - 1) / (2 - 0) = 2 and y = 1 at x = 0, so the line crosses y = 0 at x = -1 / 2.
  CQelLineF s = g_Geometry.GetLine({0, 1, 2, 5});
  EXPECT_EQ(s.kind, CQelLineF::kSloped);
  EXPECT_FLOAT_EQ(s.slope, 2);
  EXPECT_FLOAT_EQ(s.intercept, 1);
  EXPECT_FLOAT_EQ(s.xIntercept, -0.5f);
}

// Points must be near the line and also between the ends: 5,5.001 misses the line by more than the
// tolerance, while 11,11 is on the line but past the end. A segment of no length still contains
// its own point.
TEST(Geometry, PointOnSegment) {
  struct Case {
    CQelSegmentF seg;
    float x, y;
    bool want;
  } cases[] = {
      {{0, 0, 10, 10}, 5, 5, true},     {{0, 0, 10, 10}, 5, 5.001f, false},
      {{0, 0, 10, 10}, 11, 11, false},  {{2, 0, 2, 10}, 2, 7, true},
      {{2, 0, 2, 10}, 2, 10.5f, false}, {{0, 3, 10, 3}, 10, 3, true},
      {{0, 3, 10, 3}, -0.01f, 3, false}, {{1, 1, 1, 1}, 1, 1, true},
  };
  for (const Case& c : cases) EXPECT_EQ(g_Geometry.IsPointOnSegment(c.x, c.y, c.seg), c.want) << c.x << "," << c.y;
}

TEST(Geometry, SegmentsIntersect) {
  CQelPointF at;
  EXPECT_TRUE(g_Geometry.DoSegmentsIntersect({0, 0, 10, 10}, {0, 10, 10, 0}, &at));
  EXPECT_NEAR(at.x, 5, 1e-4);
  EXPECT_NEAR(at.y, 5, 1e-4);
  // The lines y = x and y = 6 - x meet at 3,3, which is inside the first segment but left of the
  // second, which starts at x = 6.
  EXPECT_FALSE(g_Geometry.DoSegmentsIntersect({0, 0, 4, 4}, {6, 0, 10, -4}));  // lines meet outside
  EXPECT_TRUE(g_Geometry.DoSegmentsIntersect({5, -5, 5, 5}, {0, 0, 10, 0}, &at));  // vertical vs horizontal
  EXPECT_NEAR(at.x, 5, 1e-4);
  EXPECT_NEAR(at.y, 0, 1e-4);
  EXPECT_TRUE(g_Geometry.DoSegmentsIntersect({0, 0, 10, 0}, {5, -5, 5, 5}));  // either order
  EXPECT_FALSE(g_Geometry.DoSegmentsIntersect({12, -5, 12, 5}, {0, 0, 10, 0}));
  // Two vertical segments on the same x have no single crossing point, so their y ranges decide:
  // 0..5 and 5..9 share 5, while 0..5 and 6..9 share nothing.
  EXPECT_TRUE(g_Geometry.DoSegmentsIntersect({1, 0, 1, 5}, {1, 5, 1, 9}));   // vertical, touching
  EXPECT_FALSE(g_Geometry.DoSegmentsIntersect({1, 0, 1, 5}, {1, 6, 1, 9}));  // vertical, apart
  EXPECT_FALSE(g_Geometry.DoSegmentsIntersect({1, 0, 1, 5}, {2, 0, 2, 5}));
  EXPECT_FALSE(g_Geometry.DoSegmentsIntersect({0, 0, 10, 5}, {0, 1, 10, 6}));  // parallel
  EXPECT_TRUE(g_Geometry.DoSegmentsIntersect({0, 0, 10, 10}, {10, 10, 20, 0}));  // shared end
}

TEST(Geometry, PointInPolygon) {
  // The square with corners 0,0 and 10,10.
  auto square = [](int x, int y) { return g_Geometry.PointInPolygonV(x, y, 4, 0, 0, 10, 0, 10, 10, 0, 10); };
  EXPECT_TRUE(square(5, 5));
  EXPECT_TRUE(square(0, 5));   // on an edge
  EXPECT_TRUE(square(10, 10)); // on a corner
  EXPECT_TRUE(square(5, 0));
  EXPECT_FALSE(square(15, 5));
  EXPECT_FALSE(square(-1, 5));
  EXPECT_FALSE(square(5, 11));
  // Fewer than three vertices enclose no area, and a negative count is refused with no coordinates
  // passed at all.
  EXPECT_FALSE(g_Geometry.PointInPolygonV(1, 1, 2, 0, 0, 10, 10));
  EXPECT_FALSE(g_Geometry.PointInPolygonV(1, 1, -3));
  // A point level with a peak vertex, left of it, is outside (the peak touches the ray).
  EXPECT_FALSE(g_Geometry.PointInPolygonV(5, 5, 3, 10, 5, 15, 10, 20, 10));
  // Level with a vertex where the boundary does cross: inside once.
  EXPECT_TRUE(g_Geometry.PointInPolygonV(2, 5, 4, 5, 0, 10, 5, 5, 10, 0, 5));
  EXPECT_FALSE(g_Geometry.PointInPolygonV(-2, 5, 4, 5, 0, 10, 5, 5, 10, 0, 5));
  // An octagon (more than eight vertices take the heap path with a ninth, collinear one).
  EXPECT_TRUE(g_Geometry.PointInPolygonV(10, 10, 9, 5, 0, 15, 0, 20, 5, 20, 15, 15, 20, 5, 20, 0, 15, 0, 5, 2, 3));
  // The corner 0,0 is cut off by the edge from 0,5 to 5,0. The ninth vertex 2,3 lies on that same
  // edge, so it must not change the result.
  EXPECT_FALSE(g_Geometry.PointInPolygonV(0, 0, 9, 5, 0, 15, 0, 20, 5, 20, 15, 15, 20, 5, 20, 0, 15, 0, 5, 2, 3));
  EXPECT_FALSE(g_Geometry.PointInPolygon(1, 1, 3, nullptr));
}

TEST(Geometry, PointAndSegmentRecords) {
  // The spare last byte keeps its 0xAA only if Write stays within the record size.
  uint8_t buf[CQelSegmentF::kRecordSize + 1];
  std::memset(buf, 0xAA, sizeof(buf));
  CQelSegmentF seg{1.5f, -2.0f, 1e6f, 0.25f};
  uint8_t* end = seg.Write(buf);
  EXPECT_EQ(end - buf, CQelSegmentF::kRecordSize);
  EXPECT_EQ(buf[CQelSegmentF::kRecordSize], 0xAA);
  // A record opens with two zero bytes, so the first coordinate starts at offset 2 and its high
  // byte, 0x3F, sits at offset 5.
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(buf[1], 0);
  // x0 = 1.5f = 0x3FC00000, little-endian.
  EXPECT_EQ(buf[2], 0x00);
  EXPECT_EQ(buf[5], 0x3F);
  CQelSegmentF back;
  // Read and Write return the position after the record, so calls can be chained. With a null
  // buffer they return null.
  EXPECT_EQ(back.Read(buf), buf + CQelSegmentF::kRecordSize);
  // Exact comparison is right here: the floats are stored as their bits and come back unchanged.
  EXPECT_EQ(back.x0, seg.x0);
  EXPECT_EQ(back.y0, seg.y0);
  EXPECT_EQ(back.x1, seg.x1);
  EXPECT_EQ(back.y1, seg.y1);
  CQelPointF p{3, 4};
  EXPECT_EQ(p.Write(buf) - buf, CQelPointF::kRecordSize);
  EXPECT_EQ(p.Write(nullptr), nullptr);
  EXPECT_EQ(back.Read(nullptr), nullptr);
  EXPECT_EQ(p.Read(nullptr), nullptr);
}
