#include "platform/QelDialog.h"

#include <map>
#include <memory>

namespace {

struct DialogState {
  std::map<int, UINT> checks;
  bool ended = false;
  INT_PTR result = 0;
};

// Headless dialogs by handle; the handle is the address of the record's token.
std::map<HWND, std::unique_ptr<DialogState>>& Dialogs() {
  static std::map<HWND, std::unique_ptr<DialogState>> s_dialogs;
  return s_dialogs;
}

DialogState* Find(HWND hDlg) {
  auto it = Dialogs().find(hDlg);
  return it == Dialogs().end() ? nullptr : it->second.get();
}

}  // namespace

INT_PTR DialogBoxParamA(HINSTANCE, const char*, HWND, DLGPROC, LPARAM) { return -1; }

BOOL CheckDlgButton(HWND hDlg, int nIdButton, UINT uCheck) {
  DialogState* p = Find(hDlg);
  if (!p) return FALSE;
  p->checks[nIdButton] = uCheck == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
  return TRUE;
}

UINT IsDlgButtonChecked(HWND hDlg, int nIdButton) {
  DialogState* p = Find(hDlg);
  if (!p) return BST_UNCHECKED;
  auto it = p->checks.find(nIdButton);
  return it == p->checks.end() ? BST_UNCHECKED : it->second;
}

BOOL CheckRadioButton(HWND hDlg, int nIdFirst, int nIdLast, int nIdCheck) {
  DialogState* p = Find(hDlg);
  if (!p) return FALSE;
  for (int id = nIdFirst; id <= nIdLast; ++id)
    if (p->checks.count(id)) p->checks[id] = BST_UNCHECKED;
  p->checks[nIdCheck] = BST_CHECKED;
  return TRUE;
}

BOOL EndDialog(HWND hDlg, INT_PTR nResult) {
  DialogState* p = Find(hDlg);
  if (!p) return FALSE;
  p->ended = true;
  p->result = nResult;
  return TRUE;
}

HWND QelCreateHeadlessDialog() {
  auto state = std::make_unique<DialogState>();
  // The record's own address serves as the handle; it is never a window.
  HWND h = reinterpret_cast<HWND>(state.get());
  Dialogs()[h] = std::move(state);
  return h;
}

void QelDestroyHeadlessDialog(HWND hDlg) { Dialogs().erase(hDlg); }

bool QelHeadlessDialogEnded(HWND hDlg, INT_PTR* pResult) {
  DialogState* p = Find(hDlg);
  if (!p || !p->ended) return false;
  if (pResult) *pResult = p->result;
  return true;
}
