// The base of every clickable control: a rectangle in game-area coordinates with an id, flags,
// an owner window and a blink. Its container (CQelGuiCtrlMgr) routes mouse input to it with
// points relative to its top-left corner; user actions go to the owner window as posted
// WM_COMMAND messages.
#pragma once

#include "platform/QelTypes.h"

class CImage;

enum : DWORD {
  GUICTRL_PRESSED = 0x1,          // kept by the container
  GUICTRL_OWNED = 0x2,            // deleted by the container when removed
  GUICTRL_DISABLED = 0x8,         // no input, frame 3
  GUICTRL_RADIO = 0x10,           // a checked control cannot be unchecked by a click
  GUICTRL_BLINK_ON = 0x40,        // blink phase on (frame 4)
  GUICTRL_HOVER_TRACK = 0x80,     // hover tracking
  GUICTRL_HOVERED = 0x100,        // hovered
  GUICTRL_KEEP_HOVER = 0x200,     // hover survives a click; a Kiv button plays its grow sound
  GUICTRL_INPUT_BLOCKED = 0x400,  // the container consumes the input without calling the control
  GUICTRL_REMOVE = 0x800,         // removed at the next container update
  GUICTRL_FADE_IN = 0x1000,       // Kiv button: fade in when created
  GUICTRL_FADE_OUT = 0x2000,      // Kiv button: fade out, then remove
  GUICTRL_SPRITE_HIDDEN = 0x4000, // Kiv kinds: sprite hidden while set
  GUICTRL_SPRITE_CLIP = 0x8000,   // Kiv button: the sprite is clipped to the game area
  GUICTRL_ALPHA_HIT = 0x10000,    // Kiv button: hit only on opaque pixels
};

// Codes of CQelGuiCtrl::Notify.
enum : int {
  GUINOTIFY_CLICKED = 0,
  GUINOTIFY_HOVER = 1,
};

// A command id that is never posted.
constexpr int GUICMD_NONE = -1;

class CQelGuiCtrl {
 public:
  CQelGuiCtrl();
  virtual ~CQelGuiCtrl() = default;
  CQelGuiCtrl(const CQelGuiCtrl&) = delete;
  CQelGuiCtrl& operator=(const CQelGuiCtrl&) = delete;

  virtual bool Create(int nId, int nLeft, int nTop, int nRight, int nBottom, int nUserValue, DWORD nFlags);
  virtual void Term();
  virtual void Reset();
  virtual void SetOwnerWnd(HWND hWnd);
  virtual void SetRect(const RECT& rect);
  // Moves the centre; with bMove the rectangle moves by the same amount.
  virtual void SetCentre(int x, int y, bool bMove);
  virtual void ExtendRight(int n);
  // Input, with points relative to the control's top-left corner; true when handled.
  virtual bool OnMouseMove(WPARAM nKeys, int x, int y);
  virtual bool OnLButtonDown(WPARAM nKeys, int x, int y);
  virtual bool OnRButtonDown(WPARAM nKeys, int x, int y);
  virtual bool OnLButtonUp(WPARAM nKeys, int x, int y);
  virtual void SetPressed(bool bPressed);
  // x, y in game-area coordinates; the rectangle's edges are inclusive.
  virtual bool HitTest(int x, int y);
  // Once per frame, from the container.
  virtual bool Update();
  virtual bool DrawTo(CImage* pImage, int x, int y);
  virtual bool Notify(int nCode);
  virtual void WindowToLocal(int* pX, int* pY);
  virtual void LocalToWindow(int* pX, int* pY);

  void PostCommand(UINT uMsg, WPARAM wParam, LPARAM lParam);
  void UpdateBlink();
  // Starts a blink of nTime ms whose phases last nPeriod ms each.
  void StartBlink(int nTime, int nPeriod) {
    m_nBlinkLeft = nTime;
    m_nBlinkPeriod = nPeriod;
  }
  void StopBlink() {
    m_nBlinkLeft = 0;
    m_nFlags &= ~GUICTRL_BLINK_ON;
  }

  int GetId() const { return m_nId; }
  DWORD GetFlags() const { return m_nFlags; }
  bool HasFlag(DWORD nFlag) const { return (m_nFlags & nFlag) != 0; }
  void SetFlags(DWORD nFlags) { m_nFlags |= nFlags; }
  void ClearFlags(DWORD nFlags) { m_nFlags &= ~nFlags; }
  const RECT& GetRect() const { return m_Rect; }
  HWND GetOwnerWnd() const { return m_hOwnerWnd; }

  int m_nId;
  DWORD m_nFlags;
  RECT m_Rect;  // inclusive
  int m_nCentreX;
  int m_nCentreY;
  HWND m_hOwnerWnd;
  int m_nUserValue;  // kept for the game
  int m_nBlinkLeft;
  int m_nBlinkPeriod;
  int m_nBlinkPhaseLeft;
  DWORD m_nBlinkLastTick;

 private:
  void ResetBase();
};
