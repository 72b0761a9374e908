// Shop events on the small mall of MallFixtures: each event type's start, resolution and expiry
// penalty, the durations by level and employee, the refusals, the clicks on bubbles and plots,
// the trigger timers with their cool-down, and the save body.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/shell/GameHelpers.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/EventMgr.h"
#include "game/sim/FeatureMgr.h"
#include "game/sim/PlayPresentation.h"
#include "game/sim/Player.h"
#include "game/sim/Plot.h"
#include "game/sim/SaveCursor.h"
#include "game/sim/ShopType.h"
#include "tests/sim/MallFixtures.h"

namespace {

using mallfix::CMallScene;

// A presentation that records the menus the events open.
class CMenuRecorder : public IPlayPresentation {
 public:
  void Reset() override {}
  // Keeps only the last call. A menu number of 0 therefore means that no menu was opened since the
  // recorder was made anew.
  bool OpenMenuForPlot(CPlot* pPlot, int nMenuType) override {
    m_pPlot = pPlot;
    m_nMenu = nMenuType;
    return true;
  }
  bool IsMenuOpen() const override { return false; }
  void FadeDarkening(int) override {}
  bool IsInputAllowed(int) const override { return true; }
  // The pointer is kept for comparison only and is not followed, since the customer may have left
  // the mall by the time a test looks at it.
  void OnLostSale(CPersonInst* p) override {
    ++m_nLostSales;
    m_pLostCustomer = p;
  }
  CPlot* m_pPlot = nullptr;
  int m_nMenu = 0;
  int m_nLostSales = 0;
  CPersonInst* m_pLostCustomer = nullptr;
};

// Fixture that plugs the real event manager and a recording presentation into the small mall. Most
// tests use the Cookies shop: the helpers put a customer at its register or an employee in it,
// Start opens an event there, and EventFrames lets time pass.
class Events : public CMallScene {
 protected:
  void SetUp() override {
    CMallScene::SetUp();
    g_nGameMode = GAMEMODE_CAREER;
    g_bAllFeaturesUnlocked = true;
    // The scene's feature table is replaced by the same text plus a section for each event
    // feature, with level 3 as the unlock level. The level counts only in a test that turns
    // g_bAllFeaturesUnlocked off.
    g_FeatureMgr.Term();
    const std::string text = std::string(mallfix::Features()) +
                             "[LossOfSale]\nLevel=3\n[Payroll]\nLevel=3\n[Restock]\nLevel=3\n[SoldOut]\nLevel=3\n"
                             "[Vacation]\nLevel=3\n[Sick]\nLevel=3\n[Conference]\nLevel=3\n";
    ASSERT_TRUE(g_FeatureMgr.InitFromText(text.c_str(), text.size()));
    // Blank 60 by 70 frames stand in for the bubble pictures, so bubbles have an image, and a size
    // to click on, without any data files.
    for (const char* p : {"GAME_EVENTS_BUBBLE", "GAME_EVENTS_SHOPBUBBLE"})
      ASSERT_TRUE(g_Kiv.m_pImageMgr->CreateFrameBlank(60, 70, p, 1, 1));
    g_EventMgr.ClearAll();
    // Without a cool-down left over, events can start at once. The timer test sets its own.
    g_EventMgr.SetCoolDown(0);
    SetShopEvents(&g_EventMgr);
    SetPlayPresentation(&m_Menus);
    g_Player.SetMoney(1000);
  }
  void TearDown() override {
    g_EventMgr.ClearAll();
    // m_Menus is a member of this fixture, so the global pointer to it must be cleared before the
    // fixture goes away.
    SetPlayPresentation(nullptr);
    g_bAllFeaturesUnlocked = false;
    CMallScene::TearDown();
  }
  // Frames with the event manager in its place after the people.
  static void EventFrames(int nMs) {
    // The 20 ms step matters to the tests: countdowns and timers move by 20 for each frame, and
    // the expected remainders are worked out from that.
    simfix::RunFrames(nMs, 20, [] {
      g_MapMgr.Update();
      g_SimMgr.Update();
      g_EventMgr.Update();
      g_ActionMgr.Update();
      g_Player.Update();
      g_Kiv.m_pDynamicMgr->Update(0);
    });
  }
  // A customer standing at Cookies' register.
  CPersonInst* CustomerAtCookies() {
    CPersonInst* p = g_SimMgr.AddPerson(Type("CUSTOMERS_MAN1"), 512, 420, 0);
    if (!p) return nullptr;
    p->SetState(PERSONSTATE_WALK);
    // With the join cool-down at zero the customer can join the line however recently another one
    // did.
    CookiesLine().m_nJoinCooldown = 0;
    if (!CookiesLine().Join(p)) return nullptr;
    p->SetState(PERSONSTATE_PAYING);
    return p;
  }
  CPersonInst* CookiesEmployee(int nKind) {
    // Indexed by person kind, 1 to 4. The empty entry at 0 keeps index and kind equal, so callers
    // must pass a real kind.
    static const char* const kTypes[] = {"", "CASHIERS_MAN1", "ASSISTANTS_MAN1", "MANAGERS_WOMAN1", "EXECUTIVES_MAN1"};
    if (!Cookies().HireEmployee(nKind, kTypes[nKind])) return nullptr;
    CPersonInst* p = g_SimMgr.FindShopEmployee(&Cookies());
    // The employee is put to work directly instead of being left to walk to the shop first.
    if (p) p->SetState(PERSONSTATE_AT_WORK);
    return p;
  }
  // Starts the event of the type at Cookies (for its customer, its employee or itself).
  CEventBase* Start(int nType, bool bAutomatic = false) {
    // Restock and payroll belong to the shop. Among the other types, those from EVENT_VACATION up
    // need an employee and the lower ones a customer, so this relies on the order of the event
    // constants. A null result means that some step was refused.
    if (nType == EVENT_RESTOCK || nType == EVENT_PAYROLL) return g_EventMgr.StartShopEvent(&Cookies(), nType);
    CPersonInst* p = nType >= EVENT_VACATION ? CookiesEmployee(PERSONKIND_CASHIER) : CustomerAtCookies();
    return p && g_EventMgr.StartPersonEvent(p, nType, bAutomatic) ? g_EventMgr.FindByPerson(p) : nullptr;
  }
  CMenuRecorder m_Menus;
};

TEST_F(Events, EachTypeStartsIsResolvedByItsActionAndRunsOutWithItsPenalty) {
  struct SCase {
    int nType;
    int nMenu;             // the menu its action opens (0: a sale instead)
    int nExpiredRating;    // the shop's rating after it ran out (from 30)
    int nExpireAction;     // a timed action its expiry queues (0: none)
  };
  // Running out costs rating by type: 30 to 29 for a purchase, 30 to 27 for an angry customer, 30
  // to 25 for a restock, and nothing for a conference. A sick leave lowers the rating too but
  // queues none of the timed actions.
  const SCase kCases[] = {
      {EVENT_PURCHASE, 0, 29, ACTION_BROKEN_HEART_ICON},   {EVENT_GIFTWRAP, 0, 29, ACTION_BROKEN_HEART_ICON},
      {EVENT_CHECKBOOK, 0, 28, ACTION_BROKEN_HEART_ICON},  {EVENT_ANGRY, 0, 27, ACTION_BROKEN_HEART_ICON},
      {EVENT_RESTOCK, 22, 25, ACTION_POOF_FRONT},          {EVENT_PAYROLL, 21, 27, ACTION_UPSET_EMPLOYEE},
      {EVENT_VACATION, 24, 27, ACTION_UPSET_EMPLOYEE},     {EVENT_SICK, 24, 27, 0},
      {EVENT_CONFERENCE, 24, 30, 0},
  };
  for (const SCase& c : kCases) {
    for (bool bExpire : {false, true}) {
      SCOPED_TRACE("type " + std::to_string(c.nType) + (bExpire ? " expires" : " is resolved"));
      // Every case runs twice, so events, queued actions and people of the previous pass go first.
      // A timed action left in the queue could otherwise change the rating of this pass.
      g_EventMgr.ClearAll();
      g_ActionMgr.ClearAll();
      g_SimMgr.Term();
      Cookies().Reset(Cookies().GetType());
      // Set after Reset, which would undo it. The rating of 30 leaves room for the largest loss of
      // 5.
      Cookies().SetFrontInventory(1);
      Cookies().m_nRating = 30;
      // A payroll event can start without an employee, but its expiry is expected to upset one, so
      // there has to be somebody in the shop.
      if (c.nType == EVENT_PAYROLL) ASSERT_TRUE(CookiesEmployee(PERSONKIND_CASHIER));
      m_Menus = CMenuRecorder();
      g_Player.SetMoney(1000);
      CEventBase* e = Start(c.nType);
      ASSERT_TRUE(e);
      EXPECT_EQ(e->GetType(), c.nType);
      EXPECT_EQ(g_EventMgr.GetCount(), 1);
      EXPECT_FALSE(e->IsShopEvent() ? g_EventMgr.StartShopEvent(&Cookies(), c.nType) != nullptr
                                    : g_EventMgr.StartPersonEvent(e->GetPerson(), c.nType, false))
          << "a second event for the same shop or person";
      const int nSalesBefore = Cookies().m_LevelTally.Get(STAT_SALES);
      if (!bExpire) {
        ASSERT_TRUE(g_EventMgr.Complete(e));
        // The completed event is only marked and stays in the table, so e can still be read here.
        // The frames that follow remove it, and e must not be used after them.
        EXPECT_TRUE(e->m_bDone);
        EventFrames(800);
        EXPECT_EQ(g_EventMgr.GetCount(), 0);
        EXPECT_EQ(m_Menus.m_nMenu, c.nMenu);
        if (c.nMenu) {
          EXPECT_EQ(m_Menus.m_pPlot, Cookies().GetPlot());
          // The three leave types share menu 24, so the requested leave type is what tells them
          // apart.
          if (c.nMenu == 24) EXPECT_EQ(g_EventMgr.GetRequestedLeaveType(), c.nType);
        } else {
          EXPECT_EQ(Cookies().m_LevelTally.Get(STAT_SALES), nSalesBefore + 1);
          EXPECT_GT(g_Player.GetMoney(), 1000);
        }
        EXPECT_EQ(Cookies().m_nRating, 30);
      } else {
        // Taken now because e is gone once the frames below have run.
        CPersonInst* pWho = e->GetPerson();
        // One frame's worth of time is left instead of the full duration: the first 20 ms frame
        // uses it up, and the second leaves room for the removal.
        e->m_nCountdown = 20;
        EventFrames(40);
        EXPECT_EQ(g_EventMgr.GetCount(), 0);
        EXPECT_EQ(m_Menus.m_nMenu, 0);
        // Must be asked before the longer run below, which gives the queued action time to run and
        // leave the queue.
        if (c.nExpireAction) EXPECT_TRUE(g_ActionMgr.HasType(c.nExpireAction));
        EXPECT_EQ(m_Menus.m_nLostSales, c.nType <= EVENT_ANGRY ? 1 : 0);
        // The reminder is told who left, so its arrow can follow them.
        if (c.nType <= EVENT_ANGRY) EXPECT_EQ(m_Menus.m_pLostCustomer, pWho);
        // The rating is compared only after two more seconds, when a penalty that comes with a
        // delay has landed as well.
        EventFrames(2000);
        EXPECT_EQ(Cookies().m_nRating, c.nExpiredRating);
        EXPECT_EQ(Cookies().m_LevelTally.Get(STAT_SALES), nSalesBefore);
        EXPECT_EQ(g_Player.GetMoney(), 1000);
      }
    }
  }
}

TEST_F(Events, DurationsFollowTheLevelAndTheEmployee) {
  struct SCase {
    int nLevel;
    int nType;
    bool bAutomatic;
    int nKind;  // the shop's employee
    int nDuration;
  };
  // Customer events shrink from 15 s at level 1 to 10 s at 26 and 5 s at 50, and level 60 goes no
  // lower. Automatic ones take only 0.5 to 1.5 s. For a leave the automatic flag changes nothing:
  // both level 50 rows give 8500.
  const SCase kCases[] = {
      {1, EVENT_PURCHASE, false, 0, 15000},        {26, EVENT_PURCHASE, false, 0, 10000},
      {50, EVENT_ANGRY, false, 0, 5000},           {60, EVENT_PURCHASE, false, 0, 5000},
      {26, EVENT_PURCHASE, true, 1, 500},          {26, EVENT_GIFTWRAP, true, 2, 900},
      {26, EVENT_CHECKBOOK, true, 3, 1200},        {26, EVENT_ANGRY, true, 4, 1500},
      {26, EVENT_RESTOCK, false, 0, 12500},        {1, EVENT_PAYROLL, false, 0, 15000},
      {5, EVENT_VACATION, false, 1, 20000},        {50, EVENT_SICK, false, 1, 8500},
      {50, EVENT_CONFERENCE, true, 1, 8500},
  };
  for (const SCase& c : kCases) {
    SCOPED_TRACE("level " + std::to_string(c.nLevel) + " type " + std::to_string(c.nType));
    g_EventMgr.ClearAll();
    g_SimMgr.Term();
    Cookies().Reset(Cookies().GetType());
    // The level has to be set before the event starts, because the duration is already fixed when
    // Start returns.
    g_Player.SetLevel(c.nLevel);
    // For the leave types Start hires a cashier itself, so hiring here would be a second hire for
    // the same shop.
    if (c.nKind && c.nType < EVENT_VACATION) ASSERT_TRUE(CookiesEmployee(c.nKind));
    CEventBase* e = Start(c.nType, c.bAutomatic);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->m_nDuration, c.nDuration);
    EXPECT_EQ(e->m_nCountdown, c.nDuration);
  }
}

TEST_F(Events, RefusalsAndTheTableLimit) {
  // The valid types are 1 to 9, so 0 and 10 are the nearest values outside.
  EXPECT_FALSE(CEventMgr::CreateEvent(0));
  EXPECT_FALSE(CEventMgr::CreateEvent(10));
  EXPECT_FALSE(g_EventMgr.StartPersonEvent(nullptr, EVENT_PURCHASE, false));
  EXPECT_FALSE(g_EventMgr.StartShopEvent(nullptr, EVENT_RESTOCK));
  CShop empty;
  EXPECT_FALSE(g_EventMgr.StartShopEvent(&empty, EVENT_RESTOCK)) << "a shop without id";
  CPersonInst* pCustomer = CustomerAtCookies();
  ASSERT_TRUE(pCustomer);
  EXPECT_FALSE(g_EventMgr.StartPersonEvent(pCustomer, 11, false));
  EXPECT_FALSE(g_EventMgr.StartPersonEvent(pCustomer, EVENT_PAYROLL, false)) << "a shop's type for a person";
  // 32 events at most.
  std::vector<CPersonInst*> people;
  // These people stand in no line: a person event needs only the person. The refused starts above
  // took no slot, so all 32 are still free.
  for (int i = 0; i < 33; ++i) people.push_back(g_SimMgr.AddPerson(Type("CUSTOMERS_MAN2"), 100 + i, 450, 0));
  for (int i = 0; i < 32; ++i) EXPECT_TRUE(g_EventMgr.StartPersonEvent(people[i], EVENT_PURCHASE, false));
  EXPECT_EQ(g_EventMgr.GetCount(), 32);
  EXPECT_FALSE(g_EventMgr.StartPersonEvent(people[32], EVENT_PURCHASE, false));
  // Shop and person events share the one table, so a full table refuses a shop's event as well.
  EXPECT_FALSE(g_EventMgr.StartShopEvent(&Candy(), EVENT_RESTOCK));
  // The oldest of a type; a tie goes to the later slot.
  g_EventMgr.GetEvent(3)->m_nElapsed = 500;
  g_EventMgr.GetEvent(9)->m_nElapsed = 500;
  EXPECT_EQ(g_EventMgr.FindOldestOfType(EVENT_PURCHASE), g_EventMgr.GetEvent(9));
  // A person leaving takes its event along, without a sale.
  g_SimMgr.RemovePerson(people[0]);
  EXPECT_EQ(g_EventMgr.GetCount(), 31);
}

TEST_F(Events, ClicksResolveABubbleOrThePlotsEventsInTheirOrder) {
  // Without loss of sale nothing runs out, and an employee's event waits for a click too.
  g_bAllFeaturesUnlocked = false;
  // Level 2 is one below the level 3 that the table gives LossOfSale. Start calls the manager
  // directly, so the payroll event can be opened although its own feature is locked too.
  g_Player.SetLevel(2);
  CEventBase* pPayroll = Start(EVENT_PAYROLL);
  CPersonInst* pCustomer = CustomerAtCookies();
  ASSERT_TRUE(pPayroll && pCustomer);
  ASSERT_TRUE(g_EventMgr.StartPersonEvent(pCustomer, EVENT_PURCHASE, false));
  // Twice the 15 s that these events last at level 1, so both would have run out if loss of sale
  // were active.
  EventFrames(30000);
  EXPECT_EQ(g_EventMgr.GetCount(), 2);
  // The plot's click takes the shop's event first, then the customer's; with none it opens the menu.
  CPlot* pPlot = Cookies().GetPlot();
  EXPECT_TRUE(g_EventMgr.OnPlotClick(pPlot));
  EXPECT_EQ(m_Menus.m_nMenu, 21);
  EXPECT_FALSE(g_EventMgr.FindByPerson(pCustomer)->m_bDone);
  // No frame has run since the first click, so the payroll event is still in the table but done.
  // The click must pass over it to reach the customer's event.
  EXPECT_TRUE(g_EventMgr.OnPlotClick(pPlot));
  EXPECT_TRUE(g_EventMgr.FindByPerson(pCustomer)->m_bDone);
  // Lets both finished events leave the table, so that the next click finds none.
  EventFrames(40);
  EXPECT_FALSE(g_EventMgr.OnPlotClick(pPlot));
  // A click on a bubble resolves its event; beside it nothing.
  CPersonInst* pSecond = g_SimMgr.AddPerson(Type("CUSTOMERS_MAN2"), 300, 500, 0);
  ASSERT_TRUE(g_EventMgr.StartPersonEvent(pSecond, EVENT_GIFTWRAP, false));
  CEventBase* e = g_EventMgr.FindByPerson(pSecond);
  const CSprite* pBubble = e->GetBubble();
  ASSERT_TRUE(pBubble && pBubble->m_pImage);
  // The bubble is 60 pixels wide, so a point 60 to the right of its position misses it, whether
  // that position is its left edge or its centre.
  EXPECT_FALSE(g_EventMgr.OnClick(pBubble->m_nPosX + 60, pBubble->m_nPosY));
  EXPECT_TRUE(g_EventMgr.OnClick(pBubble->m_nPosX, pBubble->m_nPosY));
  EXPECT_TRUE(e->m_bDone);
}

TEST_F(Events, TimersStartEventsOnlyAfterTheirTimeAndTheCoolDown) {
  g_Player.SetLevel(10);
  CPersonInst* pEmployee = CookiesEmployee(PERSONKIND_MANAGER);
  ASSERT_TRUE(pEmployee);
  // An employee time this long makes the payroll due, so only the trigger timer and the cool-down
  // can hold the event back.
  Cookies().m_nEmployeeTime = 200000;
  g_EventMgr.SetCoolDown(CEventMgr::kLevelStartCoolDown);
  // Exactly 35000 ms, or 1750 frames, is still too early, because the timer must exceed 35 s and
  // not just reach it.
  EventFrames(35000);
  EXPECT_EQ(g_EventMgr.GetCount(), 0) << "the payroll timer must pass 35 s";
  EventFrames(100);
  CEventBase* e = g_EventMgr.FindByShop(&Cookies());
  ASSERT_TRUE(e);
  EXPECT_EQ(e->GetType(), EVENT_PAYROLL);
  // The 100 ms are five frames. The first one starts the event, sets the cool-down and resets the
  // employee time, and the other four take 80 ms off the one and add 80 ms to the other.
  EXPECT_EQ(g_EventMgr.GetCoolDown(), CEventMgr::kCoolDown - 80);
  EXPECT_EQ(Cookies().m_nEmployeeTime, 80);
  // The price is the wage; a restock costs half the stocked displays, halved again by a manager,
  // and never less than 25.
  EXPECT_EQ(e->GetPrice(), std::max(Cookies().GetWage(PERSONKIND_MANAGER), 25));
  CEventRestock restock;
  restock.m_nShopId = Cookies().GetId();
  // Both displays are stocked so that the front and the back cost enter the price.
  Cookies().SetFrontInventory(1);
  Cookies().SetBackInventory(1);
  const CShopType& t = *Cookies().GetType();
  EXPECT_EQ(restock.GetPrice(), std::max(PercentOf(PercentOf(t.m_nFrontInventoryCost + t.m_nBackInventoryCost, 50, 5), 50, 5), 25));
  // The leave timer: the manager of a shop rated 50 never asks for a conference.
  Cookies().m_nRating = 50;
  // The pick is random, so a single draw would prove little. Fifty draws must all avoid the
  // conference here, and at rating 10 at least one of fifty must give it.
  for (int i = 0; i < 50; ++i) EXPECT_NE(g_EventMgr.PickLeaveType(pEmployee), EVENT_CONFERENCE);
  Cookies().m_nRating = 10;
  bool bConference = false;
  for (int i = 0; i < 50; ++i) bConference |= g_EventMgr.PickLeaveType(pEmployee) == EVENT_CONFERENCE;
  EXPECT_TRUE(bConference);
}

TEST_F(Events, TheSaveBodyComesBackAndABadTagIsRefused) {
  Start(EVENT_RESTOCK);
  Start(EVENT_PURCHASE);
  g_EventMgr.m_nPayrollTimer = 1234;
  std::vector<uint8_t> b(4096);
  CSaveWriter out(b.data(), b.size());
  ASSERT_TRUE(g_EventMgr.Save(out));
  // Cut to the bytes written, so that the last 260 bytes are the closing tag, which is damaged
  // further down.
  b.resize(out.GetPos());
  // An opening tag of 260 bytes, five numbers, a type for each of the 32 slots, nine numbers for
  // each of the two events, and a closing tag: 260 + 20 + 128 + 72 + 260 = 740. Empty slots take
  // up only their type.
  EXPECT_EQ(b.size(), size_t(260 + 5 * 4 + 32 * 4 + 2 * 9 * 4 + 260));
  // Only the events are cleared. The shop and the customer stay, and the loaded events must find
  // them again.
  g_EventMgr.ClearAll();
  CSaveReader in(b.data(), b.size());
  ASSERT_TRUE(g_EventMgr.Load(in));
  EXPECT_EQ(g_EventMgr.GetCount(), 2);
  EXPECT_EQ(g_EventMgr.m_nPayrollTimer, 1234);
  EXPECT_EQ(g_EventMgr.FindByShop(&Cookies())->GetType(), EVENT_RESTOCK);
  EXPECT_TRUE(g_EventMgr.FindByShop(&Cookies())->GetBubble());
  std::vector<uint8_t> bad = b;
  bad[bad.size() - 260] = 'X';
  CSaveReader in2(bad.data(), bad.size());
  EXPECT_FALSE(g_EventMgr.Load(in2));
  // The damage is in the closing tag, after both events have been read. A failed load must drop
  // those too and leave the table empty.
  EXPECT_EQ(g_EventMgr.GetCount(), 0);
  bad = b;
  bad[260 + 5 * 4] = 77;  // an unknown type in the first slot
  CSaveReader in3(bad.data(), bad.size());
  EXPECT_FALSE(g_EventMgr.Load(in3));
}

}  // namespace
