// The engine base of every game state (screen): its id and three parameters, and the life-cycle
// and input hooks that the state manager and the game manager call. Input hooks return
// "handled"; the base handles nothing.
#pragma once

#include "platform/QelTypes.h"

class CQelGameStateMgr;

class CQelGameState {
 public:
  CQelGameState();
  virtual ~CQelGameState();

  virtual bool Init(int nId, int nParam1, int nParam2, int nParam3);
  virtual void Term();
  virtual void Reset();
  virtual bool OnEnter(int nPrevStateId);
  virtual bool OnLeave(int nNextStateId);
  virtual bool Update();
  virtual bool OnPause(int nPushedStateId);
  virtual bool OnResume(int nPoppedStateId);
  virtual bool OnCommand(int nNotifyCode, int nId, LPARAM lParam);
  virtual bool OnPaint();
  virtual bool OnChar(WPARAM wParam, LPARAM lParam);
  virtual bool OnImeChar(WPARAM wParam, LPARAM lParam);
  virtual bool OnUniChar(WPARAM wParam, LPARAM lParam);
  virtual bool OnImeComposition(HWND hWnd, WPARAM wParam, LPARAM lParam);
  virtual bool OnImeStartComposition(HWND hWnd, WPARAM wParam, LPARAM lParam);
  virtual bool OnImeEndComposition(HWND hWnd, WPARAM wParam, LPARAM lParam);
  virtual bool OnKeyDown(WPARAM nVirtKey, LPARAM lParam);
  virtual bool OnMouseMove(WPARAM nKeyFlags, int x, int y);
  virtual bool OnLButtonDown(WPARAM nKeyFlags, int x, int y);
  virtual bool OnRButtonDown(WPARAM nKeyFlags, int x, int y);
  virtual bool OnLButtonUp(WPARAM nKeyFlags, int x, int y);
  virtual bool OnRButtonUp(WPARAM nKeyFlags, int x, int y);

  int GetId() const { return m_nId; }
  int GetParam1() const { return m_nParam1; }
  int GetParam2() const { return m_nParam2; }
  int GetParam3() const { return m_nParam3; }

 protected:
  int m_nId;  // -1 while not initialised
  int m_nParam1;
  int m_nParam2;
  int m_nParam3;

 private:
  friend class CQelGameStateMgr;
  // The manager's list of states waiting to be destroyed (see CQelGameStateMgr::DeleteState).
  CQelGameState* m_pNextDeleted = nullptr;
  bool m_bDeleted = false;
};
