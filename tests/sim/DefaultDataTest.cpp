// The default content through the game's loaders: the 32 shop kinds in unlock order, the person
// groups, the eight areas' plot files, and the pictures of every kind and person type.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/QelInfo.h"
#include "engine/kiv/Image.h"
#include "engine/kiv/ImageSet.h"
#include "engine/rez/QelRezWrapRezMgr.h"
#include "engine/rez/RezMgr.h"
#include "game/sim/MapRow.h"
#include "game/sim/PersonMgr.h"
#include "tests/sim/SimFixtures.h"
#include "tests/support/kiv/KivFixtures.h"

namespace {

class DefaultData : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* pBinary = std::getenv("VENDARO_BINARY_DIR");
    ASSERT_TRUE(pBinary);
    ASSERT_TRUE(m_Rez.Open((std::string(pBinary) + "/bin/VENDARO.rez").c_str()));
    g_pRezMgr = &m_Rez;
    g_pRez = &m_Wrap;
    ASSERT_TRUE(g_Info.Load("INFO\\LANG-ENGLISH.QVF", g_pRez));
    ASSERT_TRUE(g_FeatureMgr.Init());
  }
  void TearDown() override {
    g_ShopMgr.Term();
    g_PersonMgr.Term();
    g_FeatureMgr.Term();
    g_pRezMgr = nullptr;
    g_pRez = nullptr;
  }
  CRezMgr m_Rez;
  CQelRezWrapRezMgr m_Wrap{&m_Rez};
};

TEST_F(DefaultData, ShopKindsPeopleAndPlotsLoad) {
  simfix::CProblemLines problems;
  ASSERT_TRUE(g_ShopMgr.Init());
  ASSERT_EQ(g_ShopMgr.GetCount(), 32);
  // Ids run in unlock order: no kind unlocks before the one with the id below it.
  int nLastLevel = 0;
  for (int nId = 1; nId <= 32; ++nId) {
    CShopType* pType = g_ShopMgr.FindById(nId);
    ASSERT_NE(pType, nullptr) << nId;
    const int nLevel = g_FeatureMgr.GetInt(pType->GetName(), "Level");
    EXPECT_GE(nLevel, nLastLevel) << pType->GetName();
    nLastLevel = nLevel;
    EXPECT_GT(pType->m_nBasePrice, 0) << pType->GetName();
    EXPECT_EQ(pType->m_nEmployeeCost % 5, 0) << pType->GetName();
  }

  ASSERT_TRUE(g_PersonMgr.Init());
  CPersonGroup& customers = g_PersonMgr.GetGroup(PERSONGROUP_CUSTOMERS);
  EXPECT_GE(customers.GetCount() - customers.CountSpenderTypes(), 60);
  EXPECT_GE(customers.CountSpenderTypes(), 1);
  for (int g = PERSONGROUP_CASHIERS; g <= PERSONGROUP_EXECUTIVES; ++g) {
    CPersonGroup& group = g_PersonMgr.GetGroup(g);
    bool bWoman = false;
    for (int i = 0; i < group.GetCount(); ++i) {
      EXPECT_EQ(group.GetByIndex(i)->GetKind(), g + 1);
      bWoman = bWoman || group.GetByIndex(i)->IsFemale();
    }
    EXPECT_TRUE(bWoman) << CPersonMgr::GetGroupName(g);
  }

  const int plots[9] = {0, 3, 4, 5, 6, 6, 7, 8, 8};
  for (int nArea = 1; nArea <= 8; ++nArea) {
    char sName[40];
    std::snprintf(sName, sizeof sName, "MAPS\\PLOTS\\PLOTS%02i.QVF", nArea);
    CQelInfo info;
    ASSERT_TRUE(info.Load(sName, g_pRez)) << sName;
    CMapRow row;
    ASSERT_TRUE(row.Load(info, 0, sName));
    int n = row.m_nPlotCount;
    if (row.Load(info, 1, sName)) n += row.m_nPlotCount;
    EXPECT_EQ(n, plots[nArea]) << sName;
  }
  EXPECT_TRUE(problems.Lines().empty()) << problems.Lines().front();
}

TEST_F(DefaultData, EveryKindAndPersonTypeHasItsPictures) {
  kivfix::OpenLog();
  ASSERT_TRUE(g_Kiv.Init(kivfix::TestWindow(), 64, 48, 32, KIVFLAG_WINDOWED, nullptr, nullptr));
  ASSERT_TRUE(g_ShopMgr.Init());
  // The frames the shops show: stock by level, signs by level (0 a plain sign), the kind's own
  // walls, and the menus' swatches of each.
  const struct {
    int nSet, nFirst, nLast;
  } frames[] = {{SHOPSET_BACK, 1, 3},          {SHOPSET_FRONT, 1, 3},         {SHOPSET_SIGNS, 0, 3},
                {SHOPSET_WALLS, 1, 8},         {SHOPSET_BACK_SWATCHES, 1, 3}, {SHOPSET_FRONT_SWATCHES, 1, 3},
                {SHOPSET_SIGN_SWATCHES, 1, 3}, {SHOPSET_WALL_SWATCHES, 1, 8}};
  for (int i = 0; i < g_ShopMgr.GetCount(); ++i) {
    CShopType* pType = g_ShopMgr.GetByIndex(i);
    ASSERT_TRUE(pType->LoadImages()) << pType->GetName();
    for (const auto& f : frames)
      for (int n = f.nFirst; n <= f.nLast; ++n)
        EXPECT_NE(pType->GetImage(f.nSet, n), nullptr) << pType->GetName() << " set " << f.nSet << " frame " << n;
  }
  ASSERT_TRUE(g_PersonMgr.Init());
  for (int g = 0; g < PERSONGROUP_COUNT; ++g) {
    CPersonGroup& group = g_PersonMgr.GetGroup(g);
    for (int i = 0; i < group.GetCount(); ++i) {
      CPersonType* pType = group.GetByIndex(i);
      ASSERT_TRUE(pType->LoadImages()) << pType->GetName();
      const CImage* pFront = pType->GetImageSet()->GetImage(1);
      ASSERT_NE(pFront, nullptr) << pType->GetName();
      // One frame per facing the people use, all of one size (the shadow is drawn to it).
      for (int nFacing : {2, 3, 5, 7, 8}) {
        const CImage* p = pType->GetImageSet()->GetImage(nFacing);
        ASSERT_NE(p, nullptr) << pType->GetName() << " facing " << nFacing;
        EXPECT_EQ(p->m_nWidth, pFront->m_nWidth) << pType->GetName();
        EXPECT_EQ(p->m_nHeight, pFront->m_nHeight) << pType->GetName();
      }
    }
  }
  g_ShopMgr.Term();
  g_PersonMgr.Term();
  g_Kiv.Term();
}

}  // namespace
