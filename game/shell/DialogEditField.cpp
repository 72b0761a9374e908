/*
 * Holds a field's text and paints it, with its box and caret, into the dialog's pane image. Edits,
 * caret flips and activation only mark the field as changed; the next update repaints it once and
 * drops the mark. Drawing needs the dialog pointer and its pane image, so a destroyed field draws
 * nothing. One rectangle places the field on the pane for painting, the other in game coordinates
 * for clicks.
 */
#include "game/shell/DialogEditField.h"

#include <algorithm>
#include <cstring>

#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/Kiv.h"
#include "game/shell/DialogBaseState.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSound.h"
#include "game/shell/SpriteHelpers.h"
#include "platform/QelClock.h"

namespace {

const int kBoxHalfWidth = 180;
const int kBoxHalfHeight = 18;
const int kTextPreset = 4;

bool IsFieldChar(int c) { return c >= 32 && c <= 126; }

}  // namespace

bool CDialogEditField::InitInDialog(int nId, int x, int y, CDialogBaseState* pDialog, const char* pInitialText) {
  if (!pDialog) return false;
  // This must come before the text is set: it empties the field and sets the limit, and under a
  // limit of 0 no character would be taken.
  InitText(nId, x, y, kDialogMaxLength, kDialogBlinkMs);
  if (pInitialText && *pInitialText) SetText(pInitialText);
  m_pDialog = pDialog;
  // The last column and row are included: a centre of (200, 100) gives (20, 82)-(379, 117), 360 by
  // 36 pixels.
  m_BoxRect = RECT{x - kBoxHalfWidth, y - kBoxHalfHeight, x + kBoxHalfWidth - 1, y + kBoxHalfHeight - 1};
  CImage* pPane = pDialog->GetPaneImage();
  if (!pPane) return false;
  // The pane's hotspot lies at its sprite's position, so with the pane at 400 and a hotspot of
  // 250, dx is 150 and a box left of 20 becomes 170. This is worked out once, for the pane's
  // position at this call.
  const int dx = pDialog->GetPaneX() - pPane->m_nHotspotX;
  const int dy = pDialog->GetPaneY() - pPane->m_nHotspotY;
  m_ScreenRect = RECT{m_BoxRect.left + dx, m_BoxRect.top + dy, m_BoxRect.right + dx, m_BoxRect.bottom + dy};
  Draw();
  return true;
}

void CDialogEditField::InitText(int nId, int x, int y, int nMaxLength, int nBlinkMs) {
  Clear();
  m_nId = nId;
  m_nCentreX = x;
  m_nCentreY = y;
  m_nBlinkMs = nBlinkMs;
  SetMaxLength(nMaxLength);
  m_bChanged = true;
}

void CDialogEditField::SetMaxLength(int nMaxLength) { m_nMaxLength = std::max(0, nMaxLength); }

int CDialogEditField::Limit() const { return std::min(m_nMaxLength, kTextSize - 1); }

int CDialogEditField::GetLength() const { return int(std::strlen(m_szText)); }

const char* CDialogEditField::GetDisplayText() {
  if (m_bActive && m_bCaretVisible) {
    // The caret goes into a separate buffer so that it never becomes part of the text. The copy
    // leaves out the terminator, which is written after the underscore.
    std::memcpy(m_szDisplay, m_szText, size_t(GetLength()));
    m_szDisplay[GetLength()] = '_';
    m_szDisplay[GetLength() + 1] = '\0';
    return m_szDisplay;
  }
  return m_szText;
}

// The next flip is put a whole period ahead, so the caret stays visible during steady typing.
void CDialogEditField::RestartCaret() {
  m_bCaretVisible = true;
  m_nNextToggle = GetTickCount() + DWORD(m_nBlinkMs);
  m_bChanged = true;
}

bool CDialogEditField::AddChar(int c) {
  const int n = GetLength();
  if (!IsFieldChar(c) || n >= Limit()) return false;
  m_szText[n] = char(c);
  m_szText[n + 1] = '\0';
  RestartCaret();
  return true;
}

bool CDialogEditField::DeleteChar() {
  const int n = GetLength();
  if (n == 0) return false;
  m_szText[n - 1] = '\0';
  RestartCaret();
  return true;
}

void CDialogEditField::SetText(const char* pText) {
  m_szText[0] = '\0';
  AppendText(pText);
}

void CDialogEditField::AppendText(const char* pText) {
  int n = GetLength();
  for (const char* p = pText ? pText : ""; *p && n < Limit(); ++p) {
    // A character left out takes up no room: "a", a tab and "b" are stored as "ab".
    if (IsFieldChar(static_cast<unsigned char>(*p))) m_szText[n++] = *p;
  }
  m_szText[n] = '\0';
  m_bChanged = true;
}

bool CDialogEditField::OnChar(unsigned nChar) {
  const bool bChanged = nChar == 8 ? DeleteChar() : nChar <= 126 && AddChar(int(nChar));
  if (bChanged) PlaySoundEffect("GAME_TICK");
  return true;
}

void CDialogEditField::UpdateCaret() {
  const DWORD nNow = GetTickCount();
  // The signed difference stays right when the tick count wraps: at 0xFFFFFFF0 with the toggle due
  // at 100 it is -116, so the flip waits.
  if (int32_t(nNow - m_nNextToggle) < 0) return;
  m_bCaretVisible = !m_bCaretVisible;
  m_bChanged = true;
  m_nNextToggle = nNow + DWORD(m_nBlinkMs);
}

void CDialogEditField::Update() {
  UpdateCaret();
  if (m_bChanged) Draw();
}

bool CDialogEditField::Draw() {
  CImage* pPane = m_pDialog ? m_pDialog->GetPaneImage() : nullptr;
  if (!pPane) return false;
  if (CImage* pBox = g_Kiv.IsValid() ? g_Kiv.m_pImageMgr->GetImage("GAME_DIALOGS_EDITS", m_bActive ? 2 : 1) : nullptr)
    BlitImageAtHotspot(pPane, pBox, m_nCentreX, m_nCentreY);
  CTextStyle style;
  TextStylePreset(&style, kTextPreset);
  // The text area lies inside the box frame: a box of (20, 82)-(379, 117) gives (21, 85)-(378,
  // 116).
  const RECT rect{m_BoxRect.left + 1, m_BoxRect.top + 3, m_BoxRect.right - 1, m_BoxRect.bottom - 1};
  const char* pText = m_bActive ? GetDisplayText() : m_szText;
  if (*pText) DrawTextOnImage(pPane, pText, &rect, &style);
  m_bChanged = false;
  return true;
}

void CDialogEditField::Clear() {
  m_nId = 0;
  m_nMaxLength = 0;
  m_nBlinkMs = 0;
  m_szText[0] = '\0';
  m_szDisplay[0] = '\0';
  m_bCaretVisible = false;
  m_bActive = false;
  m_bChanged = false;
  m_nNextToggle = 0;
}

void CDialogEditField::ResetDialogPart() {
  m_pDialog = nullptr;
  m_nCentreX = 0;
  m_nCentreY = 0;
  m_BoxRect = RECT{0, 0, 0, 0};
  m_ScreenRect = RECT{0, 0, 0, 0};
}

void CDialogEditField::Destroy() {
  Clear();
  ResetDialogPart();
}
