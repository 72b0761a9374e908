/*
 * Checks the text formatter and the parts around it. In a format string, backslash escapes become
 * characters, {$name} is replaced by a variable from a CQelNamedVars, and other fields vanish.
 * FormatLocalizedText puts a lookup in front of this: it fetches the format by key from an info
 * store and leaves the result as UTF-8 in the caller's buffer. That path uses global services,
 * which have to be installed before the call and cleared before their source is destroyed. The
 * English localizer is checked for its comparison rules and fixed words.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/QelLocalizedText.h"
#include "engine/core/QelLog.h"
#include "engine/core/QelNamedVars.h"
#include "engine/core/QelString.h"
#include "engine/core/QelStringFormatter.h"
#include "engine/core/QelStringLocalizer.h"

namespace {

// One cell is one code point, so an accented letter such as 0xE9 is a single cell though it takes
// two bytes in UTF-8.
std::vector<uint32_t> Cells(const CQelString& s) {
  return std::vector<uint32_t>(s.GetBuffer(), s.GetBuffer() + s.GetLength());
}

std::vector<uint32_t> CellsOf(const char* pszAscii) {
  std::vector<uint32_t> v;
  for (const char* p = pszAscii; *p; ++p) v.push_back(static_cast<unsigned char>(*p));
  return v;
}

std::vector<uint32_t> Format(const char* pszFormat, const CQelNamedVars* pVars) {
  CQelString sFormat(pszFormat);
  // With no output string Format returns a new one that the caller must delete. A null result
  // becomes an empty vector, so the table can't tell it from an empty text.
  std::unique_ptr<CQelString> pOut(g_QelStringFormatter.Format(&sFormat, nullptr, pVars));
  return pOut ? Cells(*pOut) : std::vector<uint32_t>{};
}

TEST(QelStringFormatter, EscapesAndFieldsTable) {
  CQelNamedVars vars;
  vars.AddInt32("add", 250);
  CQelString sName("Caf\xC3\xA9");
  vars.AddString("shop", &sName);
  // A numeric escape runs to the first character that is no digit, and that character is kept,
  // hence the space or letter after most of them. The results show that the digit after the
  // backslash only opens an octal escape: \0101 reads 101 octal = 65 = A, \101 reads 01 = 1, and
  // \9g has no digits left and gives 0. In {$add\n} the newline comes out before 250, because the
  // escape is written at once but the field only at its closing brace.
  struct { const char* pszFormat; std::vector<uint32_t> want; } aCases[] = {
      {"Earn {$add} more", CellsOf("Earn 250 more")},
      {"Earn {$ add } more", CellsOf("Earn 250 more")},
      {"[{$add extra words}]", CellsOf("[250]")},
      {"[{$shop}]", {'[', 'C', 'a', 'f', 0xE9, ']'}},
      {"a{ x}b{#add}c{$missing}d", CellsOf("abcd")},
      {"tail {", CellsOf("tail ")},
      {"x}y", CellsOf("x}y")},
      {"\\n\\N", {10, 10}},
      {"\\a\\b\\f\\r\\t\\v", {7, 8, 12, 13, 9, 11}},
      {"\\x41 ", CellsOf("A ")},
      {"\\xFF \\xff ", {255, ' ', 255, ' '}},
      {"\\X41!", CellsOf("A!")},
      {"\\xg", {0, 'g'}},
      {"\\0101 ", CellsOf("A ")},
      {"\\101 ", {1, ' '}},
      {"\\9g", {0, 'g'}},
      {"\\\\ \\{ \\}", CellsOf("\\ { }")},
      {"{$add\\n}", {10, '2', '5', '0'}},  // escapes work inside fields
      {"\\x41", {}},                       // an escape open at the end gives nothing
      {"\\x110000 ", {0xFFFD, ' '}},       // beyond Unicode
      {"\xC3\xA9\\\xC3\xA9n", {0xE9, 0xE9, 10}},  // non-ASCII passes, escape stays open
  };
  for (const auto& c : aCases) EXPECT_EQ(Format(c.pszFormat, &vars), c.want) << c.pszFormat;
  // Without a variable set the field vanishes.
  EXPECT_EQ(Format("a{$add}b", nullptr), CellsOf("ab"));
}

TEST(QelStringFormatter, OutputRulesAndLastAddedVariableWins) {
  CQelNamedVars vars;
  vars.AddInt32("n", 1);
  vars.AddInt32("n", 2);
  vars.AddInt32(nullptr, 3);
  vars.AddInt32("", 4);
  vars.AddString("s", nullptr);
  EXPECT_EQ(vars.GetCount(), 3);
  CQelString sFormat("{$n}{$s}");
  CQelString sOut("pre:");
  // A given output string is appended to, so "pre:" stays; {$s} has no string and adds nothing.
  EXPECT_EQ(g_QelStringFormatter.Format(&sFormat, &sOut, &vars), &sOut);
  char sz[32];
  EXPECT_STREQ(sOut.CopyUtf8To(sz, sizeof(sz)), "pre:2");
  CQelString sEmpty;
  EXPECT_EQ(g_QelStringFormatter.Format(&sEmpty, &sOut, &vars), &sOut);
  // An empty format clears the output instead of leaving the old text.
  EXPECT_EQ(sOut.GetLength(), 0);
  EXPECT_EQ(g_QelStringFormatter.Format(nullptr, &sOut, &vars), nullptr);

  // CQelString::Format: into an empty string, else inserted at the position (the end allowed).
  CQelString sText;
  sText.FormatUtf8("[{$n}]", &vars);
  EXPECT_STREQ(sText.CopyUtf8To(sz, sizeof(sz)), "[2]");
  sText.FormatUtf8("<{$n}>", &vars, QEL_STR_END);
  EXPECT_STREQ(sText.CopyUtf8To(sz, sizeof(sz)), "[2]<2>");
  sText.FormatUtf8("!", &vars, 0);
  EXPECT_STREQ(sText.CopyUtf8To(sz, sizeof(sz)), "![2]<2>");
}

TEST(QelStringFormatter, LogsAMissingVariable) {
  std::string sPath = std::string(std::getenv("VENDARO_BINARY_DIR") ? std::getenv("VENDARO_BINARY_DIR") : ".") +
                      "/formatter_test.log";
  // The log appends to an existing file, so one left by an earlier run would be searched too.
  std::remove(sPath.c_str());
  {
    CQelLog log;
    ASSERT_TRUE(log.Open(sPath.c_str(), true, false));
    QelStringFormatter formatter(&g_QelStringLocalizerEnglish, &log);
    // The formatter holds a reference to its localizer, 1 + 1 = 2, and gives it back when the
    // block ends.
    EXPECT_EQ(g_QelStringLocalizerEnglish.GetRefCount(), 2);
    CQelNamedVars vars;
    CQelString sFormat("Hi {$who}!");
    std::unique_ptr<CQelString> pOut(formatter.Format(&sFormat, nullptr, &vars));
    log.Close();
  }
  EXPECT_EQ(g_QelStringLocalizerEnglish.GetRefCount(), 1);
  FILE* pFile = std::fopen(sPath.c_str(), "rb");
  ASSERT_NE(pFile, nullptr);
  char sz[512] = {};
  size_t n = std::fread(sz, 1, sizeof(sz) - 1, pFile);
  std::fclose(pFile);
  std::remove(sPath.c_str());
  EXPECT_NE(std::string(sz, n).find("QelStringFormatter::Format : Warning, variable not found! "
                                    "variable name = who format string = Hi {$who}!\n"),
            std::string::npos);
}

// The warning also goes to the log's last message, so it is kept while the log is closed.
TEST(QelStringFormatter, MissingVariableWarningIsKeptAsTheLastMessage) {
  CQelLog log;
  QelStringFormatter formatter(nullptr, &log);
  CQelNamedVars vars;
  CQelString sFormat("Hi {$who}!");
  std::unique_ptr<CQelString> pOut(formatter.Format(&sFormat, nullptr, &vars));
  EXPECT_EQ(log.GetLastMessage(),
            "QelStringFormatter::Format : Warning, variable not found! variable name = who "
            "format string = Hi {$who}!\n");
  // A format that does not convert to UTF-8 is logged as an empty text.
  sFormat.AppendChar(0x110000);
  pOut.reset(formatter.Format(&sFormat, nullptr, &vars));
  EXPECT_EQ(log.GetLastMessage(),
            "QelStringFormatter::Format : Warning, variable not found! variable name = who "
            "format string = \n");
}

// An info store stand-in with the store's GetString shape.
struct CFakeInfo {
  std::map<std::string, std::string> texts;
  std::string sLastType, sLastMatchKey, sLastKey;
  const char* GetString(const char* pszType, const char* pszMatchKey, const char* pszMatchValue,
                        const char* pszKey, const char* pszDefault, bool bIgnoreCase) {
    sLastType = pszType;
    sLastMatchKey = pszMatchKey;
    sLastKey = pszKey;
    EXPECT_TRUE(bIgnoreCase);
    auto it = texts.find(pszMatchValue);
    // The pointer belongs to the map entry and is valid only while that entry stays unchanged.
    return it == texts.end() ? pszDefault : it->second.c_str();
  }
};

class LocalizedTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Info.texts["ZRS_GOAL"] = "Earn {$add} at {$shop}.";
    QelSetLocalizedTextServices(&m_Source, &g_QelStringFormatter);
  }
  // The services are global and would otherwise keep pointing at m_Source after the fixture is
  // gone.
  void TearDown() override { QelSetLocalizedTextServices(nullptr, nullptr); }

  CFakeInfo m_Info;
  CQelInfoTextSourceT<CFakeInfo> m_Source{&m_Info};
};

TEST_F(LocalizedTextTest, FormatsTheTextOfAKeyWithNonAsciiVariables) {
  CQelNamedVars vars;
  vars.AddInt32("add", 250);
  CQelString sShop("Caf\xC3\xA9 \xE4\xB8\xAD");
  vars.AddString("shop", &sShop);
  char sz[128] = "";
  ASSERT_TRUE(FormatLocalizedText("ZRS_GOAL", &vars, sz, sizeof(sz)));
  EXPECT_STREQ(sz, "Earn 250 at Caf\xC3\xA9 \xE4\xB8\xAD.");
  EXPECT_EQ(m_Info.sLastType, "string");
  EXPECT_EQ(m_Info.sLastMatchKey, "ID");
  EXPECT_EQ(m_Info.sLastKey, "val");

  // Cut to fit without splitting a character.
  char szSmall[16];
  ASSERT_TRUE(FormatLocalizedText("ZRS_GOAL", &vars, szSmall, sizeof(szSmall)));
  // These 15 bytes and the terminator fill all 16; the two-byte accented letter has no room and is
  // left out whole.
  EXPECT_STREQ(szSmall, "Earn 250 at Caf");
}

TEST_F(LocalizedTextTest, UnknownKeyFormatsTheBuffersOwnText) {
  CQelNamedVars vars;
  vars.AddInt32("n", 7);
  // The buffer is input and output: with an unknown key its text serves as the format, so it must
  // be set before the call.
  char sz[64] = "Default {$n}\\n";
  ASSERT_TRUE(FormatLocalizedText("ZRS_NONE", &vars, sz, sizeof(sz)));
  EXPECT_STREQ(sz, "Default 7\n");
  // A text that is not UTF-8 is read one byte per code point, never dropped.
  std::strcpy(sz, "caf\xE9");
  // The lone byte 0xE9 is an incomplete UTF-8 sequence, so it is taken as U+00E9 and written back
  // as two bytes, C3 A9.
  ASSERT_TRUE(FormatLocalizedText("ZRS_NONE", nullptr, sz, sizeof(sz)));
  EXPECT_STREQ(sz, "caf\xC3\xA9");
  EXPECT_FALSE(FormatLocalizedText(nullptr, nullptr, sz, sizeof(sz)));
  EXPECT_FALSE(FormatLocalizedText("ZRS_GOAL", nullptr, nullptr, 10));
  QelSetLocalizedTextServices(nullptr, nullptr);
  EXPECT_FALSE(FormatLocalizedText("ZRS_GOAL", nullptr, sz, sizeof(sz)));
}

TEST(QelStringLocalizerEnglish, CompareIgnoreCaseAndWords) {
  const CQelStringLocalizerEnglish& loc = g_QelStringLocalizerEnglish;
  // nFrom and nTo are inclusive positions in a, and nOffset is added to give the position in b: 0
  // with -1 would fall before b's start, so nothing is compared. In the "[" case 0x5B sorts before
  // "a", 0x61; a fold that simply set bit 0x20 would turn it into 0x7B and reverse the result.
  struct { const char* a; const char* b; int32_t nFrom, nTo, nOffset, nWant; } aCases[] = {
      {"Hello", "hELLo", 0, QEL_STR_END, 0, 0},
      {"ab", "abc", 0, QEL_STR_END, 0, -1},
      {"ab", "abc", 0, 1, 0, 0},
      {"abc", "AB", 0, QEL_STR_END, 0, 1},
      {"A", "b", 0, QEL_STR_END, 0, -1},
      {"[", "a", 0, QEL_STR_END, 0, -1},  // only letters fold
      {"xab", "AB", 1, QEL_STR_END, -1, 1},
      {"abc", "abc", 2, 1, 0, QEL_STR_NO_COMPARE},
      {"abc", "abc", 0, QEL_STR_END, -1, QEL_STR_NO_COMPARE},
      {"", "", 0, QEL_STR_END, 0, 0},
      {"", "a", 0, QEL_STR_END, 0, QEL_STR_NO_COMPARE},
  };
  for (const auto& c : aCases) {
    CQelString a(c.a), b(c.b);
    EXPECT_EQ(loc.CompareIgnoreCase(&a, &b, c.nFrom, c.nTo, c.nOffset), c.nWant)
        << c.a << " vs " << c.b;
  }
  CQelString a("x");
  EXPECT_EQ(loc.CompareIgnoreCase(&a, nullptr, 0, QEL_STR_END, 0), QEL_STR_NO_COMPARE);

  // A value isn't true just because it is not zero: 2 gives False while 0x101 gives true.
  struct { uint32_t nValue; int32_t nStyle; const char* pszWant; } aWords[] = {
      {1, 0, "True"}, {1, 3, "True"}, {1, 1, "TRUE"}, {0, 2, "false"},
      {0, 1, "FALSE"}, {0x101, 7, "true"}, {2, 0, "False"}};
  for (const auto& w : aWords)
    EXPECT_EQ(loc.GetBoolText(w.nValue, w.nStyle)->CompareUtf8(w.pszWant), 0) << w.pszWant;

  EXPECT_EQ(loc.GetLanguageName()->CompareUtf8("English"), 0);
  EXPECT_EQ(loc.ToString()->CompareUtf8("CQelStringLocalizerEnglish"), 0);
  EXPECT_EQ(loc.GetClassName().CompareUtf8("CQelStringLocalizerEnglish"), 0);
  EXPECT_NE(loc.GetNumberFormat1(0, 0), nullptr);
  EXPECT_FALSE(loc.ToUpper(nullptr, 0, 1));
  CQelString none;
  EXPECT_FALSE(loc.ToUpper(&none, 0, 1));
  CQelString s("abc");
  // A range that ends before it starts is refused, like the null and the empty string above.
  EXPECT_FALSE(loc.ToUpper(&s, 2, 1));
}

}  // namespace
