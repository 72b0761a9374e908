// The host: when a line is said, shown and ends, how long it stays, clicks that hurry it, his
// coming and going, and his record in a saved game.
#include <cstring>
#include <string>

#include "game/sim/SaveCursor.h"
#include "game/ui/Talker.h"
#include "tests/ui/UiFixture.h"

namespace {

class Host : public uifix::UiTest {
 protected:
  void SetUp() override {
    uifix::UiTest::SetUp();
    ASSERT_TRUE(g_TalkMgr.ReloadLevelTalks(2, 10));
    ASSERT_TRUE(g_Host.Init(TALKER_HOST, "Host", true));
    Frame();
  }
};

TEST_F(Host, ALineComesAfterItsDelayStaysItsTimeAndAClickAfterHalfASecondHurriesIt) {
  const DWORD nNow = g_nGameClock;
  ASSERT_TRUE(g_Host.Say("Welcome", 1000, false, BUBBLEBUTTON_CLOSE, CMD_HOST_CLOSE));
  EXPECT_FALSE(g_Host.Say("Goals", 0, false, 0, 0));
  EXPECT_EQ(g_Host.GetAppearTime(), nNow + 1000);
  EXPECT_EQ(g_Host.GetLineStart(), nNow + 1400);
  EXPECT_EQ(g_Host.GetLineEnd(), g_Host.GetLineStart() + DWORD(CTalkMgr::GetDisplayTime(&g_Host.GetLine())));
  EXPECT_EQ(g_Host.GetSide(), TALKSIDE_LEFT);
  EXPECT_TRUE(g_ActionMgr.HasAction(ACTION_PLAY_SOUND, 8));
  EXPECT_NE(std::string(g_Host.GetLine().szText).find("10"), std::string::npos);
  CSprite* pHost = g_Host.GetSprite(TALKSIDE_LEFT);
  ASSERT_NE(pHost, nullptr);
  Run(900);
  EXPECT_FALSE(g_Host.IsVisible());
  // He slides in from the top left corner at the appear time; his line starts 400 ms later.
  Run(700);
  EXPECT_TRUE(g_Host.IsVisible());
  EXPECT_EQ(pHost->m_nPosX, 90);
  EXPECT_EQ(pHost->m_nPosY, 107);
  EXPECT_EQ(pHost->m_nFrame, g_Host.GetPose());
  EXPECT_EQ(g_Host.GetSprite(TALKSIDE_RIGHT)->m_nDrawFlags & VISFLAG_HIDDEN, VISFLAG_HIDDEN);
  // A click on him within the line's first 500 ms is not taken; after that it ends the line.
  EXPECT_GT(g_Host.GetLineAge(), 0);
  EXPECT_LT(g_Host.GetLineAge(), 500);
  EXPECT_FALSE(g_Host.OnClick(90, 120));
  Run(400);
  // His bubble on his side shows 500 ms into the line.
  EXPECT_TRUE(g_Host.GetBubble(TALKSIDE_LEFT).IsShowing());
  EXPECT_FALSE(g_Host.GetBubble(TALKSIDE_RIGHT).IsShowing());
  EXPECT_EQ(g_Host.GetBubble(TALKSIDE_LEFT).GetDisplaySprite()->m_nDrawFlags & VISFLAG_HIDDEN, 0u);
  EXPECT_FALSE(g_Host.OnClick(1000, 700));
  EXPECT_TRUE(g_Host.OnClick(90, 120));
  EXPECT_LE(int32_t(g_Host.GetLineEnd() - g_nGameClock), 100);
  Run(120);
  EXPECT_FALSE(g_Host.IsTalking());
  EXPECT_FALSE(g_Host.GetBubble(TALKSIDE_LEFT).IsShowing());
  // Half a second of silence and he leaves.
  Run(350);
  EXPECT_TRUE(g_Host.IsVisible());
  Run(200);
  EXPECT_FALSE(g_Host.IsVisible());
  Run(600);
  EXPECT_EQ(pHost->m_nDrawFlags & VISFLAG_HIDDEN, VISFLAG_HIDDEN);
}

TEST_F(Host, RedLinesStayLongerHeldLinesUntilEndedAndUnknownTalksSayNothing) {
  ASSERT_TRUE(g_Host.Say("Hurry", 0, false, BUBBLEBUTTON_NONE, 0));
  EXPECT_EQ(g_Host.GetLineEnd() - g_Host.GetLineStart(),
            DWORD(CTalkMgr::GetDisplayTime(&g_Host.GetLine()) + CTalker::kRedExtraMs));
  EXPECT_EQ(g_Host.GetMood(), TALKMOOD_CONCERNED);
  g_Host.EndLine();
  ASSERT_TRUE(g_Host.Say("Goals", 0, true, BUBBLEBUTTON_CONTINUE, CMD_HOST_CONTINUE));
  EXPECT_EQ(g_Host.GetLineEnd() - g_Host.GetLineStart(), DWORD(CTalker::kHoldMs));
  g_Host.Hurry();
  Run(150);
  EXPECT_FALSE(g_Host.IsTalking());
  EXPECT_FALSE(g_Host.Say("NoSuchTalk", 0, false, 0, 0));
  EXPECT_FALSE(g_Host.IsTalking());
}

TEST_F(Host, SavedHostComesBackTalkingAndBadRecordsAreRefused) {
  ASSERT_TRUE(g_Host.Say("Praise", 0, false, BUBBLEBUTTON_CLOSE, CMD_HOST_CLOSE));
  Run(1500);
  uint8_t buffer[8192] = {};
  CSaveWriter out(buffer, sizeof buffer);
  ASSERT_TRUE(g_Host.Save(out));
  EXPECT_EQ(out.GetPos(), size_t(CTalker::kSaveSize + 2 * (CBubbleMgrBase::kHeaderSize + 4 * CBubbleMgrBase::kFrameRecordSize)));
  const std::string sLine = g_Host.GetLine().szText;
  const DWORD nEnd = g_Host.GetLineEnd();

  SetPlayScreenLoading(true);
  CSaveReader in(buffer, out.GetPos());
  ASSERT_TRUE(g_Host.Load(in));
  Frame();
  Frame();
  SetPlayScreenLoading(false);
  EXPECT_TRUE(g_Host.IsTalking());
  EXPECT_EQ(std::string(g_Host.GetLine().szText), sLine);
  EXPECT_EQ(g_Host.GetLineEnd(), nEnd);
  EXPECT_TRUE(g_Host.GetBubble(TALKSIDE_LEFT).IsShowing());
  EXPECT_EQ(g_Host.GetSprite(TALKSIDE_LEFT)->m_pLogic->m_nState, 15);

  // Another kind of talker, or a pose outside 0..2: refused.
  for (int nOffset : {0, 8}) {
    uint8_t bad[8192];
    std::memcpy(bad, buffer, sizeof bad);
    const int32_t nValue = 7;
    std::memcpy(bad + nOffset, &nValue, 4);
    CSaveReader badIn(bad, out.GetPos());
    EXPECT_FALSE(g_Host.Load(badIn)) << nOffset;
    EXPECT_TRUE(g_Host.IsTalking());
  }
}

}  // namespace
