/*
 * Checks the random, time, text and version helpers, replacing their outside inputs with
 * controlled ones. Random results are made predictable by reseeding: the test takes a raw draw,
 * restores the seed and expects the helper to use that same draw. Time comes from a fake or
 * self-advancing clock installed as the source for the duration of a test. The text helpers and
 * version codes are checked against tables and edge cases.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/QelClock.h"
#include "platform/QelRandom.h"
#include "engine/core/QelUtil.h"

TEST(RandomRange, StaysInRangeAndHandlesDegenerateRanges) {
  QelSrand(7);
  for (int i = 0; i < 2000; ++i) {
    int v = RandomRange(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 4);
    ASSERT_EQ(RandomRange(5, 5), 5);
    // An upper bound exactly one below the lower is a case of its own, a choice between the two
    // values; any wider inversion swaps the bounds.
    int flip = RandomRange(5, 4);
    ASSERT_TRUE(flip == 5 || flip == 4);
    int inverted = RandomRange(10, 2);  // turned round: drawn from 2..10
    ASSERT_GE(inverted, 2);
    ASSERT_LE(inverted, 10);
    // The full range spans 2^32 values, one more than 32 bits can hold, so the span needs wider
    // arithmetic.
    int wide = RandomRange(INT32_MIN, INT32_MAX);  // no overflow in the span
    ASSERT_GE(wide, INT32_MIN);
  }
  // The coin flip follows the parity of the draw: odd gives lo.
  QelSrand(1);
  int first = QelRand();
  // Restoring the seed makes the helper's first draw the one just taken.
  QelSrand(1);
  EXPECT_EQ(RandomRange(5, 4), (first & 1) ? 5 : 4);
  // Same sequence as lo + rand() mod span.
  QelSrand(3);
  int r = QelRand();
  QelSrand(3);
  // The span counts both ends, 19 - 10 + 1 = 10, so a draw of 27 would give 17.
  EXPECT_EQ(RandomRange(10, 19), 10 + r % 10);
}

TEST(PercentChance, Bounds) {
  QelSrand(11);
  for (int i = 0; i < 500; ++i) {
    // The draw modulo 100 lies in 0..99, so it is never below 0 and always below 100.
    ASSERT_FALSE(PercentChance(0));
    ASSERT_TRUE(PercentChance(100));
  }
  QelSrand(5);
  int r = QelRand();
  QelSrand(5);
  EXPECT_EQ(PercentChance(37), r % 100 < 37);
}

TEST(UtcTime, FollowsTheClock) {
  CQelScopedFakeClock clock(1000);
  uint64_t ft = GetUtcFileTime();
  // File time counts units of 100 nanoseconds, so a second is 10,000,000 of them and a millisecond
  // 10,000.
  EXPECT_EQ(GetUtcSeconds(), ft / 10000000u);
  EXPECT_EQ(GetUtcMilliseconds(), ft / 10000u);
  clock->Advance(2500);
  EXPECT_EQ(GetUtcMilliseconds(), ft / 10000u + 2500);
}

namespace {
// A clock that moves one millisecond each time it is read, so a spin loop ends.
class CTickingClock : public IQelClockSource {
 public:
  explicit CTickingClock(uint32_t start) : m_now(start) {}
  // Returns the time before advancing it, so after n reads m_now is start + n and shows how many
  // reads the loop made.
  uint32_t NowMs() override { ++m_reads; return m_now++; }
  uint64_t UtcFileTime() override { return 0; }
  void SleepMs(uint32_t) override {}
  uint32_t m_now;
  uint32_t m_reads = 0;
};
}  // namespace

TEST(BusyWaitMs, WaitsTheTimeAlsoAcrossTheClockWrap) {
  // The second start lies 16 ms before the 32-bit wrap, so a wait of 40 ms crosses zero. Unsigned
  // subtraction still gives the elapsed time: 25 - 0xFFFFFFF0 is 41.
  for (uint32_t start : {1000u, 0xFFFFFFF0u}) {
    CTickingClock clock(start);
    QelSetClockSource(&clock);
    BusyWaitMs(40);
    // The source points at a local object, so it must be reset before that object goes out of
    // scope.
    QelSetClockSource(nullptr);
    EXPECT_EQ(clock.m_now - start, 41u) << start;  // one read to start, 40 until it has passed
  }
  CTickingClock clock(5);
  QelSetClockSource(&clock);
  BusyWaitMs(0);
  QelSetClockSource(nullptr);
  EXPECT_LE(clock.m_reads, 2u);
}

TEST(TrimCopy, TrimsControlsBlanksAndHighBytes) {
  // A length of -1 means the text runs to its terminator. The size is that of the destination with
  // its terminator, so 4 leaves room for "abc"; leading blanks are skipped first and use none of
  // it.
  struct Case {
    const char* text;
    int length;
    int size;
    const char* want;
  } cases[] = {
      {"  key \t\r\n", -1, 64, "key"},
      {"\x01\x85 a b \xff", -1, 64, "a b"},
      {"abcdef", 4, 64, "abcd"},   // length bounds the text
      {"  abcdef", -1, 4, "abc"},  // size bounds the copy
      {"ab\0cd", 5, 64, "ab"},     // a terminator inside the length ends the text
      {"abc", -1, 1, ""},
      {"   ", -1, 64, ""},
  };
  for (const Case& c : cases) {
    // The old content shows that an empty result is really written.
    char buf[64] = "junk";
    int n = TrimCopy(c.text, c.length, buf, c.size);
    EXPECT_STREQ(buf, c.want) << c.text;
    EXPECT_EQ(n, int(std::string(c.want).size())) << c.text;
  }
  char buf[4] = "x";
  // A null text still empties the destination.
  EXPECT_EQ(TrimCopy(nullptr, -1, buf, 4), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(TrimCopy("abc", -1, nullptr, 4), 0);
}

TEST(CompareTrimmed, IgnoresSurroundingBlanksAndOptionallyCase) {
  EXPECT_EQ(CompareTrimmed("  Name\t", "Name", false), 0);
  EXPECT_EQ(CompareTrimmed("NAME", " name ", true), 0);
  EXPECT_NE(CompareTrimmed("NAME", "name", false), 0);
  EXPECT_LT(CompareTrimmed("abc", "abd", false), 0);
  EXPECT_GT(CompareTrimmed("b", "A", true), 0);
  // Null on either side gives 0, the same as a match, so callers that must tell them apart have to
  // test for null first.
  EXPECT_EQ(CompareTrimmed(nullptr, "x", false), 0);
  EXPECT_EQ(CompareTrimmed("x", nullptr, true), 0);
  // Long texts take the heap copy.
  std::string a = "  " + std::string(5000, 'k') + "  ";
  std::string b = std::string(5000, 'K');
  EXPECT_EQ(CompareTrimmed(a.c_str(), b.c_str(), true), 0);
  // The only difference comes after 5000 equal characters, which would go unseen if long texts
  // were cut to a fixed buffer.
  EXPECT_NE(CompareTrimmed(a.c_str(), (b + "x").c_str(), true), 0);
}

TEST(ComparePaths, BackslashEqualsSlash) {
  EXPECT_EQ(ComparePaths("info\\game.qvf", "info/game.qvf", false), 0);
  // The flag affects letters only; the two separators are equal with or without it.
  EXPECT_EQ(ComparePaths("INFO\\Game.QVF", "info/game.qvf", true), 0);
  EXPECT_NE(ComparePaths("INFO\\Game.QVF", "info/game.qvf", false), 0);
  EXPECT_NE(ComparePaths("", "a", false), 0);
  EXPECT_EQ(ComparePaths(nullptr, "a", false), 0);
  std::string longA(3000, '\\'), longB(3000, '/');
  EXPECT_EQ(ComparePaths(longA.c_str(), longB.c_str(), false), 0);
}

TEST(WildcardMatch, Table) {
  // A pattern must cover the whole text, so "a*c" fails on "abcd". A star may stand for nothing, a
  // question mark needs exactly one character, and letter case counts.
  struct Case {
    const char* pattern;
    const char* text;
    bool want;
  } cases[] = {
      {"a*c", "abbc", true},   {"a*c", "abcd", false}, {"?b", "ab", true},   {"*", "", true},
      {"", "", true},          {"", "a", false},       {"a?", "a", false},   {"*.OGG", "X.OGG", true},
      {"*.OGG", "X.ogg", false}, {"a*b*c", "aXbYbZc", true}, {"a*b*c", "aXbYbZ", false},
      {"**a", "ba", true},     {"*?", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.text), c.want) << c.pattern << " " << c.text;
  EXPECT_FALSE(WildcardMatch(nullptr, "a"));
  EXPECT_FALSE(WildcardMatch("a", nullptr));
  // Many stars against a long text that fails at the end stay quick.
  std::string text(20000, 'a');
  // Trying every way to share the text among the stars would make the time grow with a high power
  // of its length.
  EXPECT_FALSE(WildcardMatch("*a*a*a*a*a*b", text.c_str()));
}

TEST(OsVersionCode, TableAndTheReportedSystem) {
  EXPECT_EQ(GetOsVersionCode(), 0x7fffffff);
  // The codes do not simply rise with the version: 4.0 on platform 3 gives 1650, above the 1600 of
  // 5.0. The workstation flag lowers the code at 6.0 (1800 against 1810) but raises it at 6.1
  // (1830 against 1820).
  struct Case {
    uint32_t major, minor, platform;
    bool workstation;
    int want;
  } cases[] = {
      {3, 51, 2, true, 1000}, {4, 0, 1, true, 1200}, {4, 10, 1, true, 1300}, {4, 0, 2, true, 1500},
      {4, 0, 0, true, 1000},  {4, 0, 3, true, 1650}, {5, 0, 2, true, 1600},  {5, 1, 2, true, 1700},
      {5, 2, 2, true, 1710},  {5, 3, 2, true, 1790}, {6, 0, 2, true, 1800},  {6, 0, 2, false, 1810},
      {6, 1, 2, true, 1830},  {6, 1, 2, false, 1820}, {6, 2, 2, true, 0x7fffffff},
      {10, 0, 2, true, 0x7fffffff},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OsVersionCodeFor(c.major, c.minor, c.platform, c.workstation), c.want) << c.major << "." << c.minor;
}
