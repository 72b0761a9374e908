// Talk files and the talk library: the file format with its defaults and the refusals of bad
// sections, the time a line stays, where a talk is looked for, and the run state a saved game
// keeps.
#include <cstring>
#include <string>

#include "engine/core/QelInfo.h"
#include "game/sim/PersonType.h"
#include "game/sim/SaveCursor.h"
#include "game/ui/TalkFile.h"
#include "game/ui/TalkMgr.h"
#include "tests/ui/UiFixture.h"

namespace {

using Talks = uifix::UiTest;

bool LoadText(CTalkFile& file, const std::string& sText, const char* pPath = "TEST.QVF") {
  CQelInfo info;
  return info.LoadFromMemory(sText.c_str(), sText.size()) && file.LoadFromInfo("Test", info, pPath);
}

std::vector<std::string> Said(CTalk* pTalk, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    const CTalkLine* p = pTalk->NextLine();
    out.push_back(p ? p->szText : "(none)");
  }
  return out;
}

TEST_F(Talks, SectionsBecomeTalksWithTheirKeysAndBadOnesAreLoggedWithFileAndSection) {
  uifix::CLogLines log;
  std::string sTalks =
      "[Plain]\ntext1=one\ntext2=two\nRandomize=false\nLoop=false\n"
      "[Moody]\ntext1=hi\nMood=happy\nDir=left\nFontColor=red\nFontAdj1=3\nFontAdjY1=-2\n"
      "[Odd]\ntext1=hm\nMood=grumpy\nDir=up\n"
      "[NoText]\nMood=happy\n"
      "[Gap]\ntext1=a\ntext2=\ntext3=c\n"
      "[Long]\ntext1=" + std::string(520, 'x') + "\n"
      "[Accent]\ntext1=" + std::string(510, 'a') + "\xC3\xA9" "end\n";
  std::string sMany = "[Many]\n";
  for (int i = 1; i <= 65; ++i) sMany += "text" + std::to_string(i) + "=line " + std::to_string(i) + "\n";
  sTalks += sMany;
  for (int i = 0; i < 60; ++i) sTalks += "[Extra" + std::to_string(i) + "]\ntext1=x\n";
  CTalkFile file;
  ASSERT_TRUE(LoadText(file, sTalks));

  struct {
    const char* pId;
    int nLines, nMood, nSide, nRed, nLoop;
  } const kCases[] = {
      {"Plain", 2, TALKMOOD_NORMAL, TALKSIDE_RIGHT, 0, 0}, {"moody", 1, TALKMOOD_HAPPY, TALKSIDE_LEFT, 1, 1},
      {"Odd", 1, TALKMOOD_NORMAL, TALKSIDE_RIGHT, 0, 1},   {"Gap", 1, TALKMOOD_NORMAL, TALKSIDE_RIGHT, 0, 1},
      {"Many", 64, TALKMOOD_NORMAL, TALKSIDE_RIGHT, 0, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pId);
    CTalk* p = file.FindTalk(c.pId);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetLineCount(), c.nLines);
    EXPECT_EQ(p->m_nMood, c.nMood);
    EXPECT_EQ(p->m_nSide, c.nSide);
    EXPECT_EQ(p->m_nRed, c.nRed);
    EXPECT_EQ(p->m_nLoop, c.nLoop);
  }
  EXPECT_EQ(file.FindTalk("NoText"), nullptr);
  EXPECT_EQ(file.GetTalkCount(), CTalkFile::kMaxTalks);
  EXPECT_NE(file.FindTalk("Extra56"), nullptr);
  EXPECT_EQ(file.FindTalk("Extra57"), nullptr);
  // Adjustments: FontAdjX defaults to FontAdj.
  const CTalkLine* pMoody = file.FindTalk("Moody")->GetFirstLine();
  EXPECT_EQ(pMoody->nFontAdjX, 3);
  EXPECT_EQ(pMoody->nFontAdjY, -2);
  // Lines over 511 characters are cut, never inside a character.
  EXPECT_EQ(std::string(file.FindTalk("Long")->GetFirstLine()->szText).size(), 511u);
  EXPECT_EQ(std::string(file.FindTalk("Accent")->GetFirstLine()->szText), std::string(510, 'a'));
  // Without looping the talk ends; in file order without shuffling.
  EXPECT_EQ(Said(file.FindTalk("Plain"), 3), (std::vector<std::string>{"one", "two", "(none)"}));
  EXPECT_EQ(Said(file.FindTalk("Odd"), 2), (std::vector<std::string>{"hm", "hm"}));
  for (const char* p : {"TEST.QVF [Odd]: the mood \"grumpy\"", "TEST.QVF [Odd]: the direction \"up\"",
                        "TEST.QVF [NoText]: the section has no text1", "TEST.QVF [Gap]: text2 is empty",
                        "TEST.QVF [Long]: text1 is longer than 511", "TEST.QVF [Many]: more than 64 lines",
                        "TEST.QVF [Extra57]: more than 64 talks"})
    EXPECT_TRUE(log.Has(p)) << p;
}

TEST_F(Talks, ALineStaysLongerTheLongerItIs) {
  struct {
    int nLength;
    int nMs;
  } const kCases[] = {{0, 10000}, {31, 10000}, {32, 10000}, {80, 17500}, {128, 25000}, {300, 25000}};
  for (const auto& c : kCases) {
    CTalkLine line{};
    std::string(size_t(c.nLength), 'e').copy(line.szText, size_t(c.nLength));
    EXPECT_EQ(CTalkMgr::GetDisplayTime(&line), c.nMs) << c.nLength;
  }
  // Characters, not bytes: 40 two-byte letters are 40 characters.
  CTalkLine wide{};
  std::string s;
  for (int i = 0; i < 40; ++i) s += "\xC3\xA9";
  s.copy(wide.szText, s.size());
  EXPECT_EQ(CTalkMgr::GetDisplayTime(&wide), 11250);
}

TEST_F(Talks, LevelTalksFallBackToTheDefaultFileAndCustomersToTheirGroupThenAll) {
  // The default content: the level's file has its own welcome; the default file has the rest.
  ASSERT_TRUE(g_TalkMgr.ReloadLevelTalks(2, 14));
  CTalk* pWelcome = g_TalkMgr.FindLevelTalk("Welcome");
  ASSERT_NE(pWelcome, nullptr);
  EXPECT_NE(std::string(pWelcome->GetFirstLine()->szText).find(" 14"), std::string::npos);
  EXPECT_EQ(g_TalkMgr.FindLevelTalk("Hint"), g_TalkMgr.FindTalk("Level", "Hint"));
  // Level 1 (the tutorial) has no contract of its own: the default one answers.
  ASSERT_TRUE(g_TalkMgr.ReloadLevelTalks(2, 1));
  EXPECT_EQ(g_TalkMgr.FindLevelTalk("ContractIntro"), g_TalkMgr.FindTalk("Default", "ContractIntro"));
  // A missing level file leaves the level without talks of its own, with a log line.
  {
    uifix::CLogLines log;
    EXPECT_FALSE(g_TalkMgr.ReloadLevelTalks(2, 98));
    EXPECT_TRUE(log.Has("Talks\\Tracks\\Track2\\Levels\\Level98.qvf is missing"));
  }
  EXPECT_EQ(g_TalkMgr.FindLevelTalk("Welcome"), g_TalkMgr.FindTalk("Default", "Welcome"));
  EXPECT_EQ(g_TalkMgr.FindLevelTalk("NoSuchTalk"), nullptr);

  CPersonType girl, man;
  girl.Set("CUSTOMERS_GIRL1");
  man.Set("CUSTOMERS_MAN1");
  EXPECT_EQ(g_TalkMgr.FindCustomerTalk("Hello", &girl), g_TalkMgr.FindTalk("CustomerGirl", "Hello"));
  EXPECT_EQ(g_TalkMgr.FindCustomerTalk("Hello", &man), g_TalkMgr.FindTalk("CustomerMan", "Hello"));
  EXPECT_EQ(g_TalkMgr.FindCustomerTalk("NotWaldo", &girl), g_TalkMgr.FindTalk("Customer", "NotWaldo"));
  EXPECT_EQ(g_TalkMgr.FindCustomerTalk("WaldoFound", nullptr), g_TalkMgr.FindTalk("Customer", "WaldoFound"));
}

TEST_F(Talks, ASavedGameGoesOnWithTheSameLinesInTheSameOrder) {
  CTalk* pTalk = g_TalkMgr.FindTalk("Customer", "Hello");
  ASSERT_NE(pTalk, nullptr);
  ASSERT_GE(pTalk->GetLineCount(), 4);
  Said(pTalk, 2);
  uint8_t buffer[65536];
  CSaveWriter out(buffer, sizeof buffer);
  ASSERT_TRUE(g_TalkMgr.Save(out));
  const std::vector<std::string> next = Said(pTalk, 5);
  // The files are loaded again (a new start, new shuffles), then the saved state restored.
  ASSERT_TRUE(g_TalkMgr.LoadAll());
  CSaveReader in(buffer, out.GetPos());
  ASSERT_TRUE(g_TalkMgr.Load(in));
  EXPECT_EQ(Said(g_TalkMgr.FindTalk("Customer", "Hello"), 5), next);

  // Counts beyond the limits are refused; a cursor outside its talk starts it again.
  for (int32_t nFiles : {11, -1}) {
    CSaveReader bad(reinterpret_cast<const uint8_t*>(&nFiles), 4);
    EXPECT_FALSE(g_TalkMgr.Load(bad));
  }
  uint8_t copy[65536];
  std::memcpy(copy, buffer, out.GetPos());
  // The first talk of the first file: its cursor (the record's second int) far out.
  const int32_t nCursor = 1000;
  std::memcpy(copy + 4 + 64 + 4 + 4, &nCursor, 4);
  CSaveReader in2(copy, out.GetPos());
  ASSERT_TRUE(g_TalkMgr.Load(in2));
  EXPECT_EQ(g_TalkMgr.GetFile(0)->GetTalk(0)->m_nCursor, 0);
}

}  // namespace
