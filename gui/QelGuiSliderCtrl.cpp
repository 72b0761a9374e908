/*
 * Converts between a value and a knob position on a straight track, and runs the drag that changes
 * them. SetValue goes from value to position and SetKnobPos from position to value. OnLButtonDown
 * starts a drag and records where the knob was grabbed, OnMouseMove moves the knob by that offset,
 * and OnLButtonUp, SetPressed or Reset ends it through EndDrag, which also frees the cursor. The
 * track and knob are in game-area coordinates, while mouse points arrive relative to the control.
 */
#include "gui/QelGuiSliderCtrl.h"

#include <cstdint>
#include <cstdlib>

#include "platform/QelCursor.h"
#include "platform/QelWindow.h"

namespace {

// a + n x num / den in 64 bits, truncated toward zero as the int division is.
int Scale(int64_t n, int64_t num, int64_t den) { return static_cast<int>(n * num / den); }

}  // namespace

CQelGuiSliderCtrl::~CQelGuiSliderCtrl() {
  // A slider deleted in the middle of a drag must not leave the cursor trapped.
  if (m_bDragging) ReleaseCursorClip();
}

bool CQelGuiSliderCtrl::Create(int nId, int nLeft, int nTop, int nRight, int nBottom, int nPressCommand,
                               int nChangeCommand, int nReleaseCommand, int x0, int y0, int x1, int y1, int nMin,
                               int nMax, int nValue, int nKnobWidth, int nKnobHeight, HWND hClipWnd, int nUserValue,
                               DWORD nFlags) {
  // Tested before anything changes, so bad arguments leave the existing slider and its drag alone.
  if ((x0 == x1 && y0 == y1) || nMin >= nMax || nKnobWidth < 1 || nKnobHeight < 1) return false;
  if (m_bDragging) EndDrag();
  if (!CQelGuiCtrl::Create(nId, nLeft, nTop, nRight, nBottom, nUserValue, nFlags)) return false;
  m_nPressCommand = nPressCommand;
  m_nChangeCommand = nChangeCommand;
  m_nReleaseCommand = nReleaseCommand;
  m_nX0 = x0;
  m_nY0 = y0;
  m_nX1 = x1;
  m_nY1 = y1;
  m_nMin = nMin;
  m_nMax = nMax;
  m_nKnobWidth = nKnobWidth;
  m_nKnobHeight = nKnobHeight;
  m_nKnobHalfWidth = nKnobWidth / 2;
  m_nKnobHalfHeight = nKnobHeight / 2;
  m_nGrabX = 0;
  m_nGrabY = 0;
  m_hClipWnd = hClipWnd;
  // Must come last: it clamps to the range and places the knob from the track ends set above.
  SetValue(nValue);
  return true;
}

void CQelGuiSliderCtrl::Reset() {
  if (m_bDragging) EndDrag();
  CQelGuiCtrl::Reset();
  m_nPressCommand = m_nChangeCommand = m_nReleaseCommand = GUICMD_NONE;
  m_nX0 = m_nY0 = m_nX1 = m_nY1 = 0;
  m_nMin = m_nMax = 0;
  m_nKnobX = m_nKnobY = 0;
  m_nKnobWidth = m_nKnobHeight = m_nKnobHalfWidth = m_nKnobHalfHeight = 0;
  m_nGrabX = m_nGrabY = 0;
  m_hClipWnd = nullptr;
  m_nValue = 0;
}

void CQelGuiSliderCtrl::SetValue(int nValue) {
  if (nValue < m_nMin) nValue = m_nMin;
  if (nValue > m_nMax) nValue = m_nMax;
  m_nValue = nValue;
  // Both ends count, so each value owns an equal slice of the track and the knob goes to the start
  // of its slice. With values 0 to 9 on a track from 100 to 199, value 5 lands at 100 + 5 * 100 /
  // 10 = 150 and value 9 at 190.
  int64_t nSteps = int64_t(m_nMax) - m_nMin + 1;
  int64_t nOffset = int64_t(nValue) - m_nMin;
  if (m_nX0 < m_nX1) {
    m_nKnobX = m_nX0 + Scale(nOffset, int64_t(m_nX1) - m_nX0 + 1, nSteps);
  } else if (m_nX0 > m_nX1) {
    m_nKnobX = m_nX0 - Scale(nOffset, int64_t(m_nX0) - m_nX1 + 1, nSteps);
  } else {
    m_nKnobX = m_nX0;
  }
  if (m_nY0 < m_nY1) {
    m_nKnobY = m_nY0 + Scale(nOffset, int64_t(m_nY1) - m_nY0 + 1, nSteps);
  } else if (m_nY0 > m_nY1) {
    m_nKnobY = m_nY0 - Scale(nOffset, int64_t(m_nY0) - m_nY1 + 1, nSteps);
  } else {
    m_nKnobY = m_nY0;
  }
}

void CQelGuiSliderCtrl::SetKnobPos(int px, int py) {
  // Along x when the track has any width, else along y.
  bool bAlongX = m_nX0 != m_nX1;
  int p = bAlongX ? px : py;
  int a = bAlongX ? m_nX0 : m_nY0;
  int b = bAlongX ? m_nX1 : m_nY1;
  int* pKnob = bAlongX ? &m_nKnobX : &m_nKnobY;
  // The sign turns distances on a reversed track positive, so the same two tests find points
  // before the start and past the end.
  int nDir = a < b ? 1 : -1;
  // In 64 bits: a far-off point must not wrap round to the other end.
  if ((int64_t(p) - a) * nDir <= 0) {
    m_nValue = m_nMin;
    *pKnob = a;
  } else if ((int64_t(p) - b) * nDir >= 0) {
    m_nValue = m_nMax;
    *pKnob = b;
  } else {
    *pKnob = p;
    // On a track from 200 to 100 with values 0 to 100, p = 150 gives 50 * 101 / 101 = 50.
    int64_t nLength = std::llabs(int64_t(b) - a) + 1;
    m_nValue = m_nMin + Scale(std::llabs(int64_t(p) - a), int64_t(m_nMax) - m_nMin + 1, nLength);
  }
}

void CQelGuiSliderCtrl::SetCentre(int x, int y, bool) {
  // Measured before the base call, while the old centre is still there to compare with.
  int dx = x - m_nCentreX;
  int dy = y - m_nCentreY;
  CQelGuiCtrl::SetCentre(x, y, true);
  m_nX0 += dx;
  m_nX1 += dx;
  m_nY0 += dy;
  m_nY1 += dy;
  // Places the knob from the value again, so one dragged to a point inside a slice snaps to the
  // slice's start: 155 becomes 150 in the example in SetValue, before any shift.
  SetValue(m_nValue);
}

void CQelGuiSliderCtrl::Post(int nCommand) {
  if (nCommand != GUICMD_NONE) PostCommand(WM_COMMAND, static_cast<WPARAM>(nCommand), 0);
}

void CQelGuiSliderCtrl::EndDrag() {
  m_bDragging = false;
  ReleaseCursorClip();
}

bool CQelGuiSliderCtrl::OnMouseMove(WPARAM nKeys, int x, int y) {
  bool bHover = CQelGuiCtrl::OnMouseMove(nKeys, x, y);
  if (!m_bDragging) return bHover;
  int nOldX = m_nKnobX;
  int nOldY = m_nKnobY;
  // Subtracting the grab offset keeps the same spot of the knob under the cursor: grabbed 3 pixels
  // right of its centre, a cursor at 153 puts the knob at 150.
  SetKnobPos(x + m_Rect.left - m_nGrabX, y + m_Rect.top - m_nGrabY);
  // Compares positions and not values, so a move from 150 to 151 posts a change even if the value
  // stays 5.
  if (m_nKnobX != nOldX || m_nKnobY != nOldY) Post(m_nChangeCommand);
  return true;
}

// The point is relative to the control; the knob and track are in game-area coordinates.
bool CQelGuiSliderCtrl::OnLButtonDown(WPARAM, int x, int y) {
  int px = x + m_Rect.left;
  int py = y + m_Rect.top;
  Post(m_nPressCommand);
  m_bDragging = true;
  bool bOnKnob = std::abs(px - m_nKnobX) <= m_nKnobHalfWidth && std::abs(py - m_nKnobY) <= m_nKnobHalfHeight;
  // A press on the knob leaves it in place; a press elsewhere makes it jump there, without a
  // change command.
  if (!bOnKnob) SetKnobPos(px, py);
  // Taken after the jump. On a horizontal track at y = 50, a press at (150, 54) leaves offsets 0
  // and 4.
  m_nGrabX = px - m_nKnobX;
  m_nGrabY = py - m_nKnobY;
  // Needs the new grab offsets and knob position.
  ClipCursorToTrack();
  return true;
}

bool CQelGuiSliderCtrl::OnLButtonUp(WPARAM, int, int) {
  if (!m_bDragging) return false;
  Post(m_nReleaseCommand);
  EndDrag();
  return true;
}

void CQelGuiSliderCtrl::SetPressed(bool bPressed) {
  // A drag dropped this way keeps the value it reached and posts no release command.
  if (!bPressed && m_bDragging) EndDrag();
}

void CQelGuiSliderCtrl::ClipCursorToTrack() {
  // Without a window the drag still works, but the cursor is free to leave the track.
  if (!m_hClipWnd) return;
  RECT r = m_Rect;
  if (m_nX0 == m_nX1) {
    // A vertical track narrows the area to one pixel either side of the grabbed spot, and a
    // horizontal one does the same in y. A slanted track keeps the whole rectangle.
    r.left = m_nKnobX + m_nGrabX - 1;
    r.right = m_nKnobX + m_nGrabX + 1;
  } else if (m_nY0 == m_nY1) {
    r.top = m_nKnobY + m_nGrabY - 1;
    r.bottom = m_nKnobY + m_nGrabY + 1;
  }
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  for (POINT& pt : corners) {
    int cx = pt.x;
    int cy = pt.y;
    // ClipCursor takes screen coordinates, so each corner goes from game area to window and then
    // to screen.
    LocalToWindow(&cx, &cy);
    pt.x = cx;
    pt.y = cy;
    ClientToScreen(m_hClipWnd, &pt);
  }
  RECT clip{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  ClipCursor(&clip);
}

void CQelGuiSliderCtrl::ReleaseCursorClip() { ClipCursor(nullptr); }
