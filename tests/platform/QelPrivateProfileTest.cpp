/*
 * Checks the parsing and editing of INI text in memory, then the calls that do the same on files.
 * Two tables each pair a text with one lookup or one change, and every case parses into a fresh
 * object, so no case depends on another. Results are compared as whole texts, because comments,
 * line order and line ends must survive a change. The file tests work in a temporary folder.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/QelPrivateProfile.h"
#include "tests/support/TempFolder.h"

namespace {

// One lookup in one text. A null expectation differs from an empty one: "k=" is found with an
// empty value, while "k" without "=" is not found.
struct GetCase {
  const char* text;
  const char* section;
  const char* key;
  const char* expected;  // null: not found
};

// Lookups: case-insensitive names, the first section and the first key win, blanks trimmed,
// one pair of matching quotes removed, comments and broken lines ignored.
const GetCase kGetCases[] = {
    {"[Audio]\nMusicVolume=40\n", "audio", "MUSICVOLUME", "40"},
    {"[Audio]\r\nMusicVolume=40\r\n", "Audio", "MusicVolume", "40"},
    {"  [ Audio ]  \n\t MusicVolume =  40 \t\n", "Audio", "MusicVolume", "40"},
    {"[A]\nk=1\nk=2\n", "A", "k", "1"},
    {"[A]\nk=1\n[a]\nk=2\nj=3\n", "A", "j", nullptr},  // only the first section counts
    {"[A]\nk=\"quoted  \"\n", "A", "k", "quoted  "},
    {"[A]\nk='x'\n", "A", "k", "x"},
    {"[A]\nk=\"x'\n", "A", "k", "\"x'"},
    {"[A]\nk=a=b\n", "A", "k", "a=b"},
    {"[A]\nk=\n", "A", "k", ""},
    {"[A]\n;k=1\n", "A", "k", nullptr},
    {"[A]\nk\n", "A", "k", nullptr},
    {"k=1\n[A]\n", "A", "k", nullptr},  // keys before any section belong to none
    {"[A\nk=1\n", "A", "k", nullptr},   // no header without "]"
    {"[A] trailing\nk=1", "A", "k", "1"},
    {"[A]\n[B]\nk=1\n", "A", "k", nullptr},
    {"", "A", "k", nullptr},
    {"\xEF\xBB\xBF[Misc]\nNumUsers=2\n", "Misc", "NumUsers", "2"},  // byte-order mark
    {"[A]\rk=1\rj=2\r", "A", "j", "2"},                            // lines ending in CR alone
    {"[A]\r\rk=1", "A", "k", "1"},
};

TEST(PrivateProfile, LookupTable) {
  for (const GetCase& c : kGetCases) {
    CQelProfileFile file;
    file.Parse(c.text, std::strlen(c.text));
    std::string value;
    bool found = file.Get(c.section, c.key, value);
    SCOPED_TRACE(c.text);
    // An assertion, because value means nothing when the key was not found.
    ASSERT_EQ(found, c.expected != nullptr);
    if (found) {
      EXPECT_EQ(value, c.expected);
    }
    EXPECT_EQ(file.GetText(), c.text);  // reading never changes the text
  }
}

struct SetCase {
  const char* before;
  const char* section;
  const char* key;
  const char* value;  // null: remove the key (or, with a null key, the section)
  const char* after;
};

// Writes replace in place and keep every other line and its line end.
const SetCase kSetCases[] = {
    {"", "Audio", "MusicVolume", "40", "[Audio]\nMusicVolume=40\n"},
    {"; mine\n[Audio]\nmusicvolume = 60 \n# other\n", "AUDIO", "MusicVolume", "40",
     "; mine\n[Audio]\nmusicvolume=40\n# other\n"},
    {"[A]\r\nk=1\r\n", "A", "j", "2", "[A]\r\nk=1\r\nj=2\r\n"},
    {"[A]\rk=1\r", "A", "j", "2", "[A]\rk=1\rj=2\r"},
    {"\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "2", "\xEF\xBB\xBF[A]\nk=2\n"},
    {"\xEF\xBB\xBF", "A", "k", "2", "\xEF\xBB\xBF[A]\nk=2\n"},
    {"[A]\nk=1\n\n[B]\nx=1\n", "A", "j", "2", "[A]\nk=1\nj=2\n\n[B]\nx=1\n"},
    {"[A]\nk=1", "A", "j", "2", "[A]\nk=1\nj=2\n"},
    {"[A]\nk=1", "B", "j", "2", "[A]\nk=1\n\n[B]\nj=2\n"},
    {"[A]\nk=1\nk=2\n", "A", "k", "3", "[A]\nk=3\nk=2\n"},
    {"[A]\nk=1\nj=2\n", "A", "k", nullptr, "[A]\nj=2\n"},
    {"[A]\nk=1\n[B]\nj=2\n", "a", nullptr, nullptr, "[B]\nj=2\n"},
    {"[A]\nk=1\n", "A", "missing", nullptr, "[A]\nk=1\n"},
};

// A new key goes after the section's last key, before the blank line that precedes the next
// section, and takes the line end already used in the text. A last line without an end gets one
// first. A new section is set off by a blank line unless the text is empty or holds just the
// byte-order mark.
TEST(PrivateProfile, WriteTable) {
  for (const SetCase& c : kSetCases) {
    CQelProfileFile file;
    file.Parse(c.before, std::strlen(c.before));
    SCOPED_TRACE(c.before);
    if (c.value)
      EXPECT_TRUE(file.Set(c.section, c.key, c.value));
    else if (c.key)
      file.RemoveKey(c.section, c.key);
    else
      EXPECT_TRUE(file.RemoveSection(c.section));
    EXPECT_EQ(file.GetText(), c.after);
    // Reads the value back through the parser, which would catch a written line that looks right
    // but parses differently.
    if (c.value) {
      std::string back;
      ASSERT_TRUE(file.Get(c.section, c.key, back));
      EXPECT_EQ(back, c.value);
    }
  }
}

TEST(PrivateProfile, RefusesTextsThatWouldNotReadBack) {
  // Each of these would come back as something else. For example, "k=j" with the value "1" would
  // read as key "k" with the value "j=1", ";k" would be a comment, and the blank before "k" would
  // be trimmed away.
  const char* const kBad[][3] = {
      {"A", "k", "two\nlines"}, {"A", "k", "cr\r"}, {"A", "k=j", "1"}, {"A]", "k", "1"},
      {"A", ";k", "1"},         {"A", "", "1"},     {"", "k", "1"},    {"A", " k", "1"},
  };
  for (const auto& bad : kBad) {
    CQelProfileFile file;
    file.Parse("[A]\nk=1\n", 8);
    EXPECT_FALSE(file.Set(bad[0], bad[1], bad[2])) << bad[0] << "/" << bad[1];
    // A refused write leaves the text as it was, with no half-made change.
    EXPECT_EQ(file.GetText(), "[A]\nk=1\n");
  }
}

TEST(PrivateProfile, FileCallsReadWriteAndKeepOtherLines) {
  TempFolder dir;
  std::string ini = dir / "Vendaro.ini";
  char buf[16];
  // A missing file gives the default, trailing blanks cut, within the buffer.
  EXPECT_EQ(GetPrivateProfileStringA("Misc", "Email", "none  ", buf, sizeof buf, ini.c_str()), 4u);
  EXPECT_STREQ(buf, "none");
  EXPECT_EQ(GetPrivateProfileIntA("Audio", "MusicVolume", 60, ini.c_str()), 60u);

  TempFolder::Write(ini, "# kept\n[Misc]\nEmail=someone-with-a-long-name@example.org\n");
  // The buffer has 16 bytes, so 15 characters fit beside the terminator, and the returned count
  // leaves the terminator out.
  EXPECT_EQ(GetPrivateProfileStringA("misc", "email", "", buf, sizeof buf, ini.c_str()), 15u);
  EXPECT_STREQ(buf, "someone-with-a-");
  // Null names give an empty result, not the default "x", which would have returned 1.
  EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "x", buf, sizeof buf, ini.c_str()), 0u);

  EXPECT_TRUE(WritePrivateProfileStringA("Audio", "MusicVolume", "40", ini.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringA("Audio", "Offset", "-12abc", ini.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringA("Audio", "Word", "loud", ini.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringA("Audio", "Empty", "", ini.c_str()));
  EXPECT_EQ(GetPrivateProfileIntA("Audio", "MusicVolume", 60, ini.c_str()), 40u);
  // The number ends at the first character that is not a digit, so "-12abc" reads as -12. The call
  // returns an unsigned value, hence the cast.
  EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("Audio", "Offset", 0, ini.c_str())), -12);
  // Text without digits counts as 0, while an empty value, as below, gives the default.
  EXPECT_EQ(GetPrivateProfileIntA("Audio", "Word", 7, ini.c_str()), 0u);
  EXPECT_EQ(GetPrivateProfileIntA("Audio", "Empty", 7, ini.c_str()), 7u);
  // A null value removes the key. Its section stays even though it is now empty, as the full text
  // below shows.
  EXPECT_TRUE(WritePrivateProfileStringA("Misc", "Email", nullptr, ini.c_str()));
  EXPECT_EQ(TempFolder::Read(ini),
            "# kept\n[Misc]\n\n[Audio]\nMusicVolume=40\nOffset=-12abc\nWord=loud\nEmpty=\n");
  EXPECT_FALSE(WritePrivateProfileStringA("Audio", "Bad", "a\nb", ini.c_str()));
}

TEST(PrivateProfile, UnreadableFileIsNeverReplaced) {
  TempFolder dir;
  // A folder in the file's place cannot be read, so it must not be written over either.
  std::string ini = dir / "Vendaro.ini";
  std::filesystem::create_directories(ini);
  EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "1", ini.c_str()));
  // The refused write must leave the folder standing, not swap a new file into its place.
  EXPECT_TRUE(std::filesystem::is_directory(ini));
  char buf[8];
  // Reading, unlike writing, does not fail here: it falls back to the default "d", one character
  // long.
  EXPECT_EQ(GetPrivateProfileStringA("A", "k", "d", buf, sizeof buf, ini.c_str()), 1u);
}

}  // namespace
