/*
 * Exercises the string class, the UTF conversion helpers and the inline-first text buffer purely
 * through their public calls. Table rows build a fresh object, run an operation and compare the
 * result, as UTF-8 when the text matters and as raw code points when the exact cells do. Steps
 * outside the tables often reuse the string that earlier steps left behind, so their order counts.
 * Ranges are given as first and last index, both inclusive, while buffer sizes count the
 * terminator.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/QelStrBuf.h"
#include "engine/core/QelString.h"
#include "engine/core/QelUtf.h"

namespace {

// Compares code points without going through a conversion that could itself fail. A string that
// never allocated has a null buffer and length 0, so both iterators are null and the vector is
// empty.
std::vector<uint32_t> Cells(const CQelString& s) {
  return std::vector<uint32_t>(s.GetBuffer(), s.GetBuffer() + s.GetLength());
}

// The buffer holds 511 bytes of text and the terminator. ToUtf8 gives the whole text or false, so
// a longer string fails the expectation here instead of being compared cut short.
std::string Utf8(const CQelString& s) {
  char sz[512];
  EXPECT_TRUE(s.ToUtf8(sz, sizeof(sz)));
  return sz;
}

TEST(QelString, GrowsInStepsOf64AndReserveRules) {
  CQelString s;
  EXPECT_EQ(s.GetCapacity(), 0);
  EXPECT_EQ(s.GetBuffer(), nullptr);
  // 63 characters and the terminator fill the first step of 64 cells exactly, so one more
  // character must trigger growth.
  for (int i = 0; i < 63; ++i) s.AppendChar('a');
  EXPECT_EQ(s.GetCapacity(), 64);
  s.AppendChar('b');  // the terminator needs a 65th cell
  EXPECT_EQ(s.GetCapacity(), 128);
  EXPECT_EQ(s.GetLength(), 64);
  EXPECT_EQ(s.GetBuffer()[64], 0u);

  EXPECT_FALSE(s.Reserve(10));  // below the length: refused, text kept
  EXPECT_FALSE(s.Reserve(0));
  EXPECT_EQ(s.GetLength(), 64);
  // 64 characters and the terminator need 65 cells, which makes this the smallest request that is
  // not refused.
  EXPECT_TRUE(s.Reserve(65));   // rounds to 128, the current capacity
  EXPECT_TRUE(s.Reserve(200));
  EXPECT_EQ(s.GetCapacity(), 256);
  // Index 63 is the last character, so this shows the text survived the move to the larger buffer.
  EXPECT_EQ(s.GetAt(63), static_cast<uint32_t>('b'));

  CQelString e(100);
  EXPECT_EQ(e.GetCapacity(), 128);
  EXPECT_TRUE(e.Reserve(-5));  // any n <= 0 gives 0: frees an empty string's buffer
  EXPECT_EQ(e.GetCapacity(), 0);
  EXPECT_EQ(e.GetBuffer(), nullptr);
}

TEST(QelString, InsertDeleteSubstring) {
  // Positions are clamped, not refused: -4 inserts at the front, and 3 or 99 on a text of three
  // characters appends.
  struct { int32_t nPos; const char* pszWant; } aInsert[] = {
      {1, "aXbc"}, {0, "Xabc"}, {-4, "Xabc"}, {3, "abcX"}, {99, "abcX"}};
  for (const auto& c : aInsert) {
    CQelString s("abc");
    s.InsertUtf8("X", c.nPos);
    EXPECT_EQ(Utf8(s), c.pszWant) << c.nPos;
  }

  // A reversed range such as 5..2 deletes nothing. Otherwise the ends are clamped to the text:
  // -3..0 becomes 0..0 and removes just the 'a', and 4..99 removes "ef".
  struct { int32_t nFrom, nTo; const char* pszWant; } aDelete[] = {
      {5, 2, "abcdef"}, {-3, 0, "bcdef"}, {2, 3, "abef"}, {4, 99, "abcd"}, {0, QEL_STR_END, ""}};
  for (const auto& c : aDelete) {
    CQelString s("abcdef");
    s.Delete(c.nFrom, c.nTo);
    EXPECT_EQ(Utf8(s), c.pszWant) << c.nFrom << ".." << c.nTo;
  }
  CQelString empty;
  empty.Delete(0, 5);
  EXPECT_EQ(empty.GetLength(), 0);

  CQelString s("abcdef");
  EXPECT_EQ(s.Substring(2, 1), nullptr);
  EXPECT_EQ(empty.Substring(0, 3), nullptr);
  // The start is clamped to 0, giving cells 0..2. Without a target the result is a new string that
  // the caller must delete, hence the unique_ptr.
  std::unique_ptr<CQelString> pSub(s.Substring(-2, 2));
  ASSERT_NE(pSub, nullptr);
  EXPECT_EQ(Utf8(*pSub), "abc");
  CQelString target("old text");
  // With a target, no new string is handed out: the target's old text is replaced and its own
  // address comes back.
  EXPECT_EQ(s.Substring(3, 99, &target), &target);
  EXPECT_EQ(Utf8(target), "def");
  EXPECT_EQ(s.Substring(1, 2, &s), &s);  // cut down to a piece of itself
  EXPECT_EQ(Utf8(s), "bc");

  // Insert of a range of another string and of itself.
  CQelString t("xyz");
  CQelString u("12");
  // Puts cells 1..5 of "xyz", cut to "yz", at position 1 of "12". The result 4 equals the length
  // afterwards, not the number of characters inserted.
  EXPECT_EQ(u.Insert(&t, 1, 1, 5), 4);
  EXPECT_EQ(Utf8(u), "1yz2");
  // The reversed source range 2..1 inserts nothing and returns 0, although the string still holds
  // four characters.
  EXPECT_EQ(u.Insert(&t, 0, 2, 1), 0);
  u.Insert(&u, 0);
  EXPECT_EQ(Utf8(u), "1yz21yz2");
}

TEST(QelString, CompareTable) {
  // nOffset shifts the index into b: for "abc" against "xabc" with offset 1, a[0] meets b[1] and
  // all three pairs agree. Equal ranges are not yet equality, because the whole lengths then
  // decide, here 3 against 4, giving -1. QEL_STR_NO_COMPARE is a separate answer for ranges that
  // cannot be compared, so callers must not read it as an ordering.
  struct { const char* a; const char* b; int32_t nFrom, nTo, nOffset, nWant; } aCases[] = {
      {"abc", "abd", 0, QEL_STR_END, 0, -1},
      {"abd", "abc", 0, QEL_STR_END, 0, 1},
      {"ab", "abc", 0, QEL_STR_END, 0, -1},
      {"abc", "abc", 0, QEL_STR_END, 0, 0},
      {"abc", "ab", 0, 1, 0, 1},    // ranges equal, whole lengths differ
      {"abc", "abx", 0, 1, 0, 0},
      {"abc", "xabc", 0, QEL_STR_END, 1, -1},
      {"bc", "xbc", 0, QEL_STR_END, 1, -1},
      {"abc", "abc", 2, 1, 0, QEL_STR_NO_COMPARE},
      {"abc", "abc", 3, QEL_STR_END, 0, QEL_STR_NO_COMPARE},
      {"abc", "abc", 0, QEL_STR_END, -1, QEL_STR_NO_COMPARE},
      {"abc", "abc", 1, QEL_STR_END, 5, QEL_STR_NO_COMPARE},  // offset cuts the range away
      {"abc", "", 0, QEL_STR_END, 0, 1},     // other's end cuts the range: lengths decide
      {"abc", "ab", 2, QEL_STR_END, 0, 1},
      {"abc", "abcd", 1, QEL_STR_END, 5, -1},
      {"", "", 0, QEL_STR_END, 0, 0},                        // two empty strings are equal
      {"", "a", 0, QEL_STR_END, 0, QEL_STR_NO_COMPARE},
      {"\xC3\xA9", "z", 0, QEL_STR_END, 0, 1},               // unsigned code-point order
  };
  for (const auto& c : aCases) {
    CQelString a(c.a);
    EXPECT_EQ(a.CompareUtf8(c.b, c.nFrom, c.nTo, c.nOffset), c.nWant)
        << c.a << " vs " << c.b << " " << c.nFrom << ".." << c.nTo << "+" << c.nOffset;
  }
  CQelString a("abc");
  EXPECT_EQ(a.Compare(nullptr), QEL_STR_NO_COMPARE);
  EXPECT_EQ(a.CompareUtf8(nullptr), QEL_STR_NO_COMPARE);
  CQelString same("abc"), other("abd");
  EXPECT_EQ(a.CompareTo(&same), 0);
  EXPECT_NE(a.CompareTo(&other), 0);
  // The expected hash is the plain sum of the code points, 294 here, and 0 for an empty string.
  EXPECT_EQ(a.GetHashCode(), 97u + 98u + 99u);
  EXPECT_EQ(CQelString().GetHashCode(), 0u);
}

TEST(QelString, CaseAndLocalizedCompareGoThroughTheDefaultLocalizer) {
  CQelString s("Hello, World \xC3\xA9");
  // The default localizer leaves the accented letter as it is; only the ASCII letters change.
  EXPECT_TRUE(s.ToUpper());
  EXPECT_EQ(Utf8(s), "HELLO, WORLD \xC3\xA9");
  // The range is inclusive, so 0..4 covers the five letters of "HELLO" and leaves the rest in
  // upper case.
  EXPECT_TRUE(s.ToLower(0, 4));
  EXPECT_EQ(Utf8(s), "hello, WORLD \xC3\xA9");
  EXPECT_EQ(s.CompareLocalizedUtf8("HELLO, world \xC3\xA9"), 0);
  EXPECT_EQ(s.CompareLocalizedUtf8(nullptr), QEL_STR_NO_COMPARE);
}

TEST(QelString, Utf8DecodingIsAllOrNothing) {
  // An empty want means the bytes must be rejected as a whole. In the last row the valid "ok" in
  // front of the bad byte is dropped too, so no partial text is ever kept.
  struct { const char* pszBytes; std::vector<uint32_t> want; } aCases[] = {
      {"A", {0x41}},
      {"\xC3\xA9", {0xE9}},
      {"\xE4\xB8\xAD", {0x4E2D}},
      {"\xF0\x9F\x98\x80", {0x1F600}},
      {"\xF4\x8F\xBF\xBF", {0x10FFFF}},
      {"\xC0", {}},               // lone lead byte: source exhausted
      {"\xC0\x80", {}},           // overlong
      {"\xED\xA0\x80", {}},       // surrogate
      {"\xED\x40\xA0", {}},       // bad second byte after 0xED
      {"\xF4\x7F\x80\x80", {}},   // and after 0xF4
      {"\xF4\x90\x80\x80", {}},   // above U+10FFFF
      {"\xE4\xB8", {}},           // truncated
      {"\xF8\x88\x80\x80\x80", {}},  // five-byte lead
      {"\x80", {}},               // stray continuation
      {"ok\xFF", {}},
  };
  for (const auto& c : aCases) {
    CQelString s(c.pszBytes);
    EXPECT_EQ(Cells(s), c.want) << c.pszBytes;
    // Decodes the same bytes into the middle of existing text: 0xE9 must give 'a', 0xE9, 'b',
    // while a rejected sequence must leave 'a', 'b'.
    CQelString t("ab");
    t.InsertUtf8(c.pszBytes, 1);
    std::vector<uint32_t> want = {'a'};
    want.insert(want.end(), c.want.begin(), c.want.end());
    want.push_back('b');
    EXPECT_EQ(Cells(t), want);  // unchanged on failure
  }
}

TEST(QelString, ByteTextKeepsHighBytesAsCodePoints) {
  CQelString s;
  // The byte has to be widened as unsigned. Where char is signed, sign extension would store
  // 0xFFFFFFE9, which is no code point.
  s.InsertAscii("caf\xE9");
  EXPECT_EQ(s.GetAt(3), 0xE9u);  // a real code point, so the string still converts
  char sz[8];
  EXPECT_STREQ(s.CopyAsciiTo(sz, sizeof(sz)), "caf\xE9");
  EXPECT_EQ(Utf8(s), "caf\xC3\xA9");
  CQelString fromBytes("x\xE9y", 0, true);
  EXPECT_EQ(Cells(fromBytes), (std::vector<uint32_t>{'x', 0xE9, 'y'}));
  // Takes bytes 1..2 of the source, "12", and puts them at position 0.
  s.InsertAscii("0123", 0, 1, 2);
  EXPECT_EQ(s.GetAt(0), static_cast<uint32_t>('1'));
  // Reads outside the text, before the start or at the length, give 0.
  EXPECT_EQ(s.GetAt(-1), 0u);
  EXPECT_EQ(s.GetAt(s.GetLength()), 0u);
}

TEST(QelString, CopiesCutAtCharacterBoundariesAndAlwaysTerminate) {
  CQelString s("a\xC3\xA9\xE4\xB8\xAD");  // a, e-acute (2 bytes), CJK (3 bytes)
  // The full text takes 1 + 2 + 3 bytes and a terminator, 7 in all. Size 3 leaves two bytes for
  // text, enough for 'a' but only half of the next character, so the copy stops at "a"; sizes 4 to
  // 6 likewise stop before the three-byte character.
  struct { int32_t nSize; const char* pszWant; } aCases[] = {
      {1, ""}, {2, "a"}, {3, "a"}, {4, "a\xC3\xA9"}, {6, "a\xC3\xA9"}, {7, "a\xC3\xA9\xE4\xB8\xAD"}};
  for (const auto& c : aCases) {
    char sz[16];
    // Filling the buffer with a nonzero byte makes a missing terminator show up in the comparison.
    std::memset(sz, 'Z', sizeof(sz));
    EXPECT_STREQ(s.CopyUtf8To(sz, c.nSize), c.pszWant) << c.nSize;
  }
  char sz[16] = "xy";
  // The size is that of the whole buffer, including the text already there: 2 for "xy", 1 + 2 for
  // the new characters and 1 for the terminator make 6.
  EXPECT_STREQ(s.AppendUtf8To(sz, 6), "xya\xC3\xA9");
  std::strcpy(sz, "xy");
  // Byte text takes one byte per character, so the same two characters fit in 5.
  EXPECT_STREQ(s.AppendAsciiTo(sz, 5), "xya\xE9");

  // An empty string writes "" rather than leaving old text behind.
  CQelString empty;
  std::strcpy(sz, "stale");
  EXPECT_STREQ(empty.CopyUtf8To(sz, sizeof(sz)), "");
  std::strcpy(sz, "stale");
  EXPECT_TRUE(empty.ToUtf8(sz, sizeof(sz)));
  EXPECT_STREQ(sz, "");

  // ToUtf8 is whole or false.
  EXPECT_FALSE(s.ToUtf8(sz, 6));
  EXPECT_FALSE(s.ToUtf8(nullptr, 10));
  EXPECT_TRUE(s.ToUtf8(sz, 7));
  CQelString bad;
  // AppendChar takes a value above U+10FFFF without checking it; the failure appears only on
  // conversion.
  bad.AppendChar(0x110000);
  EXPECT_FALSE(bad.ToUtf8(sz, sizeof(sz)));
  std::strcpy(sz, "kept");
  EXPECT_STREQ(bad.CopyUtf8To(sz, sizeof(sz)), "kept");  // failed conversion: untouched
}

TEST(QelString, SearchAndCharacterRanges) {
  CQelString s("abcb");
  EXPECT_EQ(s.FindUtf8("b", 2), 3);
  EXPECT_EQ(s.FindUtf8("b"), 1);
  EXPECT_EQ(s.FindUtf8("cb"), 2);
  EXPECT_EQ(s.FindUtf8("cb", 0, 2), -1);  // the match must end inside the range
  EXPECT_EQ(s.FindUtf8(""), -1);
  EXPECT_EQ(s.FindUtf8(nullptr), -1);
  EXPECT_EQ(CQelString().FindUtf8("a"), -1);
  EXPECT_EQ(s.FindChar('b', 2), 3);
  EXPECT_EQ(s.FindChar('z'), -1);
  EXPECT_EQ(s.CountChar('b'), 2);
  EXPECT_EQ(s.CountChar('b', 0, 2), 1);
  // Starting at 2 skips the 'b' at index 1, and the result counts the cells changed.
  EXPECT_EQ(s.ReplaceChar('b', 'x', 2), 1);
  EXPECT_EQ(Utf8(s), "abcx");
  s.Fill('-', 1, 2);
  EXPECT_EQ(Utf8(s), "a--x");
  s.InsertInt32(-250, nullptr, 1);
  EXPECT_EQ(Utf8(s), "a-250--x");
  s.SetUtf8("new");
  EXPECT_EQ(Utf8(s), "new");
  CQelString src("SOURCE");
  // With offset 0, source cell i lands on target cell i. The last argument true keeps the write
  // within the current three characters, so only cells 1 and 2 change.
  EXPECT_EQ(s.Overwrite(&src, 1, 99, 0, true), 2);
  EXPECT_EQ(Utf8(s), "nOU");
  // With false the string may grow: cells 1 to 5 are written, up to the end of the source, and the
  // length becomes 6.
  EXPECT_EQ(s.Overwrite(&src, 1, 99, 0, false), 5);
  EXPECT_EQ(Utf8(s), "nOURCE");
  EXPECT_EQ(s.Overwrite(&src, 9, 10), 0);
  s.Clear();
  EXPECT_EQ(s.GetLength(), 0);
  // Clear drops the text but keeps the buffer for reuse.
  EXPECT_GT(s.GetCapacity(), 0);
}

TEST(QelString, WritesUtf32AndUtf8ToFiles) {
  FILE* pFile = std::tmpfile();
  ASSERT_NE(pFile, nullptr);
  CQelString s("A\xC3\xA9");
  uint32_t nWritten = 0;
  // Counts are in bytes: two characters and the extra 0x0A at four bytes each give 12. The final
  // argument decides whether the extra character is written.
  EXPECT_TRUE(s.WriteUtf32(pFile, &nWritten, 0x0A, true));
  EXPECT_EQ(nWritten, 12u);
  EXPECT_TRUE(s.WriteUtf8(pFile, &nWritten, '\n', true));
  EXPECT_EQ(nWritten, 4u);
  EXPECT_TRUE(s.WriteUtf8Plain(pFile, &nWritten));
  EXPECT_EQ(nWritten, 3u);
  EXPECT_TRUE(CQelString().WriteUtf8(pFile, &nWritten, 'x', false));
  EXPECT_EQ(nWritten, 0u);
  // A stream open for both reading and writing must be repositioned between the two.
  std::rewind(pFile);
  unsigned char aBytes[32] = {};
  size_t n = std::fread(aBytes, 1, sizeof(aBytes), pFile);
  std::fclose(pFile);
  // The three writes follow one another without a byte order mark or terminators, 12 + 4 + 3 = 19
  // bytes, with each UTF-32 cell in little-endian order.
  const unsigned char aWant[] = {0x41, 0, 0, 0, 0xE9, 0, 0, 0, 0x0A, 0, 0, 0,
                                 'A', 0xC3, 0xA9, '\n', 'A', 0xC3, 0xA9};
  ASSERT_EQ(n, sizeof(aWant));
  EXPECT_EQ(std::memcmp(aBytes, aWant, n), 0);
  EXPECT_FALSE(s.WriteUtf32(nullptr, &nWritten, 0, false));
  EXPECT_EQ(nWritten, 0u);
}

TEST(QelUtf, BufferHelpersTerminateAndReportCompletion) {
  uint16_t a16[4];
  // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give 0xD83D and its lower ten,
  // 0x200, give 0xDE00.
  EXPECT_TRUE(Utf8ToUtf16("\xF0\x9F\x98\x80", a16, 4, true));
  EXPECT_EQ(a16[0], 0xD83D);
  EXPECT_EQ(a16[1], 0xDE00);
  EXPECT_EQ(a16[2], 0);
  EXPECT_FALSE(Utf8ToUtf16("\xF0\x9F\x98\x80", a16, 2, true));  // no room for the pair
  EXPECT_EQ(a16[0], 0);

  uint32_t a32[3];
  EXPECT_FALSE(Utf8ToUtf32("abc", a32, 3, false));  // at most size - 1 units
  EXPECT_EQ(a32[0], static_cast<uint32_t>('a'));
  EXPECT_EQ(a32[2], 0u);
  EXPECT_TRUE(Utf8ToUtf32("ab", a32, 3, false));

  // A lone surrogate stops the strict conversion, keeping the text before it, but passes the
  // lenient one.
  const uint32_t aSurrogate[] = {'a', 0xD800, 0};
  char sz[8];
  EXPECT_FALSE(Utf32ToUtf8(aSurrogate, sz, sizeof(sz), true));
  EXPECT_STREQ(sz, "a");
  EXPECT_TRUE(Utf32ToUtf8(aSurrogate, sz, sizeof(sz), false));
  const uint32_t aTooBig[] = {0x110000, 0};
  // Even the lenient mode cannot encode this value: it writes U+FFFD in its place and still
  // returns false.
  EXPECT_FALSE(Utf32ToUtf8(aTooBig, sz, sizeof(sz), false));
  EXPECT_STREQ(sz, "\xEF\xBF\xBD");
  EXPECT_EQ(Utf32Length(aSurrogate), 2);
  EXPECT_EQ(Utf32Length(nullptr), 0);

  // Target exhausted leaves the source at the start of the unconverted character.
  const uint8_t aSrc[] = {'a', 0xC3, 0xA9};
  const uint8_t* pSrc = aSrc;
  uint32_t aOut[1];
  uint32_t* pDst = aOut;
  // The single output cell takes 'a'. Leaving the source at 0xC3 lets a caller go on with a fresh
  // output buffer without losing half a character.
  EXPECT_EQ(DecodeUtf8ToUtf32(&pSrc, aSrc + 3, &pDst, aOut + 1, true), QEL_UTF_TARGET_EXHAUSTED);
  EXPECT_EQ(pSrc, aSrc + 1);
  EXPECT_TRUE(IsValidUtf8Sequence(2, aSrc + 1));
  EXPECT_FALSE(IsValidUtf8Sequence(5, aSrc));
}

TEST(QelStrBuf, ReserveKeepsTextAndMovesToTheHeap) {
  CQelStrBuf128 buf;
  // The capacity leaves out the terminator, so 128 bytes hold 127 characters.
  EXPECT_EQ(buf.GetCapacity(), 127);
  std::strcpy(buf.GetBuffer(), "path/to/file");
  const char* pInline = buf.GetBuffer();
  EXPECT_EQ(buf.Reserve(100), 127);
  EXPECT_EQ(buf.GetBuffer(), pInline);
  // Growth past the inline storage moves the text, so a pointer taken earlier no longer refers to
  // the buffer in use.
  EXPECT_EQ(buf.Reserve(300), 300);
  EXPECT_NE(buf.GetBuffer(), pInline);
  EXPECT_STREQ(buf.GetBuffer(), "path/to/file");
  EXPECT_EQ(buf.Reserve(1000), 1000);
  EXPECT_STREQ(buf.GetBuffer(), "path/to/file");
  CQelStrBuf256 big;
  EXPECT_EQ(big.GetCapacity(), 255);
  EXPECT_STREQ(big.GetBuffer(), "");
}

}  // namespace
