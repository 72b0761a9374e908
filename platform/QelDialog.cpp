/*
 * Provides the Win32 dialog calls over GTK. Registered templates become windows of widgets, while
 * headless dialogs keep their state in plain records. DialogBoxParamA builds the window, sends
 * WM_INITDIALOG, runs GTK's events until EndDialog marks the dialog as ended, then tears it down
 * and returns the stored result. GTK signals pass through the callbacks to Send, which calls the
 * dialog procedure with WM_COMMAND unless the dialog is quiet or ended. Handles are record
 * addresses that are looked up in g_dialogs before use. This shared state has no lock.
 */
#include "platform/QelDialog.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/internal/QelDialogImpl.h"
#include "platform/internal/QelWindowImpl.h"

namespace {

struct Dialog;

// One control. Its handle is the record's address. A shown dialog's controls keep their state in
// their widgets (the Win32 text of labels and buttons, and a combo box's items, stay here too); a
// headless dialog's controls keep everything here.
struct Control {
  // Set as soon as the record is made, since Headless and Send follow it without a null test. The
  // dialog owns the control and so outlives it.
  Dialog* pDialog = nullptr;
  QelDlgKind kind = QelDlgKind::Label;
  int nId = 0;
  std::string text;
  // Holds the state only while there is no widget; otherwise GetCheck asks the toggle button.
  UINT uCheck = BST_UNCHECKED;
  bool bEnabled = true;
  bool bVisible = true;
  // Each item's text with its item data. For a shown combo box the order must match GTK's own
  // list, because indexes pass between the two unchanged.
  std::vector<std::pair<std::string, LPARAM>> items;
  // CB_ERR is -1, which is also GTK's index for no selection, so the value needs no conversion.
  int nSel = CB_ERR;
  GtkWidget* pWidget = nullptr;
  // A radio button's hidden group member: active when no button of the group is checked.
  GtkWidget* pNone = nullptr;
};

// One open dialog and the owner of its controls. Ending it only sets bEnded: the record stays, and
// its handles still resolve, until Teardown or QelDestroyHeadlessDialog erases it.
struct Dialog {
  const QelDlgTemplate* pTemplate = nullptr;  // null for a headless dialog
  DLGPROC pProc = nullptr;
  GtkWidget* pWindow = nullptr;
  std::vector<std::unique_ptr<Control>> controls;
  // These buttons are never put in the window, so destroying the window does not free them.
  // Teardown drops the references held here.
  std::vector<GtkWidget*> hiddenRadios;
  bool bEnabled = true;
  bool bEnded = false;
  INT_PTR result = 0;
  // Changes made by the program itself send no notification (as BM_SETCHECK and CB_SETCURSEL).
  int nQuiet = 0;
  // Id of the waiting idle call, 0 when there is none. Teardown needs it to stop OnShownIdle from
  // running on an erased dialog.
  guint shownIdle = 0;
};

// Only the pointers are kept, so a template must stay alive after it is registered.
std::vector<const QelDlgTemplate*> g_templates;
// Each record is allocated on its own because its address is its handle. It must not move when the
// vector grows, for instance when a dialog procedure opens another dialog.
std::vector<std::unique_ptr<Dialog>> g_dialogs;
QelDialogShownFn g_pfnShown = nullptr;

HWND Handle(const void* p) { return reinterpret_cast<HWND>(const_cast<void*>(p)); }

// Ignores case for ASCII letters only and does not depend on the locale.
bool SameName(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = (*a >= 'a' && *a <= 'z') ? static_cast<char>(*a - 32) : *a;
    char y = (*b >= 'a' && *b <= 'z') ? static_cast<char>(*b - 32) : *b;
    if (x != y) return false;
  }
  // At least one name has ended here. They are equal only if both have: "Ok" against "Okay"
  // compares the terminator with 'a' and fails.
  return *a == *b;
}

const QelDlgTemplate* FindTemplate(const char* pName) {
  if (!pName) return nullptr;
  for (const QelDlgTemplate* t : g_templates)
    if (SameName(t->pName, pName)) return t;
  return nullptr;
}

// Compares addresses without following the handle, so a null handle or that of an erased dialog
// gives null, as long as no new record has taken the address.
Dialog* FindDialog(HWND h) {
  for (const auto& d : g_dialogs)
    if (Handle(d.get()) == h) return d.get();
  return nullptr;
}

Control* FindControl(HWND h) {
  if (!h) return nullptr;
  for (const auto& d : g_dialogs)
    for (const auto& c : d->controls)
      if (Handle(c.get()) == h) return c.get();
  return nullptr;
}

// The dialog's control of that id; a headless dialog makes one on first use.
Control* Item(HWND hDlg, int nId) {
  Dialog* d = FindDialog(hDlg);
  if (!d) return nullptr;
  // When ids repeat, the first control in template order is the one found.
  for (const auto& c : d->controls)
    if (c->nId == nId) return c.get();
  // The template alone decides which controls a shown dialog has. For a headless one even a query
  // such as IsDlgButtonChecked passes this point and adds a control.
  if (d->pTemplate) return nullptr;
  auto c = std::make_unique<Control>();
  c->pDialog = d;
  c->nId = nId;
  d->controls.push_back(std::move(c));
  return d->controls.back().get();
}

bool Headless(const Control* c) { return !c->pDialog->pTemplate; }
// A headless control's kind stays at its default and says nothing, so such a control is accepted
// both as a check box and as a combo box.
bool IsCheckable(const Control* c) {
  return Headless(c) || c->kind == QelDlgKind::CheckBox || c->kind == QelDlgKind::RadioButton;
}
bool IsCombo(const Control* c) { return Headless(c) || c->kind == QelDlgKind::ComboBox; }

// Win32 mnemonics ("&File", "&&") as GTK's ("_File", "&"); bMarks false drops the mark.
std::string GtkText(const char* p, bool bMarks) {
  std::string s;
  for (; p && *p; ++p) {
    if (*p == '&') {
      if (p[1] == '&') {
        s += '&';
        ++p;
      } else if (bMarks) {
        s += '_';
      }
    } else if (*p == '_' && bMarks) {
      // GTK would read a single underscore as a mnemonic mark, so a literal one is doubled:
      // "Save_&As" becomes "Save___As". Without marks the text is shown as it stands and needs no
      // doubling.
      s += "__";
    } else {
      s += *p;
    }
  }
  return s;
}

// Holds back Send for the length of a scope. It is a count and not a flag, so that scopes can
// nest.
struct Quiet {
  explicit Quiet(Dialog* d) : p(d) { ++p->nQuiet; }
  ~Quiet() { --p->nQuiet; }
  Dialog* p;
};

// ---- Control state, on the widget when there is one ----

UINT GetCheck(const Control* c) {
  if (!c->pWidget) return c->uCheck;
  return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(c->pWidget)) ? BST_CHECKED : BST_UNCHECKED;
}

void SetCheck(Control* c, bool bChecked) {
  if (!c->pWidget) {
    c->uCheck = bChecked ? BST_CHECKED : BST_UNCHECKED;
    return;
  }
  // Setting the state makes GTK emit "clicked", which would otherwise reach the procedure as
  // BN_CLICKED.
  Quiet q(c->pDialog);
  GtkToggleButton* b = GTK_TOGGLE_BUTTON(c->pWidget);
  if (c->pNone && !bChecked) {
    // A GTK radio group cannot be left with no active member, so clearing a button means
    // activating the hidden one. This is done only if the button was active; otherwise it would
    // clear whichever other button is checked.
    if (gtk_toggle_button_get_active(b)) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(c->pNone), TRUE);
  } else {
    gtk_toggle_button_set_active(b, bChecked);
  }
}

std::string GetText(const Control* c) {
  // A combo box's text is that of its selected item. With no selection the stored text is
  // returned.
  if (IsCombo(c) && c->nSel >= 0 && c->nSel < static_cast<int>(c->items.size())) return c->items[c->nSel].first;
  // What the user types is not copied into the record, so the entry itself must be asked.
  if (c->pWidget && c->kind == QelDlgKind::Edit) return gtk_entry_get_text(GTK_ENTRY(c->pWidget));
  return c->text;
}

bool SetText(Control* c, const char* p) {
  if (!p) p = "";
  c->text = p;
  if (!c->pWidget) return true;
  switch (c->kind) {
    case QelDlgKind::Edit:
      // As on Windows, setting an edit's text is a change its procedure hears of (EN_CHANGE).
      gtk_entry_set_text(GTK_ENTRY(c->pWidget), p);
      return true;
    case QelDlgKind::Label:
      gtk_label_set_text_with_mnemonic(GTK_LABEL(c->pWidget), GtkText(p, true).c_str());
      return true;
    case QelDlgKind::GroupBox:
      gtk_frame_set_label(GTK_FRAME(c->pWidget), GtkText(p, false).c_str());
      return true;
    case QelDlgKind::ComboBox:
      return false;
    default:
      // Push buttons, check boxes and radio buttons are all GtkButtons. They were created with
      // mnemonics on, so the underscores are read as marks here too.
      gtk_button_set_label(GTK_BUTTON(c->pWidget), GtkText(p, true).c_str());
      return true;
  }
}

LRESULT ComboMessage(Control* c, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  GtkComboBoxText* box = c->pWidget ? GTK_COMBO_BOX_TEXT(c->pWidget) : nullptr;
  const int count = static_cast<int>(c->items.size());
  const int index = static_cast<int>(wParam);
  // Changes to GTK's list and selection emit "changed"; this keeps them from reaching the
  // procedure as CBN_SELCHANGE.
  Quiet q(c->pDialog);
  switch (uMsg) {
    case CB_ADDSTRING: {
      const char* p = reinterpret_cast<const char*>(lParam);
      c->items.emplace_back(p ? p : "", 0);
      if (box) gtk_combo_box_text_append_text(box, p ? p : "");
      // The count was taken before the item was added, so it is the new item's index: the fourth
      // string returns 3.
      return count;
    }
    case CB_RESETCONTENT:
      c->items.clear();
      c->nSel = CB_ERR;
      if (box) gtk_combo_box_text_remove_all(box);
      return 0;
    case CB_GETCOUNT:
      return count;
    case CB_GETCURSEL:
      return c->nSel;
    case CB_SETCURSEL:
      // An index out of range, such as -1, clears the selection.
      c->nSel = (index >= 0 && index < count) ? index : CB_ERR;
      if (box) gtk_combo_box_set_active(GTK_COMBO_BOX(box), c->nSel);
      return c->nSel;
    case CB_GETITEMDATA:
      return (index >= 0 && index < count) ? c->items[index].second : CB_ERR;
    case CB_SETITEMDATA:
      if (index < 0 || index >= count) return CB_ERR;
      c->items[index].second = lParam;
      return 0;
    default:
      return 0;
  }
}

// The text as a whole decimal number in range.
bool ParseInt(const std::string& text, bool bSigned, UINT* pValue) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  // Checked by hand because strtoll alone would also take "+5", other white space, and a minus
  // sign where an unsigned value is wanted.
  if (!(*p >= '0' && *p <= '9') && !(bSigned && *p == '-' && p[1] >= '0' && p[1] <= '9')) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(p, &end, 10);
  while (*end == ' ' || *end == '\t') ++end;
  // Only blanks may follow the digits: "12 " passes and "12a" fails.
  if (*end || errno == ERANGE) return false;
  // The range is tested in 64 bits, before the value is narrowed. "4294967295" passes as unsigned
  // and fails as signed. "-1" passes as signed and comes out as the same bits, 4294967295 in a
  // UINT.
  if (bSigned ? (v < INT32_MIN || v > INT32_MAX) : v > static_cast<long long>(UINT32_MAX)) return false;
  *pValue = static_cast<UINT>(v);
  return true;
}

// ---- The shown dialog ----

bool StartGtk() {
  static bool s_started = false;
  if (s_started) return true;
  if (QelNoDisplay()) return false;
  // GTK would switch the whole process to the user's locale (decimal commas in every printf).
  static const bool s_keepLocale = (gtk_disable_setlocale(), true);
  (void)s_keepLocale;
  // Only success is remembered, so after a failure the next dialog tries again. The locale call
  // has to come before this one to have any effect.
  s_started = gtk_init_check(nullptr, nullptr);
  return s_started;
}

void Send(Dialog* d, int nId, WORD code, Control* c) {
  // After EndDialog the procedure hears nothing more, even if events still arrive before the loop
  // in DialogBoxParamA stops.
  if (d->bEnded || d->nQuiet) return;
  d->pProc(Handle(d), WM_COMMAND, MAKEWPARAM(nId, code), reinterpret_cast<LPARAM>(c ? Handle(c) : nullptr));
}

// Unlike Item, this never adds a control.
Control* FirstWithId(Dialog* d, int nId) {
  for (const auto& c : d->controls)
    if (c->nId == nId) return c.get();
  return nullptr;
}

void OnClicked(GtkButton*, gpointer p) {
  Control* c = static_cast<Control*>(p);
  // A radio button that is cleared because another was clicked is not the one clicked.
  if (c->kind == QelDlgKind::RadioButton && !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(c->pWidget))) return;
  Send(c->pDialog, c->nId, BN_CLICKED, c);
}

void OnEditChanged(GtkEditable*, gpointer p) {
  Control* c = static_cast<Control*>(p);
  Send(c->pDialog, c->nId, EN_CHANGE, c);
}

void OnComboChanged(GtkComboBox* box, gpointer p) {
  Control* c = static_cast<Control*>(p);
  // Stored before Send, so that a procedure asking for CB_GETCURSEL during CBN_SELCHANGE gets the
  // new index. It is stored in quiet scopes as well.
  c->nSel = gtk_combo_box_get_active(box);
  Send(c->pDialog, c->nId, CBN_SELCHANGE, c);
}

// Escape and closing the window both count as a click on IDCANCEL. If the template has no such
// control, the message still goes out, with a null control handle.
void Cancel(Dialog* d) { Send(d, IDCANCEL, BN_CLICKED, FirstWithId(d, IDCANCEL)); }

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer p) {
  Cancel(static_cast<Dialog*>(p));
  return TRUE;  // the procedure decides whether the dialog ends
}

gboolean OnKey(GtkWidget* window, GdkEventKey* e, gpointer p) {
  Dialog* d = static_cast<Dialog*>(p);
  if (e->keyval == GDK_KEY_Escape) {
    Cancel(d);
    return TRUE;
  }
  if (e->keyval == GDK_KEY_Return || e->keyval == GDK_KEY_KP_Enter) {
    // Enter presses the focused push button, else the default one; it never toggles a box.
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
    // Check boxes and radio buttons are GtkButtons as well, hence the second test. Returning FALSE
    // lets GTK pass the key on to the focused button.
    if (focus && GTK_IS_BUTTON(focus) && !GTK_IS_TOGGLE_BUTTON(focus)) return FALSE;
    if (GtkWidget* def = gtk_window_get_default_widget(GTK_WINDOW(window))) {
      // A disabled default button is not pressed, but the key is still used up, so it cannot reach
      // a focused check box.
      if (gtk_widget_is_sensitive(def)) gtk_widget_activate(def);
      return TRUE;
    }
  }
  return FALSE;
}

gboolean OnShownIdle(gpointer p) {
  Dialog* d = static_cast<Dialog*>(p);
  // Returning G_SOURCE_REMOVE ends this source, so its id must be forgotten or Teardown would try
  // to remove it again.
  d->shownIdle = 0;
  if (g_pfnShown && !d->bEnded) g_pfnShown(Handle(d));
  return G_SOURCE_REMOVE;
}

gboolean OnMapped(GtkWidget*, GdkEvent*, gpointer p) {
  Dialog* d = static_cast<Dialog*>(p);
  // The hook is put off to an idle call, so it runs after the map event has been handled. At most
  // one call waits at a time.
  if (g_pfnShown && !d->shownIdle) d->shownIdle = g_idle_add(OnShownIdle, d);
  return FALSE;
}

// Creates the control's widget and connects its signal, with the record as callback data. pGroup
// carries the hidden radio button from one button of a group to the next; Build sets it to null
// where a group ends.
GtkWidget* MakeWidget(Dialog* d, Control* c, const char* pText, GtkWidget*& pGroup) {
  GtkWidget* w = nullptr;
  switch (c->kind) {
    case QelDlgKind::Label:
      w = gtk_label_new_with_mnemonic(GtkText(pText, true).c_str());
      gtk_label_set_xalign(GTK_LABEL(w), 0.0f);
      break;
    case QelDlgKind::GroupBox:
      w = gtk_frame_new(GtkText(pText, false).c_str());
      break;
    case QelDlgKind::Edit:
      w = gtk_entry_new();
      // The template's width holds, however narrow (GTK's own minimum is some 20 characters).
      gtk_entry_set_width_chars(GTK_ENTRY(w), 1);
      gtk_entry_set_text(GTK_ENTRY(w), pText);
      gtk_entry_set_activates_default(GTK_ENTRY(w), TRUE);
      g_signal_connect(w, "changed", G_CALLBACK(OnEditChanged), c);
      break;
    case QelDlgKind::CheckBox:
      w = gtk_check_button_new_with_mnemonic(GtkText(pText, true).c_str());
      g_signal_connect(w, "clicked", G_CALLBACK(OnClicked), c);
      break;
    case QelDlgKind::RadioButton:
      // The first member of a GTK radio group starts active. As that is the hidden one, the
      // visible buttons all start unchecked.
      if (!pGroup) {
        pGroup = gtk_radio_button_new(nullptr);
        // No container will take this button, so the floating reference is made our own.
        g_object_ref_sink(pGroup);
        d->hiddenRadios.push_back(pGroup);
      }
      w = gtk_radio_button_new_with_mnemonic_from_widget(GTK_RADIO_BUTTON(pGroup), GtkText(pText, true).c_str());
      c->pNone = pGroup;
      g_signal_connect(w, "clicked", G_CALLBACK(OnClicked), c);
      break;
    case QelDlgKind::PushButton:
    case QelDlgKind::DefPushButton:
      w = gtk_button_new_with_mnemonic(GtkText(pText, true).c_str());
      g_signal_connect(w, "clicked", G_CALLBACK(OnClicked), c);
      break;
    case QelDlgKind::ComboBox:
      w = gtk_combo_box_text_new();
      g_signal_connect(w, "changed", G_CALLBACK(OnComboChanged), c);
      break;
  }
  return w;
}

bool Focusable(QelDlgKind kind) { return kind != QelDlgKind::Label && kind != QelDlgKind::GroupBox; }

// Builds the window: controls at their places in pixels of the dialog font's base units.
void Build(Dialog* d) {
  const QelDlgTemplate* t = d->pTemplate;
  Quiet q(d);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  d->pWindow = window;
  gtk_window_set_title(GTK_WINDOW(window), t->pCaption ? t->pCaption : "");
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  gtk_window_set_modal(GTK_WINDOW(window), TRUE);
  // Developer dialogs open over the full-screen game.
  gtk_window_set_keep_above(GTK_WINDOW(window), TRUE);

  PangoLayout* layout =
      gtk_widget_create_pango_layout(window, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  int textW = 0, textH = 0;
  pango_layout_get_pixel_size(layout, &textW, &textH);
  g_object_unref(layout);
  // The average letter width, rounded: a text width of 364 over 52 letters gives 364 / 26 = 14,
  // then (14 + 1) / 2 = 7. The minimum of 1 keeps sizes from collapsing to zero.
  const int baseX = std::max(1, (textW / 26 + 1) / 2);
  const int baseY = std::max(1, textH);
  // Dialog units are quarters of the base width across and eighths of the base height down,
  // rounded to the nearest pixel. With a base width of 7, 50 units give (350 + 2) / 4 = 88.
  auto px = [baseX](int dlu) { return (dlu * baseX + 2) / 4; };
  auto py = [baseY](int dlu) { return (dlu * baseY + 4) / 8; };

  GtkWidget* fixed = gtk_fixed_new();
  gtk_widget_set_size_request(fixed, px(t->cx), py(t->cy));
  gtk_container_add(GTK_CONTAINER(window), fixed);
  gtk_widget_show(fixed);

  GtkWidget* group = nullptr;
  for (size_t i = 0; i < t->nItems; ++i) {
    const QelDlgItem& item = t->pItems[i];
    auto c = std::make_unique<Control>();
    c->pDialog = d;
    c->kind = item.kind;
    c->nId = item.nId;
    c->text = item.pText ? item.pText : "";
    // A group is a run of adjacent radio buttons. Any other control ends it, and bGroup starts a
    // new one, which then gets its own hidden button.
    if (item.kind != QelDlgKind::RadioButton || item.bGroup) group = nullptr;
    GtkWidget* w = MakeWidget(d, c.get(), c->text.c_str(), group);
    // A combo box keeps GTK's own height, because in a Win32 template its height includes the
    // dropped-down list.
    gtk_widget_set_size_request(w, px(item.cx), item.kind == QelDlgKind::ComboBox ? -1 : py(item.cy));
    // A label of more than one line wraps its text within its width.
    if (item.kind == QelDlgKind::Label && item.cy >= 16) {
      gtk_label_set_line_wrap(GTK_LABEL(w), TRUE);
      // Keeps the label from asking for the width of its unwrapped text, so the size request above
      // decides where lines break.
      gtk_label_set_max_width_chars(GTK_LABEL(w), 1);
      gtk_label_set_yalign(GTK_LABEL(w), 0.0f);
    }
    gtk_fixed_put(GTK_FIXED(fixed), w, px(item.x), py(item.y));
    gtk_widget_show(w);
    if (item.kind == QelDlgKind::DefPushButton) {
      // GTK accepts a widget as the window's default only if this is set first.
      gtk_widget_set_can_default(w, TRUE);
      gtk_window_set_default(GTK_WINDOW(window), w);
    }
    c->pWidget = w;
    // Moving the pointer leaves the record where it is, so the address given to the signal
    // handlers stays valid.
    d->controls.push_back(std::move(c));
  }
  // Tab goes through the controls in the template's order, as on Windows (GTK's own order runs
  // across the columns of a dialog by rows).
  GList* chain = nullptr;
  for (const auto& c : d->controls)
    if (Focusable(c->kind)) chain = g_list_append(chain, c->pWidget);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_container_set_focus_chain(GTK_CONTAINER(fixed), chain);
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_list_free(chain);
  g_signal_connect(window, "delete-event", G_CALLBACK(OnDelete), d);
  g_signal_connect(window, "key-press-event", G_CALLBACK(OnKey), d);
  g_signal_connect(window, "map-event", G_CALLBACK(OnMapped), d);
}

// The order matters: the idle call and the widgets hold raw pointers to the dialog and its
// controls, so they go first and the record is erased last. After this d must not be used.
void Teardown(Dialog* d) {
  if (d->shownIdle) g_source_remove(d->shownIdle);
  d->shownIdle = 0;
  if (d->pWindow) gtk_widget_destroy(d->pWindow);
  d->pWindow = nullptr;
  for (GtkWidget* w : d->hiddenRadios) {
    gtk_widget_destroy(w);
    g_object_unref(w);
  }
  d->hiddenRadios.clear();
  // Let the window leave the screen before the caller goes on.
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  // Searched for and not simply popped, since other dialogs may have been added after this one.
  for (auto it = g_dialogs.begin(); it != g_dialogs.end(); ++it) {
    if (it->get() == d) {
      g_dialogs.erase(it);
      break;
    }
  }
}

}  // namespace

bool QelAddDialogTemplate(const QelDlgTemplate* pTemplate) {
  // A template without a name or without items is refused.
  if (!pTemplate || !pTemplate->pName || !*pTemplate->pName || !pTemplate->pItems || !pTemplate->nItems) return false;
  for (const QelDlgTemplate*& t : g_templates) {
    if (SameName(t->pName, pTemplate->pName)) {
      // A name registered again replaces the old template. Dialogs already open keep the pointer
      // they started with.
      t = pTemplate;
      return true;
    }
  }
  g_templates.push_back(pTemplate);
  return true;
}

INT_PTR DialogBoxParamA(HINSTANCE, const char* lpTemplateName, HWND, DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  const QelDlgTemplate* t = FindTemplate(lpTemplateName);
  if (!t || !lpDialogFunc) {
    fprintf(stderr, "[dialog] There is no dialog \"%s\"\n", lpTemplateName ? lpTemplateName : "");
    return -1;
  }
  // On this path the procedure is never called, not even with WM_INITDIALOG, so whatever it would
  // set up is left undone.
  if (!StartGtk()) {
    fprintf(stderr, "[dialog] The dialog %s cannot be shown (no display); it is taken as confirmed with "
            "nothing changed\n", t->pName);
    return IDOK;
  }
  g_dialogs.push_back(std::make_unique<Dialog>());
  Dialog* d = g_dialogs.back().get();
  d->pTemplate = t;
  d->pProc = lpDialogFunc;
  Build(d);

  // WM_INITDIALOG passes the first control that can take focus, skipping labels and group boxes.
  Control* first = nullptr;
  for (const auto& c : d->controls) {
    if (Focusable(c->kind)) {
      first = c.get();
      break;
    }
  }
  HWND hDlg = Handle(d);
  // As in Win32, a TRUE answer asks for the default focus, while FALSE means the procedure has
  // chosen its own.
  if (d->pProc(hDlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first ? Handle(first) : nullptr), dwInitParam) &&
      first && !d->bEnded) {
    gtk_widget_grab_focus(first->pWidget);
  }
  // Shown only after WM_INITDIALOG, so the procedure fills the controls unseen. If it has already
  // ended the dialog, the window never appears and the loop below does not run.
  if (!d->bEnded) gtk_widget_show(d->pWindow);
  while (!d->bEnded) gtk_main_iteration();
  // Copied out because Teardown deletes the record.
  INT_PTR result = d->result;
  Teardown(d);
  return result;
}

HWND GetDlgItem(HWND hDlg, int nIdItem) {
  Control* c = Item(hDlg, nIdItem);
  return c ? Handle(c) : nullptr;
}

BOOL CheckDlgButton(HWND hDlg, int nIdButton, UINT uCheck) {
  Control* c = Item(hDlg, nIdButton);
  if (!c || !IsCheckable(c)) return FALSE;
  // Every value other than BST_CHECKED clears the button.
  SetCheck(c, uCheck == BST_CHECKED);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND hDlg, int nIdButton) {
  Control* c = Item(hDlg, nIdButton);
  return c && IsCheckable(c) ? GetCheck(c) : BST_UNCHECKED;
}

BOOL CheckRadioButton(HWND hDlg, int nIdFirst, int nIdLast, int nIdCheck) {
  Control* check = Item(hDlg, nIdCheck);
  if (!check || !IsCheckable(check)) return FALSE;
  // Cannot be null, since Item has just found the control in this dialog.
  Dialog* d = FindDialog(hDlg);
  for (const auto& c : d->controls)
    if (c->nId >= nIdFirst && c->nId <= nIdLast && c.get() != check && IsCheckable(c.get())) SetCheck(c.get(), false);
  // Set last, after the others in the id range are cleared: for ids 10 to 12 and 11 chosen, 10 and
  // 12 go off, then 11 on. The range counts, not the radio group.
  SetCheck(check, true);
  return TRUE;
}

UINT GetDlgItemInt(HWND hDlg, int nIdItem, BOOL* lpTranslated, BOOL bSigned) {
  // Set to FALSE first so that the early return reports failure. The value 0 alone cannot tell,
  // because a valid "0" gives it too.
  if (lpTranslated) *lpTranslated = FALSE;
  Control* c = Item(hDlg, nIdItem);
  UINT value = 0;
  if (!c || !ParseInt(GetText(c), bSigned != FALSE, &value)) return 0;
  if (lpTranslated) *lpTranslated = TRUE;
  return value;
}

BOOL SetDlgItemInt(HWND hDlg, int nIdItem, UINT uValue, BOOL bSigned) {
  // The longest result, "-2147483648", takes 11 characters and a terminator.
  char text[16];
  if (bSigned)
    snprintf(text, sizeof text, "%d", static_cast<int>(uValue));
  else
    snprintf(text, sizeof text, "%u", uValue);
  return SetDlgItemTextA(hDlg, nIdItem, text);
}

UINT GetDlgItemTextA(HWND hDlg, int nIdItem, char* lpString, int cchMax) {
  if (!lpString || cchMax <= 0) return 0;
  // Leaves an empty string when the control is not found.
  lpString[0] = '\0';
  Control* c = Item(hDlg, nIdItem);
  if (!c) return 0;
  std::string text = GetText(c);
  // One byte is kept for the terminator. With cchMax 2, a two-byte UTF-8 letter is cut at n = 1,
  // inside the character, so n drops to 0 and the result is empty.
  size_t n = std::min(text.size(), static_cast<size_t>(cchMax - 1));
  // Back off to the start of a character when the cut falls inside one.
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  memcpy(lpString, text.data(), n);
  lpString[n] = '\0';
  return static_cast<UINT>(n);
}

BOOL SetDlgItemTextA(HWND hDlg, int nIdItem, const char* lpString) {
  Control* c = Item(hDlg, nIdItem);
  return c && SetText(c, lpString) ? TRUE : FALSE;
}

LRESULT SendDlgItemMessageA(HWND hDlg, int nIdItem, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  Control* c = Item(hDlg, nIdItem);
  // Only combo box messages are handled. Within that range a missing or different control gives
  // CB_ERR, which tells failure from an index of 0.
  if (!c || !IsCombo(c)) return uMsg >= CB_ADDSTRING && uMsg <= CB_SETITEMDATA ? CB_ERR : 0;
  return ComboMessage(c, uMsg, wParam, lParam);
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  if (Control* c = FindControl(hWnd)) {
    // The return value is the state before the call: TRUE if the window was disabled.
    bool wasDisabled = !IsWindowEnabled(hWnd);
    c->bEnabled = bEnable != FALSE;
    if (c->pWidget) gtk_widget_set_sensitive(c->pWidget, c->bEnabled);
    return wasDisabled;
  }
  if (Dialog* d = FindDialog(hWnd)) {
    bool wasDisabled = !d->bEnabled;
    d->bEnabled = bEnable != FALSE;
    if (d->pWindow) gtk_widget_set_sensitive(d->pWindow, d->bEnabled);
    return wasDisabled;
  }
  return FALSE;
}

BOOL IsWindowEnabled(HWND hWnd) {
  // This is the widget's own flag, so disabling the whole dialog does not change the answer for
  // its controls.
  if (Control* c = FindControl(hWnd)) return c->pWidget ? gtk_widget_get_sensitive(c->pWidget) : c->bEnabled;
  if (Dialog* d = FindDialog(hWnd)) return d->bEnabled;
  return FALSE;
}

BOOL MessageBeep(UINT) {
  // The bell rings on the oldest dialog that has a window; headless ones are passed over.
  for (const auto& d : g_dialogs) {
    if (d->pWindow) {
      gtk_widget_error_bell(d->pWindow);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL EndDialog(HWND hDlg, INT_PTR nResult) {
  Dialog* d = FindDialog(hDlg);
  if (!d) return FALSE;
  // Only marks the dialog, so it can be called from inside the procedure. The loop in
  // DialogBoxParamA sees the mark once the current GTK callback has returned.
  d->bEnded = true;
  d->result = nResult;
  return TRUE;
}

// Tests only for a display; starting GTK can still fail later in DialogBoxParamA.
bool QelCanShowDialogs() { return !QelNoDisplay(); }

void QelSetDialogShownHook(QelDialogShownFn pFn) { g_pfnShown = pFn; }

BOOL QelGetDlgItemScreenRect(HWND hDlg, int nIdItem, RECT* pRect) {
  Control* c = Item(hDlg, nIdItem);
  // A widget that is not mapped has no position on screen yet, so there is nothing to report.
  if (!c || !c->pWidget || !pRect || !gtk_widget_get_mapped(c->pWidget)) return FALSE;
  GtkWidget* top = c->pDialog->pWindow;
  int x = 0, y = 0, ox = 0, oy = 0;
  if (!gtk_widget_translate_coordinates(c->pWidget, top, 0, 0, &x, &y)) return FALSE;
  // The widget's place in the window is added to the window's place on screen. An origin of (400,
  // 300) and a widget at (20, 10) sized 80 by 24 give 420, 310, 500, 334, with exclusive right and
  // bottom edges.
  gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
  GtkAllocation a;
  gtk_widget_get_allocation(c->pWidget, &a);
  *pRect = RECT{ox + x, oy + y, ox + x + a.width, oy + y + a.height};
  return TRUE;
}

HWND QelCreateHeadlessDialog() {
  g_dialogs.push_back(std::make_unique<Dialog>());
  return Handle(g_dialogs.back().get());
}

void QelDestroyHeadlessDialog(HWND hDlg) {
  Dialog* d = FindDialog(hDlg);
  // A shown dialog is refused, because DialogBoxParamA is still using its record and erases it
  // itself.
  if (!d || d->pTemplate) return;
  for (auto it = g_dialogs.begin(); it != g_dialogs.end(); ++it) {
    if (it->get() == d) {
      g_dialogs.erase(it);
      return;
    }
  }
}

bool QelHeadlessDialogEnded(HWND hDlg, INT_PTR* pResult) {
  Dialog* d = FindDialog(hDlg);
  if (!d || !d->bEnded) return false;
  // Written only when the dialog has ended; otherwise the caller's value is left alone.
  if (pResult) *pResult = d->result;
  return true;
}

BOOL QelDialogShowWindow(HWND hWnd, int nCmdShow) {
  Control* c = FindControl(hWnd);
  if (!c) return FALSE;
  // As with ShowWindow, the result is the visibility before the call. Only controls are handled
  // here, so a dialog's handle gives FALSE.
  bool wasVisible = c->pWidget ? gtk_widget_get_visible(c->pWidget) : c->bVisible;
  c->bVisible = nCmdShow != SW_HIDE;
  if (c->pWidget) gtk_widget_set_visible(c->pWidget, c->bVisible);
  return wasVisible;
}

BOOL QelDialogSetWindowText(HWND hWnd, const char* lpString) {
  if (Control* c = FindControl(hWnd)) return SetText(c, lpString);
  Dialog* d = FindDialog(hWnd);
  if (!d) return FALSE;
  // A headless dialog has no title bar: the text is dropped and the call still succeeds.
  if (d->pWindow) gtk_window_set_title(GTK_WINDOW(d->pWindow), lpString ? lpString : "");
  return TRUE;
}

GtkWidget* QelDialogItemWidget(HWND hDlg, int nIdItem) {
  Dialog* d = FindDialog(hDlg);
  // The template is tested before Item is called, since Item would add a control to a headless
  // dialog.
  Control* c = d && d->pTemplate ? Item(hDlg, nIdItem) : nullptr;
  return c ? c->pWidget : nullptr;
}

GtkWidget* QelDialogWindowWidget(HWND hDlg) {
  Dialog* d = FindDialog(hDlg);
  // Null for a headless dialog as well as for an unknown handle.
  return d ? d->pWindow : nullptr;
}
