// The shop-type and person-type catalogs: values from the feature table, refusals, lookups, random
// picks without repeats, names' properties, and their pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "engine/kiv/ImageSet.h"
#include "game/sim/PersonMgr.h"
#include "tests/support/kiv/KivFixtures.h"
#include "tests/sim/SimFixtures.h"

namespace {

// Fixture with an archive of three complete shop kinds and three faulty folders, one for each way
// a folder can be refused. The tests call g_ShopMgr.Init themselves, so they can first add files
// or start recording problems.
class ShopCatalog : public ::testing::Test {
 protected:
  void SetUp() override {
    simfix::AddShopKinds(m_Rez);
    m_Rez.Add("SHOPS/PETS/SHOP.QVF", "[Shop]\n");              // no section in the table
    m_Rez.Add("SHOPS/TOYS/README.TXT", "no shop item");        // no "Shop" item
    m_Rez.Add("SHOPS/GAMES/SHOP.QVF", "[Shop]\n");             // in the table, without a name text
    m_Rez.Open();
    // GAMES gets a table section with a valid ID, so the only thing left to refuse it for is the
    // missing name text.
    std::string text = std::string(simfix::FeatureText()) + "[Games]\nID=9\nBasePrice=1\n";
    ASSERT_TRUE(g_FeatureMgr.InitFromText(text.c_str(), text.size()));
  }
  void TearDown() override {
    g_ShopMgr.Term();
    g_FeatureMgr.Term();
  }
  simfix::CScratchArchive m_Rez;
};

TEST_F(ShopCatalog, TypesTakeTheirValuesFromTheTableAndBadFoldersAreRefused) {
  // The recorder has to exist before Init, because the refusals are reported while Init runs.
  simfix::CProblemLines problems;
  ASSERT_TRUE(g_ShopMgr.Init());
  // Only the kinds with ids 1, 2 and 3 are listed. A refused folder leaves no entry behind, and
  // the others still load.
  EXPECT_EQ(g_ShopMgr.GetCount(), 3);
  EXPECT_TRUE(problems.Has("[PETS] ID: no ID above 0"));
  EXPECT_TRUE(problems.Has("SHOPS\\TOYS: no \"Shop\" item"));
  EXPECT_TRUE(problems.Has("ZRS_SHOP_NAME_GAMES missing"));

  // Lookup ignores case: "candy" finds the type that reports its name as CANDY.
  CShopType* pCandy = g_ShopMgr.FindType("candy");
  ASSERT_NE(pCandy, nullptr);
  EXPECT_STREQ(pCandy->GetName(), "CANDY");
  EXPECT_STREQ(pCandy->GetDisplayName(), "Candy Store");
  EXPECT_EQ(pCandy->ID, 1);
  EXPECT_EQ(pCandy->m_nBasePrice, 250);
  EXPECT_EQ(pCandy->m_nRatingPriceAdd, 25);
  EXPECT_EQ(pCandy->m_nSuperPriceAdd, 200);
  EXPECT_EQ(pCandy->m_nBackInventoryCost, 75);
  EXPECT_EQ(pCandy->m_nCheckbookChance, 6);
  CShopType* pCookies = g_ShopMgr.FindById(2);
  ASSERT_NE(pCookies, nullptr);
  // 4.99 has no exact binary form, so scaled by 100 it can land just below 499, and dropping the
  // fraction leaves 498.
  EXPECT_EQ(pCookies->m_nBasePrice, 498);  // 4.99 truncated
  // Wages: 30 -> 30, 75, 120, 225; 33 -> 33, 80, 130, 245.
  const int wages[2][5] = {{0, 30, 75, 120, 225}, {0, 33, 80, 130, 245}};
  // k is the employee kind, with 0 for none. The wages fit factors of 2.5, 4 and 7.5 lowered to a
  // multiple of 5: 33 gives 82.5, 132 and 247.5, which become 80, 130 and 245. The first kind's
  // wage stays as it is.
  for (int k = 0; k <= 4; ++k) {
    EXPECT_EQ(pCandy->GetEmployeeCost(k), wages[0][k]);
    EXPECT_EQ(pCookies->GetEmployeeCost(k), wages[1][k]);
  }
  EXPECT_EQ(pCandy->GetEmployeeCost(5), 0);
  EXPECT_STREQ(g_ShopMgr.GetDisplayNameById(3), "Juice Bar");
  // Id 0 and the empty name match nothing, the refused PETS cannot be found by name, and index 3
  // is one past the last of three types.
  EXPECT_EQ(g_ShopMgr.FindById(0), nullptr);
  EXPECT_EQ(g_ShopMgr.FindType(""), nullptr);
  EXPECT_EQ(g_ShopMgr.FindType("Pets"), nullptr);
  EXPECT_EQ(g_ShopMgr.GetByIndex(3), nullptr);
}

TEST_F(ShopCatalog, RandomPicksGiveEveryTypeOnceBeforeAnyRepeats) {
  ASSERT_TRUE(g_ShopMgr.Init());
  // The set holds three pointers only if no type came up twice in the round. Round 1 draws through
  // the special name "Random", which must not repeat a type either.
  for (int round = 0; round < 3; ++round) {
    std::set<const CShopType*> seen;
    for (int i = 0; i < 3; ++i) seen.insert(round == 1 ? g_ShopMgr.FindType("Random") : g_ShopMgr.GetRandomType());
    EXPECT_EQ(seen.size(), 3u);
  }
}

TEST_F(ShopCatalog, PicturesLoadFromTheLayerFoldersOnlyWhenAllArePresent) {
  kivfix::OpenLog();
  ASSERT_TRUE(g_Kiv.Init(kivfix::TestWindow(), 64, 48, 32, KIVFLAG_WINDOWED, nullptr, nullptr));
  // LoadImages wants all eight sets, a main and a swatch folder for each of four layers, so CANDY
  // gets every one of them. FRAME2 makes the frame number 2, which the lookup below asks for.
  for (const char* pLayer : {"INVENTORYBACK", "INVENTORYFRONT", "SIGNS", "WALLS"})
    for (const char* pSuffix : {"", "/SWATCHES"})
      m_Rez.Add(std::string("SHOPS/CANDY/") + pLayer + pSuffix + "/FRAME2.PNG", simfix::SolidPng(4, 4, 0xFF102030));
  m_Rez.Add("SHOPS/COOKIES/SIGNS/FRAME1.PNG", simfix::SolidPng(4, 4, 0xFF102030));
  // SetUp has already opened the archive once. It is opened again so that the pictures added since
  // then are in it before Init reads it.
  m_Rez.Open();
  ASSERT_TRUE(g_ShopMgr.Init());
  CShopType* pCandy = g_ShopMgr.FindType("CANDY");
  ASSERT_TRUE(pCandy->LoadImages());
  // The set's name joins the folder levels with an underscore: WALLS/SWATCHES becomes
  // WALLS_SWATCHES.
  EXPECT_STREQ(pCandy->GetImageSet(SHOPSET_WALL_SWATCHES)->GetName(), "WALLS_SWATCHES");
  EXPECT_NE(pCandy->GetImage(SHOPSET_FRONT, 2), nullptr);
  // COOKIES has one of its eight sets. The load fails as a whole and does not leave that single
  // set behind.
  EXPECT_FALSE(g_ShopMgr.FindType("COOKIES")->LoadImages());
  EXPECT_FALSE(g_ShopMgr.FindType("COOKIES")->HasImages());
  // Releasing drops the pictures but keeps the types, so pCandy is still valid and answers null
  // for a frame.
  g_ShopMgr.ReleaseAllImages();
  EXPECT_FALSE(pCandy->HasImages());
  EXPECT_EQ(pCandy->GetImage(SHOPSET_FRONT, 2), nullptr);
  // The catalog is ended while g_Kiv is still up. TearDown calls Term again, so a second Term must
  // be harmless.
  g_ShopMgr.Term();
  g_Kiv.Term();
}

class PersonCatalog : public ::testing::Test {
 protected:
  void TearDown() override {
    g_PersonMgr.Term();
    // This flag is global, so a test that stops halfway must not pass its request on to the next
    // one.
    g_bForceBigSpender = false;
  }
  simfix::CScratchArchive m_Rez;
};

TEST_F(PersonCatalog, NamesGiveTheProperties) {
  // The part before the underscore gives the kind, in either case. WOMAN and GIRL make a female,
  // BOY and GIRL a child, and SPENDER a big spender. A name without a group prefix has no kind.
  struct {
    const char* pName;
    bool bFemale, bChild, bSpender;
    int nKind;
  } const cases[] = {
      {"CUSTOMERS_WOMAN_SPENDER1", true, false, true, PERSONKIND_CUSTOMER},
      {"CASHIERS_BOY2", false, true, false, PERSONKIND_CASHIER},
      {"customers_girl3", true, true, false, PERSONKIND_CUSTOMER},
      {"EXECUTIVES_MAN1", false, false, false, PERSONKIND_EXECUTIVE},
      {"VISITOR", false, false, false, PERSONKIND_NONE},
  };
  for (const auto& c : cases) {
    CPersonType t;
    ASSERT_TRUE(t.Set(c.pName));
    EXPECT_EQ(t.IsFemale(), c.bFemale) << c.pName;
    EXPECT_EQ(t.IsChild(), c.bChild) << c.pName;
    EXPECT_EQ(t.IsBigSpender(), c.bSpender) << c.pName;
    EXPECT_EQ(t.GetKind(), c.nKind) << c.pName;
  }
}

TEST_F(PersonCatalog, GroupsLoadFromTheirFoldersAndPickWithoutRepeats) {
  // Each staff group gets one type because an empty group fails Init. The customers get three, one
  // of them a spender, recognised here without an underscore before SPENDER.
  for (const char* p : {"CASHIERS/WOMAN1", "ASSISTANTS/MAN1", "MANAGERS/MAN1", "EXECUTIVES/WOMAN1",
                        "CUSTOMERS/MAN1", "CUSTOMERS/GIRL3", "CUSTOMERS/WOMANSPENDER1"})
    m_Rez.AddFolder(std::string("PEOPLE/") + p);
  kivfix::OpenLog();
  ASSERT_TRUE(g_Kiv.Init(kivfix::TestWindow(), 64, 48, 32, KIVFLAG_WINDOWED, nullptr, nullptr));
  m_Rez.Add("PEOPLE/CUSTOMERS/MAN1/FRAME1.PNG", simfix::SolidPng(8, 16, 0xFF804020));
  m_Rez.Open();
  ASSERT_TRUE(g_PersonMgr.Init());
  CPersonGroup& customers = g_PersonMgr.GetGroup(PERSONGROUP_CUSTOMERS);
  EXPECT_EQ(customers.GetCount(), 3);
  EXPECT_EQ(customers.CountSpenderTypes(), 1);
  ASSERT_NE(g_PersonMgr.FindType("customers_girl3"), nullptr);
  EXPECT_EQ(g_PersonMgr.FindType("CUSTOMERS_GIRL3")->GetKind(), PERSONKIND_CUSTOMER);
  EXPECT_EQ(g_PersonMgr.FindType(""), nullptr);
  std::set<const CPersonType*> seen;
  for (int i = 0; i < 3; ++i) seen.insert(customers.GetRandomType());
  EXPECT_EQ(seen.size(), 3u);
  // The one-shot request for a big spender is answered only by a group that has one.
  g_bForceBigSpender = true;
  // Starts as true to show that the call writes false itself when it does not answer the request.
  bool bForced = true;
  EXPECT_NE(g_PersonMgr.GetGroup(PERSONGROUP_CASHIERS).GetRandomType(&bForced), nullptr);
  EXPECT_FALSE(bForced);
  EXPECT_TRUE(g_bForceBigSpender);
  CPersonType* pSpender = customers.GetRandomType(&bForced);
  EXPECT_TRUE(bForced && pSpender->IsBigSpender());
  EXPECT_FALSE(g_bForceBigSpender);
  // Pictures: loaded on demand; a type without any is still listed.
  CPersonType* pMan = g_PersonMgr.FindType("CUSTOMERS_MAN1");
  ASSERT_TRUE(pMan->LoadImages());
  EXPECT_NE(pMan->GetImageSet()->GetImage(1), nullptr);
  // Unlike a shop type, a person type with an empty folder loads successfully, so true does not
  // promise that a frame exists.
  EXPECT_TRUE(g_PersonMgr.FindType("CUSTOMERS_GIRL3")->LoadImages());
  g_PersonMgr.Term();
  g_Kiv.Term();
}

TEST_F(PersonCatalog, AGroupWithoutTypesFailsTheCatalog) {
  for (const char* p : {"CASHIERS/WOMAN1", "ASSISTANTS/MAN1", "MANAGERS/MAN1", "CUSTOMERS/MAN1"})
    m_Rez.AddFolder(std::string("PEOPLE/") + p);
  // The folder is there but empty, so the failure comes from the missing types, and four filled
  // groups do not make up for it.
  m_Rez.AddFolder("PEOPLE/EXECUTIVES");
  m_Rez.Open();
  EXPECT_FALSE(g_PersonMgr.Init());
}

}  // namespace
