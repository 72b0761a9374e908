#include "game/shell/GameApp.h"

#include "game/shell/GameMgr.h"
#include "game/shell/GameWnd.h"
#include "game/shell/StateMgr.h"
#include "platform/QelAccelerator.h"
#include "platform/QelKeys.h"

// The game's static objects, defined together in this order so that at the end of the process the
// application goes first, then the window, the manager (whose destructor ends the game again and
// meets its once-only guard) and last the state manager it ends.
CStateMgr g_StateMgr;
CGameMgr g_GameMgr;
CGameWnd g_GameWnd;
CGameApp g_GameApp;

namespace {

const ACCEL kGameAccelerators[] = {
    {FVIRTKEY | FALT, VK_RETURN, CMD_TOGGLE_SCREEN},  {FVIRTKEY | FCONTROL, 'D', CMD_TIME_STATS},
    {FVIRTKEY | FCONTROL, 'X', CMD_QUIT},             {FVIRTKEY | FCONTROL, 'O', CMD_OPTIONS},
    {FVIRTKEY, VK_F5, CMD_REDRAW},                    {FVIRTKEY | FCONTROL, 'A', CMD_ABOUT},
    {FVIRTKEY, VK_F1, CMD_HELP},                      {FVIRTKEY | FCONTROL, 'V', CMD_PASTE},
    {FVIRTKEY | FCONTROL, 'U', CMD_SANDBOX_UNLOCK},   {FVIRTKEY | FCONTROL, 'B', 44233},
    {FVIRTKEY, VK_F2, 45308},
};

}  // namespace

void RegisterGameAccelerators() {
  QelRegisterAcceleratorResource("VENDARO", kGameAccelerators, int(sizeof kGameAccelerators / sizeof kGameAccelerators[0]));
}

CGameApp::~CGameApp() { CGameApp::Destroy(); }

bool CGameApp::LoadAccel(const char* pName) {
  RegisterGameAccelerators();
  return CQelGameApp::LoadAccel(pName);
}

CQelGameWnd* CGameApp::CreateWnd() { return &g_GameWnd; }

CQelGameMgr* CGameApp::CreateMgr() { return &g_GameMgr; }

void CGameApp::DeleteWnd() {
  if (m_pWnd) m_pWnd->Destroy();
  m_pWnd = nullptr;
}

void CGameApp::DeleteMgr() {
  if (m_pMgr) g_GameMgr.Term();
  m_pMgr = nullptr;
}
