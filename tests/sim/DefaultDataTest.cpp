// The default content through the game's loaders: the 32 shop kinds in unlock order, the person
// groups, and the eight areas' plot files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/QelInfo.h"
#include "engine/rez/QelRezWrapRezMgr.h"
#include "engine/rez/RezMgr.h"
#include "game/sim/MapRow.h"
#include "game/sim/PersonMgr.h"
#include "tests/sim/SimFixtures.h"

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

}  // namespace
