// The payload scrambler: both forms round trip, the text form's check byte and letters are
// checked, and the tables come from the key alone.
#include <gtest/gtest.h>

#include <string>

#include "online/QelScrambler.h"

namespace {

CQelScrambler Keyed(const char* pKey) {
  CQelScrambler s;
  EXPECT_TRUE(s.SetKey(pKey));
  return s;
}

TEST(Scrambler, BothFormsRoundTrip) {
  const CQelScrambler s = Keyed("test key");
  std::string all;
  for (int i = 1; i < 256; ++i) all.push_back(char(i));
  for (const std::string& text : {std::string("retval=ok&check=ok&address=inv.example"), std::string("a"), all}) {
    const std::string scrambled = s.ScrambleText(text.data(), text.size());
    EXPECT_EQ(2 * (text.size() + 1), scrambled.size());
    for (char c : scrambled) ASSERT_TRUE(c >= 'a' && c <= 'z');
    std::string back;
    ASSERT_TRUE(s.UnscrambleText((CQelScrambler::kTextPrefix + scrambled).c_str(),
                                 std::string(CQelScrambler::kTextPrefix).size() + scrambled.size(), &back));
    EXPECT_EQ(text, back);
  }
  std::string binary = all + '\0' + all;
  const std::string reply = CQelScrambler::kBinaryPrefix + s.ScrambleBinary(binary.data(), binary.size());
  std::string back;
  ASSERT_TRUE(s.UnscrambleBinary(reply.data(), reply.size(), &back));
  EXPECT_EQ(binary, back);
}

TEST(Scrambler, TextFormStopsAtTheFirstZeroByte) {
  const CQelScrambler s = Keyed("k");
  EXPECT_EQ(s.ScrambleText("ab", 2), s.ScrambleText("ab\0cd", 5));
}

// A damaged reply fails: a letter changed (wrong check byte), a letter from outside its half of
// the alphabet, an odd count, no letters, a short or foreign reply, another key.
TEST(Scrambler, DamagedTextRepliesFail) {
  const CQelScrambler s = Keyed("test key");
  const std::string good = CQelScrambler::kTextPrefix + s.ScrambleText("retval=ok", 9);
  std::string back;
  ASSERT_TRUE(s.UnscrambleText(good.c_str(), good.size(), &back));
  EXPECT_TRUE(s.UnscrambleText((good + "\r\n").c_str(), good.size() + 2, &back)) << "trailing non-letters dropped";
  int nRejected = 0;
  const size_t nAt = good.size() - 4;
  for (char c = 'a'; c <= 'z'; ++c) {
    if (c == good[nAt]) continue;
    std::string bad = good;
    bad[nAt] = c;
    nRejected += !s.UnscrambleText(bad.c_str(), bad.size(), &back);
  }
  EXPECT_EQ(25, nRejected);
  const std::string cases[] = {good.substr(0, good.size() - 1), std::string(CQelScrambler::kTextPrefix) + "=",
                               "action=decrypt", "retval=ok&data=" + good.substr(40), good.substr(0, 15)};
  for (const std::string& c : cases) EXPECT_FALSE(s.UnscrambleText(c.c_str(), c.size(), &back)) << c;
  EXPECT_FALSE(Keyed("another key").UnscrambleText(good.c_str(), good.size(), &back));
}

TEST(Scrambler, BinaryRepliesNeedTheirPrefixAndFourthSign) {
  const CQelScrambler s = Keyed("k");
  std::string back;
  for (const std::string& c : {std::string("action=decrypt&"), std::string("retval=ok&type=a&key=0&data=xyz"),
                               "action=decrypt&" + std::string(80, 'x') + "=a=b=c"})
    EXPECT_FALSE(s.UnscrambleBinary(c.data(), c.size(), &back)) << c;
}

// The tables are permutations (every byte comes back), they depend on the key, and a key gives
// the same tables every time (pinned, so a service built to the same key can be checked).
TEST(Scrambler, TablesComeFromTheKey) {
  CQelScrambler none;
  EXPECT_FALSE(none.SetKey(""));
  EXPECT_FALSE(none.IsReady());
  EXPECT_TRUE(none.ScrambleText("ok", 2).empty());
  const CQelScrambler a = Keyed("vendaro-post-1"), b = Keyed("vendaro-post-2");
  uint8_t in[256], mixed[256], out[256];
  for (int i = 0; i < 256; ++i) in[i] = uint8_t(255 - i);
  a.Substitute(in, 256, mixed);
  a.Reverse(mixed, 256, out);
  EXPECT_EQ(0, memcmp(in, out, 256));
  EXPECT_NE(a.ScrambleText("retval=ok", 9), b.ScrambleText("retval=ok", 9));
  EXPECT_EQ(Keyed("vendaro-post-1").ScrambleText("retval=ok", 9), a.ScrambleText("retval=ok", 9));
  EXPECT_EQ("tilqhb", a.ScrambleText("ok", 2));
}

}  // namespace
