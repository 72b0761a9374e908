// Number sprites: the glyphs and centres each value and flag set gives, alignment, money, the
// 18-character cut, hiding, and the rebuild on the next frame.
#include <climits>

#include "tests/support/kiv/SpriteFixtures.h"
#include "engine/kiv/SpriteNum.h"

using namespace spritefix;

namespace {

typedef std::vector<std::pair<int, int>> Glyphs;  // (frame shown, -1 for none; centre x)

class SpriteNum : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    // Digits 8 wide, "S" 6, "," 4, "P" 10.
    std::vector<int> widths(10, 8);
    widths.insert(widths.end(), {6, 4, 10});
    MakeSet("GLYPHS", 0, widths);
    MakeSet("NOZERO", 1, std::vector<int>(9, 8));
    g_SpriteNumCurrency = CSpriteNumCurrency{};
  }
  void TearDown() override { g_SpriteNumCurrency = CSpriteNumCurrency{}; }
  static Glyphs Shown(const CSpriteNumBase* p) {
    Glyphs g;
    for (const CSprite* c : p->m_Children)
      if (!(c->m_nDrawFlags & VISFLAG_HIDDEN)) g.push_back({c->m_pImage ? c->m_nFrame : -1, c->m_nPosX});
    return g;
  }
  CSpriteNum* Num(int nValue, DWORD nFlags, int nWidth = 0, int nSpacing = 0, const char* sSet = "GLYPHS") {
    return CreateSpriteNum(m_pKiv.get(), 77, nValue, sSet, 100, 50, 0, nWidth, nSpacing, nFlags);
  }
};

TEST_F(SpriteNum, FormatTable) {
  const struct {
    const char* sWhat;
    int nValue;
    DWORD nFlags;
    int nWidth, nSpacing;
    Glyphs glyphs;
  } cases[] = {
      {"groups of three", 1234567, NUMFLAG_THOUSANDS, 0, 0,
       {{1, 100}, {11, 106}, {2, 112}, {3, 120}, {4, 128}, {11, 134}, {5, 140}, {6, 148}, {7, 156}}},
      {"below 1000 no separator", 999, NUMFLAG_THOUSANDS, 0, 0, {{9, 100}, {9, 108}, {9, 116}}},
      {"zero-padded to the width", 7, NUMFLAG_ZERO_PAD, 3, 0, {{0, 100}, {0, 108}, {7, 116}}},
      {"spacing", 42, 0, 0, -2, {{4, 100}, {2, 106}}},
      {"minus: frame 0's width, no glyph", -5, 0, 0, 0, {{-1, 100}, {5, 108}}},
      {"absolute value of the smallest int", INT_MIN, NUMFLAG_ABSOLUTE, 0, 0,
       {{2, 100}, {1, 108}, {4, 116}, {7, 124}, {4, 132}, {8, 140}, {3, 148}, {6, 156}, {4, 164}, {8, 172}}},
      {"glyphs before and after", 3, NUMFLAG_P_BEFORE | NUMFLAG_S_AFTER, 0, 0, {{12, 100}, {3, 109}, {10, 116}}},
      {"all hidden", 3, NUMFLAG_HIDE_ALL, 0, 0, {}},
      {"zero", 0, 0, 0, 0, {{0, 100}}},
  };
  for (const auto& c : cases) {
    CSpriteNum* p = Num(c.nValue, c.nFlags, c.nWidth, c.nSpacing);
    ASSERT_TRUE(p) << c.sWhat;
    EXPECT_EQ(Shown(p), c.glyphs) << c.sWhat;
    delete p;
  }
  EXPECT_EQ(m_pDyn->GetCount(), 0u);
}

TEST_F(SpriteNum, MoneyAndTheEighteenCharacterCut) {
  g_SpriteNumCurrency = CSpriteNumCurrency{3, 2, false};
  CSpriteNum* p = Num(10, NUMFLAG_MONEY);
  EXPECT_EQ(p->FormatText(), "P15");
  g_SpriteNumCurrency.bSymbolAtEnd = true;
  EXPECT_EQ(Num(-10, NUMFLAG_MONEY)->FormatText(), "-15S");
  // 64-bit money that would overflow in 64 bits saturates.
  CSpriteNum64* pBig = CreateSpriteNum64(m_pKiv.get(), 5, 0xFFFFFFFF, 0x7FFFFFFF, "GLYPHS", 100, 50, 0, 0, 0,
                                         NUMFLAG_MONEY | NUMFLAG_THOUSANDS);
  ASSERT_TRUE(pBig);
  EXPECT_EQ(pBig->FormatText(), "9,223,372,036,854,775,807S");
  const Glyphs g = Shown(pBig);
  ASSERT_EQ(g.size(), 18u);  // the first 18 characters: "9,223,372,036,854,"
  EXPECT_EQ(g.back().first, 11);
  EXPECT_EQ(m_pDyn->GetSpriteById(5), nullptr);  // numbers are never found as sprites
}

TEST_F(SpriteNum, AlignmentAndAMissingFrameZero) {
  // Right-aligned numbers of any length end on x; centred ones are centred on x.
  for (int n : {7, 42, 1234567}) {
    CSpriteNum* p = Num(n, NUMFLAG_RIGHT);
    EXPECT_EQ(Shown(p).back().second, 100) << n;
    delete p;
  }
  CSpriteNum* pCentre = Num(1234, NUMFLAG_CENTRE);
  EXPECT_EQ(Shown(pCentre).front().second, 100 + 4 - 16);
  EXPECT_EQ(Shown(pCentre).back().second, 100 + 4 - 16 + 24);
  // Without frame 0 the total width is 0: a right-aligned number starts at x + its last width.
  CSpriteNum* pNoZero = Num(12, NUMFLAG_RIGHT, 0, 0, "NOZERO");
  ASSERT_TRUE(pNoZero);
  EXPECT_EQ(Shown(pNoZero), (Glyphs{{1, 108}, {2, 116}}));
  EXPECT_EQ(Num(1, 0, 0, 0, "UNKNOWN"), nullptr);
  EXPECT_EQ(Num(1, 0, 0, 0, nullptr), nullptr);
}

TEST_F(SpriteNum, RebuiltByItsLogicOnTheNextFrame) {
  CSpriteNum* p = Num(5, 0);
  p->SetValue(77);
  EXPECT_EQ(Shown(p), (Glyphs{{5, 100}}));  // the old digits stay until the next frame
  Frame(16);
  EXPECT_EQ(Shown(p), (Glyphs{{7, 100}, {7, 108}}));
  EXPECT_TRUE(p->m_nNumFlags & NUMFLAG_STARTED);
  p->m_nDrawFlags |= VISFLAG_HIDDEN;
  Frame(16);
  EXPECT_TRUE(Shown(p).empty());
  // Deleted like any sprite, with its children.
  p->m_nFlags |= DYNFLAG_DELETE;
  Frame(16);
  EXPECT_EQ(m_pDyn->GetCount(), 0u);
}

TEST_F(SpriteNum, LogicsComeBackAfterAnEngineRestart) {
  ASSERT_TRUE(Num(1, 0));
  m_pKiv->Term();
  m_pKiv = kivfix::StartEngine(KIVFLAG_WINDOWED, 64, 48);
  MakeSet("GLYPHS", 0, {8});
  EXPECT_TRUE(CreateSpriteNum(m_pKiv.get(), 1, 0, "GLYPHS", 0, 0, 0, 0, 0, 0));
}

}  // namespace
