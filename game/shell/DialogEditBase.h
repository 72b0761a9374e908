// The base of the dialogs the player types into: up to 16 single-line fields drawn into the
// pane. Typed characters go to the active field, Tab and Shift+Tab move between the fields, a
// click on a field makes it the active one and Ctrl+V (command 42104) pastes the clipboard's
// first line into it.
#pragma once

#include "game/shell/DialogBaseState.h"
#include "game/shell/DialogEditField.h"

class CDialogEditBase : public CDialogBaseState {
 public:
  static constexpr int kMaxFields = 16;
  // The most characters a paste takes from the clipboard.
  static constexpr int kPasteMax = 255;

  void Reset() override;
  bool Update() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
  bool OnChar(WPARAM wParam, LPARAM lParam) override;
  bool OnKeyDown(WPARAM nVirtKey, LPARAM lParam) override;
  bool OnLButtonDown(WPARAM nKeyFlags, int x, int y) override;
  bool ComposePane() override;

  // False when 16 fields exist or the field cannot be placed; the first field starts active.
  bool AddField(int nId, int x, int y, const char* pInitialText);
  // The text of the first field with the id; null when none has it.
  const char* GetFieldText(int nId) const;
  // The first active field, else the first field; null without fields.
  CDialogEditField* GetActiveField();
  // The first active field's index; 0 when none is active, -1 without fields.
  int GetActiveIndex() const;
  CDialogEditField* FieldAtPoint(int x, int y);
  // Every field inactive (and redrawn).
  void ClearActive();
  // Tab and Shift+Tab: the next (previous) field, round at the ends; nothing with one field.
  void NextField();
  void PrevField();

  int GetFieldCount() const { return m_nFieldCount; }
  CDialogEditField* GetField(int nIndex) { return nIndex >= 0 && nIndex < m_nFieldCount ? &m_Fields[nIndex] : nullptr; }

 private:
  void ActivateIndex(int nIndex);

  CDialogEditField m_Fields[kMaxFields];
  int m_nFieldCount = 0;
};
