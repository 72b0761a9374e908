// The stack of shop menus of the play screen: a first menu for a plot (a shop's main menu or the
// new-shop menu of an empty plot) and the sub-menus opened from it, each a little further out and
// higher in depth. The manager makes menus by type, opens the first menu of a plot and
// sub-menus on top of it, goes back one menu, closes them all with staggered zoom-outs, gives the
// mouse and the menu commands to the top menu, drops the menus whose pane has closed, and holds
// the text style of every menu label.
#pragma once

#include "game/shell/TextStyle.h"
#include "game/ui/BubbleMgr.h"
#include "platform/QelTypes.h"

class CMenuBase;
class CPlot;
class CSaveReader;
class CSaveWriter;

// Menu types.
enum : int {
  MENUTYPE_ADVERTISING = 1,
  MENUTYPE_APPAREL = 2,
  MENUTYPE_BOOKSANDGIFTS = 3,
  MENUTYPE_INVENTORY_BACK = 4,
  MENUTYPE_INVENTORY_FRONT = 5,
  MENUTYPE_ENTERTAINMENT = 6,
  MENUTYPE_FLAIR = 7,
  MENUTYPE_FLOORS = 8,
  MENUTYPE_FOODANDCANDY = 9,
  MENUTYPE_HOMEFURNISHINGS = 10,
  MENUTYPE_MAIN = 11,
  MENUTYPE_MUSICANDELECTRONICS = 12,
  MENUTYPE_NEWSHOP = 13,
  MENUTYPE_RECREATION = 15,
  MENUTYPE_SIGNS = 16,
  MENUTYPE_SPECIALTY = 17,
  MENUTYPE_STAFFING = 18,
  MENUTYPE_WALLS = 19,
  MENUTYPE_INVENTORY = 20,
  MENUTYPE_PAYROLL = 21,
  MENUTYPE_RESTOCK = 22,
  MENUTYPE_DECOR = 23,
  MENUTYPE_EMPLOYEE_REQUEST = 24,
  MENUTYPE_CLOSESHOP_CONFIRM = 25,
};

// Sounds CloseAll plays.
enum : int {
  MENUSOUND_NONE = 0,
  MENUSOUND_CANCEL = 1,
  MENUSOUND_SELECT = 2,
};

enum : int {
  SPRITE_MENU_FADE = 5603,
  SPRITE_MENU_HOVER = 5604,
};

class CMenuMgr {
 public:
  static constexpr int kMaxMenus = 10;
  static constexpr int kFadeDepth = 1000399;
  static constexpr int kHoverDepth = 1001301;
  static constexpr const char* kFadeLogic = "MenuFadeLogic";

  CMenuMgr();
  ~CMenuMgr();
  // A new, reset menu of the type; null for 14 and ids outside 1..25.
  static CMenuBase* CreateMenu(int nType);
  // The first menu of a plot; refused for no plot, while the mall stands still, while a menu is
  // open, or when the menu cannot open.
  bool OpenForPlot(CPlot* pPlot, int nType);
  // On top of the open menus; refused without one or while any closes.
  bool OpenSubMenu(int nType);
  bool OpenMenu(CPlot* pPlot, int nType);
  // One menu back: with one menu all close silently, with more the top one closes.
  bool Back();
  // All menus close, top first, 100 ms apart (sound 1 cancel, 2 select, 0 none).
  void CloseAll(int nSound);
  // Every menu released at once, then Clear.
  void CloseAllNow();
  void PopMenu(int nIndex);
  void Clear();
  bool IsAnyClosing() const;
  bool IsFirstMenuClosing() const;
  CMenuBase* GetTopMenu() const { return m_nOpenCount ? m_apMenus[m_nOpenCount - 1] : nullptr; }
  CMenuBase* GetBottomMenu() const { return m_nOpenCount ? m_apMenus[0] : nullptr; }
  CMenuBase* GetMenu(int nIndex) const { return nIndex >= 0 && nIndex < m_nOpenCount ? m_apMenus[nIndex] : nullptr; }
  int IndexOf(const CMenuBase* pMenu) const;
  int GetOpenCount() const { return m_nOpenCount; }
  CPlot* GetOwnerPlot() const { return m_pOwnerPlot; }
  int GetOpeningCount() const { return m_nOpeningCount; }
  void ClearOpeningCount() { m_nOpeningCount = 0; }
  const CTextStyle& GetTextStyle() const { return m_TextStyle; }
  CMenuBubbleMgr& GetBubble() { return m_Bubble; }
  // Only the top menu gets the mouse, and only while it neither zooms nor closes.
  bool OnMouseDown(WPARAM nFlags, int x, int y);
  bool OnMouseUp(WPARAM nFlags, int x, int y);
  bool OnMouseMove(WPARAM nFlags, int x, int y);
  // Commands 24001..24999 go to the top menu; true when it handled the id.
  bool OnCommand(int nCode, int nId, LPARAM lParam);
  // Drops the closed menus, then the top menu's controls run their frame.
  void Update();
  bool CreateFadeSprites();
  void KillFadeSprites();
  // Area, level and retry set-up: everything closes, the text style, the sprites and the bubble.
  bool Reset();
  // Play ends: every menu closed at once, the fade sprites and the bubble's sprite gone, so nothing
  // of the menus outlives the engine's sprites.
  void Term();
  // Menus are not part of a saved game: nothing is written, and a load starts with none open.
  bool Save(CSaveWriter& out) const;
  bool Load(CSaveReader& in);

 private:
  bool Push(CMenuBase* pMenu);

  CPlot* m_pOwnerPlot;
  int m_nOpenCount;
  CMenuBase* m_apMenus[kMaxMenus];
  CTextStyle m_TextStyle;
  CMenuBubbleMgr m_Bubble;
  int m_nOpeningCount;
  DWORD m_nFadeSerial;
  DWORD m_nHoverSerial;
};

extern CMenuMgr g_MenuMgr;
