// The sim manager: spawning within its bounds, the types it draws, its saved section, and the
// faults mended in the people, the lines and the shops.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/sim/ActionMgr.h"
#include "game/sim/SaveCursor.h"
#include "game/sim/Stats.h"
#include "tests/sim/MallFixtures.h"

namespace {

using mallfix::CMallScene;

class Sim : public CMallScene {};

TEST_F(Sim, SpawningKeepsToItsBoundsAndItsTypes) {
  // The wait between spawns by the customers present, one row.
  struct {
    int nCustomers, nLow, nHigh;
  } const kIntervals[] = {{10, 900, 2800}, {36, 500, 2800}, {37, 500, 2000}};
  g_SimMgr.SetSpawnRange(0, 168);
  for (const auto& c : kIntervals) {
    while (g_SimMgr.GetCustomersPresent() < c.nCustomers) ASSERT_NE(Walker("CUSTOMERS_MAN1", 500, 450), nullptr);
    int nMin = 1 << 30, nMax = 0;
    for (int i = 0; i < 2000; ++i) {
      const int n = g_SimMgr.DrawSpawnInterval();
      nMin = std::min(nMin, n);
      nMax = std::max(nMax, n);
    }
    EXPECT_GE(nMin, c.nLow) << c.nCustomers;
    EXPECT_LE(nMin, c.nLow + 10) << c.nCustomers;
    EXPECT_LE(nMax, c.nHigh) << c.nCustomers;
    EXPECT_GE(nMax, c.nHigh - 10) << c.nCustomers;
  }
  // No more than the target is queued; 200 people at most.
  g_SimMgr.SetSpawnRange(0, 3);
  EXPECT_EQ(g_SimMgr.QueueSpawns(10), 3);
  EXPECT_FALSE(g_SimMgr.QueueSpawn());
  for (int i = 0; i < 200; ++i) ASSERT_NE(Walker("CUSTOMERS_MAN2", 500, 450), nullptr) << i;
  EXPECT_EQ(Walker("CUSTOMERS_MAN2", 500, 450), nullptr);
  EXPECT_EQ(g_SimMgr.GetPeopleCount(), 200);

  // Each ordinary type comes at most twice; with every type twice present nobody more is spawned.
  g_SimMgr.SetSpawnRange(0, 168);
  for (const char* pType : {"CUSTOMERS_MAN1", "CUSTOMERS_MAN2", "CUSTOMERS_MAN3", "CUSTOMERS_WOMAN1", "CUSTOMERS_GIRL1"})
    for (int i = 0; i < 2; ++i) Walker(pType, 500, 400 + 10 * i);
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(g_SimMgr.SpawnCustomer(0));
  // Spawn ranges out of bounds are held to them.
  g_SimMgr.SetSpawnRange(500, 900);
  EXPECT_EQ(g_SimMgr.GetSpawnMinimum(), CSimMgr::kMaxSpawn);
  EXPECT_EQ(g_SimMgr.GetSpawnTarget(), CSimMgr::kMaxSpawn);
  g_SimMgr.SetSpawnRange(-5, 0);
  Frames(5000);
  EXPECT_EQ(g_SimMgr.GetPeopleCount(), 0);
}

TEST_F(Sim, ARemovedCustomerNeverBlocksTheLine) {
  mallfix::CFakeEvents events;
  events.m_bRefuse = true;  // the customer at the register cannot start its purchase and is removed
  CPersonInst* pFirst = Walker("CUSTOMERS_MAN1", CPersonInst::kLeftExit, 450);
  CPersonInst* pSecond = Walker("CUSTOMERS_MAN2", CPersonInst::kLeftExit - 40, 440);
  for (CPersonInst* p : {pFirst, pSecond}) p->GoToShop(Cookies().GetId());
  const int nSecond = pSecond->m_nId;
  ASSERT_TRUE(FramesUntil(30000, [&] { return events.m_nStarted == 1; }));
  ASSERT_TRUE(FramesUntil(1000, [&] { return CookiesLine().GetSpot(0).nOccupant == nSecond; }));
  events.m_bRefuse = false;
  ASSERT_TRUE(FramesUntil(10000, [&] { return events.m_nStarted == 2; }));
  EXPECT_EQ(events.m_nPersonWithEvent, nSecond);
  // Its event gone without a sale, the customer walks back and leaves its spot.
  events.m_nPersonWithEvent = 0;
  ASSERT_TRUE(FramesUntil(5000, [&] { return CookiesLine().GetCount() == 0; }));
}

TEST_F(Sim, AnAwayPlaceholderGoesWithItsEmployee) {
  CShop& shop = Candy();
  ASSERT_TRUE(shop.HireEmployee(PERSONKIND_ASSISTANT, nullptr));
  ASSERT_TRUE(shop.ApproveEmployeeAway(AWAY_SICK));
  Frames(3000);
  EXPECT_EQ(CountSprites(SPRITE_PERSON_AWAY), 1);
  // Fired while away: the placeholder goes, and no employee comes back when the time is up.
  shop.FireEmployee();
  Frames(100);
  EXPECT_EQ(CountSprites(SPRITE_PERSON_AWAY), 0);
  Frames(30000);
  EXPECT_EQ(shop.m_nEmployeeKind, 0);
  EXPECT_EQ(g_SimMgr.GetPeopleCount(), 0);
  // Replaced while away: the same.
  ASSERT_TRUE(shop.HireEmployee(PERSONKIND_CASHIER, nullptr));
  ASSERT_TRUE(shop.ApproveEmployeeAway(AWAY_CONFERENCE));
  Frames(100);
  ASSERT_TRUE(shop.HireEmployee(PERSONKIND_MANAGER, nullptr));
  Frames(100);
  EXPECT_EQ(CountSprites(SPRITE_PERSON_AWAY), 0);
  EXPECT_EQ(g_SimMgr.GetPeopleCount(), 1);
  Frames(40000);
  EXPECT_EQ(shop.m_nEmployeeKind, PERSONKIND_MANAGER);
  EXPECT_EQ(g_SimMgr.GetPeopleCount(), 1);
}

TEST_F(Sim, ShopSettersRefuseValuesBelowAndAboveTheirRanges) {
  CShop& shop = Candy();
  shop.SetWalls(5);
  shop.SetFloor(5);
  shop.SetSigns(2);
  shop.SetBackInventory(2);
  shop.SetFrontInventory(2);
  shop.m_bRedraw = false;
  struct {
    bool (*pfnSet)(CShop&, int);
    int nHighest;
  } const kSetters[] = {
      {[](CShop& s, int n) { return s.SetWalls(n); }, 40},
      {[](CShop& s, int n) { return s.SetFloor(n); }, 40},
      {[](CShop& s, int n) { return s.SetSigns(n); }, 3},
      {[](CShop& s, int n) { return s.SetBackInventory(n); }, 3},
      {[](CShop& s, int n) { return s.SetFrontInventory(n); }, 3},
  };
  for (const auto& c : kSetters) {
    EXPECT_FALSE(c.pfnSet(shop, -1)) << c.nHighest;
    EXPECT_FALSE(c.pfnSet(shop, c.nHighest + 1)) << c.nHighest;
  }
  EXPECT_EQ(shop.m_nWalls + shop.m_nFloor, 10);
  EXPECT_EQ(shop.m_nSigns + shop.m_nBackStock + shop.m_nFrontStock, 6);
  EXPECT_FALSE(shop.m_bRedraw);
  EXPECT_TRUE(shop.SetSigns(3));
  EXPECT_TRUE(shop.m_bRedraw);
}

TEST_F(Sim, TheSavedSectionRoundTripsAndADamagedOneIsHeld) {
  Candy().HireEmployee(PERSONKIND_CASHIER, nullptr);
  Walker("CUSTOMERS_MAN1", 100, 450);
  Walker("CUSTOMERS_WOMAN1", 900, 420)->GoToShop(Cookies().GetId());
  g_SimMgr.SetLastBigSpenderTime(4321);
  Frames(500);
  std::vector<uint8_t> buf(CSimMgr::kSaveSize), again(CSimMgr::kSaveSize);
  CSaveWriter out(buf.data(), buf.size());
  ASSERT_TRUE(g_SimMgr.Save(out));
  EXPECT_EQ(out.GetPos(), size_t(CSimMgr::kSaveSize));
  CSaveReader in(buf.data(), buf.size());
  ASSERT_TRUE(g_SimMgr.Load(in));
  EXPECT_EQ(g_SimMgr.GetPeopleCount(), 3);
  CSaveWriter out2(again.data(), again.size());
  ASSERT_TRUE(g_SimMgr.Save(out2));
  EXPECT_EQ(buf, again);

  // Damage: a type no catalog has, a row the map lacks, a state and a facing out of range, a name
  // without an end, a person count that lies, an id counter behind the ids.
  auto Int = [&](size_t nSlot, int nField) { return reinterpret_cast<int32_t*>(&buf[nSlot * 196 + 48 + 4 * nField]); };
  std::memcpy(&buf[0], "CUSTOMERS_NOBODY", 17);
  *Int(1, 2) = 7;     // row
  *Int(2, 6) = 99;    // state
  *Int(2, 23) = 40;   // facing
  std::memset(&buf[3 * 196], 'A', 48);
  int32_t* pTail = reinterpret_cast<int32_t*>(&buf[200 * 196]);
  pTail[0] = 999;     // people
  pTail[3] = 100000;  // target
  pTail[6] = 5;       // next id
  CSaveReader bad(buf.data(), buf.size());
  ASSERT_TRUE(g_SimMgr.Load(bad));
  EXPECT_EQ(g_SimMgr.GetPeopleCount(), 1);
  CPersonInst* p = g_SimMgr.GetPerson(2);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_nState, PERSONSTATE_DONE);
  EXPECT_EQ(p->m_nFacing, FACING_FRONT);
  EXPECT_EQ(g_SimMgr.GetSpawnTarget(), CSimMgr::kMaxSpawn);
  EXPECT_GT(g_SimMgr.TakeNextPersonId(), p->m_nId);
  Frames(100);
  EXPECT_EQ(g_SimMgr.GetPeopleCount(), 0);
  // A short body is refused.
  CSaveReader cut(buf.data(), buf.size() - 4);
  EXPECT_FALSE(g_SimMgr.Load(cut));
}

TEST_F(Sim, ASavedLineIsBoundedAndASpotOfNobodyIsGivenUp) {
  std::vector<uint8_t> buf(CRegisterQueue::kSaveSize);
  CRegisterQueue line;
  line.Init(512, 330);
  CPersonInst* p = Walker("CUSTOMERS_MAN1", 100, 450);
  p->GoToShop(Cookies().GetId());
  CookiesLine().Join(p);
  CSaveWriter out(buf.data(), buf.size());
  CookiesLine().Save(out);
  reinterpret_cast<int32_t*>(buf.data())[2] = 7;  // count
  CSaveReader in(buf.data(), buf.size());
  EXPECT_FALSE(line.Load(in));
  EXPECT_EQ(line.GetCount(), 0);
  // The customer of a spot leaves without a word (as after loading another game).
  g_SimMgr.Reset();
  CookiesLine().m_aSpots[0].nOccupant = 777;
  CookiesLine().m_nCount = 1;
  Frames(20);
  EXPECT_EQ(CookiesLine().GetCount(), 0);
}

}  // namespace
