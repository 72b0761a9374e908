// A small mall on a headless engine: one row with Candy (256, 330), Cookies (512, 330) and an
// empty plot at (900, 330); a few customer types, a big spender and staff of every kind, each a
// picture per facing; the pictures the plot sprites show. Frames run the managers in the play
// screen's order, then the sprites' logics.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/Sprite.h"
#include "game/sim/LevelMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/PersonMgr.h"
#include "game/sim/ShopEvents.h"
#include "game/sim/SimMgr.h"
#include "platform/QelRandom.h"
#include "tests/sim/SimFixtures.h"
#include "tests/support/kiv/KivFixtures.h"

namespace mallfix {

// Builds a running mall for the simulation tests and gives them the means to drive and inspect it.
// Features supplies the figures for shops, ads and areas; CMallScene feeds them to the global
// managers, loads the area and then leaves the mall without customers. A test adds people with
// Walker, lets time pass with Frames or FramesUntil, and looks at the shops, queues and sprites.
// CFakeEvents can be put in as the shop events to record requests and accept or refuse them. The
// managers are globals, so TearDown must end them before the next test sets up.
inline const char* Features() {
  return "[Candy]\nID=1\nLevel=1\nCost=500\nBasePrice=2.50\nRatingPriceAdd=0.10\nSuperPriceAdd=1.00\n"
         "FrontInventoryCost=50\nBackInventoryCost=75\nEmployeeCost=30\nAngryChance=5\nCheckbookChance=6\n"
         "GiftwrapChance=10\n"
         "[Cookies]\nID=2\nLevel=1\nCost=750\nBasePrice=10.00\nRatingPriceAdd=0.25\nSuperPriceAdd=2.50\n"
         "FrontInventoryCost=60\nBackInventoryCost=90\nEmployeeCost=33\nAngryChance=5\nCheckbookChance=5\n"
         "GiftwrapChance=10\n"
         "[Juice]\nID=3\nLevel=1\nCost=1000\nBasePrice=3.50\nRatingPriceAdd=0.25\nSuperPriceAdd=3.00\n"
         "FrontInventoryCost=75\nBackInventoryCost=110\nEmployeeCost=35\nAngryChance=5\nCheckbookChance=5\n"
         "GiftwrapChance=10\n"
         "[Sale]\nLevel=5\nCost=150\n[Newspaper]\nLevel=10\nCost=300\n[Radio]\nLevel=15\nCost=600\n"
         "[Television]\nLevel=23\nCost=1030\n[GiftWrap]\nLevel=9\n[PayByCheck]\nLevel=12\n[Angry]\nLevel=13\n"
         "[BigSpenders]\nLevel=18\n[SuperShop]\nLevel=32\n[Balcony]\nLevel=8\n[Mezzanine]\nLevel=16\n"
         "[EastWing]\nLevel=22\n[SouthTerrace]\nLevel=28\n[CentralPlaza]\nLevel=34\n[WestCourtyard]\nLevel=40\n"
         "[Atrium]\nLevel=46\n";
}

// The people: customers, a big spender and staff of every kind.
inline const char* const kPeople[] = {
    "CASHIERS/MAN1",     "CASHIERS/WOMAN1",   "ASSISTANTS/MAN1", "MANAGERS/WOMAN1", "EXECUTIVES/MAN1",
    "CUSTOMERS/MAN1",    "CUSTOMERS/MAN2",    "CUSTOMERS/MAN3",  "CUSTOMERS/WOMAN1", "CUSTOMERS/GIRL1",
    "CUSTOMERS/MANSPENDER1",
};

// Tests derive from this and work on the global managers directly. A derived SetUp has to call
// this one first, and a derived TearDown has to call this one last, as the mall exists only
// between the two.
class CMallScene : public ::testing::Test {
 protected:
  // The order matters: the engine comes before the picture sets, the archive is opened before the
  // managers read from it, and the shop kinds are ready before LoadArea, whose plot file names
  // them.
  void SetUp() override {
    simfix::ResetPlay();
    g_nLevelTime = 0;
    g_bTutorialCustomersAllowed = false;
    g_bForceBigSpender = false;
    kivfix::OpenLog();
    ASSERT_TRUE(g_Kiv.Init(kivfix::TestWindow(), 1024, 768, 32, KIVFLAG_WINDOWED, nullptr, nullptr));
    simfix::AddShopKinds(m_Rez);
    m_Rez.Add("MAPS/PLOTS/PLOTS01.QVF",
              "[Row0 Path]\nHeight=60\nyUpperLeft=405\nyUpperRight=407\n"
              "[Row0 Plot0]\nxMap=256\nyMap=330\nShop=Candy\n[Row0 Plot1]\nxMap=512\nyMap=330\nShop=Cookies\n"
              "[Row0 Plot2]\nxMap=900\nyMap=330\nShop=EMPTY\n");
    m_Rez.Add("MAPS/BACKGROUNDS/BACKGROUND01.PNG", simfix::SolidPng(64, 48, 0xFF203040));
    const testimg::Bytes person = simfix::SolidPng(20, 40, 0xFF806040);
    // 11 people with six facings make 66 files, all holding the same picture. Facings 4 and 6 get
    // none.
    for (const char* p : kPeople)
      for (int f : {1, 2, 3, 5, 7, 8}) m_Rez.Add("PEOPLE/" + std::string(p) + "/F" + std::to_string(f) + ".PNG", person);
    m_Rez.Open();
    ASSERT_TRUE(g_FeatureMgr.InitFromText(Features(), strlen(Features())));
    ASSERT_TRUE(g_ShopMgr.Init());
    ASSERT_TRUE(g_PersonMgr.Init());
    CImageMgr* pImages = g_Kiv.m_pImageMgr;
    // These sets are not in the scratch archive, so blank frames are made under the names and
    // frame numbers the plots and their sprites ask for. Some sets count from 0, others from 1.
    for (int f = 0; f < 2; ++f) ASSERT_TRUE(pImages->CreateFrameBlank(4, 4, "GAME_DUMMY_MAPS", f, 1));
    for (int c = 0; c < 4; ++c) ASSERT_TRUE(pImages->CreateFrameBlank(255, 197, "GAME_PLOTS_ROW0", c, 1));
    ASSERT_TRUE(pImages->CreateFrameBlank(253, 195, "GAME_PLOTS_CLEAN", 0, 1));
    for (int f = 1; f <= 50; ++f) ASSERT_TRUE(pImages->CreateFrameBlank(48, 48, "GAME_SHOPS_RATING", f, 1));
    for (int f = 1; f <= 4; ++f) ASSERT_TRUE(pImages->CreateFrameBlank(60, 48, "GAME_SHOPS_ADS", f, 1));
    for (int f = 0; f <= 12; ++f) ASSERT_TRUE(pImages->CreateFrameBlank(12, 16, "GAME_SHOPS_PRICE_NUMBERS", f, 1));
    for (const char* p : {"GAME_SHOPS_LOCKED", "GAME_SHOPS_RATINGCHANGE", "GAME_SHOPS_SUPER"})
      for (int f = 1; f <= 2; ++f) ASSERT_TRUE(pImages->CreateFrameBlank(32, 32, p, f, 1));
    g_Player.SetLevel(5);
    // No feature pages: they would hold the mall still.
    g_Player.SetFeatureIntroFlags(98, false);
    // The second argument is the track; the career's mode number is used for it.
    g_LevelMgr.SetLevel(5, GAMEMODE_CAREER);
    ASSERT_TRUE(g_MapMgr.LoadArea("Plots01", "Background01"));
    // No crowd of its own: each test brings the people it needs.
    g_SimMgr.SetSpawnRange(0, 0);
    // Seeded last, so whatever random numbers the setup has used, the test body starts from the
    // same point in the sequence.
    QelSrand(7);
  }
  // The events are unhooked first so that no manager can call them while it ends. People go before
  // the map, the map before the shop kinds its shops point to, and the engine after the managers.
  void TearDown() override {
    SetShopEvents(nullptr);
    g_SimMgr.Term();
    g_MapMgr.Term();
    g_PersonMgr.Term();
    g_ShopMgr.Term();
    g_FeatureMgr.Term();
    g_ActionMgr.ClearAll();
    g_Kiv.Term();
    g_nLevelTime = 0;
    g_bForceBigSpender = false;
  }

  // A reference into the loaded map: valid until the map is ended or another area is loaded.
  // GetPlot must not give null here, which holds once SetUp has succeeded.
  CShop& Candy() { return g_MapMgr.GetPlot(0, 0)->m_Shop; }
  CShop& Cookies() { return g_MapMgr.GetPlot(0, 1)->m_Shop; }
  // The queue belongs to the plot, not to the shop standing on it.
  CRegisterQueue& CookiesLine() { return g_MapMgr.GetPlot(0, 1)->m_Queue; }
  static CPersonType* Type(const char* pName) { return g_PersonMgr.FindType(pName); }

  // A customer of the type walking along the path from (x, y).
  static CPersonInst* Walker(const char* pType, int x, int y) {
    // Null when the person could not be added, so a test should check the result before using it.
    CPersonInst* p = g_SimMgr.AddPerson(Type(pType), x, y, 0);
    if (!p) return nullptr;
    // The lane is y rounded down to a multiple of ten: 437 gives 437 - 7 = 430.
    p->m_nLane = y - y % 10;
    p->SetState(PERSONSTATE_WALK);
    return p;
  }

  // Frames of 20 ms: the managers in the play screen's order, then the sprites.
  static void Frames(int nMs) {
    // Frames(100) runs five frames. The level time moves on first, so every manager in the frame
    // sees the new time.
    simfix::RunFrames(nMs, 20, [] {
      g_nLevelTime += g_nFrameDelta;
      g_MapMgr.Update();
      g_SimMgr.Update();
      g_ActionMgr.Update();
      g_Player.Update();
      g_Kiv.m_pDynamicMgr->Update(0);
    });
  }
  // Frames until the test holds (at most nMs); true when it did.
  template <class Test>
  static bool FramesUntil(int nMs, Test test) {
    // The test is first asked after one frame, not before. The limit is rounded up to whole
    // frames: 50 ms allows three, 60 ms in all, and 0 gives false without asking.
    for (int t = 0; t < nMs; t += 20) {
      Frames(20);
      if (test()) return true;
    }
    return false;
  }
  static int CountSprites(int nId) {
    int n = 0;
    // Entries marked for deletion can still be in the list, so they are passed over. The type is
    // not looked at: anything dynamic with this id counts.
    for (CDynamic* p : g_Kiv.m_pDynamicMgr->GetList())
      if (p->m_nId == nId && !(p->m_nFlags & DYNFLAG_DELETE)) ++n;
    return n;
  }
  static CSprite* FindSprite(int nId) { return g_Kiv.m_pDynamicMgr->GetSpriteById(nId); }
  // Sprites running that logic.
  static std::vector<CSprite*> SpritesOf(KivLogicFn pfnLogic) {
    std::vector<CSprite*> out;
    // The type is tested before the cast and the logic pointer before its callback, as the list
    // also holds other dynamics and sprites without logic. The sprites remain the manager's; ask
    // again after running frames.
    for (CDynamic* p : g_Kiv.m_pDynamicMgr->GetList())
      if (p->GetType() == KIVTYPE_SPRITE && p->m_pLogic && p->m_pLogic->m_pCallback == pfnLogic &&
          !(p->m_nFlags & DYNFLAG_DELETE))
        out.push_back(static_cast<CSprite*>(p));
    return out;
  }

  // Destroyed with the fixture, which is after TearDown, so the archive outlasts the managers.
  simfix::CScratchArchive m_Rez;
};

// Shop events that record what the mall asked and answer as told.
class CFakeEvents : public IShopEvents {
 public:
  // Hooks itself in for its lifetime. The destructor sets the hook to null and does not restore an
  // earlier one, so keep one object at a time.
  CFakeEvents() { SetShopEvents(this); }
  ~CFakeEvents() override { SetShopEvents(nullptr); }
  bool StartPersonEvent(CPersonInst* pPerson, int nType, bool bAutomatic) override {
    // Counted before the refusal, so m_nStarted tells how often the mall asked, not how many
    // events began.
    ++m_nStarted;
    m_nLastType = nType;
    m_bLastAutomatic = bAutomatic;
    if (m_bRefuse) return false;
    // One person is remembered: a second accepted request takes the place of the first.
    m_nPersonWithEvent = pPerson->m_nId;
    return true;
  }
  int GetPersonEventType(const CPersonInst* pPerson) const override {
    // 0 means the person has no event.
    return pPerson->m_nId == m_nPersonWithEvent ? m_nLastType : 0;
  }
  bool HasShopEvent(const CShop* pShop) const override { return pShop == m_pShopWithEvent; }
  bool IsEmployeeOnLeaveRequest(const CShop*) const override { return false; }
  void RemovePersonEvent(const CPersonInst* pPerson) override {
    // Another person's removal leaves the remembered event alone.
    if (pPerson->m_nId == m_nPersonWithEvent) m_nPersonWithEvent = 0;
  }
  void RemoveShopEvent(const CShop* pShop) override {
    if (pShop == m_pShopWithEvent) m_pShopWithEvent = nullptr;
  }

  // Set by a test to have requests turned down; they are still recorded.
  bool m_bRefuse = false;
  int m_nStarted = 0;
  int m_nLastType = 0;
  bool m_bLastAutomatic = false;
  // 0 stands for nobody.
  int m_nPersonWithEvent = 0;
  const CShop* m_pShopWithEvent = nullptr;
};

}  // namespace mallfix
