// One single-line text field drawn into a dialog's pane: its text, a blinking underscore caret
// while it is the active field, a box picture and its rectangle on the pane and on screen. Only
// the printable ASCII characters 32..126 ever reach the text, whether typed or pasted.
#pragma once

#include "platform/QelTypes.h"

class CDialogBaseState;

class CDialogEditField {
 public:
  // The text buffer; a field holds at most one character fewer so its terminator always fits.
  static constexpr int kTextSize = 512;
  // What dialog fields take: at most 512 characters (so 511), the caret blinking every 250 ms.
  static constexpr int kDialogMaxLength = 512;
  static constexpr int kDialogBlinkMs = 250;

  CDialogEditField() {
    Clear();
    ResetDialogPart();
  }

  // The field centred on (x, y) of the dialog's pane, with the initial text; the box is
  // (x - 180, y - 18)-(x + 179, y + 17). False without a dialog or without its pane picture.
  // The field is drawn once.
  bool InitInDialog(int nId, int x, int y, CDialogBaseState* pDialog, const char* pInitialText);
  // An empty field with the id, centre, maximum length and caret period.
  void InitText(int nId, int x, int y, int nMaxLength, int nBlinkMs);
  // The most characters the field takes (cut to what the buffer holds).
  void SetMaxLength(int nMaxLength);

  // The text, with an underscore caret while active and in the caret's visible phase.
  const char* GetDisplayText();
  // False when the text is at its limit or the character is outside 32..126; else appended and
  // the caret restarts visible.
  bool AddChar(int c);
  // False for an empty text; else the last character goes and the caret restarts.
  bool DeleteChar();
  // Copy or append; characters outside 32..126 are left out and the text is cut at the limit.
  void SetText(const char* pText);
  void AppendText(const char* pText);
  // Backspace (8) deletes, 32..126 are added, other codes are ignored; a change plays the tick.
  // Always true.
  bool OnChar(unsigned nChar);
  // Flips the caret's phase once the tick count reaches the next toggle.
  void UpdateCaret();
  // The caret's step, then a redraw when something changed.
  void Update();
  // The box (frame 2 while active, 1 otherwise) and the text into the dialog's pane; false
  // without a dialog or pane picture.
  bool Draw();

  void Clear();
  void ResetDialogPart();
  void Destroy();

  int GetId() const { return m_nId; }
  const char* GetText() const { return m_szText; }
  int GetLength() const;
  int GetMaxLength() const { return m_nMaxLength; }
  bool IsActive() const { return m_bActive; }
  void SetActive(bool bActive) {
    m_bActive = bActive;
    m_bChanged = true;
  }
  bool IsChanged() const { return m_bChanged; }
  bool IsCaretVisible() const { return m_bCaretVisible; }
  const RECT& GetBoxRect() const { return m_BoxRect; }
  const RECT& GetScreenRect() const { return m_ScreenRect; }

 private:
  void RestartCaret();
  // The most characters the text may hold.
  int Limit() const;

  int m_nId;
  int m_nMaxLength;
  int m_nBlinkMs;
  char m_szText[kTextSize];
  // The text and its caret: one more than the text, so a full field's caret fits.
  char m_szDisplay[kTextSize + 1];
  bool m_bCaretVisible;
  bool m_bActive;
  bool m_bChanged;
  DWORD m_nNextToggle;
  int m_nCentreX;
  int m_nCentreY;
  CDialogBaseState* m_pDialog;
  RECT m_BoxRect;     // pane coordinates
  RECT m_ScreenRect;  // game coordinates
};
