// World objects: object records become world-relative sprites on their cells, with their settings,
// in the thing grid their logic prototype picks; resetting the plane empties the grids.
#include <gtest/gtest.h>

#include "engine/kiv/AniMgr.h"
#include "engine/kiv/Page.h"
#include "engine/kiv/Plane.h"
#include "tests/support/kiv/SpriteFixtures.h"
#include "engine/kiv/WorldMgr.h"
#include "tests/support/WorldWriter.h"

namespace {

class WorldObject : public spritefix::SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    m_pKiv->m_pLogicMgr->Create(spritefix::RecordLogic, "Bit0", 0x1);
    m_pKiv->m_pLogicMgr->Create(spritefix::RecordLogic, "Bit1", 0x2);
    MakeSet("TILES", 0, {16}, 8);
    MakeSet("COIN", 3, {4, 5, 6});
    // A one-command ani item "SPIN" in an archive folder.
    testimg::Bytes ani(32, 0);
    ani[12] = 1;  // one command
    ani.resize(32 + 20, 0);
    ani[34] = 3;  // frame 3
    m_Dir.File("ANIS/SPIN.ANI", ani);
    ASSERT_TRUE(m_Rez.Open(m_Dir.path.string().c_str()));
    ASSERT_TRUE(m_pKiv->m_pAniMgr->LoadAni("SPIN", m_Rez.GetRezItemByFileName("ANIS\\SPIN.ANI")));
  }
  CPlane* Load(const std::vector<testworld::Object>& objects, std::vector<testworld::Bytes> extra = {}) {
    testworld::World w;
    testworld::Plane p;
    p.nFlags = 0x1 | 0x10;  // tile size from the first image of "TILES": 16 x 8
    p.TileSets = {"TILES", "COIN"};
    p.nColumns = 20;
    p.nRows = 10;
    for (const testworld::Object& o : objects) p.Objects.push_back(testworld::MakeObject(o));
    for (testworld::Bytes& b : extra) p.Objects.push_back(std::move(b));
    w.Planes.push_back(p);
    const testworld::Bytes file = testworld::MakeWorld(w, true);
    CWorldMgr* pWorld = m_pKiv->m_pWorldMgr;
    EXPECT_TRUE(pWorld->CreateFromMemory(file.data(), file.size(), RECT{0, 0, 63, 47}));
    return pWorld->GetCurrentPlane();
  }
  kivfix::ScratchDir m_Dir;
  CRezMgr m_Rez;
};

TEST_F(WorldObject, ObjectsBecomeWorldSpritesInTheirGrids) {
  testworld::Object a;
  a.nTypeId = 501;
  a.nColumn = 3;
  a.nRow = 2;
  a.nDepth = 40;
  a.nFrame = 4;
  a.nFlags = 0x80;
  a.sLogic = "Bit0";
  a.sName = "GOLD";
  a.sImageSet = "COIN";
  a.sAni = "SPIN";
  testworld::Object b = a;
  b.nTypeId = 502;
  b.nFrame = -1;  // the set's lowest frame
  b.sLogic = "Bit1";
  testworld::Object c = a;
  c.nTypeId = 503;
  c.sLogic = "Record";
  testworld::Object bad = a;
  bad.nTypeId = 504;
  bad.nColumn = 20;  // outside the plane: the list ends here
  testworld::Object after = a;
  after.nTypeId = 505;
  testworld::Bytes settings = testworld::MakeObject(c);
  testworld::PutU32(settings, 0, 506);
  testworld::PutU32(settings, 40, 0x10);  // draw flags
  testworld::PutU32(settings, 108, 0x30);  // category
  testworld::PutU32(settings, 140, 250);  // logic wait
  testworld::PutU32(settings, 148, 77);  // first data word
  testworld::PutF32(settings, 276, 48.5f);
  testworld::PutU32(settings, 60, 1);  // collision rectangle 2: 1, 2, 3, 4
  testworld::PutU32(settings, 64, 2);
  testworld::PutU32(settings, 68, 3);
  testworld::PutU32(settings, 72, 4);

  CPlane* plane = Load({a, b, c}, {settings, testworld::MakeObject(bad), testworld::MakeObject(after)});
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane->m_nTileWidth, 16);
  EXPECT_EQ(plane->m_nTileHeight, 8);
  ASSERT_EQ(plane->m_TileSets.size(), 2u);
  EXPECT_EQ(plane->m_TileSets[1], m_pKiv->m_pImageMgr->GetImageSet("COIN"));

  EXPECT_EQ(ListIds(), (std::vector<int>{501, 502, 503, 506}));
  CSprite* s = m_pDyn->GetSpriteById(501);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->m_nPosX, 48);
  EXPECT_EQ(s->m_nPosY, 16);
  EXPECT_EQ(s->m_nDepth, 40);
  EXPECT_EQ(s->m_nFlags & (KIVOBJ_WORLD_RELATIVE | 0x80), KIVOBJ_WORLD_RELATIVE | 0x80u);
  EXPECT_EQ(s->m_sName, "GOLD");
  EXPECT_EQ(s->m_nFrame, 4);
  EXPECT_EQ(s->m_pWorldMgr, m_pKiv->m_pWorldMgr);
  EXPECT_EQ(s->m_AniProg.m_pAni, m_pKiv->m_pAniMgr->GetAni("SPIN"));
  EXPECT_EQ(m_pDyn->GetSpriteById(503)->m_AniProg.m_pAni, s->m_AniProg.m_pAni);
  EXPECT_EQ(m_pDyn->GetSpriteById(502)->m_nFrame, 3);
  CSprite* set = m_pDyn->GetSpriteById(506);
  EXPECT_EQ(set->m_nDrawFlags, 0x10u);
  EXPECT_EQ(set->m_nCategory, 0x30u);
  EXPECT_EQ(set->m_pLogic->m_nWait, 250);
  EXPECT_EQ(set->m_pLogic->m_nData[0], 77);
  EXPECT_EQ(set->m_fPosX, 48.5f);
  EXPECT_EQ(set->m_Collision[1].left, 1);
  EXPECT_EQ(set->m_Collision[1].bottom, 4);
  EXPECT_FALSE(set->m_Collision[0].IsSet());
  EXPECT_FALSE(set->HasClipRect());

  // Grid 0 holds the bit-0 prototype's object, grid 1 the bit-1 one, grid 2 the rest.
  EXPECT_EQ(plane->GetGrid(0).GetCount(), 1);
  EXPECT_EQ(plane->GetGrid(1).GetCount(), 1);
  EXPECT_EQ(plane->GetGrid(2).GetCount(), 2);
  int col = 0, row = 0;
  ASSERT_TRUE(plane->GetGrid(2).CellOf(48, 16, &col, &row));
  const auto* first = static_cast<const CObjMgr::CObj*>(plane->GetGrid(2).GetCell(col, row)->GetFirst());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->m_nSerial, set->m_nSerial);  // the later object at the head

  m_pDyn->Clear();
  for (int i = 0; i < CPlane::kGrids; ++i) EXPECT_EQ(plane->GetGrid(i).GetCount(), 0);
  EXPECT_EQ(m_pDyn->GetCount(), 0u);
}

TEST_F(WorldObject, WorldSpritesDrawThroughThePlane) {
  const testimg::Picture pic = testimg::MakePattern(4, 4, false);
  const testimg::Bytes png = testimg::EncodePng(pic, testimg::PngKind::Rgb);
  ASSERT_TRUE(m_pKiv->m_pImageMgr->CreateFrameFromMemory(png.data(), DWORD(png.size()), "GEM", 1, 1));
  testworld::Object o;
  o.sLogic = "Record";
  o.sImageSet = "GEM";
  o.nFrame = 1;
  o.nColumn = 3;  // world (48, 16)
  o.nRow = 2;
  ASSERT_NE(Load({o}), nullptr);
  // The view's top-left shows world (38, 6): the sprite's centre lands on screen (10, 10).
  m_pKiv->m_pWorldMgr->ScrollTo(70, 30);
  kivfix::CFrameReader frames(m_pKiv.get());
  frames.Begin();
  m_pDyn->DrawAll(m_pKiv->m_pPageMgr->m_pVirtPage1);
  frames.End();
  for (int v = 0; v < 4; ++v)
    for (int u = 0; u < 4; ++u) {
      const uint8_t* q = pic.At(u, v);
      EXPECT_EQ(frames.At(8 + u, 8 + v), 0xFF000000 | DWORD(q[0]) << 16 | DWORD(q[1]) << 8 | q[2]) << u << "," << v;
    }
  EXPECT_EQ(frames.At(12, 12), 0xFF000000u);
}

TEST_F(WorldObject, BrokenObjectsEndTheList) {
  testworld::Object ok;
  ok.sLogic = "Record";
  const struct {
    const char* sWhat;
    testworld::Object o;
  } kCases[] = {
      {"unknown logic", [&] { auto o = ok; o.sLogic = "Nobody"; return o; }()},
      {"negative row", [&] { auto o = ok; o.nRow = -1; return o; }()},
      {"row past the plane", [&] { auto o = ok; o.nRow = 10; return o; }()},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.sWhat);
    CPlane* plane = Load({ok, c.o, ok});
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(m_pDyn->GetCount(), 1u);
    m_pDyn->Clear();
  }
  // A world refused for a later fault creates no sprites.
  testworld::World w;
  w.Planes.resize(2);
  w.Planes[0].Objects.push_back(testworld::MakeObject(ok));
  w.Planes[1].nRecordSize = 161;
  const testworld::Bytes refused = testworld::MakeWorld(w);
  EXPECT_FALSE(m_pKiv->m_pWorldMgr->LoadFromMemory(refused.data(), refused.size()));
  EXPECT_EQ(m_pDyn->GetCount(), 0u);
  // A name longer than the record: the list ends, the world still loads.
  testworld::Bytes cut = testworld::MakeObject(ok);
  testworld::PutU32(cut, 8, 0x7FFFFFFF);
  ASSERT_NE(Load({ok}, {cut}), nullptr);
  EXPECT_EQ(m_pDyn->GetCount(), 1u);
}

TEST_F(WorldObject, ResetDeletesObjectsNoLongerListed) {
  testworld::Object unlisted;
  unlisted.sLogic = "Record";
  unlisted.nFlags = 0x800;  // unmanaged: never in the sprite list
  CPlane* plane = Load({unlisted, unlisted});
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(m_pDyn->GetCount(), 0u);
  EXPECT_EQ(plane->GetGrid(2).GetCount(), 2);
  plane->ResetThings();  // under ASan, a sprite left behind shows as a leak
  EXPECT_EQ(plane->GetGrid(2).GetCount(), 0);
  EXPECT_EQ(m_pDyn->PurgeUnlisted(), 0);
  // Loading again frees the old world's objects first.
  Load({unlisted});
  m_pKiv->m_pWorldMgr->Clear();
  EXPECT_EQ(m_pDyn->PurgeUnlisted(), 0);
}

}  // namespace
