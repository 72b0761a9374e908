// The application: makes the window class, the main window and the game manager from one
// creation descriptor, runs the message pump and gives the manager its idle ticks.
#pragma once

#include "platform/QelTypes.h"
#include "platform/QelWindow.h"

class CQelGameWnd;
class CQelGameMgr;

// The descriptor's version: the size it had with 32-bit handles. Callers put it in dwSize; it is
// checked as a version number, not against sizeof (handles are wider here).
constexpr DWORD QEL_GAMEAPP_DESC_VERSION = 788;

// Descriptor flags.
enum : DWORD {
  QEL_APP_WINDOWED = 0x1,
  QEL_APP_CAPTION_ONLY = 0x2,  // windowed with caption, system menu and minimise box only
  QEL_APP_CENTER = 0x4,
  QEL_APP_DBLCLKS = 0x8,
  QEL_APP_OWNDC = 0x10,
  QEL_APP_NO_MENU = 0x20,
  QEL_APP_POPUP = 0x40,  // windowed popup with a thin border
  QEL_APP_HIDDEN = 0x80,
  QEL_APP_NO_SIZE_FRAME = 0x100,
};

struct QelGameAppDesc {
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  char szCmdLine[256];
  char szAppName[128];
  char szTitle[256];
  char szClassName[128];
  int nWidth;  // client size wanted in windowed mode
  int nHeight;
};

// CreateWindowExA's arguments, last to first.
struct QelCreateParams {
  void* lpParam;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hWndParent;
  int nHeight;
  int nWidth;
  int y;
  int x;
  DWORD dwStyle;
  const char* lpWindowName;
  const char* lpClassName;
  DWORD dwExStyle;
};

class CQelGameApp {
 public:
  CQelGameApp();
  virtual ~CQelGameApp();
  CQelGameApp(const CQelGameApp&) = delete;
  CQelGameApp& operator=(const CQelGameApp&) = delete;

  virtual bool Create(const QelGameAppDesc* pDesc, const WNDCLASSA* pWndClass = nullptr,
                      const QelCreateParams* pParams = nullptr);
  virtual bool CreateFromArgs(HINSTANCE hInstance, const char* pTitle, const char* pName, const char* pCmdLine,
                              DWORD dwFlags, int nWidth, int nHeight);
  virtual bool CreateSimple(HINSTANCE hInstance, const char* pName);
  virtual void Destroy();
  virtual void Reset();
  virtual int Run();
  virtual void RequestQuit(int nExitCode, int nExitValue);
  virtual void OnIdle();
  virtual void ReleaseMgr();
  virtual bool OnCommand(int nNotifyCode, int nId, LPARAM lParam);
  virtual bool LoadAccel(const char* pName);
  virtual void OnQuit();
  virtual CQelGameWnd* CreateWnd();
  virtual CQelGameMgr* CreateMgr();
  virtual void DeleteWnd();
  virtual void DeleteMgr();
  virtual void FillWndClass(WNDCLASSA* pClass);
  virtual void FillCreateParams(QelCreateParams* pParams);

  CQelGameWnd* GetWnd() const { return m_pWnd; }
  CQelGameMgr* GetMgr() const { return m_pMgr; }
  HINSTANCE GetInstance() const { return m_hInstance; }
  HACCEL GetAccel() const { return m_hAccel; }
  const QelGameAppDesc& GetDesc() const { return m_desc; }
  const WNDCLASSA& GetWndClass() const { return m_wndClass; }
  const QelCreateParams& GetCreateParams() const { return m_createParams; }
  bool IsActive() const { return m_bActive; }
  void SetActive(bool bActive) { m_bActive = bActive; }
  bool IsRunning() const { return m_bRunning; }
  bool IsQuitRequested() const { return m_bQuitRequested; }
  int GetExitCode() const { return m_nExitCode; }
  int GetExitValue() const { return m_nExitValue; }

 protected:
  CQelGameWnd* m_pWnd;
  CQelGameMgr* m_pMgr;
  HINSTANCE m_hInstance;
  HACCEL m_hAccel;
  QelGameAppDesc m_desc;
  WNDCLASSA m_wndClass;
  QelCreateParams m_createParams;
  bool m_bActive;
  bool m_bRunning;
  bool m_bQuitRequested;
  int m_nExitCode;
  int m_nExitValue;

 private:
  // A quit asked for before there was a window to close: Run closes it first thing.
  bool m_bClosePending;
};
