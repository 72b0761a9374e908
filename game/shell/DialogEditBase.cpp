/*
 * Relays a dialog's keys, clicks, pastes and frame updates to its text fields, which fill a fixed
 * array from the front up to the field count. Which field is active is stored in the fields
 * themselves, so it is searched for on each use and activation clears them all before setting one.
 * The fields paint into the pane image, so they are redrawn whenever the pane is composed. What is
 * not meant for a field falls through to the dialog base.
 */
#include "game/shell/DialogEditBase.h"

#include <cstring>

#include "game/shell/GameHelpers.h"
#include "game/shell/GameMgr.h"
#include "platform/QelKeys.h"

void CDialogEditBase::Reset() {
  CDialogBaseState::Reset();
  for (CDialogEditField& field : m_Fields) field.Destroy();
  m_nFieldCount = 0;
}

bool CDialogEditBase::Update() {
  if (IsShown())
    for (int i = 0; i < m_nFieldCount; ++i) m_Fields[i].Update();
  return CDialogBaseState::Update();
}

// The fields go on after the base has composed the pane, since a box drawn earlier would lie under
// its pictures and texts.
bool CDialogEditBase::ComposePane() {
  const bool bComposed = CDialogBaseState::ComposePane();
  for (int i = 0; i < m_nFieldCount; ++i) m_Fields[i].Draw();
  return bComposed;
}

bool CDialogEditBase::OnCommand(int nNotifyCode, int nId, LPARAM lParam) {
  if (nId != CMD_PASTE) return CDialogBaseState::OnCommand(nNotifyCode, nId, lParam);
  CDialogEditField* pField = GetActiveField();
  char sText[kPasteMax + 1];
  if (pField && GetClipboardText(sText, sizeof sText)) {
    // A single-line field takes the clipboard's first line.
    sText[std::strcspn(sText, "\r\n")] = '\0';
    // Appending keeps what was typed, filters the characters and stops at the field's limit.
    pField->AppendText(sText);
  }
  return true;
}

bool CDialogEditBase::OnChar(WPARAM wParam, LPARAM) {
  if (!IsShown()) return false;
  if (CDialogEditField* pField = GetActiveField()) pField->OnChar(unsigned(wParam));
  return true;
}

bool CDialogEditBase::OnKeyDown(WPARAM nVirtKey, LPARAM lParam) {
  if (IsShown() && nVirtKey == VK_TAB) {
    // The top bit of the key state tells that Shift is down at this moment.
    if (GetAsyncKeyState(VK_SHIFT) & 0x8000) {
      PrevField();
    } else {
      NextField();
    }
    return true;
  }
  return CDialogBaseState::OnKeyDown(nVirtKey, lParam);
}

bool CDialogEditBase::OnLButtonDown(WPARAM nKeyFlags, int x, int y) {
  if (IsShown()) {
    if (CDialogEditField* pField = FieldAtPoint(x, y)) {
      ClearActive();
      pField->SetActive(true);
      return true;
    }
  }
  return CDialogBaseState::OnLButtonDown(nKeyFlags, x, y);
}

// The slot is filled in place but counted only on success, so a failed field is wiped and its slot
// is used by the next call.
bool CDialogEditBase::AddField(int nId, int x, int y, const char* pInitialText) {
  if (m_nFieldCount >= kMaxFields) return false;
  CDialogEditField& field = m_Fields[m_nFieldCount];
  if (!field.InitInDialog(nId, x, y, this, pInitialText)) {
    field.Destroy();
    return false;
  }
  if (m_nFieldCount == 0) field.SetActive(true);
  ++m_nFieldCount;
  return true;
}

const char* CDialogEditBase::GetFieldText(int nId) const {
  for (int i = 0; i < m_nFieldCount; ++i)
    if (m_Fields[i].GetId() == nId) return m_Fields[i].GetText();
  return nullptr;
}

CDialogEditField* CDialogEditBase::GetActiveField() {
  if (m_nFieldCount == 0) return nullptr;
  return &m_Fields[GetActiveIndex()];
}

int CDialogEditBase::GetActiveIndex() const {
  if (m_nFieldCount == 0) return -1;
  for (int i = 0; i < m_nFieldCount; ++i)
    if (m_Fields[i].IsActive()) return i;
  return 0;
}

CDialogEditField* CDialogEditBase::FieldAtPoint(int x, int y) {
  for (int i = 0; i < m_nFieldCount; ++i)
    if (PointInRect(x, y, &m_Fields[i].GetScreenRect())) return &m_Fields[i];
  return nullptr;
}

void CDialogEditBase::ClearActive() {
  for (int i = 0; i < m_nFieldCount; ++i) m_Fields[i].SetActive(false);
}

// The index is not checked here; both callers keep it between 0 and the field count less one.
void CDialogEditBase::ActivateIndex(int nIndex) {
  ClearActive();
  m_Fields[nIndex].SetActive(true);
}

void CDialogEditBase::NextField() {
  if (m_nFieldCount < 2) return;
  const int i = GetActiveIndex();
  // With three fields, 0 goes to 1 and 2 goes back to 0.
  ActivateIndex(i + 1 < m_nFieldCount ? i + 1 : 0);
}

void CDialogEditBase::PrevField() {
  if (m_nFieldCount < 2) return;
  const int i = GetActiveIndex();
  ActivateIndex(i > 0 ? i - 1 : m_nFieldCount - 1);
}
