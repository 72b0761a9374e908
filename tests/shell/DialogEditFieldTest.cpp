// A dialog's text field on its own: which characters reach the text, its limit, the caret's
// blink on the tick clock, and the text given whole or appended.
#include <gtest/gtest.h>

#include <string>

#include "game/shell/DialogEditField.h"
#include "game/shell/DialogUserNameState.h"
#include "platform/QelClock.h"

namespace {

CDialogEditField MakeField(int nMax) {
  CDialogEditField field;
  field.InitText(1, 100, 100, nMax, CDialogEditField::kDialogBlinkMs);
  return field;
}

TEST(DialogEditField, OnlyPrintableCharactersReachTheTextAndBackspaceTakesOneBack) {
  struct Case {
    const char* start;
    std::u32string typed;
    const char* want;
  } cases[] = {
      {"", U" ~Az09", " ~Az09"},          // 32 and 126 are the ends of the range
      {"", U"\x1F\x7F\r\t\n\x1B", ""},    // control characters, Enter and Tab as characters, DEL
      {"", U"\u00E9\u20AC", ""},          // nothing beyond ASCII
      {"", U"\b", ""},                    // Backspace on an empty field
      {"abc", U"\b\bd", "ad"},
  };
  for (const Case& c : cases) {
    CDialogEditField field = MakeField(CDialogEditField::kDialogMaxLength);
    field.SetText(c.start);
    for (char32_t ch : c.typed) EXPECT_TRUE(field.OnChar(unsigned(ch)));
    EXPECT_STREQ(field.GetText(), c.want) << c.start;
  }
}

TEST(DialogEditField, AFullFieldTakesNoMoreAndAPasteIsCutAtItsLimit) {
  CDialogEditField field = MakeField(5);
  for (char c : std::string("abcdefg")) field.OnChar(unsigned(c));
  EXPECT_STREQ(field.GetText(), "abcde");
  EXPECT_FALSE(field.AddChar('x'));
  EXPECT_TRUE(field.DeleteChar());
  field.AppendText("\x01x\ny\tz");  // what is not printable is left out, the rest cut at 5
  EXPECT_STREQ(field.GetText(), "abcdx");

  // A dialog field holds 511 characters, one fewer than its buffer, and its caret still fits.
  CDialogEditField big = MakeField(CDialogEditField::kDialogMaxLength);
  big.SetText(std::string(600, 'n').c_str());
  EXPECT_EQ(big.GetLength(), CDialogEditField::kTextSize - 1);
  big.SetActive(true);
  EXPECT_FALSE(big.AddChar('q'));
  EXPECT_TRUE(big.DeleteChar());
  EXPECT_TRUE(big.AddChar('n'));  // a change shows the caret
  EXPECT_EQ(std::string(big.GetDisplayText()), std::string(511, 'n') + "_");
}

TEST(DialogEditField, TheCaretBlinksEveryPeriodWhileTheFieldIsActive) {
  CQelScopedFakeClock clock(1000);
  CDialogEditField field = MakeField(CDialogEditField::kDialogMaxLength);
  field.SetText("Ann");
  EXPECT_STREQ(field.GetDisplayText(), "Ann");  // inactive: no caret
  field.SetActive(true);
  field.AddChar('a');  // a change shows the caret at once
  EXPECT_STREQ(field.GetDisplayText(), "Anna_");
  struct Step {
    int after;
    const char* shown;
  } steps[] = {{249, "Anna_"}, {1, "Anna"}, {249, "Anna"}, {1, "Anna_"}};
  for (const Step& s : steps) {
    clock->Advance(DWORD(s.after));
    field.UpdateCaret();
    EXPECT_STREQ(field.GetDisplayText(), s.shown) << s.after;
  }
  // Without a dialog the field has nowhere to draw.
  EXPECT_FALSE(field.Draw());
}

TEST(DialogUserName, ANameIsTakenAsTheProfileStoresItOrRefused) {
  struct Case {
    const char* typed;
    bool valid;
    const char* name;
  } cases[] = {{"Anna", true, "Anna"},       {"  Anna  ", true, "Anna"}, {"", false, ""},
               {"    ", false, ""},          {"\"\"", false, ""},        {"\x01\x02", false, ""},
               {"'Bob'", true, "Bob"}};
  for (const Case& c : cases) {
    char name[26];
    EXPECT_EQ(CDialogUserNameState::TakeName(c.typed, name, sizeof name), c.valid) << c.typed;
    EXPECT_STREQ(name, c.name) << c.typed;
  }
}

}  // namespace
