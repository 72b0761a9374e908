// The corner portraits' queue and timeline, the search's timings, the top bar's money, the
// darkening's fades, the phone's states, the tutorial's steps with the input-area gate and the
// lessons the events drive.
#include <cstring>

#include "engine/kiv/ImageSet.h"
#include "engine/kiv/Sprite.h"
#include "game/shell/LogicFields.h"
#include "game/shell/Logics.h"
#include "game/shell/UserMgr.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/EventBase.h"
#include "game/sim/EventMgr.h"
#include "game/sim/GoalBase.h"
#include "game/sim/GoalMgr.h"
#include "game/sim/PersonInst.h"
#include "game/sim/PersonMgr.h"
#include "game/sim/PersonType.h"
#include "game/sim/PlayPresentation.h"
#include "game/sim/SaveCursor.h"
#include "game/sim/SimMgr.h"
#include "game/ui/CornerMgr.h"
#include "game/ui/PhoneMgr.h"
#include "game/ui/PlayScreen.h"
#include "game/ui/SimDarken.h"
#include "game/ui/TipMgr.h"
#include "game/ui/TopBar.h"
#include "game/ui/WaldoMgr.h"
#include "tests/ui/UiFixture.h"

namespace {

// Drives the mall's on-screen helpers on a simulated clock and reads their states back. A test
// asks a manager for something, lets Step or a hand-written loop pass time, then checks the state,
// the sprite or the queued action that results. The managers are globals shared by every test on
// this fixture, so SetUp builds the persons, the area and the host afresh and TearDown empties
// them again. Tests that also touch the profile, the play presentation or g_nPlaySub put those
// back themselves. The last test checks plain arithmetic and needs no fixture.
class Corners : public uifix::UiTest {
 protected:
  void SetUp() override {
    uifix::UiTest::SetUp();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
    // person types or its host.
    ASSERT_TRUE(g_PersonMgr.Init());
    LoadArea(1);
    ASSERT_TRUE(g_Host.Init(TALKER_HOST, "Host", true));
  }
  // Career level 1 in plain play, with the tips ready for its tutorial.
  static void StartTutorialLevel() {
  // The level is chosen before the tips are set up for it. g_nPlaySub stays at 2 afterwards, so a
  // test that calls this sets it back to 0 at its end.
  g_LevelMgr.SetLevel(1, GAMEMODE_CAREER);
  g_nCurrentLevel = 1;
  g_nPlaySub = 2;
  CTipMgr::InstallActions();
  g_TipMgr.InitForPlay();
  g_TipMgr.SetLevel(1);
  }
  void TearDown() override {
    // Events and the helpers are cleared first, then the persons in the mall, and only then the
    // person types those persons were made from. The base fixture goes last, the reverse of SetUp.
    g_EventMgr.ClearAll();
    g_CornerMgr.Clear();
    g_WaldoMgr.Clear();
    g_PhoneMgr.Clear();
    g_TipMgr.Clear();
    g_TopBar.Term();
    g_SimMgr.Term();
    g_PersonMgr.Term();
    uifix::UiTest::TearDown();
  }
  // Passes time in whole slices of 16 ms, rounding up: Step(100) runs seven slices, or 112 ms. In
  // each slice the managers update before the frame is run. The search is not updated here, so its
  // test calls Update itself.
  void Step(int nMs) {
    for (int t = 0; t < nMs; t += 16) {
      g_CornerMgr.Update();
      g_PhoneMgr.Update();
      g_TipMgr.Update();
      Frame(16);
    }
  }
  static CPersonType* Type(const char* p) { return g_PersonMgr.FindType(p); }
};

TEST_F(Corners, RequestsQueueOnePortraitAndRefuseDuplicates) {
  ASSERT_TRUE(g_CornerMgr.Reset());
  CPersonType* a = Type("CUSTOMERS_WOMAN3");
  CPersonType* b = Type("CUSTOMERS_MAN2");
  ASSERT_TRUE(a && b);
  // Each refusal has its own cause: no person type, a corner kind out of range, and a talk name
  // without a line. None of them may leave a portrait waiting, or the first valid request below
  // would be refused.
  EXPECT_FALSE(g_CornerMgr.Request(CORNER_CUSTOMER, nullptr, nullptr, false, 0));
  EXPECT_FALSE(g_CornerMgr.Request(9, a, nullptr, false, 0));
  EXPECT_FALSE(g_CornerMgr.Request(CORNER_CUSTOMER, a, "NoSuchTalk", false, 0)) << "no line";
  EXPECT_TRUE(g_CornerMgr.Request(CORNER_CUSTOMER, a, "WaldoFound", false, 3));
  EXPECT_EQ(g_CornerMgr.GetPending()->GetCircleFrame(), 3);
  // The replace flag does not help here, because the waiting portrait already shows this person.
  // The later photo request for b fails for the same reason, and b's first request is still the
  // one waiting after it.
  EXPECT_FALSE(g_CornerMgr.Request(CORNER_CUSTOMER, a, nullptr, true, 0)) << "the same person";
  EXPECT_FALSE(g_CornerMgr.Request(CORNER_CUSTOMER, b, nullptr, false, 0)) << "one waits already";
  EXPECT_TRUE(g_CornerMgr.Request(CORNER_CUSTOMER, b, nullptr, true, 0)) << "replace takes its place";
  EXPECT_FALSE(g_CornerMgr.Request(CORNER_PHOTO, b, nullptr, true, 0)) << "a portrait of b waits";
  ASSERT_TRUE(g_CornerMgr.GetPending());
  EXPECT_EQ(g_CornerMgr.GetPending()->GetPersonType(), b);

  // The timeline: in, the text after a second, up to eight seconds, a second to leave.
  Step(32);
  EXPECT_EQ(g_CornerMgr.GetState(), CORNERSTATE_APPEARING);
  // With the 32 ms before it this makes 1040 ms, just past the second the portrait takes to come
  // in.
  Step(1000);
  EXPECT_EQ(g_CornerMgr.GetState(), CORNERSTATE_TALKING);
  CSprite* pPortrait = g_Kiv.m_pDynamicMgr->GetSpriteById(SPRITE_CORNER_PERSON);
  ASSERT_TRUE(pPortrait);
  EXPECT_EQ(pPortrait->m_nPosX, CCornerMgr::kRestX);
  EXPECT_EQ(pPortrait->m_nFrame, CCornerBase::kPortraitFrame);
  // A new request cuts the text short; its portrait comes in after the old one left.
  EXPECT_TRUE(g_CornerMgr.Request(CORNER_CUSTOMER, a, nullptr, false, 0));
  Step(32);
  EXPECT_EQ(g_CornerMgr.GetState(), CORNERSTATE_LEAVING);
  // 1100 ms covers the old portrait's second of leaving, so a becomes the current one. The same
  // wait again covers a's own way in.
  Step(1100);
  EXPECT_EQ(g_CornerMgr.GetCurrent()->GetPersonType(), a);
  Step(1100);
  EXPECT_EQ(g_CornerMgr.GetState(), CORNERSTATE_TALKING);
  // A click away from the portrait is not taken and changes nothing. One at its resting place is
  // taken and ends the talk early.
  EXPECT_FALSE(g_CornerMgr.OnClick(900, 100));
  EXPECT_TRUE(g_CornerMgr.OnClick(CCornerMgr::kRestX, CCornerMgr::kRestY));
  EXPECT_EQ(g_CornerMgr.GetState(), CORNERSTATE_LEAVING);
}

TEST_F(Corners, SavedCornerOfAnUnknownPersonIsDropped) {
  ASSERT_TRUE(g_CornerMgr.Reset());
  ASSERT_TRUE(g_CornerMgr.Request(CORNER_CUSTOMER, Type("CUSTOMERS_WOMAN3"), nullptr, false, 0));
  Step(1100);
  std::vector<uint8_t> buf(8192);
  CSaveWriter out(buf.data(), buf.size());
  ASSERT_TRUE(g_CornerMgr.Save(out));
  // The type's name in the first corner's record is changed to one the catalog lacks.
  std::memcpy(buf.data() + 4, "NOBODY_KNOWN", 13);
  // The 13 bytes copied are the twelve letters and the closing zero, so the name read back ends
  // where it should. The reader is given only the bytes that were written, not the whole buffer.
  CSaveReader in(buf.data(), out.GetPos());
  // Loading still succeeds: an unknown person costs only that corner, not the saved game.
  ASSERT_TRUE(g_CornerMgr.Load(in));
  EXPECT_EQ(g_CornerMgr.GetCurrent(), nullptr);
  EXPECT_EQ(g_CornerMgr.GetState(), CORNERSTATE_EMPTY);
}

TEST_F(Corners, SearchWaitsForItsFeatureThenExpiresAfterAMinute) {
  ASSERT_TRUE(g_WaldoMgr.Start());
  g_CornerMgr.Clear();
  g_nGameMode = GAMEMODE_CAREER;
  g_Player.SetLevel(1);
  // These 400 updates of 100 ms make 40 seconds. While the feature is locked the countdown must
  // not move at all, so it is compared with its full starting value.
  for (int t = 0; t < 40000; t += 100) {
    g_nFrameDelta = 100;
    g_WaldoMgr.Update();
  }
  EXPECT_EQ(g_WaldoMgr.GetCountdown(), CWaldoMgr::kFirstPickMs) << "locked: no countdown";
  EXPECT_EQ(g_WaldoMgr.GetWantedType(), nullptr);
  // Nobody walks the mall and the shuffle bag always gives someone absent: the wish begins.
  g_Player.SetLevel(20);
  g_LevelMgr.SetLevel(20, GAMEMODE_CAREER);
  g_nCurrentLevel = 20;
  ASSERT_TRUE(g_FeatureMgr.IsUnlocked("Waldo"));
  // Stops at the update in which the wish begins, so the minute measured below starts from there.
  // The limit of 40 seconds keeps a failure from looping for ever.
  for (int t = 0; t < 40000 && !g_WaldoMgr.GetWantedType(); t += 100) {
    g_nFrameDelta = 100;
    g_WaldoMgr.Update();
  }
  ASSERT_NE(g_WaldoMgr.GetWantedType(), nullptr);
  g_WaldoMgr.GetBubble().HideNow();
  // 590 updates make 59 seconds, after which the wish must still stand. The loop after it adds at
  // most 1.2 seconds, so the expiry has to fall between 59 and 60.2 seconds.
  for (int t = 0; t < 59000; t += 100) {
    g_nFrameDelta = 100;
    g_WaldoMgr.Update();
    g_WaldoMgr.GetBubble().HideNow();
  }
  EXPECT_NE(g_WaldoMgr.GetWantedType(), nullptr);
  // The frame delta is still 100 from the loop above. Leaving at the very update that ends the
  // wish lets the next countdown be read before it has begun to run down.
  for (int t = 0; t < 1200 && g_WaldoMgr.GetWantedType(); t += 100) g_WaldoMgr.Update();
  EXPECT_EQ(g_WaldoMgr.GetWantedType(), nullptr);
  EXPECT_EQ(g_WaldoMgr.GetCountdown(), CWaldoMgr::kNextPickMs);
}

TEST_F(Corners, MoneyIconLightsForAQuarterSecondAtEachChange) {
  ASSERT_TRUE(g_TopBar.Reset());
  Frame();
  CSprite* pIcon = g_Kiv.m_pDynamicMgr->GetSpriteById(SPRITE_TOPBAR_MONEY);
  ASSERT_TRUE(pIcon);
  Frame();
  EXPECT_EQ(pIcon->m_nFrame, 1);
  g_Player.AddMoney(5);
  Frame();
  EXPECT_EQ(pIcon->m_nFrame, 2);
  // After 200 ms the quarter second is not over and the icon is still lit (frame 2). Another 100
  // ms takes it past 250 ms and back to frame 1.
  Run(200);
  EXPECT_EQ(pIcon->m_nFrame, 2);
  Run(100);
  EXPECT_EQ(pIcon->m_nFrame, 1);
}

TEST_F(Corners, DarkeningFadesToItsDepthOverTheFrozenMall) {
  CSprite* p = CreateLogicSprite(&g_Kiv, SPRITE_SIM_DARKEN, -99, -99, 1000399, "SimDarkenLogic", 0);
  ASSERT_TRUE(p);
  Frame();
  EXPECT_TRUE(p->m_nDrawFlags & VISFLAG_HIDDEN);
  g_bSimFrozen = true;
  Frame();
  EXPECT_EQ(p->m_nFrame, 2);
  EXPECT_FLOAT_EQ(p->m_fScaleX, 32.0f);
  // The extra 32 ms are two slices of margin, so the check does not depend on the exact frame in
  // which the fade ends.
  Run(kDarkenFadeMs + 32);
  EXPECT_EQ(p->m_nTranslucency, kDarkenTransparency);
  g_bSimFrozen = false;
  Run(kDarkenFadeMs + 32);
  EXPECT_TRUE(p->m_nDrawFlags & VISFLAG_HIDDEN);
  // A closing feature page gives the next fade-out its own, slower time.
  Run(600);
  g_bSimFrozen = true;
  Run(kDarkenFadeMs + 32);
  ASSERT_EQ(p->m_nTranslucency, kDarkenTransparency);
  // The two checks below only work while kDarkenFadeMs + 32 is under 550 and another 400 ms takes
  // it beyond 550. Keep this in mind when changing the usual fade time.
  SetNextDarkenFadeOut(550);
  g_bSimFrozen = false;
  Run(kDarkenFadeMs + 32);
  EXPECT_FALSE(p->m_nDrawFlags & VISFLAG_HIDDEN) << "still fading after the usual time";
  Run(400);
  EXPECT_TRUE(p->m_nDrawFlags & VISFLAG_HIDDEN);
}

TEST_F(Corners, PhoneRingsAnswersTalksAndHangsUp) {
  ASSERT_TRUE(g_PhoneMgr.Restart());
  g_nGameMode = GAMEMODE_SANDBOX;
  EXPECT_FALSE(g_PhoneMgr.Ring(PHONECALL_CONTRACT_INTRO, 0)) << "the career only";
  g_nGameMode = GAMEMODE_CAREER;
  g_bSimFrozen = true;
  EXPECT_FALSE(g_PhoneMgr.Ring(PHONECALL_CONTRACT_INTRO, 0)) << "not while the mall stands still";
  g_bSimFrozen = false;
  // Empties the list of sent commands, so that 45279, looked for further down, can only come from
  // this call.
  TakeCommands();
  ASSERT_TRUE(g_PhoneMgr.Ring(PHONECALL_CONTRACT_INTRO, 0));
  EXPECT_FALSE(g_PhoneMgr.Ring(PHONECALL_LEVEL_PASSED, 0)) << "one call at a time";
  // The command is reported as handled while the phone rings, yet the call goes on: the state is
  // still ringing 3.9 seconds later.
  EXPECT_TRUE(g_PhoneMgr.OnCommand(CMD_PHONE_HANGUP)) << "taken, though nobody talks";
  Step(3900);
  EXPECT_EQ(g_PhoneMgr.GetState(), PHONESTATE_RINGING);
  // Step rounds the two waits to 3904 and 208 ms, so the ringing must end between 3904 and 4112
  // ms.
  Step(200);
  EXPECT_EQ(g_PhoneMgr.GetState(), PHONESTATE_ANSWERED);
  Step(520);
  EXPECT_EQ(g_PhoneMgr.GetState(), PHONESTATE_TALKING);
  // The answer sets up the level's goals.
  bool bGoals = false;
  for (const auto& c : TakeCommands()) bGoals |= c.first == 45279;
  EXPECT_TRUE(bGoals);
  // The talking state comes first and the text follows within the next 820 ms, so the two are
  // checked apart.
  EXPECT_FALSE(g_PhoneMgr.IsTextShown());
  Step(820);
  EXPECT_TRUE(g_PhoneMgr.IsTextShown());
  EXPECT_TRUE(g_PlayGuiCtrls.FindById(CTRL_PHONE_HANGUP));
  // The goal manager's questions: the phone's state, and a goal's red arrow that a click sends
  // away while the call is taken.
  CPlayScreen screen;
  EXPECT_EQ(screen.GetPhoneState(), PHONESTATE_TALKING);
  AddLogics(&g_Kiv);
  CSprite* pArrow = g_TipMgr.PointRedArrowAt(300, 700, 0, false);
  ASSERT_TRUE(pArrow && pArrow->m_pImageSet && pArrow->m_pLogic);
  EXPECT_TRUE(std::strstr(pArrow->m_pImageSet->GetName(), "_RED_"));
  EXPECT_EQ(LogicInt(pArrow->m_pLogic.get(), LOGICFIELD_ARROW_DISMISS), 1);
  g_TipMgr.HideTipArrows();
  EXPECT_TRUE(g_PhoneMgr.OnCommand(CMD_PHONE_HANGUP));
  EXPECT_EQ(g_PhoneMgr.GetState(), PHONESTATE_HUNG_UP);
  EXPECT_FALSE(g_PlayGuiCtrls.FindById(CTRL_PHONE_HANGUP));
  // Clearing the queue after the hang-up command means the unlock action found at the end was
  // queued while the phone was being put down.
  g_ActionMgr.ClearAll();
  Step(520);
  EXPECT_EQ(g_PhoneMgr.GetState(), PHONESTATE_IDLE);
  EXPECT_TRUE(g_ActionMgr.HasType(ACTION_UNLOCK_AREA_PLOTS));
}

TEST_F(Corners, TutorialStepsFollowThePlayerAndGateTheClicks) {
  StartTutorialLevel();
  EXPECT_TRUE(g_TipMgr.IsInputAllowed(INPUTAREA_NONE));
  EXPECT_FALSE(g_TipMgr.IsInputAllowed(INPUTAREA_PLOTS));
  // The level time is set directly instead of being stepped through. A step reads 0 before it
  // starts, 1 while it runs and 2 once it is done.
  g_nLevelTime = 2600;
  Step(32);
  EXPECT_EQ(g_TipMgr.GetStep(11), 1);
  // A running step does not open its input area at once, so the gate is read only after a further
  // 800 ms.
  Step(800);
  EXPECT_TRUE(g_TipMgr.IsInputAllowed(INPUTAREA_HOST));
  g_Host.Hurry();
  Step(600);
  EXPECT_EQ(g_TipMgr.GetStep(11), 2);
  Step(600);
  EXPECT_EQ(g_TipMgr.GetStep(12), 1);
  Step(800);
  EXPECT_TRUE(g_TipMgr.IsInputAllowed(INPUTAREA_PLOTS));
  EXPECT_FALSE(g_TipMgr.IsInputAllowed(INPUTAREA_MENUS));
  // Opens the menu through its manager, in place of the player's click on the plot. That ends step
  // 12 and starts step 13, and the gate then moves from the plots to the menus.
  ASSERT_TRUE(g_MenuMgr.OpenForPlot(g_MapMgr.GetPlot(0, 1), MENUTYPE_NEWSHOP));
  Step(600);
  EXPECT_EQ(g_TipMgr.GetStep(12), 2);
  EXPECT_EQ(g_TipMgr.GetStep(13), 1);
  Step(800);
  EXPECT_TRUE(g_TipMgr.IsInputAllowed(INPUTAREA_MENUS));
  EXPECT_FALSE(g_TipMgr.IsInputAllowed(INPUTAREA_PLOTS)) << "a plot's click waits while a menu button is wanted";
  g_nPlaySub = 0;
}

// The events reach the tips: the tutorial's sale waits for a purchase event and ends when it is
// resolved; a checkout left waiting is pointed at; a lost sale's arrow follows its customer; on
// the sell-out lesson's level a shop event counts as the lesson given.
TEST_F(Corners, EventsDriveThePurchaseLessonsAndReminders) {
  ASSERT_TRUE(CEventMgr::RegisterLogics());
  AddLogics(&g_Kiv);
  CPlayScreen screen;
  // The presentation points at a local object, so it must be set back to null before this test
  // returns.
  SetPlayPresentation(&screen);
  StartTutorialLevel();
  // Marks the steps numbered below 28 as done, so the tutorial goes straight on to the sale
  // without playing the earlier lessons.
  for (int nStep : CTipMgr::kTutorialOrder)
    if (nStep < 28) g_TipMgr.SetStep(nStep, 2);
  CPersonInst* pCustomer = g_SimMgr.AddPerson(Type("CUSTOMERS_WOMAN3"), 520, 430, 0);
  ASSERT_TRUE(pCustomer);
  Step(600);
  ASSERT_EQ(g_TipMgr.GetStep(28), 1);
  // Eight seconds without a purchase must not end the step: it waits for the event, not for time.
  Step(8000);
  EXPECT_EQ(g_TipMgr.GetStep(28), 1) << "no purchase yet";
  ASSERT_TRUE(g_EventMgr.StartPersonEvent(pCustomer, EVENT_PURCHASE, false));
  Step(100);
  EXPECT_EQ(g_TipMgr.GetStep(28), 2);
  Step(600);
  ASSERT_EQ(g_TipMgr.GetStep(29), 1);
  EXPECT_TRUE(g_TipMgr.IsInputAllowed(INPUTAREA_CORNERS));
  ASSERT_TRUE(g_EventMgr.Complete(g_EventMgr.FindByPerson(pCustomer)));
  Step(32);
  EXPECT_EQ(g_TipMgr.GetStep(29), 2);
  g_EventMgr.ClearAll();

  // Level 3: a purchase waiting more than 13 s is pointed at, until it is gone.
  g_LevelMgr.SetLevel(3, GAMEMODE_CAREER);
  g_nCurrentLevel = 3;
  g_TipMgr.SetLevel(3);
  g_Host.Hurry();
  g_nLevelTime = 20000;
  ASSERT_TRUE(g_EventMgr.StartPersonEvent(pCustomer, EVENT_PURCHASE, false));
  g_EventMgr.FindByPerson(pCustomer)->m_nElapsed = 14000;
  Step(3600);
  ASSERT_EQ(g_TipMgr.GetStep(45), 1);
  EXPECT_STREQ(g_Host.GetTalkId(), "Remind_Checkout");
  // Removing the waiting purchase is enough to end the reminder, within two slices.
  g_EventMgr.ClearAll();
  Step(32);
  EXPECT_EQ(g_TipMgr.GetStep(45), 2);

  // A lost sale: once per career, with an arrow that follows the customer.
  g_UserProfile.m_anTips[CAREERTIP_LOST_SALE] = 0;
  g_Host.Hurry();
  Step(700);
  screen.OnLostSale(pCustomer);
  // The profile flag is raised inside the call itself, before any time passes. The big spender's
  // flag, by contrast, goes through a delayed action.
  EXPECT_EQ(g_UserProfile.m_anTips[CAREERTIP_LOST_SALE], 1);
  Step(32);
  int nFollowing = 0;
  // The list holds more than sprites, so the type is checked before the cast. An arrow counts when
  // its logic carries this customer's id, and there must be exactly one.
  for (CDynamic* d : g_Kiv.m_pDynamicMgr->GetList())
    if (d->GetType() == KIVTYPE_SPRITE && d->m_pLogic && static_cast<CSprite*>(d)->m_nId == CTipMgr::kArrowSpriteId &&
        LogicInt(d->m_pLogic.get(), LOGICFIELD_ARROW_PERSON) == pCustomer->m_nId)
      ++nFollowing;
  EXPECT_EQ(nFollowing, 1);

  // The same event is sent on two levels: on level 6 the entry becomes 1, on level 5 it reads 0,
  // so the value does not carry over from one level to the next.
  g_TipMgr.SetLevel(6);
  screen.OnShopEventStarted();
  EXPECT_EQ(g_TipMgr.GetStep(CTipMgr::kSoldOutEntry), 1);
  g_TipMgr.SetLevel(5);
  screen.OnShopEventStarted();
  EXPECT_EQ(g_TipMgr.GetStep(CTipMgr::kSoldOutEntry), 0);
  g_UserProfile.m_anTips[CAREERTIP_LOST_SALE] = 0;
  SetPlayPresentation(nullptr);
  g_nPlaySub = 0;
}

TEST_F(Corners, CheckGoalsWaitsForTheLastGoalThenEndsWithTheHost) {
  CPlayScreen screen;
  SetPlayPresentation(&screen);
  g_LevelMgr.SetLevel(2, GAMEMODE_CAREER);
  g_nCurrentLevel = 2;
  g_nPlaySub = 2;
  g_nGameMode = GAMEMODE_CAREER;
  g_Player.SetTutorialSkipped(true);
  g_TipMgr.InitForPlay();
  g_TipMgr.SetLevel(2);
  // These entries are marked as done so that they cannot start in place of entry 55, the one under
  // test.
  for (int nEntry : {53, 54, 56}) g_TipMgr.SetStep(nEntry, 2);
  g_GoalMgr.ClearGoals();
  // The first goal needs a million and stays open throughout. The second needs 0 and is met as
  // soon as it is updated, which the test does by hand later on.
  ASSERT_TRUE(g_GoalMgr.AddGoal(GOAL_MONEY, 1000000, 0, 0, 0));
  ASSERT_TRUE(g_GoalMgr.AddGoal(GOAL_MONEY, 0, 0, 0, 0));
  g_GoalMgr.SetGoalTime(90000);
  Step(2000);
  EXPECT_EQ(g_TipMgr.GetStep(55), 0) << "two goals still open";
  // Only the first goal is left: the host reminds, once late enough in the level.
  g_GoalMgr.GetGoal(1)->Update(false);
  ASSERT_TRUE(g_GoalMgr.GetGoal(1)->IsMet());
  // With one goal left, only the time differs between the two tries: at 70000 nothing starts, at
  // 90000 the reminder does.
  g_GoalMgr.SetGoalTime(70000);
  Step(2000);
  EXPECT_EQ(g_TipMgr.GetStep(55), 0) << "too early in the level";
  g_GoalMgr.SetGoalTime(90000);
  Step(2000);
  ASSERT_EQ(g_TipMgr.GetStep(55), 1);
  EXPECT_STREQ(g_Host.GetTalkId(), "Remind_CheckGoals");
  g_Host.Hurry();
  // Hurries the host before every half second until the entry is no longer running. The limit of
  // 60 seconds turns a reminder that never ends into a failed check below.
  for (int t = 0; t < 60000 && g_TipMgr.GetStep(55) == 1; t += 500) {
    g_Host.Hurry();
    Step(500);
  }
  EXPECT_EQ(g_TipMgr.GetStep(55), 2);
  g_GoalMgr.ClearGoals();
  g_Player.SetTutorialSkipped(false);
  SetPlayPresentation(nullptr);
  g_nPlaySub = 0;
}

TEST_F(Corners, FirstBigSpenderClickOfACareerIsRememberedInTheProfile) {
  CPlayScreen screen;
  g_nGameMode = GAMEMODE_CAREER;
  g_UserProfile.m_anTips[CAREERTIP_BIG_SPENDER_CLICKED] = 0;
  g_ActionMgr.ClearAll();
  CPersonInst* pSpender = g_SimMgr.AddPerson(Type("CUSTOMERS_MANSPENDER1"), 520, 430, 0);
  CPersonInst* pOther = g_SimMgr.AddPerson(Type("CUSTOMERS_WOMANSPENDER1"), 600, 430, 0);
  ASSERT_TRUE(pSpender && pOther && pSpender->IsBigSpender());
  // The click count is set by hand, because the handler is called directly and has to see a first
  // click.
  pSpender->m_nClicks = 1;
  screen.OnPersonClicked(pSpender);
  EXPECT_TRUE(g_ActionMgr.HasAction(ACTION_RAISE_TIP_VALUE, CAREERTIP_BIG_SPENDER_CLICKED));
  // A second big spender's first click before the flag is set queues nothing more.
  pOther->m_nClicks = 1;
  g_CornerMgr.Clear();
  screen.OnPersonClicked(pOther);
  // The action is still waiting after 14 seconds and has run about 1.5 seconds later, so its delay
  // lies between the two. Until then the profile reads 0.
  Step(14000);
  EXPECT_EQ(g_UserProfile.m_anTips[CAREERTIP_BIG_SPENDER_CLICKED], 0);
  Step(1500);
  EXPECT_EQ(g_UserProfile.m_anTips[CAREERTIP_BIG_SPENDER_CLICKED], 1);
  EXPECT_FALSE(g_ActionMgr.HasAction(ACTION_RAISE_TIP_VALUE, CAREERTIP_BIG_SPENDER_CLICKED));
  // Known to the profile: later first clicks queue nothing.
  pSpender->m_nClicks = 1;
  g_CornerMgr.Clear();
  screen.OnPersonClicked(pSpender);
  EXPECT_FALSE(g_ActionMgr.HasAction(ACTION_RAISE_TIP_VALUE, CAREERTIP_BIG_SPENDER_CLICKED));
  g_UserProfile.m_anTips[CAREERTIP_BIG_SPENDER_CLICKED] = 0;
}

TEST(TipArrows, ArrowStandsOffItsTargetByDirection) {
  // Directions run in rows of three: 1 to 3 give y 64, 4 to 6 give 100 and 7 to 9 give 136. Within
  // a row x falls from 136 to 64. With a 40 by 40 size the arrow stands 36 off the target at (100,
  // 100), and direction 5 lies right on it.
  const struct {
    int nDirection;
    POINT at;
  } kCases[] = {{1, {136, 64}}, {2, {100, 64}}, {3, {64, 64}}, {4, {136, 100}}, {5, {100, 100}},
                {6, {64, 100}}, {7, {136, 136}}, {8, {100, 136}}, {9, {64, 136}}};
  for (const auto& c : kCases) {
    const POINT p = CTipMgr::ArrowPlace(100, 100, c.nDirection, 40, 40);
    EXPECT_EQ(p.x, c.at.x) << c.nDirection;
    EXPECT_EQ(p.y, c.at.y) << c.nDirection;
  }
}

}  // namespace
