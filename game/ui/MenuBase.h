// The base of every shop menu: one pane beside the plot it belongs to. The pane is a sprite
// whose picture is a working copy of a pane picture into which the menu's items are drawn; the
// menu owns up to 64 items (MenuControl.h) and a GUI control list of its own for its buttons. A
// menu zooms in when it opens and out when it closes, and takes no input meanwhile. Each menu
// sets its pane, its help topic and its items in Init and handles its command ids in OnCommand.
#pragma once

#include "game/shell/TextStyle.h"
#include "game/ui/MenuControl.h"
#include "gui/QelGuiCtrlMgr.h"
#include "platform/QelTypes.h"

class CDynamic;
class CImage;
class CImageSet;
class CLogic;
class CPlot;
class CSaveReader;
class CSaveWriter;
class CShop;
class CSprite;

// The state icons of an item.
enum : int {
  ITEMSTATE_AVAILABLE = 0,
  ITEMSTATE_NO_MONEY = 1,
  ITEMSTATE_DONE = 2,
  ITEMSTATE_LOCKED = 3,
  ITEMSTATE_PADLOCK = 4,
  ITEMSTATE_AD_FIRST = 5,        // 5..8: the ad kind running + 4
  ITEMSTATE_EMPLOYEE_FIRST = 9,  // 9..12: the employee kind + 8
  ITEMSTATE_AWAY = 13,           // away (13), sick (14), on vacation (15)
  ITEMSTATE_SICK = 14,
  ITEMSTATE_VACATION = 15,
};

// The commands every menu knows, and the range of menu commands.
enum : int {
  CMD_MENU_FIRST = 24001,
  CMD_MENU_LAST = 24999,
  CMD_MENU_BACK = 24851,
  CMD_MENU_HELP = 24852,
  CMD_MENU_CLOSE = 24853,
  SPRITE_MENU_PANE = 5601,
};

// The pane sprite's states.
enum : int {
  MENUPANE_NEW = 0,
  MENUPANE_CLOSED = 11,
  MENUPANE_SHOWN = 15,
  MENUPANE_ZOOMED = 26405,
};

class CMenuBase {
 public:
  static constexpr int kMaxControls = 64;
  static constexpr int kPaneKeySize = 80;
  static constexpr int kZoomMs = 200;
  static constexpr const char* kPaneLogic = "MenuPaneLogic";
  static constexpr const char* kControlSpriteLogic = "MenuControlSpriteLogic";
  static constexpr const char* kHoverLogic = "MenuSwatchControlHoverLogic";

  CMenuBase();
  virtual ~CMenuBase();
  CMenuBase(const CMenuBase&) = delete;
  CMenuBase& operator=(const CMenuBase&) = delete;

  // Refused for a null plot: stores it, places the pane, makes its sprite and its frame buttons.
  virtual bool Init(CPlot* pPlot);
  virtual void Release();
  virtual void Reset();
  virtual int GetType() const = 0;
  virtual bool OnMouseDown(WPARAM nFlags, int x, int y);
  virtual bool OnMouseUp(WPARAM nFlags, int x, int y);
  virtual bool OnMouseMove(WPARAM nFlags, int x, int y);
  // Back, Help and Close; true for those.
  virtual bool OnCommand(int nCode, int nId, LPARAM lParam);
  virtual void UpdateGui();

  CPlot* GetPlot() const { return m_pPlot; }
  // The shop on the menu's plot (null without a plot).
  CShop* GetShop() const;
  int GetControlCount() const { return m_nControlCount; }
  CMenuControlBase* GetControl(int nIndex) const;
  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }
  int GetZ() const { return m_nDepth; }
  const char* GetPaneKey() const { return m_szPaneKey; }
  int GetHelpTopic() const { return m_nHelpTopic; }
  bool IsModal() const { return m_bModal; }
  void SetModal(bool b) { m_bModal = b; }
  CSprite* GetPaneSprite() const;
  CLogic* GetPaneLogic() const;
  CImage* GetPaneImage() const;
  CImage* GetCleanPaneImage() const;
  CQelGuiCtrlMgr& GetGuiList() { return m_GuiList; }
  CMenuControlSwatch* FindSwatchAt(int x, int y) const;
  CMenuControlButton* FindButton(int nCommand) const;
  int GetPaneWidth() const;
  int GetPaneHeight() const;
  bool PaneToScreen(int px, int py, int* pX, int* pY) const;
  bool ScreenToPane(int x, int y, int* pPx, int* pPy) const;
  void ClearPane();
  // All items into a clean pane, or only those without a sprite of their own.
  void RedrawControls(bool bAll);
  void AttachPaneImage(CSprite* pSprite);
  bool IsTransitioning() const { return m_bTransitioning; }
  void SetTransitioning(bool bOn);
  bool IsClosing() const { return m_bClosing; }
  void SetClosing(bool bOn) { m_bClosing = bOn; }
  bool SetHoverImageSet(const char* pName);
  CImageSet* GetHoverImageSet() const { return m_pHoverSet; }
  CMenuControlBase* GetHoveredControl() const { return m_pHovered; }
  void SetHoveredControl(CMenuControlBase* p) { m_pHovered = p; }
  // The menu record (no saved game holds one: menus are not saved).
  bool Save(CSaveWriter& out) const;
  bool Load(CSaveReader& in);
  // At most 79 characters, upper-cased.
  void SetPaneKey(const char* pName);
  bool Place();

  CMenuControlButton* AddButton(int x, int y, int nCommand, const char* pImageSet, bool bDisabled);
  CMenuControlLabel* AddLabel(const RECT& rect, const char* pKey, const CTextStyle* pStyle, const char* pValue);
  CMenuControlSprite* AddSprite(int x, int y, const char* pImageSet, int nFrame, const char* pLogic);
  CMenuControlImage* AddImageByName(int x, int y, const char* pImageSet, int nFrame);
  CMenuControlImage* AddImage(int x, int y, CImageSet* pSet, int nFrame);
  CMenuControlSwatch* AddSwatchByName(int x, int y, const char* pImageSet, int nFrame, int nIndex, int nHitWidth);
  CMenuControlSwatch* AddSwatch(int x, int y, CImageSet* pSet, int nFrame, int nIndex, int nHitWidth);
  // A state icon: a sprite at (x + 10, y + 8).
  CMenuControlSprite* AddIcon(int x, int y, const char* pImageSet, int nFrame);
  CMenuControlSprite* AddNoMoneyIcon(int x, int y);
  CMenuControlSprite* AddCheckmarkIcon(int x, int y);
  CMenuControlSprite* AddPadlockIcon(int x, int y);
  // Frame = the level, or 120 in the tutorial level or outside the career.
  CMenuControlSprite* AddLevelIcon(int x, int y, int nLevel);
  CMenuControlSprite* AddAdIcon(int x, int y, int nFrame);
  CMenuControlSprite* AddEmployeeIcon(int x, int y, int nFrame);
  CMenuControlSprite* AddAwayIcon(int x, int y, int nFrame);
  // Back (a sub-menu), Help, Close (unless modal) along the pane's bottom.
  bool AddFrameButtons();
  // An item: its button "GAME_MENUS_BUTTONS_<NAME>", its label "ZRS_Menu_Label_<Name>" with the
  // cost as money (when 1 or more), and its state icon.
  bool AddItemButton(int nCommand, const char* pItem, int x, int y, const RECT& label, int nCost, bool bDisabled,
                     int nState, int nLevel);
  // A button of the upper-cased name and the state's icon (state 3 adds none).
  bool AddIconButton(int nCommand, const char* pImageName, int x, int y, bool bDisabled, int nState);
  // A money amount in the digits of the set; align 1 centres it on x, 2 starts at x less half a
  // digit, others start at x.
  bool AddNumber(int nAmount, const char* pDigits, int x, int y, int nSpacing, int nAlign);
  // Pays the kind's "Cost" (money floored at 0) and puts a shop of the kind on the plot.
  void BuyShop(const char* pShopType);
  bool AddControl(CMenuControlBase* pControl);
  bool CreatePaneSprite();
  void DestroyPaneSprite();
  void HideControlSprites();
  void ShowControlSprites();

  // Whether the tutorial holds the frame buttons and the decor items back.
  static bool IsTutorialGated();

  static int PaneLogic(CDynamic* pDynamic);
  static int ControlSpriteLogic(CDynamic* pDynamic);
  static int SwatchHoverLogic(CDynamic* pDynamic);

 protected:
  // The icon of an item's state at (x, y).
  void AddStateIcon(int x, int y, int nState, int nLevel);

  CPlot* m_pPlot;
  int m_nX;
  int m_nY;
  int m_nDepth;
  char m_szPaneKey[kPaneKeySize];
  DWORD m_nPaneSerial;
  CQelGuiCtrlMgr m_GuiList;
  bool m_bTransitioning;
  bool m_bClosing;
  int m_nControlCount;
  CMenuControlBase* m_apControls[kMaxControls];
  CImageSet* m_pHoverSet;
  CMenuControlBase* m_pHovered;
  bool m_bModal;
  int m_nHelpTopic;
};

// A menu command id: 24001..24999.
inline bool IsMenuCommand(int nId) { return nId >= CMD_MENU_FIRST && nId <= CMD_MENU_LAST; }
