// Thing grids: cell geometry, insertion at the head of a cell, clearing.
#include <gtest/gtest.h>

#include "engine/kiv/ThingMgr.h"

namespace {

// Exercises grids that sort things into cells by position. Create fixes the layout, Insert or
// AddObject picks the cell from the offset to the grid's origin, and Clear empties the cells and
// returns how many things were in them. A plain grid links things the caller owns; an object grid
// makes and deletes its own.
TEST(ThingGrid, CellsArePowersOfTwo) {
  CThingMgr grid;
  ASSERT_TRUE(grid.Create(0, 0, 1280, 960, 500, 250));
  // Cell sizes are rounded down to a power of two: 500 gives 256 and 250 gives 128.
  EXPECT_EQ(grid.GetCellWidth(), 256);
  EXPECT_EQ(grid.GetCellHeight(), 128);
  EXPECT_EQ(grid.GetColumns(), 1280 / 256 + 1);
  EXPECT_EQ(grid.GetRows(), 960 / 128 + 1);
  EXPECT_FALSE(grid.Create(0, 0, 0, 100, 64, 64));
  EXPECT_FALSE(grid.Create(0, 0, 1 << 30, 1 << 30, 1, 1));
  // A failed Create leaves no cells, not even those of the earlier successful one.
  EXPECT_EQ(grid.GetCell(0, 0), nullptr);
}

TEST(ThingGrid, InsertAtHeadAndClear) {
  CThingMgr grid;
  ASSERT_TRUE(grid.Create(100, 50, 1000, 1000, 256, 256));
  CThing a, b, c, out;
  a.m_nX = 100; a.m_nY = 50;
  // Offsets 355 - 100 and 305 - 50 are both 255, the last that fit a cell of 256; the next thing's
  // 356 - 100 = 256 starts column 1.
  b.m_nX = 355; b.m_nY = 305;  // the same cell (0, 0)
  c.m_nX = 356; c.m_nY = 50;   // cell (1, 0)
  // Offset -1 must be refused and not rounded towards zero into column 0.
  out.m_nX = 99; out.m_nY = 50;
  EXPECT_TRUE(grid.Insert(&a));
  EXPECT_TRUE(grid.Insert(&b));
  EXPECT_TRUE(grid.Insert(&c));
  EXPECT_FALSE(grid.Insert(&out));
  const CBaseList* cell = grid.GetCell(0, 0);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->GetFirst(), &b);
  EXPECT_EQ(cell->GetLast(), &a);
  EXPECT_EQ(grid.GetCell(1, 0)->GetFirst(), &c);
  EXPECT_EQ(grid.GetCell(grid.GetColumns(), 0), nullptr);
  EXPECT_EQ(grid.Clear(), 3);
  EXPECT_TRUE(grid.GetCell(0, 0)->IsEmpty());
  EXPECT_EQ(a.m_pNext, nullptr);
  EXPECT_EQ(grid.Clear(), 0);
}

TEST(ThingGrid, ObjectGridOwnsItsThings) {
  CObjMgr grid;
  ASSERT_TRUE(grid.Create(0, 0, 640, 480, 64, 64));
  EXPECT_TRUE(grid.AddObject(7, 10, 10));
  EXPECT_TRUE(grid.AddObject(8, 639, 479));
  // 704 / 64 = 11, one past the last of the 11 columns (0 to 10).
  EXPECT_FALSE(grid.AddObject(9, 640 + 64, 0));
  const auto* obj = static_cast<const CObjMgr::CObj*>(grid.GetCell(9, 7)->GetFirst());
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->m_nSerial, 8u);
  EXPECT_EQ(grid.Clear(), 2);
  EXPECT_TRUE(grid.AddObject(10, 0, 0));  // the destructor deletes what is left
}

}  // namespace
