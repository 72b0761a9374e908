// Speech bubbles: the frame a text takes and the font it is shrunk to, the text kept inside its
// frame, the bubble's appearance and its button, and the bubble's record in a saved game.
#include <cstring>
#include <string>

#include "game/sim/SaveCursor.h"
#include "game/ui/BubbleMgr.h"
#include "render/QelD3DTexture.h"
#include "tests/ui/UiFixture.h"

namespace {

using Bubbles = uifix::UiTest;

std::string Repeat(const char* p, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += p;
  return s;
}

// Pixels of the working frame outside the text rectangle that differ from the clean frame.
int ChangedOutside(const CBubbleItem& f) {
  CImage* pClean = f.GetCleanImage();
  CImage* pWork = f.GetWorkImage();
  int n = 0;
  for (int y = 0; y < pWork->m_nHeight; ++y)
    for (int x = 0; x < pWork->m_nWidth; ++x)
      if ((x < f.m_TextRect.left || x > f.m_TextRect.right || y < f.m_TextRect.top || y > f.m_TextRect.bottom) &&
          pWork->m_pTexture->GetPixel(x, y) != pClean->m_pTexture->GetPixel(x, y))
        ++n;
  return n;
}

TEST_F(Bubbles, SmallestFrameThatHoldsTheTextAndTheFontShrinksOnlyInTheLargest) {
  CTalkerBubbleMgr bubble;
  ASSERT_TRUE(bubble.CreateFrames(TALKSIDE_LEFT));
  ASSERT_EQ(bubble.GetFrameCount(), 4);
  const std::string sMedium = "Welcome to your mall! Click an empty plot to open a shop.";
  const std::string sLong = Repeat("Stock the shelves, decorate the walls and hire staff. ", 3);
  const std::string sOverLong = Repeat("Shoppers love a busy mall full of bright shops. ", 12);
  struct {
    std::string sText;
    bool bTutorial;
    int nFrame;        // -1: the last frame
    bool bShrunk;      // below 1100
    bool bFloor;       // at 600, cut with an ellipsis
  } const kCases[] = {
      {"Hello!", false, 0, false, false},
      {sMedium, false, -2, false, false},
      {sLong, false, -1, true, false},
      {sOverLong, false, -1, true, true},
      {"Hello!", true, -1, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.sText.substr(0, 24) + (c.bTutorial ? " (tutorial)" : ""));
    g_LevelMgr.SetLevel(c.bTutorial ? 1 : 10, GAMEMODE_CAREER);
    ASSERT_TRUE(bubble.Show(c.sText.c_str(), 0, BUBBLESTYLE_FADE, BUBBLEBUTTON_NONE, 0));
    const CBubbleItem& f = *bubble.GetCurrentFrame();
    if (c.nFrame == -1) EXPECT_EQ(bubble.GetCurrentIndex(), 3);
    else if (c.nFrame == -2) EXPECT_TRUE(bubble.GetCurrentIndex() == 1 || bubble.GetCurrentIndex() == 2);
    else EXPECT_EQ(bubble.GetCurrentIndex(), c.nFrame);
    // A smaller frame would not have held it.
    for (int i = 0; i < bubble.GetCurrentIndex() && !c.bTutorial; ++i)
      EXPECT_FALSE(bubble.GetFrame(i)->TextFits(c.sText.c_str(), bubble.GetTextStyle())) << i;
    if (c.bShrunk) EXPECT_LT(f.GetLaidOutSize(), 1100);
    else EXPECT_EQ(f.GetLaidOutSize(), 1100);
    if (c.bFloor) {
      EXPECT_EQ(f.GetLaidOutSize(), CBubbleMgrBase::kShrinkFloor);
      EXPECT_LT(f.GetLaidOutText().size(), c.sText.size());
      EXPECT_EQ(f.GetLaidOutText().substr(f.GetLaidOutText().size() - 3), "\xE2\x80\xA6");
      EXPECT_TRUE(f.TextFits(f.GetLaidOutText().c_str(), [&] {
        CTextStyle s = bubble.GetTextStyle();
        s.nSizeY = CBubbleMgrBase::kShrinkFloor;
        return s;
      }()));
    } else {
      EXPECT_EQ(f.GetLaidOutText(), c.sText);
    }
    EXPECT_GT(f.m_nLineCount, 0);
    EXPECT_EQ(ChangedOutside(f), 0);
  }
}

TEST_F(Bubbles, AppearsWithItsButtonAndLeavesWhenDismissed) {
  CTalkerBubbleMgr bubble;
  ASSERT_TRUE(bubble.CreateFrames(TALKSIDE_RIGHT));
  ASSERT_TRUE(bubble.ShowAt("Shall we go on?", 300, 700, 120, 1000600, BUBBLESTYLE_FADE, BUBBLEBUTTON_CONTINUE,
                            CMD_HOST_CONTINUE));
  CSprite* pSprite = bubble.GetDisplaySprite();
  ASSERT_NE(pSprite, nullptr);
  const CBubbleItem& f = *bubble.GetCurrentFrame();
  EXPECT_EQ(f.m_nX, 700);
  auto* pButton = dynamic_cast<CQelGuiKivButtonCtrl*>(g_PlayGuiCtrls.FindById(CMD_HOST_CONTINUE));
  ASSERT_NE(pButton, nullptr);
  CImage* pWork = f.GetWorkImage();
  // The button's picture is centred on its place at the text rectangle's lower right corner.
  EXPECT_EQ(pButton->GetRect().left, 700 + 327 - pWork->m_nHotspotX - 44 - 76 / 2);
  EXPECT_EQ(pButton->GetRect().top, 120 + 86 - pWork->m_nHotspotY + 14 - 28 / 2);
  // The show delay holds the bubble back, then it fades in and stands at its frame's place.
  Run(250);
  EXPECT_NE(pSprite->m_nDrawFlags & VISFLAG_HIDDEN, 0u);
  Run(600);
  EXPECT_EQ(pSprite->m_pLogic->m_nState, BUBBLESTATE_SHOWN);
  EXPECT_EQ(pSprite->m_nDrawFlags & VISFLAG_HIDDEN, 0u);
  EXPECT_EQ(pSprite->m_nPosX, 700);
  // The button appears 1500 ms after the bubble's delay.
  EXPECT_NE(pButton->GetSprite()->m_nDrawFlags & VISFLAG_HIDDEN, 0u);
  Run(1400);
  EXPECT_GT(bubble.GetShownTime(), 1000);
  EXPECT_EQ(pButton->GetSprite()->m_nDrawFlags & VISFLAG_HIDDEN, 0u);
  // Dismissed: the button fades out and is removed, the bubble fades out.
  EXPECT_TRUE(bubble.Dismiss());
  EXPECT_FALSE(bubble.IsShowing());
  Run(400);
  EXPECT_EQ(g_PlayGuiCtrls.FindById(CMD_HOST_CONTINUE), nullptr);
  EXPECT_EQ(pSprite->m_pLogic->m_nState, BUBBLESTATE_WAITING);
  EXPECT_NE(pSprite->m_nDrawFlags & VISFLAG_HIDDEN, 0u);
  EXPECT_FALSE(bubble.Dismiss());
  // A bubble dismissed before its button appeared takes the button along unseen.
  ASSERT_TRUE(bubble.Show("Again?", 0, BUBBLESTYLE_FADE, BUBBLEBUTTON_CLOSE, CMD_HOST_CLOSE));
  Run(300);
  ASSERT_TRUE(bubble.Dismiss());
  Frame();
  EXPECT_EQ(g_PlayGuiCtrls.FindById(CMD_HOST_CLOSE), nullptr);
}

TEST_F(Bubbles, SavedBubbleReappearsAtOnceAndBadRecordsAreRefused) {
  CCornerBubbleMgr bubble;
  ASSERT_TRUE(bubble.CreateFrames());
  ASSERT_TRUE(bubble.Show("What a nice mall!", 0, BUBBLESTYLE_SLIDE_UP, BUBBLEBUTTON_CLOSE, 4711));
  uint8_t buffer[4096] = {};
  CSaveWriter out(buffer, sizeof buffer);
  ASSERT_TRUE(bubble.Save(out));
  EXPECT_EQ(out.GetPos(), size_t(CBubbleMgrBase::kHeaderSize + 3 * CBubbleMgrBase::kFrameRecordSize));

  CCornerBubbleMgr restored;
  SetPlayScreenLoading(true);
  CSaveReader in(buffer, out.GetPos());
  ASSERT_TRUE(restored.Load(in));
  EXPECT_EQ(in.GetPos(), out.GetPos());
  Frame();
  Frame();
  SetPlayScreenLoading(false);
  EXPECT_EQ(restored.GetCurrentIndex(), bubble.GetCurrentIndex());
  EXPECT_STREQ(restored.GetLastText(), "What a nice mall!");
  EXPECT_EQ(restored.GetDisplaySprite()->m_pLogic->m_nState, BUBBLESTATE_SHOWN);

  // A frame count above five, or a current frame outside the frames: refused, nothing changes.
  for (int nOffset : {0, 4}) {
    uint8_t bad[4096];
    std::memcpy(bad, buffer, sizeof bad);
    const int32_t nValue = nOffset == 0 ? 6 : 3;
    std::memcpy(bad + nOffset, &nValue, 4);
    CSaveReader badIn(bad, out.GetPos());
    EXPECT_FALSE(restored.Load(badIn));
    EXPECT_EQ(restored.GetFrameCount(), 3);
    EXPECT_TRUE(restored.IsShowing());
  }
}

}  // namespace
