// Dialogs: the control calls on a headless dialog and on GTK widgets, the template's mapping to
// widgets, the notifications, and refusals. The Gtk* tests need a display: the ordinary run skips
// them and the platform_on_xvfb test runs them inside Xvfb.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/QelDialog.h"
#include "platform/internal/QelDialogImpl.h"

namespace {

// CheckRadioButton takes a range of ids, so kRadioA and kRadioB are neighbours (12 and 13) and
// kRadioC lies outside that range. kPlay has the value of IDOK.
enum { kEdit = 10, kCheck = 11, kRadioA = 12, kRadioB = 13, kCombo = 14, kRadioC = 15, kLabel = 16, kPlay = 1 };

// The order here is also the Tab order that CheckMapping expects. The last flag starts a radio
// group: it is set on A and C, so A and B share one group and C stands alone. CheckPlaces measures
// with the x values 10, 60 and 110, so moving those items changes its sums.
const QelDlgItem kItems[] = {
    {QelDlgKind::GroupBox, IDC_STATIC, "Gro&up", 4, 4, 200, 80, false},
    {QelDlgKind::Label, kLabel, "&Name && more:", 10, 12, 50, 10, false},
    {QelDlgKind::Edit, kEdit, "start", 64, 12, 100, 12, false},
    {QelDlgKind::CheckBox, kCheck, "Check_me", 10, 28, 100, 10, false},
    {QelDlgKind::RadioButton, kRadioA, "A", 10, 40, 40, 10, true},
    {QelDlgKind::RadioButton, kRadioB, "B", 60, 40, 40, 10, false},
    {QelDlgKind::RadioButton, kRadioC, "C", 110, 40, 40, 10, true},
    {QelDlgKind::ComboBox, kCombo, "", 10, 54, 100, 60, false},
    {QelDlgKind::DefPushButton, kPlay, "&Play", 10, 90, 50, 14, false},
    {QelDlgKind::PushButton, IDCANCEL, "Cancel", 110, 90, 50, 14, false},
};
// More than one test registers this template, so adding it again must succeed when they run in one
// process. The item count follows from the array.
const QelDlgTemplate kTemplate = {"TEST_DIALOG", "Test dialog", 210, 110, kItems, sizeof kItems / sizeof kItems[0]};

// Reads a control's text through a buffer of exactly cch bytes, filled with 'x' beforehand. The
// result ends where it should only if the call wrote a terminator, even when it refuses the handle
// or the id.
std::string Text(HWND hDlg, int id, int cch = 64) {
  std::vector<char> buf(cch > 0 ? cch : 1, 'x');
  GetDlgItemTextA(hDlg, id, buf.data(), cch);
  return buf.data();
}

// The calls every dialog answers alike, headless or shown.
void CheckControlCalls(HWND hDlg) {
  // The literal is split before "e" because a hex escape takes every hex digit that follows it,
  // and "\x9Fe" would be one oversized character.
  EXPECT_TRUE(SetDlgItemTextA(hDlg, kEdit, "Gr\xC3\xBC\xC3\x9F" "e"));
  EXPECT_EQ(Text(hDlg, kEdit), "Gr\xC3\xBC\xC3\x9F" "e");
  // The text is 7 bytes, since the two accented letters take two bytes each. A size of 5 leaves 4
  // bytes beside the terminator, which hold "Gr" and one whole letter; a size of 4 leaves 3, which
  // would split that letter.
  EXPECT_EQ(Text(hDlg, kEdit, 5), "Gr\xC3\xBC");
  EXPECT_EQ(Text(hDlg, kEdit, 4), "Gr");  // never half a character
  EXPECT_EQ(GetDlgItemTextA(hDlg, kEdit, nullptr, 10), 0u);

  struct Case {
    const char* text;
    BOOL bSigned;
    UINT value;
    BOOL ok;
  };
  // The numbers sit on the edges of 32 bits: 4294967295 is the largest unsigned value and one more
  // fails, while signed text may run from -2147483648 but not reach 2147483648. Blanks around a
  // number are accepted, letters after it are not.
  const Case cases[] = {
      {" 42 ", FALSE, 42, TRUE},          {"-7", TRUE, static_cast<UINT>(-7), TRUE},
      {"-7", FALSE, 0, FALSE},            {"12abc", TRUE, 0, FALSE},
      {"", TRUE, 0, FALSE},               {"4294967295", FALSE, 4294967295u, TRUE},
      {"4294967296", FALSE, 0, FALSE},    {"2147483648", TRUE, 0, FALSE},
      {"-2147483648", TRUE, 0x80000000u, TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetDlgItemTextA(hDlg, kEdit, c.text);
    // Starts as neither TRUE nor FALSE, so a match below proves that the call wrote the flag.
    BOOL ok = 2;
    EXPECT_EQ(GetDlgItemInt(hDlg, kEdit, &ok, c.bSigned), c.value);
    EXPECT_EQ(ok, c.ok);
  }
  EXPECT_TRUE(SetDlgItemInt(hDlg, kEdit, static_cast<UINT>(-5), TRUE));
  EXPECT_EQ(Text(hDlg, kEdit), "-5");
  // The same 32 bits read without a sign give 4294967296 - 5 = 4294967291. This is the last text
  // written to the edit here, and OnShown later looks for it in the widget.
  SetDlgItemInt(hDlg, kEdit, static_cast<UINT>(-5), FALSE);
  EXPECT_EQ(Text(hDlg, kEdit), "4294967291");

  // Left checked to the end of this function, because OnShown then expects the widget to be active
  // and its first click to clear it.
  EXPECT_TRUE(CheckDlgButton(hDlg, kCheck, BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(hDlg, kCheck), UINT(BST_CHECKED));
  EXPECT_TRUE(CheckRadioButton(hDlg, kRadioA, kRadioB, kRadioA));
  EXPECT_TRUE(CheckRadioButton(hDlg, kRadioA, kRadioB, kRadioB));
  EXPECT_EQ(IsDlgButtonChecked(hDlg, kRadioA), UINT(BST_UNCHECKED));
  EXPECT_EQ(IsDlgButtonChecked(hDlg, kRadioB), UINT(BST_CHECKED));
  EXPECT_TRUE(CheckDlgButton(hDlg, kRadioB, BST_UNCHECKED));  // a group with none checked
  EXPECT_EQ(IsDlgButtonChecked(hDlg, kRadioB), UINT(BST_UNCHECKED));

  EXPECT_EQ(SendDlgItemMessageA(hDlg, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one")), 0);
  EXPECT_EQ(SendDlgItemMessageA(hDlg, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("two")), 1);
  EXPECT_EQ(SendDlgItemMessageA(hDlg, kCombo, CB_SETITEMDATA, 1, 42), 0);
  // Two entries have the indexes 0 and 1, so 2 is already past the end.
  EXPECT_EQ(SendDlgItemMessageA(hDlg, kCombo, CB_SETITEMDATA, 2, 42), CB_ERR);
  EXPECT_EQ(SendDlgItemMessageA(hDlg, kCombo, CB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(Text(hDlg, kCombo), "two");
  EXPECT_EQ(SendDlgItemMessageA(hDlg, kCombo, CB_GETITEMDATA, 1, 0), 42);
  // A bad index fails and also drops the selection made above, which is why the next query finds
  // none.
  EXPECT_EQ(SendDlgItemMessageA(hDlg, kCombo, CB_SETCURSEL, 5, 0), CB_ERR);
  EXPECT_EQ(SendDlgItemMessageA(hDlg, kCombo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendDlgItemMessageA(hDlg, kCombo, CB_GETCOUNT, 0, 0), 2);
  // Leaves the list empty, so the entry that OnShown adds afterwards gets index 0.
  EXPECT_EQ(SendDlgItemMessageA(hDlg, kCombo, CB_RESETCONTENT, 0, 0), 0);
  EXPECT_EQ(SendDlgItemMessageA(hDlg, kCombo, CB_GETCOUNT, 0, 0), 0);

  HWND hCheck = GetDlgItem(hDlg, kCheck);
  ASSERT_NE(hCheck, nullptr);
  // The result tells whether the control was disabled before the call, not whether the call
  // worked; hence false here and true when it is enabled again. ShowWindow likewise reports the
  // earlier visibility.
  EXPECT_FALSE(EnableWindow(hCheck, FALSE));
  EXPECT_FALSE(IsWindowEnabled(hCheck));
  EXPECT_TRUE(EnableWindow(hCheck, TRUE));  // it was disabled
  EXPECT_TRUE(IsWindowEnabled(hCheck));
  EXPECT_TRUE(ShowWindow(hCheck, SW_HIDE));  // it was visible
  EXPECT_FALSE(ShowWindow(hCheck, SW_SHOW));
  EXPECT_TRUE(SetWindowTextA(hCheck, "Renamed"));
  EXPECT_EQ(Text(hDlg, kCheck), "Renamed");
}

TEST(Dialog, BadNamesHandlesAndTemplatesAreRefused) {
  auto proc = [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; };
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(DialogBoxParamA(nullptr, "NO_SUCH_DIALOG", nullptr, proc, 0), -1);
  EXPECT_EQ(DialogBoxParamA(nullptr, nullptr, nullptr, proc, 0), -1);
  ASSERT_TRUE(QelAddDialogTemplate(&kTemplate));
  EXPECT_EQ(DialogBoxParamA(nullptr, "test_dialog", nullptr, nullptr, 0), -1);
  // The message has to name the dialog that was asked for, so that a missing template can be found
  // from the log.
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("NO_SUCH_DIALOG"), std::string::npos);
  const QelDlgTemplate empty = {"EMPTY", "", 10, 10, nullptr, 0};
  EXPECT_FALSE(QelAddDialogTemplate(&empty));
  EXPECT_FALSE(QelAddDialogTemplate(nullptr));

  // The address of a plain local is not null, yet no dialog owns it. The calls must therefore
  // refuse a handle for being unknown, not just for being null.
  int notADialog = 0;
  HWND h = reinterpret_cast<HWND>(&notADialog);
  for (HWND bad : {h, static_cast<HWND>(nullptr)}) {
    EXPECT_EQ(GetDlgItem(bad, kEdit), nullptr);
    EXPECT_FALSE(CheckDlgButton(bad, kCheck, BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(bad, kCheck), UINT(BST_UNCHECKED));
    EXPECT_FALSE(CheckRadioButton(bad, kRadioA, kRadioB, kRadioA));
    EXPECT_FALSE(SetDlgItemTextA(bad, kEdit, "x"));
    EXPECT_EQ(Text(bad, kEdit), "");
    // Starts as TRUE so that the check below shows the failing call cleared it.
    BOOL ok = TRUE;
    EXPECT_EQ(GetDlgItemInt(bad, kEdit, &ok, TRUE), 0u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(SendDlgItemMessageA(bad, kCombo, CB_GETCOUNT, 0, 0), CB_ERR);
    EXPECT_FALSE(EnableWindow(bad, FALSE));
    EXPECT_FALSE(IsWindowEnabled(bad));
    EXPECT_FALSE(ShowWindow(bad, SW_HIDE));
    EXPECT_FALSE(SetWindowTextA(bad, "x"));
    EXPECT_FALSE(EndDialog(bad, 1));
  }
}

// Runs the shared control checks with neither a template nor a display, so the controls answer by
// id alone. EndDialog only records the result here: the handle still answers afterwards, and is
// refused once the dialog is destroyed.
TEST(Dialog, HeadlessDialogKeepsItsControlsStates) {
  HWND hDlg = QelCreateHeadlessDialog();
  CheckControlCalls(hDlg);
  EXPECT_FALSE(QelHeadlessDialogEnded(hDlg, nullptr));
  EXPECT_TRUE(EndDialog(hDlg, 7));
  INT_PTR result = 0;
  EXPECT_TRUE(QelHeadlessDialogEnded(hDlg, &result));
  EXPECT_EQ(result, 7);
  QelDestroyHeadlessDialog(hDlg);
  EXPECT_FALSE(EndDialog(hDlg, 1));
}

// With no display the dialog is not shown: it answers IDOK at once, says so, and its procedure
// never runs. Also when GTK cannot open the display it is given.
TEST(Dialog, NoDisplayAnswersConfirmedWithoutRunningTheProcedure) {
  if (QelCanShowDialogs()) GTEST_SKIP() << "a display is there; this runs in the ordinary headless run";
  // Static, so that the lambda can count without capturing; a lambda with captures would not
  // convert to the plain function pointer that DialogBoxParamA takes.
  static int s_calls = 0;
  auto proc = [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return ++s_calls, TRUE; };
  ASSERT_TRUE(QelAddDialogTemplate(&kTemplate));
  struct Env {
    const char* driver;
    const char* display;
  };
  const char* oldDriver = getenv("SDL_VIDEODRIVER");
  // A copy is kept because setenv may invalidate the pointer from getenv. After the loop,
  // oldDriver only tells whether the variable was set at all.
  const std::string keepDriver = oldDriver ? oldDriver : "";
  // The first round has a video driver that shows nothing; the second names a real driver but a
  // display number at which no server is expected, so opening it fails.
  for (Env env : {Env{"dummy", nullptr}, Env{"x11", ":31999"}}) {
    SCOPED_TRACE(env.driver);
    setenv("SDL_VIDEODRIVER", env.driver, 1);
    if (env.display) setenv("DISPLAY", env.display, 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(DialogBoxParamA(nullptr, "TEST_DIALOG", nullptr, proc, 0), IDOK);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("TEST_DIALOG cannot be shown"), std::string::npos);
    unsetenv("DISPLAY");
  }
  // The variable goes back to its old value, or is removed if it was absent, so later tests in the
  // process find the same driver setting.
  if (oldDriver) setenv("SDL_VIDEODRIVER", keepDriver.c_str(), 1); else unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(s_calls, 0);
}

// ---- On a display ----

struct Seen {
  std::vector<std::pair<int, int>> commands;  // (id, notification)
  // Entry i is the sender of commands[i]. Both lists grow together in TestProc and have to be
  // cleared together.
  std::vector<HWND> senders;
  WPARAM focus = 0;
  LPARAM init = 0;
  int cancels = 0;
};
// Global because the dialog procedure is a plain function with no object behind it. The test
// resets it before each dialog it opens.
Seen g_seen;

INT_PTR TestProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_INITDIALOG) {
    g_seen.focus = wParam;
    g_seen.init = lParam;
    // TRUE leaves the keyboard focus on the control whose handle came in wParam.
    return TRUE;
  }
  if (uMsg != WM_COMMAND) return FALSE;
  g_seen.commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
  g_seen.senders.push_back(reinterpret_cast<HWND>(lParam));
  if (LOWORD(wParam) == IDCANCEL) ++g_seen.cancels;  // stays open: the procedure decides
  // The 77 given here comes back as the result of DialogBoxParamA, which returns only once the
  // dialog has ended.
  if (LOWORD(wParam) == kPlay) EndDialog(hDlg, 77);
  return TRUE;
}

GtkWidget* W(HWND hDlg, int id) { return QelDialogItemWidget(hDlg, id); }

// The template's controls as widgets of their kinds, texts, groups and places.
void CheckMapping(HWND hDlg) {
  EXPECT_TRUE(GTK_IS_FRAME(QelDialogItemWidget(hDlg, IDC_STATIC)));
  // A frame's label takes no mnemonic, so the "&" of "Gro&up" simply disappears.
  EXPECT_STREQ(gtk_frame_get_label(GTK_FRAME(W(hDlg, IDC_STATIC))), "Group");
  ASSERT_TRUE(GTK_IS_LABEL(W(hDlg, kLabel)));
  // GTK marks a mnemonic with "_": "&N" turns into "_N", and the doubled "&&" into a single "&".
  EXPECT_STREQ(gtk_label_get_label(GTK_LABEL(W(hDlg, kLabel))), "_Name & more:");
  ASSERT_TRUE(GTK_IS_ENTRY(W(hDlg, kEdit)));
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(W(hDlg, kEdit))), "start");
  ASSERT_TRUE(GTK_IS_CHECK_BUTTON(W(hDlg, kCheck)));
  EXPECT_FALSE(GTK_IS_RADIO_BUTTON(W(hDlg, kCheck)));
  // An underscore in the template is ordinary text. It is doubled, or GTK would take it as the
  // mark of a mnemonic.
  EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(W(hDlg, kCheck))), "Check__me");
  ASSERT_TRUE(GTK_IS_RADIO_BUTTON(W(hDlg, kRadioA)));
  EXPECT_TRUE(GTK_IS_COMBO_BOX_TEXT(W(hDlg, kCombo)));
  ASSERT_TRUE(GTK_IS_BUTTON(W(hDlg, kPlay)));
  EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(W(hDlg, kPlay))), "_Play");
  EXPECT_EQ(gtk_window_get_default_widget(GTK_WINDOW(QelDialogWindowWidget(hDlg))), W(hDlg, kPlay));
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(QelDialogWindowWidget(hDlg))), "Test dialog");
  // Tab follows the template's order.
  GList* chain = nullptr;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_container_get_focus_chain(GTK_CONTAINER(gtk_widget_get_parent(W(hDlg, kEdit))), &chain);
  G_GNUC_END_IGNORE_DEPRECATIONS
  std::vector<GtkWidget*> order;
  for (GList* l = chain; l; l = l->next) order.push_back(static_cast<GtkWidget*>(l->data));
  // Frees the list cells alone; the widgets in it belong to the dialog.
  g_list_free(chain);
  std::vector<GtkWidget*> expected;
  // The group box and the label are left out since they take no focus. The casts give the braced
  // list one element type beside IDCANCEL.
  for (int id : {int(kEdit), int(kCheck), int(kRadioA), int(kRadioB), int(kRadioC), int(kCombo), int(kPlay), IDCANCEL})
    expected.push_back(W(hDlg, id));
  EXPECT_EQ(order, expected);

  EXPECT_EQ(GetDlgItem(hDlg, 999), nullptr);
  EXPECT_FALSE(CheckDlgButton(hDlg, 999, BST_CHECKED));
  EXPECT_FALSE(CheckDlgButton(hDlg, kEdit, BST_CHECKED));  // no button
  EXPECT_FALSE(SetDlgItemTextA(hDlg, 999, "x"));
  EXPECT_EQ(SendDlgItemMessageA(hDlg, kEdit, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x")), CB_ERR);

  // Radio groups: A and B are one, C starts its own; none is checked at first.
  for (int id : {kRadioA, kRadioB, kRadioC}) EXPECT_EQ(IsDlgButtonChecked(hDlg, id), UINT(BST_UNCHECKED));
  // C is checked before A on purpose: were they in one group, checking A would clear C. Checking B
  // afterwards must clear A.
  CheckDlgButton(hDlg, kRadioC, BST_CHECKED);
  CheckDlgButton(hDlg, kRadioA, BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(hDlg, kRadioC), UINT(BST_CHECKED));
  CheckDlgButton(hDlg, kRadioB, BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(hDlg, kRadioA), UINT(BST_UNCHECKED));
}

void CheckPlaces(HWND hDlg) {
  RECT edit, check, radioB, cancel;
  ASSERT_TRUE(QelGetDlgItemScreenRect(hDlg, kEdit, &edit));
  ASSERT_TRUE(QelGetDlgItemScreenRect(hDlg, kCheck, &check));
  ASSERT_TRUE(QelGetDlgItemScreenRect(hDlg, kRadioB, &radioB));
  ASSERT_TRUE(QelGetDlgItemScreenRect(hDlg, IDCANCEL, &cancel));
  // Dialog units scale by the font: 50 units across are twice 25, and places keep their order.
  const int unitX = (radioB.left - check.left);  // 50 units
  // The check box starts at 10 and radio B at 60, so the distance is 50 units. More than 50 pixels
  // shows that the units were scaled and not used as pixels.
  EXPECT_GT(unitX, 50);
  // Cancel starts at 110, which is 100 units from the check box and so twice the distance above.
  // Two pixels are allowed for rounding.
  EXPECT_NEAR(cancel.left - check.left, 2 * unitX, 2);
  EXPECT_GT(edit.left, check.left);
  EXPECT_GT(check.top, edit.top);
  EXPECT_GT(cancel.top, check.bottom);
  EXPECT_FALSE(QelGetDlgItemScreenRect(hDlg, 999, &edit));
}

// Hands GTK a made-up key press, which takes the same route through the window's key handling as a
// real one.
void PressKey(HWND hDlg, guint keyval) {
  GdkWindow* window = gtk_widget_get_window(QelDialogWindowWidget(hDlg));
  GdkEvent* key = gdk_event_new(GDK_KEY_PRESS);
  // gdk_event_free drops a reference to the window, so the event needs one of its own.
  key->key.window = GDK_WINDOW(g_object_ref(window));
  key->key.keyval = keyval;
  // GTK expects an input event to name its device and warns about one that does not.
  gdk_event_set_device(key, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_window_get_display(window))));
  gtk_main_do_event(key);
  gdk_event_free(key);
}

// Kept past the end of the dialog so the test can check that the old handle is refused.
HWND g_hShown = nullptr;

void OnShown(HWND hDlg) {
  g_hShown = hDlg;
  EXPECT_EQ(g_seen.focus, reinterpret_cast<WPARAM>(GetDlgItem(hDlg, kEdit)));  // the first that takes focus
  // This has to come before CheckControlCalls, which overwrites the texts and button states that
  // the mapping is compared with.
  CheckMapping(hDlg);
  CheckPlaces(hDlg);
  CheckControlCalls(hDlg);
  // The calls reached the widgets.
  EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(W(hDlg, kCheck))));
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(W(hDlg, kEdit))), "4294967291");
  EXPECT_TRUE(SetWindowTextA(hDlg, "Renamed dialog"));
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(QelDialogWindowWidget(hDlg))), "Renamed dialog");
  EnableWindow(GetDlgItem(hDlg, kRadioC), FALSE);
  EXPECT_FALSE(gtk_widget_get_sensitive(W(hDlg, kRadioC)));

  // What the user does is told to the procedure; what the program does is not (but an edit's
  // new text is, as on Windows).
  g_seen.commands.clear();
  // The setup above has already told the procedure of edit changes, so both lists start afresh
  // here.
  g_seen.senders.clear();
  gtk_button_clicked(GTK_BUTTON(W(hDlg, kCheck)));
  // Sets B silently, so that the click on A has a button to clear and would expose an extra
  // notification for B.
  CheckDlgButton(hDlg, kRadioB, BST_CHECKED);
  gtk_button_clicked(GTK_BUTTON(W(hDlg, kRadioA)));  // B is cleared by it: only A is told
  SendDlgItemMessageA(hDlg, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
  SendDlgItemMessageA(hDlg, kCombo, CB_SETCURSEL, 0, 0);
  // Changing the widget directly counts as the user's doing, unlike the CB_SETCURSEL just before
  // it, so this is the one selection change reported.
  gtk_combo_box_set_active(GTK_COMBO_BOX(W(hDlg, kCombo)), -1);
  gtk_entry_set_text(GTK_ENTRY(W(hDlg, kEdit)), "typed");
  const std::vector<std::pair<int, int>> expected = {
      {kCheck, BN_CLICKED}, {kRadioA, BN_CLICKED}, {kCombo, CBN_SELCHANGE}, {kEdit, EN_CHANGE}};
  // The whole list is compared, so a notification for one of the program's own calls, or a second
  // one for the edit, would fail here.
  EXPECT_EQ(g_seen.commands, expected);
  EXPECT_EQ(g_seen.senders.front(), GetDlgItem(hDlg, kCheck));
  EXPECT_FALSE(IsDlgButtonChecked(hDlg, kCheck));

  // The close button and Escape are IDCANCEL; this procedure keeps the dialog open.
  gtk_window_close(GTK_WINDOW(QelDialogWindowWidget(hDlg)));
  PressKey(hDlg, GDK_KEY_Escape);
  // Enter on a check box presses the default button.
  gtk_widget_grab_focus(W(hDlg, kCheck));
  // The default button is kPlay, whose command makes TestProc end the dialog; without this key
  // press the test would never return.
  PressKey(hDlg, GDK_KEY_Return);
}

TEST(GtkDialog, TemplateBecomesWidgetsThatTheCallsAndTheUserDrive) {
  if (!QelCanShowDialogs()) GTEST_SKIP() << "no display: platform_on_xvfb runs this under Xvfb";
  ASSERT_TRUE(QelAddDialogTemplate(&kTemplate));
  g_seen = Seen();
  g_hShown = nullptr;
  // Set before the dialog opens, because DialogBoxParamA blocks until the dialog ends and all the
  // driving happens inside this hook.
  QelSetDialogShownHook(OnShown);
  INT_PTR result = DialogBoxParamA(nullptr, "TEST_DIALOG", nullptr, TestProc, 1234);
  QelSetDialogShownHook(nullptr);
  EXPECT_EQ(result, 77);
  EXPECT_EQ(g_seen.init, 1234);
  // One comes from closing the window and one from Escape.
  EXPECT_EQ(g_seen.cancels, 2);
  ASSERT_FALSE(g_seen.commands.empty());
  EXPECT_EQ(g_seen.commands.back(), std::make_pair(static_cast<int>(kPlay), static_cast<int>(BN_CLICKED)));
  // Once ended, the dialog and its controls are gone.
  EXPECT_EQ(GetDlgItem(g_hShown, kCheck), nullptr);
  EXPECT_FALSE(EndDialog(g_hShown, 1));
}

}  // namespace
