// The controls of one screen, dialog or menu: kept in insertion order, found by id, given the
// mouse input of the control under the mouse (points in game-area coordinates), and updated once
// per frame, which also removes the controls that asked to be removed.
#pragma once

#include "gui/QelGuiCtrl.h"

class CQelGuiCtrlMgr {
 public:
  static constexpr int kMaxCtrls = 128;
  // Controls flagged GUICTRL_REMOVE that one update removes at most.
  static constexpr int kMaxRemovalsPerUpdate = 31;

  CQelGuiCtrlMgr() { Reset(); }
  // Owned controls are deleted with the container.
  ~CQelGuiCtrlMgr() { RemoveAll(); }
  CQelGuiCtrlMgr(const CQelGuiCtrlMgr&) = delete;
  CQelGuiCtrlMgr& operator=(const CQelGuiCtrlMgr&) = delete;

  void Reset();
  bool Init(HWND hOwnerWnd, void* pOwner);
  // bOwned: the container deletes the control when it removes it. A refused control stays the
  // caller's.
  bool Add(CQelGuiCtrl* pCtrl, bool bOwned);
  bool Remove(CQelGuiCtrl* pCtrl);
  bool RemoveById(int nId);
  void RemoveAll();
  CQelGuiCtrl* FindById(int nId) const;
  CQelGuiCtrl* GetFirst();
  CQelGuiCtrl* GetNext();
  CQelGuiCtrl* HitTest(int x, int y) const;
  void SetPressedCtrl(CQelGuiCtrl* pCtrl);

  bool OnMouseMove(WPARAM nKeys, int x, int y);
  bool OnLButtonDown(WPARAM nKeys, int x, int y);
  bool OnRButtonDown(WPARAM nKeys, int x, int y);
  bool OnLButtonUp(WPARAM nKeys, int x, int y);
  // Returns how many controls' Update returned true.
  int Update();

  int GetCount() const { return m_nCount; }
  bool Holds(const CQelGuiCtrl* pCtrl) const { return IndexOf(pCtrl) >= 0; }
  CQelGuiCtrl* GetPressedCtrl() const { return m_pPressed; }
  CQelGuiCtrl* GetHoverCtrl() const { return m_pHover; }
  CQelGuiCtrl* GetCtrlUnderMouse() const { return m_pUnderMouse; }
  HWND GetOwnerWnd() const { return m_hOwnerWnd; }
  void* GetOwner() const { return m_pOwner; }

  // The virtual keys of the primary and secondary mouse buttons, shared by every container;
  // Init sets them from the system's swap setting.
  static void SetButtonsSwapped(bool bSwapped);
  static int GetPrimaryButtonKey() { return s_nPrimaryKey; }
  static int GetSecondaryButtonKey() { return s_nSecondaryKey; }

 private:
  int IndexOf(const CQelGuiCtrl* pCtrl) const;
  // Whether a control seen at nWasAt in an earlier copy of the list is still held.
  bool IsStillHeld(const CQelGuiCtrl* pCtrl, int nWasAt) const;
  bool OnButtonDown(bool bLeft, WPARAM nKeys, int x, int y);

  HWND m_hOwnerWnd;
  int m_nCount;
  CQelGuiCtrl* m_pCtrls[kMaxCtrls];
  CQelGuiCtrl* m_pPressed;
  CQelGuiCtrl* m_pHover;
  CQelGuiCtrl* m_pUnderMouse;
  int m_nIter;
  void* m_pOwner;
  // Consecutive updates with a pressed control while the primary button is up. Kept per
  // container: a shared count would be reset every frame by any other container without a press.
  int m_nStuckUpdates;

  static int s_nPrimaryKey;
  static int s_nSecondaryKey;
};
