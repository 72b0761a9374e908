// The game's application: its window and manager are the game's static objects, handed to the
// engine rather than made; deleting them only destroys the window and ends the game.
#pragma once

#include "engine/core/QelGameApp.h"

class CGameApp : public CQelGameApp {
 public:
  ~CGameApp() override;
  bool LoadAccel(const char* pName) override;
  CQelGameWnd* CreateWnd() override;
  CQelGameMgr* CreateMgr() override;
  void DeleteWnd() override;
  void DeleteMgr() override;
};

// Registers the game's accelerator table "VENDARO".
void RegisterGameAccelerators();

extern CGameApp g_GameApp;
