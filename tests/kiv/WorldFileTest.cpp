// Loading world files: the header, the packed body, plane records, tile maps and trops; broken
// files are refused and leave an empty world with its view.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/kiv/KivFixtures.h"
#include "engine/kiv/Plane.h"
#include "engine/kiv/Trop.h"
#include "engine/kiv/WorldData.h"
#include "engine/kiv/WorldMgr.h"
#include "tests/support/WorldWriter.h"

namespace {

using testworld::Bytes;
using testworld::PutU32;

// Builds world files in memory, damages some of them, and checks what the world manager makes of
// the bytes. TwoPlanes is the good model that MakeWorld turns into a plain or packed file; its
// values are the ones the load test expects back. The loads run on one world object per test, so
// each has to replace or drop what the previous one left. Most tests need no engine; the last one
// looks at the world an engine creates for itself.
testworld::World TwoPlanes() {
  testworld::World w;
  w.sName = "HARBOUR";
  w.nValue = 77;
  w.nScrollX = 100;
  w.nScrollY = 50;
  testworld::Plane back;
  back.nFlags = 0x4;
  back.sName = "SKY";
  // Half the scroll of the current plane: 100 * 50 / 100 = 50 across.
  back.nParallaxX = back.nParallaxY = 50;
  w.Planes.push_back(back);
  testworld::Plane main;
  main.nColumns = 40;
  main.nRows = 30;
  main.nValue = 5;
  w.Planes.push_back(main);
  w.Trops.push_back(testworld::SingleTrop(40, 30, 9));
  // Cells are stored row by row, so column 3 of row 1 is value number 1 * 4 + 3 = 7 counted from
  // 0, which is 8.
  w.Trops.push_back(testworld::MaskTrop(4, 2, {1, 2, 3, 4, 5, 6, 7, 8}));
  return w;
}

// Right and bottom belong to the view: 0 to 639 is 640 pixels.
const RECT kView{0, 0, 639, 479};

class WorldFile : public ::testing::Test {
 protected:
  // These worlds load without StartEngine, which would otherwise have opened the log.
  void SetUp() override { kivfix::OpenLog(); }
  CWorldMgr world{nullptr};
};

TEST_F(WorldFile, PlainAndPackedFilesLoadAlike) {
  for (bool bPacked : {false, true}) {
    SCOPED_TRACE(bPacked);
    const Bytes file = testworld::MakeWorld(TwoPlanes(), bPacked);
    ASSERT_TRUE(world.CreateFromMemory(file.data(), file.size(), kView));
    EXPECT_STREQ(world.GetName(), "HARBOUR");
    EXPECT_EQ(world.GetValue(), 77);
    EXPECT_EQ(world.m_nFlags, bPacked ? CWorldMgr::kFlagCompressed : 0u);
    ASSERT_EQ(world.GetHeader().size(), 1524u);
    // The header is kept byte for byte, and it is never packed, so the comparison holds for both
    // kinds of file.
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + 1524, world.GetHeader().begin()));
    ASSERT_EQ(world.GetPlaneCount(), 2);
    EXPECT_EQ(world.GetCurrentPlaneIndex(), 1);
    CPlane* p = world.GetCurrentPlane();
    EXPECT_STREQ(p->m_sName.c_str(), "MAIN");
    EXPECT_EQ(p->m_nWidth, 40 * 32);
    EXPECT_EQ(p->m_nHeight, 30 * 32);
    EXPECT_EQ(p->m_nValue, 5);
    // The writer numbers tiles along the rows: row 2, column 3 of 40 columns is 83.
    EXPECT_EQ(p->GetTile(3, 2), 2u * 40 + 3);
    EXPECT_EQ(p->GetTile(40, 0), 0u);
    EXPECT_EQ(p->m_nScrollX, 100);
    EXPECT_EQ(p->m_nScrollY, 50);
    // The sky follows at half speed; it is only 128 wide and wraps.
    EXPECT_EQ(world.GetPlane(0)->m_nScrollX, 50);
    ASSERT_EQ(world.GetTropCount(), 2);
    EXPECT_EQ(world.GetTrop(0)->Get(39, 29), 9);
    EXPECT_EQ(world.GetTrop(1)->Get(3, 1), 8);
  }
}

TEST_F(WorldFile, BrokenFilesAreRefused) {
  using Patch = std::function<void(Bytes&)>;
  // Records of 160 bytes follow the header of 1524. Damaging the second leaves the first one good,
  // so the plane count of 0 checked below shows that one bad plane rejects the whole world.
  const size_t kPlane1 = 1524 + 160;  // the second plane record
  // Each patch changes finished bytes. The header holds the start of the trop block at 740 and the
  // unpacked body size at 744. Inside the block the count is at 8 and the first trop's kind at 32;
  // the second trop follows 20 bytes later, with its width at 8 and its height at 12.
  const struct {
    const char* sWhat;
    bool bPacked;
    Patch patch;
  } kCases[] = {
      {"header size 1525", false, [](Bytes& b) { PutU32(b, 0, 1525); }},
      {"header size 0xFFFFFFFF", false, [](Bytes& b) { PutU32(b, 0, 0xFFFFFFFF); }},
      {"header shorter than its fields", false, [](Bytes& b) { PutU32(b, 0, 700); }},
      {"only a header size", false, [](Bytes& b) { b.resize(4); }},
      {"data ends in the header", false, [](Bytes& b) { b.resize(1000); }},
      {"plane record size 161", false, [=](Bytes& b) { PutU32(b, kPlane1, 161); }},
      {"plane count past the data", false, [](Bytes& b) { PutU32(b, 732, 0x10000000); }},
      {"first plane past the data", false, [](Bytes& b) { PutU32(b, 736, 0xFFFFFF00); }},
      {"tile map past the data", false, [=](Bytes& b) { PutU32(b, kPlane1 + 132, uint32_t(b.size() - 8)); }},
      {"no columns", false, [=](Bytes& b) { PutU32(b, kPlane1 + 96, 0); }},
      {"negative rows", false, [=](Bytes& b) { PutU32(b, kPlane1 + 100, uint32_t(-3)); }},
      {"plane too large", false, [=](Bytes& b) { PutU32(b, kPlane1 + 88, 0x01000000); }},
      {"tile size from a missing image", false, [=](Bytes& b) { PutU32(b, kPlane1 + 8, 0x11); }},
      {"body shorter than stated", false, [](Bytes& b) { b.pop_back(); }},
      {"unknown trop kind", false, [](Bytes& b) { PutU32(b, testworld::GetU32(b, 740) + 32, 7); }},
      {"trop count past the data", false, [](Bytes& b) { PutU32(b, testworld::GetU32(b, 740) + 8, 99); }},
      {"trop block past the data", false, [](Bytes& b) { PutU32(b, 740, 0xFFFFFFF0); }},
      {"mask trop width not a power of two", false,
       [](Bytes& b) { PutU32(b, testworld::GetU32(b, 740) + 32 + 20 + 8, 3); }},
      {"mask trop cells past the data", false,
       [](Bytes& b) { PutU32(b, testworld::GetU32(b, 740) + 32 + 20 + 12, 0x4000); }},
      {"packed body cut short", true, [](Bytes& b) { b.resize(b.size() - 6); }},
      {"packed body garbage", true, [](Bytes& b) { std::fill(b.begin() + 1524, b.end(), 0x5A); }},
      {"packed body larger than stated", true, [](Bytes& b) { PutU32(b, 744, testworld::GetU32(b, 744) - 1); }},
      {"packed body smaller than stated", true, [](Bytes& b) { PutU32(b, 744, testworld::GetU32(b, 744) + 65); }},
      {"packed body stated beyond any ratio", true, [](Bytes& b) { PutU32(b, 744, 0x03FFFFFF); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.sWhat);
    // Built anew for each case, so one patch cannot hide behind the damage of another.
    Bytes file = testworld::MakeWorld(TwoPlanes(), c.bPacked);
    c.patch(file);
    EXPECT_FALSE(world.CreateFromMemory(file.data(), file.size(), kView));
    EXPECT_EQ(world.GetPlaneCount(), 0);
    EXPECT_EQ(world.GetTropCount(), 0);
    EXPECT_EQ(world.GetCurrentPlane(), nullptr);
    EXPECT_TRUE(world.GetHeader().empty());
    EXPECT_EQ(world.GetViewRect().right, kView.right);
  }
  EXPECT_FALSE(world.LoadFromMemory(nullptr, 0));
}

TEST_F(WorldFile, WorldsAreBoundedWhereRecordsMayShareTheirData) {
  // 257 planes whose records all fit, sharing one tile map.
  testworld::World w = TwoPlanes();
  w.Planes.assign(257, w.Planes[1]);
  const Bytes many = testworld::MakeWorld(w);
  EXPECT_FALSE(world.LoadFromMemory(many.data(), many.size()));
  // The same planes, one fewer, do load, so it is the count that is limited, to 256.
  w.Planes.resize(256);
  const Bytes most = testworld::MakeWorld(w);
  EXPECT_TRUE(world.LoadFromMemory(most.data(), most.size()));
  // The tile cells left for a plane bound its map.
  const Bytes file = testworld::MakeWorld(TwoPlanes());
  const CWorldData data(file.data(), file.size());
  CPlane plane(nullptr);
  // The map needs 40 * 30 = 1200 cells: a budget of 1199 is one short and refused, 1200 is just
  // enough. The refused plane object can be used again.
  EXPECT_FALSE(plane.Create(&world, data, 1524 + 160, 40 * 30 - 1));
  EXPECT_TRUE(plane.Create(&world, data, 1524 + 160, 40 * 30));
}

TEST_F(WorldFile, LoadsFromFileAndArchiveItem) {
  const Bytes file = testworld::MakeWorld(TwoPlanes(), true);
  kivfix::ScratchDir dir;
  const std::string sPath = dir.File("WORLDS/HARBOUR.WLD", file);
  ASSERT_TRUE(world.CreateFromFile(sPath.c_str(), kView));
  EXPECT_EQ(world.GetPlaneCount(), 2);
  EXPECT_FALSE(world.CreateFromFile((dir.path / "MISSING.WLD").string().c_str(), kView));
  // The failed load also dropped the two planes of the load before it.
  EXPECT_EQ(world.GetPlaneCount(), 0);

  CRezMgr rez;
  // The folder is opened as an archive, so the file just read by path is now found as an item,
  // with a backslash in its name.
  ASSERT_TRUE(rez.Open(dir.path.string().c_str()));
  CRezItm* pItem = rez.GetRezItemByFileName("WORLDS\\HARBOUR.WLD");
  ASSERT_NE(pItem, nullptr);
  ASSERT_TRUE(world.CreateFromRezItem(pItem, kView));
  EXPECT_STREQ(world.GetName(), "HARBOUR");
  EXPECT_FALSE(world.CreateFromRezItem(nullptr, kView));
}

TEST_F(WorldFile, EngineWorldStartsEmptyWithTheScreenAsView) {
  auto kiv = kivfix::StartEngine();
  CWorldMgr* w = kiv->m_pWorldMgr;
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->IsValid());
  EXPECT_TRUE(kiv->IsValid());
  EXPECT_EQ(w->GetPlaneCount(), 0);
  EXPECT_EQ(w->GetCurrentPlane(), nullptr);
  EXPECT_EQ(w->GetCurrentPlaneIndex(), -1);
  const RECT& v = w->GetViewRect();
  EXPECT_EQ(v.left, 0);
  EXPECT_EQ(v.top, 0);
  // The last pixel and not the size: 1024 - 1, and 767 below for a height of 768.
  EXPECT_EQ(v.right, 1023);
  EXPECT_EQ(v.bottom, 767);
  EXPECT_EQ(w->GetGridSize(0).m_nCellWidth, 500);
  EXPECT_EQ(w->GetGridSize(2).m_nAreaHeight, 576);
  // No plane: world points map to themselves.
  int x = 12, y = 34;
  // Converts in place through its reference arguments, so the unchanged values have to be checked
  // afterwards.
  w->MapToView(x, y);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 34);
  // Without an engine a world never counts as valid, although the fixture's world, built the same
  // way, loads files.
  EXPECT_FALSE(CWorldMgr(nullptr).IsValid());
}

}  // namespace
