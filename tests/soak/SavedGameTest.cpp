// The saved game of a busy level on the default content, with the play screen's managers live (a
// ringing phone, a corner portrait talking, a search running, a tip shown, shop events running):
// saved, loaded and saved again gives the same bytes; the record's refusals (a wrong start tag, a
// closing tag out of place) and the check before loading; the area slots (saving rewrites only the
// current area's, a slot never written is refused); and a corpus of mutated saves (every count
// pushed to its bounds and beyond, random byte flips) that loads or is refused without harm.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/QelInfo.h"
#include "engine/core/QelUtil.h"
#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/Kiv.h"
#include "game/shell/DialogBaseState.h"
#include "game/shell/GameServices.h"
#include "game/shell/ProgramEntry.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/EventBase.h"
#include "game/sim/EventMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/PersonMgr.h"
#include "game/sim/PlayPresentation.h"
#include "game/sim/PlayState.h"
#include "game/sim/PlayValues.h"
#include "game/sim/Player.h"
#include "game/sim/SimMgr.h"
#include "game/ui/BottomBar.h"
#include "game/ui/CornerMgr.h"
#include "game/ui/MenuMgr.h"
#include "game/ui/PhoneMgr.h"
#include "game/ui/PlayContext.h"
#include "game/ui/PlayScreen.h"
#include "game/ui/TalkMgr.h"
#include "game/ui/Talker.h"
#include "game/ui/TipMgr.h"
#include "game/ui/TopBar.h"
#include "game/ui/WaldoMgr.h"
#include "gui/QelGuiCtrlMgr.h"
#include "platform/QelRandom.h"
#include "render/text/QelText.h"
#include "tests/support/RenderTestSupport.h"
#include "tests/support/sim/DefaultMall.h"

namespace {

constexpr size_t kSlot = CPlayState::kAreaSlotSize;
constexpr size_t kFirstSlot = CPlayState::kFirstSlotOffset;

class SavedGame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_Mall.Start(true));
    g_Info.Load("INFO\\GAME.QVF", g_pRez);
    ASSERT_TRUE(g_Text.Init(&g_Info, g_pRez, CQelText::kDefaultFontFolder, true));
    CPlayScreen::RegisterLogics();
    CEventMgr::RegisterLogics();
    ASSERT_TRUE(g_TalkMgr.LoadAll());
    g_hMainWnd = SharedTestWindow();
    g_PlayGuiCtrls.Init(g_hMainWnd, nullptr);
    SetPlayPresentation(&m_Screen);
    SetPlayScreenRunning(true);
    g_nGameMode = GAMEMODE_CAREER;
    ASSERT_TRUE(m_Mall.EnterArea(3, 21, true));
    g_nCurrentLevel = 21;
    g_Player.SetMoney(123456);
    ASSERT_GT(m_Mall.FillPlots(39, 2, 2), 0);
    m_Screen.StartPlay();
    m_Screen.Reset();
    for (int i = 0; i < 500; ++i) m_Mall.Frame(20, false);
    ASSERT_GT(g_SimMgr.GetPeopleCount(), 0);
    StartLiveContent();
  }
  void TearDown() override {
    m_Screen.CloseMenus();
    for (int nPart = 0; nPart < PRESPART_COUNT; ++nPart) m_Screen.EndPart(nPart);
    g_EventMgr.ClearAll();
    g_Host.Release();
    g_MenuMgr.GetBubble().Release();
    g_PlayGuiCtrls.RemoveAll();
    SetPlayScreenRunning(false);
    SetPlayPresentation(nullptr);
    m_Mall.LeaveArea();
    g_TalkMgr.ReleaseAll();
    g_Text.Term();
    g_hMainWnd = nullptr;
  }

  // What a player meets on a busy level: the phone rings, a customer's portrait talks in the
  // corner, the search wants someone, the host says a reminder with its arrow up, and shops and
  // people wait for the player.
  void StartLiveContent() {
    g_bSimFrozen = false;
    g_nPlaySub = 0;
    ASSERT_TRUE(g_PhoneMgr.Ring(PHONECALL_CONTRACT_INTRO, 0));
    // The search picks while the corner is free; the portrait comes after.
    for (int i = 0; i < 20 && !g_WaldoMgr.GetWantedType(); ++i) g_WaldoMgr.PickTarget();
    ASSERT_NE(g_WaldoMgr.GetWantedType(), nullptr);
    ASSERT_TRUE(g_CornerMgr.Request(CORNER_CUSTOMER, g_PersonMgr.FindType("CUSTOMERS_WOMAN3"), "WaldoFound", true, 3));
    ASSERT_TRUE(m_Screen.HostSay("Remind_OpenThirdShop", 0, 0));
    g_TipMgr.SetStep(57, 1);
    ASSERT_NE(g_TipMgr.ShowArrow(300, 400, 2, false, 0, 1.0f), nullptr);
    int nEvents = 0;
    for (CPlot* p = g_MapMgr.GetFirstPlot(); p && nEvents < 2; p = g_MapMgr.GetNextPlot())
      if (p->HasShop() && g_EventMgr.StartShopEvent(&p->m_Shop, nEvents ? EVENT_PAYROLL : EVENT_RESTOCK)) ++nEvents;
    ASSERT_EQ(nEvents, 2);
    // Into the middle of it all: the portrait talks, the phone still rings.
    for (int i = 0; i < 75; ++i) PlayFrame();
    ASSERT_EQ(g_PhoneMgr.GetState(), PHONESTATE_RINGING);
    ASSERT_EQ(g_CornerMgr.GetState(), CORNERSTATE_TALKING);
    ASSERT_NE(g_WaldoMgr.GetWantedType(), nullptr);
    ASSERT_TRUE(g_Host.IsTalking());
    ASSERT_GE(g_EventMgr.GetCount(), 2);
  }
  // One frame of the mall with the play screen's managers, in the play state's order.
  void PlayFrame() {
    m_Mall.Step(20);
    g_EventMgr.Update();
    for (int nPart = 0; nPart < PRESPART_COUNT; ++nPart) m_Screen.UpdatePart(nPart);
    g_nKivElapsed = 20;
    g_Kiv.m_pDynamicMgr->Update(0);
  }
  // The play screen's managers as a new session has them before a game is loaded.
  static void ClearLiveContent() {
    g_EventMgr.ClearAll();
    g_CornerMgr.Clear();
    g_PhoneMgr.Clear();
    g_WaldoMgr.Clear();
    g_TipMgr.Clear();
    g_BottomBar.Term();
  }

  std::vector<uint8_t> SaveNow() {
    std::vector<uint8_t> buffer(kSaveGameBufferSize, 0);
    const uint8_t* pEnd = m_Play.Save(buffer.data());
    EXPECT_NE(pEnd, nullptr);
    m_nRecordEnd = pEnd ? size_t(pEnd - buffer.data()) : 0;
    return buffer;
  }

  // The byte offset of a section's first tag in the record.
  static size_t FindTag(const std::vector<uint8_t>& buffer, const char* pName) {
    for (size_t i = 0; i + CPlayState::kTagSize <= kFirstSlot; ++i)
      if (std::strcmp(reinterpret_cast<const char*>(&buffer[i]), pName) == 0) return i;
    return 0;
  }

  // The shop events' bubble sprites are made anew by a load, with serials of their own: their
  // fields in the events' section are set to 0 so that two saves compare.
  static void ZeroEventBubbleSerials(std::vector<uint8_t>& buffer) {
    constexpr size_t kEventFields = 9, kBubbleField = 5;
    size_t at = FindTag(buffer, "g_EventMgr") + 2 * CPlayState::kTagSize + 5 * 4;
    for (int nSlot = 0; nSlot < CEventMgr::kSlots; ++nSlot) {
      int32_t nType = 0;
      std::memcpy(&nType, &buffer[at], 4);
      at += 4;
      if (nType == EVENT_NONE) continue;
      std::memset(&buffer[at + 4 * kBubbleField], 0, 4);
      at += 4 * kEventFields;
    }
  }

  mallsim::CDefaultMall m_Mall;
  CPlayScreen m_Screen;
  CPlayState m_Play;
  size_t m_nRecordEnd = 0;
};

TEST_F(SavedGame, BusyLevelSavedLoadedAndSavedAgainIsTheSameBytes) {
  const std::vector<uint8_t> first = SaveNow();
  ASSERT_GT(m_nRecordEnd, CPlayState::kTagSize);
  ASSERT_LT(m_nRecordEnd, kFirstSlot);
  EXPECT_STREQ(reinterpret_cast<const char*>(first.data()), "CPlayState - Start");
  // Every section in order, the player's first.
  const char* names[32];
  const int n = CPlayState::GetSectionNames(names, 32);
  ASSERT_EQ(n, 24);
  EXPECT_STREQ(names[0], "g_Player");
  EXPECT_STREQ(names[n - 1], "g_TopBar");
  size_t nLast = 0;
  for (int i = 0; i < n; ++i) {
    const size_t at = FindTag(first, names[i]);
    EXPECT_GT(at, nLast) << names[i];
    nLast = at;
  }
  const int64_t nMoney = g_Player.GetMoney();
  const CPersonType* pWanted = g_WaldoMgr.GetWantedType();
  const int nEvents = g_EventMgr.GetCount();
  // As a game continued in a new session: nobody walks the mall and nothing is on the play
  // screen before it loads.
  ClearLiveContent();
  g_SimMgr.Term();
  g_Player.SetMoney(1);
  ASSERT_NE(m_Play.Load(first.data()), nullptr);
  EXPECT_EQ(g_Player.GetMoney(), nMoney);
  EXPECT_EQ(g_PhoneMgr.GetState(), PHONESTATE_RINGING);
  EXPECT_EQ(g_CornerMgr.GetState(), CORNERSTATE_TALKING);
  ASSERT_NE(g_CornerMgr.GetCurrent(), nullptr);
  EXPECT_EQ(g_CornerMgr.GetCurrent()->GetCircleFrame(), 3);
  EXPECT_EQ(g_WaldoMgr.GetWantedType(), pWanted);
  EXPECT_EQ(g_TipMgr.GetStep(57), 1);
  EXPECT_EQ(g_EventMgr.GetCount(), nEvents);
  std::vector<uint8_t> second = SaveNow();
  std::vector<uint8_t> expected = first;
  ZeroEventBubbleSerials(expected);
  ZeroEventBubbleSerials(second);
  size_t nDiff = 0;
  while (nDiff < kFirstSlot + 8 * kSlot && expected[nDiff] == second[nDiff]) ++nDiff;
  std::string sSection;
  for (int i = 0; i < n; ++i)
    if (FindTag(first, names[i]) <= nDiff) sSection = names[i];
  EXPECT_EQ(nDiff, kFirstSlot + 8 * kSlot) << "first difference in " << sSection << " at " << nDiff << " ("
                                           << (nDiff - FindTag(first, sSection.c_str())) << " into it)";
}

TEST_F(SavedGame, RecordRefusals) {
  std::vector<uint8_t> buffer = SaveNow();
  // A buffer that does not start with the record's tag loads nothing and gives no area.
  std::vector<uint8_t> bad = buffer;
  bad[0] = 'X';
  EXPECT_EQ(m_Play.Load(bad.data()), nullptr);
  EXPECT_FALSE(m_Play.ReadAreaSlot(bad.data(), 3));
  // The check that a buffer holds a game the loader can begin on: the saved one passes; a wrong
  // start tag, no area slot written (a buffer of zeros), or a slot that names another area fail.
  EXPECT_TRUE(CPlayState::CheckSavedRecord(buffer.data()));
  EXPECT_FALSE(CPlayState::CheckSavedRecord(bad.data()));
  EXPECT_FALSE(CPlayState::CheckSavedRecord(std::vector<uint8_t>(kSaveGameBufferSize, 0).data()));
  bad = buffer;
  bad[kFirstSlot + size_t(g_nCurrentArea - 1) * kSlot + 4 + CPlayState::kTagSize] ^= 1;
  EXPECT_FALSE(CPlayState::CheckSavedRecord(bad.data()));
  EXPECT_FALSE(m_Play.ReadAreaSlot(bad.data(), g_nCurrentArea));
  // A section whose closing tag is not where its body ends fails at that section.
  bad = buffer;
  const size_t at = FindTag(bad, "g_SimMgr");
  ASSERT_GT(at, 0u);
  const size_t close = FindTag(std::vector<uint8_t>(bad.begin() + at + 4, bad.end()), "g_SimMgr") + at + 4;
  ASSERT_GT(close, at);
  std::memmove(&bad[close + 4], &bad[close], CPlayState::kTagSize);
  EXPECT_EQ(m_Play.Load(bad.data()), nullptr);
  // Play values out of range are refused too: area 9 after the player's section.
  bad = buffer;
  const size_t player = FindTag(bad, "g_Player");
  const size_t values = FindTag(std::vector<uint8_t>(bad.begin() + player + 4, bad.end()), "g_Player") + player + 4 +
                        CPlayState::kTagSize;
  bad[values + 8] = 9;
  EXPECT_EQ(m_Play.Load(bad.data()), nullptr);
  // The unchanged buffer still loads.
  EXPECT_NE(m_Play.Load(buffer.data()), nullptr);
}

TEST_F(SavedGame, SavingRewritesOnlyTheCurrentAreasSlot) {
  std::vector<uint8_t> buffer(kSaveGameBufferSize, 0x5A);
  g_nCurrentArea = 3;
  ASSERT_NE(m_Play.Save(buffer.data()), nullptr);
  for (int a = 1; a <= 8; ++a) {
    const uint8_t* p = &buffer[kFirstSlot + size_t(a - 1) * kSlot];
    const bool bUntouched = std::all_of(p, p + kSlot, [](uint8_t b) { return b == 0x5A; });
    EXPECT_EQ(bUntouched, a != 3) << "area " << a;
  }
  EXPECT_TRUE(m_Play.ReadAreaSlot(buffer.data(), 3));
  EXPECT_FALSE(m_Play.ReadAreaSlot(buffer.data(), 5));
  EXPECT_FALSE(m_Play.ReadAreaSlot(buffer.data(), 0));
  EXPECT_FALSE(m_Play.ReadAreaSlot(buffer.data(), 9));
  // The version and mode bytes are the save file's; no slot or record reaches them.
  EXPECT_LT(kFirstSlot + 8 * kSlot, kSaveVersionOffset);
}

TEST_F(SavedGame, MutatedSavesLoadOrAreRefusedWithoutHarm) {
  const std::vector<uint8_t> good = SaveNow();
  // The leading fields of every section (where its counts are) and the play values after the
  // player's and the top bar's sections, each pushed to the bounds and beyond, one at a time.
  const int32_t kValues[] = {-1, 201, INT32_MIN};
  const char* names[32];
  const int nSections = CPlayState::GetSectionNames(names, 32);
  std::vector<size_t> fields;
  for (int i = 0; i < nSections; ++i) {
    const size_t at = FindTag(good, names[i]) + CPlayState::kTagSize;
    for (size_t k = 0; k < 4; ++k) fields.push_back(at + 4 * k);
  }
  for (size_t k = 0; k < 40; ++k) fields.push_back(m_nRecordEnd - 4 * (k + 1));
  int nLoaded = 0, nRefused = 0;
  for (size_t at : fields) {
    for (int32_t v : kValues) {
      std::vector<uint8_t> bad = good;
      std::memcpy(&bad[at], &v, 4);
      if (m_Play.Load(bad.data())) {
        ++nLoaded;
        EXPECT_GE(g_Player.GetMoney(), 0);
        EXPECT_LE(g_SimMgr.GetPeopleCount(), CSimMgr::kSlots);
        EXPECT_GE(g_nCurrentArea, 1);
        EXPECT_LE(g_nCurrentArea, 8);
      } else {
        ++nRefused;
      }
      // One frame on what was loaded (or kept); it also lets the replaced sprites go.
      m_Mall.Frame(16, false);
    }
  }
  // Random byte flips over the record and the slots.
  QelSrand(20);
  for (int i = 0; i < 40; ++i) {
    std::vector<uint8_t> bad = good;
    for (int k = 0; k < 8; ++k) bad[size_t(RandomRange(0, int(m_nRecordEnd) - 1))] ^= uint8_t(1 << RandomRange(0, 7));
    if (m_Play.Load(bad.data())) ++nLoaded;
    else ++nRefused;
    m_Play.ReadAreaSlot(bad.data(), 3);
    m_Mall.Frame(16, false);
  }
  EXPECT_GT(nLoaded, 0);
  EXPECT_GT(nRefused, 0);
  // After all that the good save still loads and runs.
  ASSERT_NE(m_Play.Load(good.data()), nullptr);
  for (int i = 0; i < 50; ++i) m_Mall.Frame(20, false);
}

}  // namespace
