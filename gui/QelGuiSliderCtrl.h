// A slider: a knob dragged along a straight track from (x0, y0) to (x1, y1) that maps to a value
// from the minimum to the maximum. It posts a press command, a change command while the knob
// moves and a release command; while dragging it holds the cursor on the track.
#pragma once

#include "gui/QelGuiCtrl.h"

class CQelGuiSliderCtrl : public CQelGuiCtrl {
 public:
  CQelGuiSliderCtrl() = default;
  ~CQelGuiSliderCtrl() override;
  using CQelGuiCtrl::Create;
  // Fails for a track that is a single point, a minimum not below the maximum, or a knob size
  // below 1.
  bool Create(int nId, int nLeft, int nTop, int nRight, int nBottom, int nPressCommand, int nChangeCommand,
              int nReleaseCommand, int x0, int y0, int x1, int y1, int nMin, int nMax, int nValue, int nKnobWidth,
              int nKnobHeight, HWND hClipWnd, int nUserValue, DWORD nFlags);

  void Reset() override;
  void SetCentre(int x, int y, bool bMove) override;
  bool OnMouseMove(WPARAM nKeys, int x, int y) override;
  bool OnLButtonDown(WPARAM nKeys, int x, int y) override;
  bool OnLButtonUp(WPARAM nKeys, int x, int y) override;
  void SetPressed(bool bPressed) override;

  void SetValue(int nValue);
  // Places the knob at a game-area point (along the track) and takes the value from it.
  void SetKnobPos(int px, int py);
  void ClipCursorToTrack();
  void ReleaseCursorClip();

  int GetValue() const { return m_nValue; }
  bool IsDragging() const { return m_bDragging; }

  int m_nPressCommand = GUICMD_NONE;
  int m_nChangeCommand = GUICMD_NONE;
  int m_nReleaseCommand = GUICMD_NONE;
  int m_nX0 = 0, m_nY0 = 0, m_nX1 = 0, m_nY1 = 0;
  int m_nMin = 0, m_nMax = 0;
  int m_nKnobX = 0, m_nKnobY = 0;
  int m_nKnobWidth = 0, m_nKnobHeight = 0;
  int m_nKnobHalfWidth = 0, m_nKnobHalfHeight = 0;
  bool m_bDragging = false;
  int m_nGrabX = 0, m_nGrabY = 0;
  HWND m_hClipWnd = nullptr;
  int m_nValue = 0;

 private:
  void Post(int nCommand);
  void EndDrag();
};
