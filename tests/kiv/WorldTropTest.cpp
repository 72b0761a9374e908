// Trops: values by cell and the searches along the four directions.
#include <gtest/gtest.h>

#include "engine/kiv/Trop.h"
#include "engine/kiv/WorldData.h"
#include "tests/support/WorldWriter.h"

namespace {

// Builds a trop from raw record bytes: the kind at offset 0 picks the class, then Init reads the
// rest. Null means the kind was unknown or Init refused the record. The reader over the bytes dies
// on return, so the trop must not depend on it afterwards.
std::unique_ptr<CBaseTrop> Read(const testworld::Bytes& b) {
  const CWorldData data(b.data(), b.size());
  std::unique_ptr<CBaseTrop> p(CBaseTrop::CreateOfKind(CBaseTrop::KindAt(data, 0)));
  if (p && !p->Init(data, 0)) p.reset();
  return p;
}

TEST(WorldTrop, ValuesByKind) {
  auto single = Read(testworld::SingleTrop(5, 4, 7));
  // Value 1 fills the 10 x 10 area except the rectangle 3, 4 to 5, 6, which holds 2. Both corners
  // are inclusive: (5, 6) gives 2 and (6, 6) gives 1.
  auto dbl = Read(testworld::DoubleTrop(10, 10, 1, 2, 3, 4, 5, 6));
  // Cells run row by row, so (1, 1) is cell 1 * 4 + 1 = 5.
  auto mask = Read(testworld::MaskTrop(4, 2, {0, 1, 2, 3, 4, 5, 6, 7}));
  ASSERT_TRUE(single && dbl && mask);
  EXPECT_EQ(single->RecordSize(), 20u);
  EXPECT_EQ(dbl->RecordSize(), 40u);
  EXPECT_EQ(mask->RecordSize(), 24u);
  const struct {
    CBaseTrop* p;
    int x, y, v;
  } kCases[] = {
      {single.get(), 0, 0, 7}, {single.get(), 4, 3, 7}, {single.get(), 5, 0, 0}, {single.get(), -1, 0, 0},
      {dbl.get(), 2, 5, 1},    {dbl.get(), 3, 4, 2},    {dbl.get(), 5, 6, 2},    {dbl.get(), 6, 6, 1},
      {dbl.get(), 10, 5, 0},   {mask.get(), 0, 0, 0},   {mask.get(), 3, 0, 3},   {mask.get(), 1, 1, 5},
      {mask.get(), 4, 0, 0},   {mask.get(), 0, 2, 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.p->Get(c.x, c.y), c.v) << c.p->GetKind() << " " << c.x << "," << c.y;
}

TEST(WorldTrop, SearchesInEachDirection) {
  // 4 x 4 mask:
  //   1 1 2 2
  //   1 1 2 2
  //   3 3 3 3
  //   1 1 1 1
  auto t = Read(testworld::MaskTrop(4, 4, {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 3, 3, 1, 1, 1, 1}));
  ASSERT_TRUE(t);
  int at = -1, v = -1;
  // Column 1 also holds 1, so the search passes it and stops at column 2.
  EXPECT_EQ(t->NextDifferentRight(0, 0, &at, &v), 1);
  EXPECT_EQ(at, 2);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(t->NextDifferentDown(0, 0, &at, &v), 1);
  EXPECT_EQ(at, 2);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(t->NextDifferentLeft(3, 0, &at, &v), 1);
  EXPECT_EQ(at, 1);
  EXPECT_EQ(t->NextDifferentUp(0, 3, &at, &v), 1);
  EXPECT_EQ(at, 2);
  // Going up from row 3 in column 2, row 2 holds 3 and is passed; row 1 holds the wanted 2.
  EXPECT_EQ(t->NextValueUp(2, 3, 2, &at), 1);
  EXPECT_EQ(at, 1);
  EXPECT_EQ(t->NextValueRight(0, 3, 1, &at), 1);  // the start cell itself is not counted
  EXPECT_EQ(at, 1);
  EXPECT_EQ(t->NextValueDown(0, 0, 1, &at), 1);
  EXPECT_EQ(at, 1);
  EXPECT_EQ(t->NextValueLeft(3, 0, 3, &at), 0);
  EXPECT_EQ(t->NextDifferentRight(0, 2, &at, &v), 0);  // a row of one value
  EXPECT_EQ(t->NextDifferentLeft(9, 0, &at, &v), 0);   // outside the map
}

TEST(WorldTrop, BrokenRecords) {
  testworld::Bytes single = testworld::SingleTrop(5, 4, 7);
  single.pop_back();
  EXPECT_FALSE(Read(single));
  EXPECT_FALSE(Read(testworld::SingleTrop(0, 4, 7)));
  EXPECT_FALSE(Read(testworld::SingleTrop(CBaseTrop::kMaxSide + 1, 1, 7)));  // bounds every search
  // All six cells are present, so it is the size that gets refused.
  EXPECT_FALSE(Read(testworld::MaskTrop(6, 1, {1, 2, 3, 4, 5, 6})));
  EXPECT_FALSE(Read(testworld::MaskTrop(4, 2, {1, 2, 3})));
  // The cell count is 2^32, which wraps to 0 in 32 bits and would then match the empty cell list.
  EXPECT_FALSE(Read(testworld::MaskTrop(1 << 16, 1 << 16, {})));
  EXPECT_EQ(CBaseTrop::CreateOfKind(4), nullptr);
}

}  // namespace
