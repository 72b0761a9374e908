// The bar across the top of the play screen: the player's money (with its icon flashing at each
// change) and the player level, or the mall's sales in the sandbox, beside the game's logo.
#pragma once

#include "platform/QelTypes.h"

class CDynamic;
class CSaveReader;
class CSaveWriter;
class CSpriteNum;
class CSpriteNum64;

enum : int {
  SPRITE_TOPBAR_LOGO = 5301,
  SPRITE_TOPBAR_MONEY = 5302,
  SPRITE_TOPBAR_LEVEL = 5304,
  SPRITE_TOPBAR_MONEY_NUMBER = 5305,
  SPRITE_TOPBAR_LEVEL_NUMBER = 5307,
};

class CTopBar {
 public:
  static constexpr int kFlashMs = 250;

  bool CreateSprites();
  void KillSprites();
  bool Reset();
  void Term();
  // The numbers follow the money and the level (the sales in the sandbox).
  void UpdateValues();
  static void AddBackground();
  // The top bar keeps nothing in a saved game; loading makes its sprites again.
  bool Save(CSaveWriter&) const { return true; }
  bool Load(CSaveReader&) { return CreateSprites(); }

  // The numbers while they exist (kept by serial: the engine may have cleared its sprites).
  CSpriteNum64* GetMoneyNumber() const;
  CSpriteNum* GetLevelNumber() const;
  // What the level number shows: the player level, or the sales in the sandbox.
  static int GetLevelValue();

  static int TopBarLogoLogic(CDynamic* pDynamic);
  static int TopBarMoneyLogic(CDynamic* pDynamic);
  static int TopBarLevelLogic(CDynamic* pDynamic);

 private:
  DWORD m_nMoneySerial = 0;
  DWORD m_nLevelSerial = 0;
};

extern CTopBar g_TopBar;
