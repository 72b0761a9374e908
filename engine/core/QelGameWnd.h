// The main window: one instance at a time. Its window procedure turns window messages into
// calls of its hooks, most of which forward to the game manager. Hooks return "handled";
// unhandled messages go to the default window procedure.
#pragma once

#include "platform/QelTypes.h"
#include "platform/QelWindow.h"

class CQelGameApp;
class CQelGameMgr;
struct QelCreateParams;

class CQelGameWnd {
 public:
  CQelGameWnd();
  virtual ~CQelGameWnd();
  CQelGameWnd(const CQelGameWnd&) = delete;
  CQelGameWnd& operator=(const CQelGameWnd&) = delete;

  virtual bool Create(const QelCreateParams* pParams, CQelGameApp* pApp, int nShowCmd);
  virtual void Destroy();
  virtual void Reset();
  virtual bool PreProcessMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
  virtual bool OnCommand(int nNotifyCode, int nId, LPARAM lParam);
  virtual bool OnCreate(LPARAM lParam);
  virtual bool OnClose();
  virtual bool OnMove(int x, int y);
  virtual bool OnSize(WPARAM nType, int nWidth, int nHeight);
  virtual bool OnPaint();
  virtual bool OnChar(WPARAM wParam, LPARAM lParam);
  virtual bool OnImeChar(WPARAM wParam, LPARAM lParam);
  virtual bool OnImeComposition(HWND hWnd, WPARAM wParam, LPARAM lParam);
  virtual bool OnImeStartComposition(HWND hWnd, WPARAM wParam, LPARAM lParam);
  virtual bool OnImeEndComposition(HWND hWnd, WPARAM wParam, LPARAM lParam);
  virtual bool OnUniChar(WPARAM wParam, LPARAM lParam);
  virtual bool OnKeyDown(WPARAM wParam, LPARAM lParam);
  virtual bool OnKeyUp(WPARAM wParam, LPARAM lParam);
  virtual bool OnSysKeyDown(WPARAM wParam, LPARAM lParam);
  virtual bool OnSysCommand(WPARAM wParam);
  virtual bool OnActivateApp(WPARAM wParam, LPARAM lParam);
  virtual bool OnDestroy();
  virtual bool OnLButtonDown(WPARAM nKeyFlags, int x, int y);
  virtual bool OnRButtonDown(WPARAM nKeyFlags, int x, int y);
  virtual bool OnLButtonUp(WPARAM nKeyFlags, int x, int y);
  virtual bool OnRButtonUp(WPARAM nKeyFlags, int x, int y);
  virtual bool OnMouseMove(WPARAM nKeyFlags, int x, int y);
  virtual bool OnLButtonDblClk(WPARAM nKeyFlags, int x, int y);
  virtual bool OnRButtonDblClk(WPARAM nKeyFlags, int x, int y);
  virtual bool HandleCommand(WPARAM wParam, LPARAM lParam);

  // Removes up to nCount waiting messages of one kind for the window.
  void FlushMessages(UINT uMsg, int nCount);

  HWND GetHandle() const { return m_hWnd; }
  CQelGameApp* GetApp() const { return m_pApp; }
  CQelGameMgr* GetMgr() const { return m_pMgr; }
  bool IsClosing() const { return m_bClosing; }

 protected:
  friend LRESULT QelGameWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  HWND m_hWnd;
  CQelGameApp* m_pApp;
  CQelGameMgr* m_pMgr;
  bool m_bClosing;
};

extern CQelGameWnd* g_pQelGameWnd;

LRESULT QelGameWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
