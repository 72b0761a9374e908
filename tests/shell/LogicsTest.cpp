// The logic registry and the generic logics on a headless engine, run frame by frame on the game
// clock.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/QelLog.h"
#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/LogicMgr.h"
#include "engine/kiv/Sprite.h"
#include "game/shell/GameClock.h"
#include "game/shell/LogicFields.h"
#include "game/shell/Logics.h"
#include "game/shell/ProgramEntry.h"
#include "game/shell/SpriteHelpers.h"
#include "platform/QelWindow.h"
#include "tests/support/kiv/KivFixtures.h"

namespace {

class Logics : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pKiv = kivfix::StartEngine();
    AddLogics(m_pKiv.get());
    g_hMainWnd = kivfix::TestWindow();
    g_nGameClock = 10000;
    g_nFrameDelta = 16;
  }
  void TearDown() override {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    g_hMainWnd = nullptr;
    m_pKiv->Term();
  }
  CSprite* Make(const char* pLogic, int x = 100, int y = 100) {
    CSprite* p = CreateLogicSprite(m_pKiv.get(), 900, x, y, 0, pLogic, 0);
    EXPECT_NE(p, nullptr) << pLogic;
    return p;
  }
  // One frame: the logic of every sprite runs once.
  void Frame(DWORD nMs = 16) {
    g_nGameClock += nMs;
    m_pKiv->m_pDynamicMgr->Update(0);
  }
  bool Alive(CSprite* p) const {
    for (CDynamic* d : m_pKiv->m_pDynamicMgr->GetList())
      if (d == p) return true;
    return false;
  }
  std::unique_ptr<CKiv> m_pKiv;
};

TEST_F(Logics, TheRegistryNamesEveryLogicAndTheShellBringsItsOwn) {
  EXPECT_EQ(GetLogicRegistryCount(), 107);
  EXPECT_STREQ(GetLogicRegistryName(0), "AniCycle");
  EXPECT_STREQ(GetLogicRegistryName(106), "IntroCloudLogic");
  EXPECT_EQ(GetLogicRegistryName(107), nullptr);
  for (const char* pName : {"DoNothing", "ShopBlunderLogic", "MenuFadeLogic", "LogoBallLogic", "DialogBaseLogic",
                            "AlphaTrailLogic"})
    EXPECT_NE(m_pKiv->m_pLogicMgr->GetLogic(pName), nullptr) << pName;
  // Logics of screens that are not part of the game are not registered until their layer brings them.
  EXPECT_EQ(m_pKiv->m_pLogicMgr->GetLogic("ShopHoverLogic"), nullptr);
  const SLogicRow rows[] = {{"ShopHoverLogic", DoNothingLogic}, {"NoSuchLogic", DoNothingLogic}};
  EXPECT_EQ(SetLogicCallbacks(rows, 2), 1);
  const SLogicRow undo[] = {{"ShopHoverLogic", nullptr}};
  SetLogicCallbacks(undo, 1);

  // The three names of the empty logic leave their sprites as they are; an unknown name runs it too.
  for (const char* pName : {"DoNothing", "ShopBlunderLogic", "MenuFadeLogic", "NotALogic"}) {
    CSprite* p = Make(pName, 33, 44);
    ASSERT_NE(p, nullptr);
    p->m_pLogic->m_nState = 7;
    Frame();
    EXPECT_EQ(p->m_nPosX, 33) << pName;
    EXPECT_EQ(p->m_pLogic->m_nState, 7) << pName;
    EXPECT_EQ(p->m_nDrawFlags, 0u) << pName;
  }
}

TEST_F(Logics, AStraightFlightWhoseWindowHasPassedLandsAndPostsAtOnce) {
  struct Case {
    int command;
    bool posted;
  } cases[] = {{4567, true}, {0, false}, {-3, false}};
  for (const Case& c : cases) {
    CSprite* p = Make("DirectFlyingObjectLogic");
    CLogic* l = p->m_pLogic.get();
    SetLogicTime(l, LOGICFIELD_TIME1, g_nGameClock - 500);
    SetLogicTime(l, LOGICFIELD_TIME2, g_nGameClock - 100);
    LogicInt(l, LOGICFIELD_FROM_X) = 0;
    LogicInt(l, LOGICFIELD_TO_X) = 300;
    LogicInt(l, LOGICFIELD_FROM_Y) = 0;
    LogicInt(l, LOGICFIELD_TO_Y) = 200;
    LogicInt(l, LOGICFIELD_COMMAND) = c.command;
    LogicInt(l, LOGICFIELD_COMMAND_PARAM) = 9;
    RunSpriteLogic(p);  // its first frame, before the manager deletes what is flagged
    EXPECT_EQ(p->m_nPosX, 300);
    EXPECT_EQ(p->m_nPosY, 200);
    EXPECT_TRUE(p->m_nFlags & DYNFLAG_DELETE);
    m_pKiv->m_pDynamicMgr->PurgeDeleted();
    EXPECT_FALSE(Alive(p));
    MSG m{};
    const bool bPosted = PeekMessageA(&m, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE) != 0;
    EXPECT_EQ(bPosted, c.posted) << c.command;
    if (bPosted) {
      EXPECT_EQ(int(m.wParam), c.command);
      EXPECT_EQ(int(m.lParam), 9);
    }
  }
}

TEST_F(Logics, FadesLeftWithoutAWindowTakeTheirDefaultLength) {
  struct Case {
    const char* logic;
    DWORD length;
    int startTransparency;  // at the window's start; it ends at the other end of 0..255
  } cases[] = {{"AlphaTrailLogic", 250, 0}, {"TileFadeInLogic", 750, 255}};
  for (const Case& c : cases) {
    CSprite* p = Make(c.logic);
    Frame(0);  // its first frame: the window runs from now
    Frame(0);  // the wait for the window's start ends
    Frame(0);
    EXPECT_EQ(p->m_nTranslucency, c.startTransparency) << c.logic;
    Frame(c.length / 2);
    EXPECT_NEAR(p->m_nTranslucency, 127, 2) << c.logic;
    EXPECT_TRUE(Alive(p)) << c.logic;
    Frame(c.length - c.length / 2);
    EXPECT_FALSE(Alive(p)) << c.logic;
  }
}

TEST_F(Logics, BlinksCountTheirPhasesInFrameDeltas) {
  CSprite* p = Make("AttentionFlashLogic");
  const int& nState = p->m_pLogic->m_nState;
  Frame();  // the hidden phase (750 ms) starts and counts its first frame
  EXPECT_EQ(nState, 20004);
  EXPECT_TRUE(p->m_nDrawFlags & VISFLAG_HIDDEN);
  for (int i = 0; i < 46; ++i) Frame();  // 47 x 16 = 752: the phase is over
  EXPECT_EQ(nState, 20003);
  Frame();
  EXPECT_FALSE(p->m_nDrawFlags & VISFLAG_HIDDEN);
  for (int i = 0; i < 15; ++i) Frame();  // 16 x 16 = 256: the shown phase (250 ms) is over
  EXPECT_EQ(nState, 20004);
  Frame();
  EXPECT_TRUE(p->m_nDrawFlags & VISFLAG_HIDDEN);
}

}  // namespace
