// The game manager base: frame pacing at a target rate, the frames-per-second count, and empty
// input and command hooks for the game's manager to fill.
#pragma once

#include "platform/QelTypes.h"

class CQelGameApp;
class CQelGameWnd;

class CQelGameMgr {
 public:
  CQelGameMgr();
  virtual ~CQelGameMgr();
  CQelGameMgr(const CQelGameMgr&) = delete;
  CQelGameMgr& operator=(const CQelGameMgr&) = delete;

  virtual bool Init(CQelGameWnd* pWnd, const char* pCmdLine);
  virtual void Term();
  virtual void Reset();
  virtual bool IsInit();
  // One paced frame step; returns 1.
  virtual int Tick();
  virtual int TickInactive();
  virtual bool OnCommand(int nNotifyCode, int nId, LPARAM lParam);
  virtual bool OnPaint();
  virtual bool OnMouseMove(WPARAM nKeyFlags, int x, int y);
  virtual bool OnLButtonDown(WPARAM nKeyFlags, int x, int y);
  virtual bool OnRButtonDown(WPARAM nKeyFlags, int x, int y);
  virtual bool OnLButtonUp(WPARAM nKeyFlags, int x, int y);
  virtual bool OnRButtonUp(WPARAM nKeyFlags, int x, int y);
  virtual bool OnSysCommand(WPARAM wParam);
  virtual bool OnSysKeyDown(WPARAM wParam, LPARAM lParam);
  virtual bool OnKeyDown(WPARAM wParam, LPARAM lParam);
  virtual bool OnKeyUp(WPARAM wParam, LPARAM lParam);
  virtual bool OnChar(WPARAM wParam, LPARAM lParam);
  virtual bool OnImeChar(WPARAM wParam, LPARAM lParam);
  virtual bool OnUniChar(WPARAM wParam, LPARAM lParam);
  virtual bool OnImeComposition(HWND hWnd, WPARAM wParam, LPARAM lParam);
  virtual bool OnImeStartComposition(HWND hWnd, WPARAM wParam, LPARAM lParam);
  virtual bool OnImeEndComposition(HWND hWnd, WPARAM wParam, LPARAM lParam);
  // Window coordinates to game coordinates; the base leaves the point as it is.
  virtual bool MapMousePoint(POINT* pPoint);

  // Frames per second; 0 (or less) runs unpaced. A rate of 60 gives a period of 16 ms.
  void SetFrameRate(int nFramesPerSecond);
  void ResetFpsCounter(bool bClearLast);
  void ResetFrameClock();
  // Spins on the clock (at 1 ms timer resolution) until more than nMs have passed.
  void BusyWait(DWORD nMs);

  void SetSleep(bool bSleep) { m_bSleep = bSleep; }
  bool GetSleep() const { return m_bSleep; }
  int GetFps() const { return m_nFps; }
  int GetFrameRate() const { return m_nFrameRate; }
  DWORD GetFramePeriod() const { return m_nFramePeriod; }
  DWORD GetFrameDelta() const { return m_nFrameDelta; }
  DWORD GetFrameStart() const { return m_nFrameStart; }
  DWORD GetFrameEnd() const { return m_nFrameEnd; }
  CQelGameWnd* GetWnd() const { return m_pWnd; }
  CQelGameApp* GetApp() const { return m_pApp; }

 protected:
  CQelGameWnd* m_pWnd;
  CQelGameApp* m_pApp;
  bool m_bSleep;
  int m_nFps;
  int m_nFrameRate;
  int m_nFrameCount;
  DWORD m_nFpsStart;
  DWORD m_nFramePeriod;
  DWORD m_nFrameStart;
  DWORD m_nFrameDelta;
  DWORD m_nFrameEnd;
};
