// The base of every modal window of the game: a dialog state pushed over the current state. Its
// pane sprite pops in over the frozen game screen (optionally with a darkening layer behind it),
// image and text items are drawn into the pane, and its buttons are painted into the pane while
// it moves and become live once it has settled. A dialog is described by a parameter block that
// the opener hands over whole through one pending block before the state is pushed. Closing, it
// pops out and posts its close command with a reply value; the message dialogs are the generic
// dialog (state 55) built from text ids or literal texts.
#pragma once

#include <memory>

#include "game/shell/BaseState.h"
#include "game/shell/TextStyle.h"
#include "gui/QelGuiCtrlMgr.h"

class CDynamic;
class CImage;
class CImageSet;
class CKiv;
class CQelGuiCtrl;
class CSprite;

constexpr int kDialogMaxButtons = 16;
constexpr int kDialogMaxImageItems = 16;
constexpr int kDialogMaxTextItems = 8;

// The dialog buttons and the commands of the dialog base.
enum : int {
  DLGBTN_RESUME = 53101,
  DLGBTN_OPTIONS = 53102,
  DLGBTN_HELP = 53103,
  DLGBTN_OK = 53104,
  DLGBTN_CANCEL = 53105,
  DLGBTN_YES = 53106,
  DLGBTN_NO = 53107,
  DLGBTN_NEXT = 53109,
  DLGBTN_PREV = 53110,
  DLGBTN_SEND = 53111,
  DLGBTN_SUBMIT = 53112,
  DLGBTN_CLOSE = 53113,
  DLGBTN_CONTINUE = 53114,
  DLGBTN_QUIT = 53115,
  DLGBTN_NOTHANKS = 53117,
  DLGBTN_NEW = 53118,
  DLGBTN_DELETE = 53119,
  DLGCMD_CLOSED = 53201,
  DLGCMD_SET_PHASE = 53202,
  DLGCMD_START_CLOSE = 53203,
};

enum : int {
  DLGPHASE_NONE = 0,
  DLGPHASE_SLIDING_IN = 1,
  DLGPHASE_SHOWN = 2,
  DLGPHASE_SLIDING_OUT = 3,
  DLGPHASE_CLOSED = 4,
};

// The sprites of a dialog's own world.
constexpr int kDialogPaneSpriteId = 6301;
constexpr int kDialogDarkenSpriteId = 6302;
constexpr int kDialogPaneDepth = 1001000;
constexpr int kDialogDarkenDepth = 1000399;
constexpr int kDialogButtonDepth = 1001010;

struct CDialogButtonParams {
  char sImageSet[256];
  int32_t nId;  // also its command and control id
  int32_t nX;   // pane coordinates
  int32_t nY;
  int32_t bDisabled;
  int32_t nCtrlFlags;
};

struct CDialogImageItem {
  char sImageSet[256];
  int32_t nFrame;
  int32_t nX;  // pane coordinates of the image's hotspot
  int32_t nY;
};

struct CDialogTextItem {
  char sText[512];
  char sTextId[260];  // looked up when the text is empty
  CTextStyle Style;
  RECT Rect;  // pane coordinates
  int32_t nStylePreset;  // 0 keeps the given style
  int32_t nFlags;
};

struct CDialogParams {
  int32_t nStateId;
  char sPaneImageSet[256];
  int32_t nPaneFrame;  // 0 means frame 1
  uint8_t bDarken;
  uint8_t bWaitCursor;
  int32_t nPaneX;
  int32_t nPaneY;
  int32_t nButtonCount;
  CDialogButtonParams Buttons[kDialogMaxButtons];
  int32_t nImageItemCount;
  CDialogImageItem ImageItems[kDialogMaxImageItems];
  int32_t nTextItemCount;
  CDialogTextItem TextItems[kDialogMaxTextItems];
  int32_t nCloseCommand;
  int32_t nCloseLParam;
  uint8_t bForbidEscape;
  uint8_t bForbidEnter;
};

// The block the next dialog reads at its Init, and the button that closed the last dialog.
extern CDialogParams g_DialogParams;
extern int g_nDialogPressedButton;
// The sim manager's freeze flag (the mall is darkened more while frozen); the sim keeps it.
extern bool g_bSimFrozen;

// The style record of a preset (1 to 5; any other number is taken as 1), zeroed first.
void TextStylePreset(CTextStyle* pStyle, int nPreset);
// The image set of a dialog button id.
const char* DialogButtonImageName(int nId);

// False while a state is pushed over the current one; else the block becomes the pending block and
// its state is pushed.
bool PushDialog(const CDialogParams& Params);
bool OpenDialog(int nStateId, bool bDarken, int x, int y);
// The non-zero ids become buttons along the pane's foot; false when all are 0 or the pane image is
// missing.
bool AddDialogButtons(CDialogParams* pParams, int nId1, int nId2, int nId3, int nId4);
bool OpenGenericDialog(bool bWithImage, const char* pHeaderImageSet, int nHeaderFrame, const char* pHeaderText,
                       const char* pBodyText, int nCloseCommand, int nCloseLParam, int nButton1, int nButton2,
                       int nButton3, int nButton4, bool bDarken);
bool OpenGenericDialogById(const char* pHeaderTextId, const char* pBodyTextId, int nCloseCommand, int nCloseLParam,
                           int nButton1, int nButton2, int nButton3, int nButton4, bool bDarken);
bool OpenGenericDialogWithImage(const char* pHeaderImageSet, int nHeaderFrame, const char* pBodyText,
                                int nCloseCommand, int nCloseLParam, int nButton1, int nButton2, int nButton3,
                                int nButton4, bool bDarken);
bool OpenGenericDialogWithImageById(const char* pHeaderImageSet, int nHeaderFrame, const char* pBodyTextId,
                                    int nCloseCommand, int nCloseLParam, int nButton1, int nButton2, int nButton3,
                                    int nButton4, bool bDarken);
// The message dialogs: close command 53000 with the reply as its lParam.
bool ShowOkDialog(const char* pBodyId, bool bDarken, int nReply);
bool ShowOkDialogTitled(const char* pTitleId, const char* pBodyId, bool bDarken, int nReply);
bool ShowOkDialogText(const char* pText, bool bDarken, int nReply);
bool ShowYesNoDialogText(const char* pHeaderImageSet, const char* pText, bool bDarken, int nReply);
bool ShowYesNoDialogTitled(const char* pTitleId, const char* pBodyId, bool bDarken, int nReply);
bool ShowYesNoDialog(const char* pHeaderImageSet, const char* pBodyId, bool bDarken, int nReply);
// Shows the cursor until its count is 0 or more.
void ForceShowCursor();

// The pane's and the darkening layer's logics.
int DialogBaseLogic(CDynamic* pDynamic);
int DialogDarkenLogic(CDynamic* pDynamic);

class CDialogBaseState : public CBaseState {
 public:
  CDialogBaseState();
  ~CDialogBaseState() override;

  bool Init(int nId, int nParam1, int nParam2, int nParam3) override;
  void Term() override;
  void Reset() override;
  bool Update() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
  bool OnPaint() override;
  bool OnKeyDown(WPARAM nVirtKey, LPARAM lParam) override;
  bool OnMouseMove(WPARAM nKeyFlags, int x, int y) override;
  bool OnLButtonDown(WPARAM nKeyFlags, int x, int y) override;
  bool OnLButtonUp(WPARAM nKeyFlags, int x, int y) override;
  bool Redraw(int nFlags) override;
  bool Draw() override;

  virtual void OnOK();
  virtual void OnCancel();
  virtual void SetCloseCommand(int nCommand, LPARAM lParam);
  virtual bool SetPhase(int nPhase);
  virtual int GetPhase() const;
  virtual bool IsShown() const;
  virtual bool ComposePane();
  virtual bool AttachPane();
  // Only while shown and only once: the first answer closes the dialog, later ones (a double
  // click, two buttons pressed in one frame) are not taken.
  virtual bool RequestClose(int nId);
  bool CanClose() const { return IsShown() && !m_bCloseRequested; }
  virtual CImage* GetPaneImage() const;
  virtual int GetPaneWidth() const;
  virtual int GetPaneHeight() const;
  virtual CSprite* GetPaneSprite() const;
  virtual int GetPaneX() const;
  virtual int GetPaneY() const;
  virtual bool AddButton(int nId, int x, int y, const char* pImageSet, bool bDisabled, DWORD nCtrlFlags);
  virtual bool PaintControlsOnPane();
  virtual void ShowControls();
  virtual void HideControls();
  virtual void PlaceControl(CQelGuiCtrl* pCtrl);
  virtual bool AddTextItemRect(CDialogParams* pParams, const char* pText, int nStylePreset, int nFlags, int nLeft,
                               int nTop, int nRight, int nBottom);
  virtual bool AddTextItem(CDialogParams* pParams, const char* pText, int nStylePreset, int nFlags, const RECT* pRect);
  virtual bool AddImageItem(CDialogParams* pParams, const char* pImageSet, int nFrame, int x, int y);
  virtual const char* GetDefaultPaneName() const;
  virtual int GetDefaultCloseCommand() const;
  virtual bool OnInitDialog();
  virtual void AdjustParams(CDialogParams* pParams);
  virtual void DrawImageItems();
  virtual void DrawTextItems();
  virtual void CreateButtons();

  CKiv* GetWorld() const { return m_pWorld.get(); }
  CImageSet* GetPaneSet() const { return m_pPaneSet; }
  CQelGuiCtrlMgr& GetControls() { return m_Ctrls; }

  // A control of the dialog's world placed on the pane (its centre at x, y in pane coordinates):
  // painted into the pane while it moves, live once the pane has settled. The container owns it;
  // a control that cannot be added is deleted and false returned.
  bool AddControl(CQelGuiCtrl* pCtrl, int x, int y);
  // Takes the control of that id off the pane and out of the container; false when none has it.
  bool RemoveControl(int nId);

 private:
  struct SPanePlace {
    CQelGuiCtrl* pCtrl;
    int x;
    int y;
  };
  // A control's place on the pane in game coordinates (the pane's hotspot at the sprite).
  void PanePointToGame(int x, int y, int* pX, int* pY) const;

  std::unique_ptr<CKiv> m_pWorld;
  CQelGuiCtrlMgr m_Ctrls;
  int m_nPhase = DLGPHASE_NONE;
  // A close was asked for in this shown phase: later answers are not taken.
  bool m_bCloseRequested = false;
  CImageSet* m_pPaneSet = nullptr;
  DWORD m_nPaneSerial = 0;
  DWORD m_nSavedClock = 0;
  SPanePlace m_Places[kDialogMaxButtons] = {};
  int m_nPlaces = 0;
};

// The generic message dialog (state 55).
class CDialogGenericState : public CDialogBaseState {
 public:
  const char* GetDefaultPaneName() const override { return "DIALOGS_BASE"; }
  int GetDefaultCloseCommand() const override { return 53000; }
};
