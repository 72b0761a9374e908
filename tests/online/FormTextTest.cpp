// Form values are URL-encoded, a form over its limit is refused whole, and host names are
// plain names under the expected domain.
#include <gtest/gtest.h>

#include "online/QelFormText.h"

namespace {

TEST(FormText, ValuesAreEncoded) {
  struct Case {
    const char* value;
    const char* encoded;
  } cases[] = {{"Ann", "Ann"},
               {"a+b@mail.example", "a%2Bb%40mail.example"},
               {"x&toemail5=evil@example.org", "x%26toemail5%3Devil%40example.org"},
               {"50% off", "50%25+off"},
               {"line\r\nbreak\x01", "line%0D%0Abreak%01"},
               {"Zo\xc3\xab", "Zo%C3%AB"},
               {"-._~", "-._~"}};
  // A space becomes a plus, and other bytes outside the plain set become % and two upper-case hex
  // digits, byte by byte, so a two-byte UTF-8 letter gives two groups. Encoding & and = keeps a
  // value from adding a field of its own.
  for (const Case& c : cases) EXPECT_EQ(c.encoded, QelFormEncode(c.value)) << c.value;
}

TEST(FormText, FormIsRefusedWholeOverItsLimit) {
  CQelForm form(24);
  EXPECT_TRUE(form.Append("action", "check"));
  EXPECT_TRUE(form.Append("n", "a b"));
  EXPECT_EQ("action=check&n=a+b", form.Text());
  // The text is 12 + 6 = 18 characters long; "&name=toolong" adds 13, and 31 exceeds 24. Nothing
  // of the pair is kept, but the overflow stays recorded.
  EXPECT_FALSE(form.Append("name", "toolong"));
  EXPECT_EQ("action=check&n=a+b", form.Text());
  EXPECT_TRUE(form.Overflowed());
}

TEST(FormText, HostNames) {
  for (const char* ok : {"inv.friends.example", "try1.srv12.friends.example", "A-1.example", "localhost"})
    EXPECT_TRUE(QelIsPlainHostName(ok)) << ok;
  // Empty labels and labels that start or end with a hyphen fail too.
  for (const char* bad : {"", "inv.example:8080", "user@inv.example", "inv.example/x", "inv .example", "inv..example",
                          ".inv.example", "inv.example.", "-inv.example", "inv-.example", "inv.example\r\n"})
    EXPECT_FALSE(QelIsPlainHostName(bad)) << bad;
  EXPECT_TRUE(QelIsHostUnderDomain("inv.friends.example", "friends.example"));
  // The domain itself counts, and case is ignored.
  EXPECT_TRUE(QelIsHostUnderDomain("FRIENDS.example", "friends.example"));
  // The ending matches, but no dot comes before it.
  EXPECT_FALSE(QelIsHostUnderDomain("evilfriends.example", "friends.example"));
  EXPECT_FALSE(QelIsHostUnderDomain("friends.example.evil.org", "friends.example"));
  EXPECT_FALSE(QelIsHostUnderDomain("example", "friends.example"));
}

}  // namespace
