// Layout of the text system: line breaks, wrapping, alignment, measuring and the last-draw results.
#include <gtest/gtest.h>

#include <climits>

#include "tests/support/text/TextFixture.h"

namespace {

using namespace textfix;

TEST_F(TextTest, LineBreaksAndWrapping) {
  struct Case {
    const char* name;
    const char* text;
    int width;
    DWORD flags;
    int lines;
    bool horizOverflow;
  };
  const Case cases[] = {
      {"one line", "Hello world", 400, 0, 1, false},
      {"CR LF is one break", "a\r\nb", 400, 0, 2, false},
      {"LF CR is one break", "a\n\rb", 400, 0, 2, false},
      {"two LF give an empty line", "a\n\nb", 400, 0, 3, false},
      {"two CR LF give an empty line", "a\r\n\r\nb", 400, 0, 3, false},
      {"spaces after a break are skipped", "a\n   \nb", 400, 0, 3, false},
      {"leading break", "\nb", 400, 0, 2, false},
      {"words wrap", "Hello world again", 90, 0, 3, false},
      {"a wrap before a line feed is one break", "Hello world\nagain", 90, 0, 3, false},
      {"no wrap keeps forced breaks only", "Hello world again\nmore", 90, QELTEXT_NO_WRAP, 2, true},
      {"a long word overflows", "Incomprehensibilities", 90, 0, 1, true},
      {"wrap on characters cuts the word", "Incomprehensibilities", 90, QELTEXT_WRAP_ON_CHARS, 3, false},
      {"zero width: a word a line", "ab cd ef", 0, 0, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rect r{10, 10, 10 + c.width, 500};
    ASSERT_TRUE(Measure(c.text, &r, QELTEXT_HALIGN_LEFT | QELTEXT_VALIGN_TOP | c.flags));
    EXPECT_EQ(text.GetLastLineCount(), c.lines);
    EXPECT_EQ(text.GetLastHorizOverflow(), c.horizOverflow);
    if (!c.horizOverflow) {
      EXPECT_LE(r.right, 10 + c.width);
    }
  }
}

TEST_F(TextTest, FontWrapOnCharsBreaksInsideWords) {
  ASSERT_NE(text.AddFont(kSansFile, "SansChars", true, 0, true, 3000), nullptr);
  int l = 0, t = 0, r = 90, b = 500;
  ASSERT_TRUE(text.Draw(nullptr, nullptr, "Incomprehensibilities", &l, &t, &r, &b, "sanschars", kSize, kSize, 0, 255,
                        0, 0, 0, 0, 0, QELTEXT_MEASURE_ONLY | QELTEXT_HALIGN_LEFT, 0));
  EXPECT_EQ(text.GetLastLineCount(), 3);
  EXPECT_FALSE(text.GetLastHorizOverflow());
}

TEST_F(TextTest, MeasureFollowsAlignment) {
  const Rect box{20, 30, 420, 230};
  Rect topLeft = box, bottomRight = box, centre = box;
  ASSERT_TRUE(Measure("Hello", &topLeft, QELTEXT_HALIGN_LEFT | QELTEXT_VALIGN_TOP));
  EXPECT_EQ(topLeft.left, box.left);
  EXPECT_EQ(topLeft.top, box.top);
  ASSERT_TRUE(Measure("Hello", &bottomRight, QELTEXT_HALIGN_RIGHT | QELTEXT_VALIGN_BOTTOM));
  EXPECT_EQ(bottomRight.right, box.right);
  EXPECT_EQ(bottomRight.bottom, box.bottom);
  ASSERT_TRUE(Measure("Hello", &centre, 0));
  EXPECT_NEAR((centre.left - box.left) - (box.right - centre.right), 0, 1);
  EXPECT_NEAR((centre.top - box.top) - (box.bottom - centre.bottom), 0, 1);
  // The same box whatever the alignment.
  for (const Rect& r : {bottomRight, centre}) {
    EXPECT_EQ(r.right - r.left, topLeft.right - topLeft.left);
    EXPECT_EQ(r.bottom - r.top, topLeft.bottom - topLeft.top);
  }
  // A glyph line of 20-pixel DejaVu: ink about 15 pixels high for "Hello".
  EXPECT_GT(topLeft.bottom - topLeft.top, 10);
  EXPECT_LT(topLeft.bottom - topLeft.top, 20);
  EXPECT_FALSE(text.GetLastHorizOverflow());
  EXPECT_FALSE(text.GetLastVertOverflow());

  // The full font height measures taller than the ink.
  Rect full = box;
  ASSERT_TRUE(Measure("Hello", &full, QELTEXT_HALIGN_LEFT | QELTEXT_VALIGN_TOP | QELTEXT_FULL_HEIGHT));
  EXPECT_EQ(full.top, box.top);
  EXPECT_GT(full.bottom - full.top, topLeft.bottom - topLeft.top);
}

TEST_F(TextTest, LastDrawResultsDescribeTheBlock) {
  Rect r{0, 0, 100, 40};
  ASSERT_TRUE(Measure("one two three four five six", &r, QELTEXT_HALIGN_LEFT | QELTEXT_VALIGN_TOP));
  EXPECT_GT(text.GetLastLineCount(), 2);
  EXPECT_TRUE(text.GetLastVertOverflow());
  EXPECT_FALSE(text.GetLastHorizOverflow());
  EXPECT_EQ(text.GetLastTop(), r.top);
  EXPECT_EQ(text.GetLastBottom(), r.bottom);
  EXPECT_GT(r.bottom, 40);
  // The last line ("six" alone or with a word) is the one whose edges stay.
  EXPECT_EQ(text.GetLastLeft(), 0);
  EXPECT_LT(text.GetLastRight(), r.right + 1);

  // Line spacing: given, and 0 for 1.1 x the font's line height (23 pixels at this size).
  Rect a{0, 0, 400, 400}, b{0, 0, 400, 400};
  ASSERT_TRUE(Measure("H\nH", &a, QELTEXT_HALIGN_LEFT | QELTEXT_VALIGN_TOP, kSize, 0, 0, 40));
  ASSERT_TRUE(Measure("H", &b, QELTEXT_HALIGN_LEFT | QELTEXT_VALIGN_TOP));
  EXPECT_EQ(a.bottom - b.bottom, 40);
  ASSERT_TRUE(Measure("H\nH", &a, QELTEXT_HALIGN_LEFT | QELTEXT_VALIGN_TOP));
  EXPECT_EQ(a.bottom - b.bottom, 25);

  // A shadow widens the line by twice its x offset and lowers the bottom by its y offset.
  Rect shadow{0, 0, 400, 400};
  ASSERT_TRUE(Measure("H", &shadow, QELTEXT_HALIGN_LEFT | QELTEXT_VALIGN_TOP, kSize, 3, 2));
  EXPECT_EQ(shadow.right - shadow.left, b.right - b.left + 6);
  EXPECT_EQ(shadow.bottom, b.bottom + 2);

  // A right-aligned word wider than the rectangle runs out at the left, which is not counted as
  // horizontal overflow; centred, it passes the right end too, which is.
  Rect narrow{100, 0, 150, 100};
  ASSERT_TRUE(Measure("Incomprehensibilities", &narrow, QELTEXT_HALIGN_RIGHT));
  EXPECT_EQ(narrow.right, 150);
  EXPECT_LT(narrow.left, 100);
  EXPECT_FALSE(text.GetLastHorizOverflow());
  Rect centred{100, 0, 150, 100};
  ASSERT_TRUE(Measure("Incomprehensibilities", &centred, 0));
  EXPECT_GT(centred.right, 150);
  EXPECT_TRUE(text.GetLastHorizOverflow());

  // A failing draw clears the results.
  EXPECT_FALSE(Measure("", &r, 0));
  EXPECT_EQ(text.GetLastLineCount(), 0);
  EXPECT_FALSE(text.GetLastVertOverflow());
}

TEST_F(TextTest, KerningPullsPairsTogether) {
  // Without kerning W(AV) - W(AH) equals W(HV) - W(HH): both differ only by the last glyph.
  auto Width = [this](const char* s) {
    Rect r{0, 0, 2000, 400};
    EXPECT_TRUE(Measure(s, &r, QELTEXT_HALIGN_LEFT | QELTEXT_VALIGN_TOP, 64 * 64));
    return r.right - r.left;
  };
  int nKern = (Width("AV") - Width("AH")) - (Width("HV") - Width("HH"));
  EXPECT_LT(nKern, -2);
  // The spacing adjustment widens every advance.
  Rect plain{0, 0, 2000, 400}, wide{0, 0, 2000, 400};
  ASSERT_TRUE(Measure("HHHH", &plain, QELTEXT_HALIGN_LEFT));
  ASSERT_TRUE(text.Draw(nullptr, nullptr, "HHHH", &wide.left, &wide.top, &wide.right, &wide.bottom, "Sans", kSize,
                        kSize, 0, 255, 0, 0, 0, 0, 0, QELTEXT_MEASURE_ONLY | QELTEXT_HALIGN_LEFT, 2 * 64));
  EXPECT_EQ((wide.right - wide.left) - (plain.right - plain.left), 6);
}

TEST_F(TextTest, LayoutFlagsKeepTheTextInItsBox) {
  // Hinting and baseline snapping change the box only a little.
  Rect base{0, 0, 400, 100};
  ASSERT_TRUE(Measure("Hello world", &base, QELTEXT_HALIGN_LEFT | QELTEXT_VALIGN_TOP));
  for (DWORD nFlag : {QELTEXT_HINTING, QELTEXT_SNAP_BOTTOM, QELTEXT_SNAP_TOP}) {
    SCOPED_TRACE(nFlag);
    Rect r{0, 0, 400, 100};
    ASSERT_TRUE(Measure("Hello world", &r, QELTEXT_HALIGN_LEFT | QELTEXT_VALIGN_TOP | nFlag));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_NEAR(r.right, base.right, 4);
    EXPECT_NEAR(r.bottom, base.bottom, 2);
  }
  // Bounding-box ends reserve the face's widest glyph extents at both ends of the line.
  Rect bbox{0, 0, 400, 100};
  ASSERT_TRUE(Measure("Hello world", &bbox, QELTEXT_HALIGN_LEFT | QELTEXT_VALIGN_TOP | QELTEXT_BBOX_ENDS));
  EXPECT_EQ(bbox.left, 0);
  EXPECT_GT(bbox.right - bbox.left, base.right - base.left + 20);
}

TEST_F(TextTest, BadDrawArgumentsFailSafely) {
  Rect r{0, 0, 100, 100};
  EXPECT_FALSE(Measure("", &r, 0));
  EXPECT_FALSE(Measure("   ", &r, 0));
  EXPECT_FALSE(Measure("\r\n\n", &r, 0));
  EXPECT_FALSE(text.Draw(nullptr, nullptr, nullptr, &r.left, &r.top, &r.right, &r.bottom, "Sans", kSize, kSize, 0,
                         255, 0, 0, 0, 0, 0, QELTEXT_MEASURE_ONLY, 0));
  EXPECT_FALSE(text.Draw(nullptr, nullptr, "Hi", &r.left, &r.top, &r.right, &r.bottom, "Sans", 0, 0, 0, 255, 0, 0,
                         0, 0, 0, QELTEXT_MEASURE_ONLY, 0));
  EXPECT_FALSE(text.Draw(nullptr, nullptr, "Hi", nullptr, &r.top, &r.right, &r.bottom, "Sans", kSize, kSize, 0, 255,
                         0, 0, 0, 0, 0, QELTEXT_MEASURE_ONLY, 0));
  EXPECT_FALSE(text.Draw(nullptr, nullptr, "Hi", &r.left, &r.top, &r.right, &r.bottom, "Sans", kSize,
                         CQelText::kMaxSize + 1, 0, 255, 0, 0, 0, 0, 0, QELTEXT_MEASURE_ONLY, 0));
  EXPECT_NE(log.TakeNew().find("is too large"), std::string::npos);
  // One size 0 takes the other; an unknown font name falls back to the default, and there is none.
  EXPECT_TRUE(text.Draw(nullptr, nullptr, "Hi", &r.left, &r.top, &r.right, &r.bottom, "Sans", 0, kSize, 0, 255, 0,
                        0, 0, 0, 0, QELTEXT_MEASURE_ONLY, 0));
  EXPECT_FALSE(text.Draw(nullptr, nullptr, "Hi", &r.left, &r.top, &r.right, &r.bottom, "Nope", kSize, kSize, 0, 255,
                         0, 0, 0, 0, 0, QELTEXT_MEASURE_ONLY, 0));

  // Zero-size and reversed rectangles still lay out (normalised); the flags tell the text overflows.
  Rect zero{50, 50, 50, 50};
  ASSERT_TRUE(Measure("Hi there", &zero, 0));
  EXPECT_EQ(text.GetLastLineCount(), 2);
  EXPECT_TRUE(text.GetLastHorizOverflow());
  EXPECT_TRUE(text.GetLastVertOverflow());
  Rect reversed{400, 100, 0, 0}, normal{0, 0, 400, 100};
  ASSERT_TRUE(Measure("Hi", &reversed, 0));
  ASSERT_TRUE(Measure("Hi", &normal, 0));
  EXPECT_EQ(reversed.left, normal.left);
  EXPECT_EQ(reversed.top, normal.top);
  // Extreme rectangles do not overflow the arithmetic.
  Rect huge{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  EXPECT_TRUE(Measure("Hi", &huge, 0));
  EXPECT_LE(huge.left, huge.right);
}

TEST_F(TextTest, InvalidUtf8IsRefusedAndLogged) {
  const char* bad[] = {"ab\xC3\x28", "\xC0\xAF", "\xED\xA0\x80", "abc\xE2\x82", "\xFF"};
  for (const char* s : bad) {
    Rect r{0, 0, 100, 100};
    EXPECT_FALSE(Measure(s, &r, 0));
    EXPECT_EQ(log.TakeNew(), std::string("CQelText::Draw : Unable to draw string because of illegal UTF8! (sText=") + s +
                                 ")\n");
    EXPECT_EQ(log.Get()->GetLastMessage(),
              std::string("CQelText::Draw : Unable to draw string because of illegal UTF8! (sText=") + s + ")\n");
  }
  // Valid multi-byte text draws.
  Rect r{0, 0, 400, 100};
  EXPECT_TRUE(Measure("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC", &r, 0));
}

}  // namespace
