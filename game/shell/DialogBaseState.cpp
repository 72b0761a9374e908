/*
 * Runs modal dialogs over the current state. The open functions fill a parameter block, PushDialog
 * copies it to g_DialogParams and pushes the state, and Init builds the pane sprite, an optional
 * darkening sprite and the buttons in a sprite world of the dialog's own. From then on the pane's
 * logic and SetPhase take turns: the logic posts phase commands, each phase repaints the pane and
 * shows or hides the controls, and the logic waits for the phase it needs. Closing posts the
 * block's close command and pops the state, and Term clears the block.
 */
#include "game/shell/DialogBaseState.h"

#include <cstring>

#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/FixedMgr.h"
#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/Kiv.h"
#include "engine/kiv/Page.h"
#include "engine/kiv/Sprite.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameMgr.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSound.h"
#include "game/shell/LogicFields.h"
#include "game/shell/Logics.h"
#include "game/shell/ProgramEntry.h"
#include "game/shell/SpriteHelpers.h"
#include "game/shell/StateMgr.h"
#include "game/shell/Tween.h"
#include "gui/QelGuiKivButtonCtrl.h"
#include "platform/QelCursor.h"
#include "platform/QelKeys.h"
#include "platform/QelWindow.h"
#include "render/QelScreenMgr.h"

// The block of the open dialog, read until it closes by the drawing, key and closing code. Init
// also writes its defaults into it.
CDialogParams g_DialogParams;
// Zeroed by Init and set by RequestClose. It outlives the dialog, so whoever handles the close
// command can still read it.
int g_nDialogPressedButton = 0;
bool g_bSimFrozen = false;

namespace {

const int kGenericPaneX = 512;
const int kGenericPaneY = 350;
// The rectangles and the header image point are pixels of the pane image, while the pane position
// above is in game coordinates.
const RECT kGenericHeaderRect{19, 16, 471, 85};
const RECT kGenericBodyRect{25, 120, 465, 362};
const int kHeaderImageX = 245;
const int kHeaderImageY = 81;
const int kTextFlagsClip = 0x800;
const DWORD kDialogButtonFlags = 0x280;

struct SButtonImage {
  int nId;
  const char* pSet;
};
const SButtonImage kButtonImages[] = {
    {DLGBTN_RESUME, "GAME_DIALOGS_BUTTONS_RESUME"},     {DLGBTN_OPTIONS, "GAME_DIALOGS_BUTTONS_OPTIONS"},
    {DLGBTN_HELP, "GAME_DIALOGS_BUTTONS_HELP"},         {DLGBTN_OK, "GAME_DIALOGS_BUTTONS_OK"},
    {DLGBTN_CANCEL, "GAME_DIALOGS_BUTTONS_CANCEL"},     {DLGBTN_YES, "GAME_DIALOGS_BUTTONS_YES"},
    {DLGBTN_NO, "GAME_DIALOGS_BUTTONS_NO"},             {DLGBTN_NEXT, "GAME_DIALOGS_BUTTONS_NEXT"},
    {DLGBTN_PREV, "GAME_DIALOGS_BUTTONS_PREV"},         {DLGBTN_SEND, "GAME_DIALOGS_BUTTONS_SEND"},
    {DLGBTN_SUBMIT, "GAME_DIALOGS_BUTTONS_SUBMIT"},     {DLGBTN_CLOSE, "GAME_DIALOGS_BUTTONS_CLOSE"},
    {DLGBTN_CONTINUE, "GAME_DIALOGS_BUTTONS_CONTINUE"}, {DLGBTN_QUIT, "GAME_DIALOGS_BUTTONS_QUIT"},
    {DLGBTN_NOTHANKS, "GAME_DIALOGS_BUTTONS_NOTHANKS"}, {DLGBTN_NEW, "GAME_DIALOGS_BUTTONS_NEW"},
    {DLGBTN_DELETE, "GAME_DIALOGS_BUTTONS_DELETE"},
};

struct SPreset {
  const char* pFont;
  int nSizeY;
  int nColor;
  int nShadowX;
  int nShadowY;
  int nFlags;
};
// Preset n is entry n - 1. TextStylePreset checks the range against a literal 5, so a new entry
// needs that limit raised too.
const SPreset kPresets[] = {
    {"Primary", 1100, 0x876441, 0, 0, 0},      {"Primary", 950, 0x876441, 0, 0, 0},
    {"Menu", 2000, 0xFFFFFF, 1, 1, 0},         {"Primary", 1100, 0xC8C8C8, 0, 0, 0xC14},
    {"Primary", 1100, 0xFFFFFF, 0, 0, 0xC14},
};

// A full block or a null argument is refused before the count changes. The text is copied into the
// item, so callers may pass local buffers.
bool AddTextItemTo(CDialogParams* p, const char* pText, int nPreset, int nFlags, const RECT* pRect) {
  if (!p || !pText || !pRect || p->nTextItemCount >= kDialogMaxTextItems) return false;
  CDialogTextItem& item = p->TextItems[p->nTextItemCount++];
  std::memset(&item, 0, sizeof item);
  SafeStrNCpy(item.sText, pText, sizeof item.sText);
  item.Rect = *pRect;
  item.nStylePreset = nPreset;
  item.nFlags = nFlags;
  return true;
}

bool AddImageItemTo(CDialogParams* p, const char* pSet, int nFrame, int x, int y) {
  if (!p || !pSet || p->nImageItemCount >= kDialogMaxImageItems) return false;
  CDialogImageItem& item = p->ImageItems[p->nImageItemCount++];
  std::memset(&item, 0, sizeof item);
  SafeStrNCpy(item.sImageSet, pSet, sizeof item.sImageSet);
  item.nFrame = nFrame;
  item.nX = x;
  item.nY = y;
  return true;
}

bool IsStatePushed() { return g_StateMgr.GetPushedState() != nullptr; }

void PostToGame(int nCommand, LPARAM lParam) {
  if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_COMMAND, WPARAM(nCommand), lParam);
}

CSprite* SpriteOf(CDynamic* p) { return p && p->GetType() == KIVTYPE_SPRITE ? static_cast<CSprite*>(p) : nullptr; }

// The dialog a pane or darkening sprite works for; a sprite without one deletes itself.
CDialogBaseState* OwnerOf(CSprite* p) {
  // Callers must have checked m_pLogic first, as both logics do.
  CDialogBaseState* pOwner = LogicPointer<CDialogBaseState>(p->m_pLogic.get(), LOGICFIELD_OWNER_LO);
  if (!pOwner) p->m_nFlags |= DYNFLAG_DELETE;
  return pOwner;
}

// The sprite's logic keeps a bare pointer to the dialog, so the sprites must not outlive it; Term
// clears the dialog's world for that reason. The result can be null.
CSprite* MakeOwnedSprite(CKiv* pWorld, int nId, int x, int y, int nDepth, const char* pLogic, CDialogBaseState* pOwner) {
  CSprite* p = CreateLogicSprite(pWorld, nId, x, y, nDepth, pLogic, 0);
  if (p && p->m_pLogic) SetLogicPointer(p->m_pLogic.get(), LOGICFIELD_OWNER_LO, pOwner);
  return p;
}

}  // namespace

void TextStylePreset(CTextStyle* pStyle, int nPreset) {
  if (!pStyle) return;
  std::memset(pStyle, 0, sizeof *pStyle);
  // A number out of range falls back to preset 1. Preset 3, for example, reads entry 2: the Menu
  // font at 2000 in white with a shadow offset of 1, 1.
  if (nPreset < 1 || nPreset > 5) nPreset = 1;
  const SPreset& p = kPresets[nPreset - 1];
  SafeStrNCpy(pStyle->sFontName, p.pFont, sizeof pStyle->sFontName);
  pStyle->nSizeY = p.nSizeY;
  pStyle->nColor = p.nColor;
  pStyle->nOpacity = 255;
  pStyle->nShadowX = p.nShadowX;
  pStyle->nShadowY = p.nShadowY;
  pStyle->nShadowOpacity = 128;
  pStyle->nFlags = p.nFlags;
}

const char* DialogButtonImageName(int nId) {
  for (const SButtonImage& b : kButtonImages)
    if (b.nId == nId) return b.pSet;
  // An unknown id borrows the close picture but still sends its own id when used for a button.
  return "GAME_DIALOGS_BUTTONS_CLOSE";
}

bool PushDialog(const CDialogParams& Params) {
  // This must be checked before the copy, since the block still belongs to the dialog that is
  // open.
  if (IsStatePushed()) return false;
  g_DialogParams = Params;
  return g_StateMgr.PushState(Params.nStateId);
}

bool OpenDialog(int nStateId, bool bDarken, int x, int y) {
  if (IsStatePushed()) return false;
  CDialogParams p;
  // The block is cleared as raw bytes, so CDialogParams must stay a plain struct without members
  // that need constructors. The zeroed pane name, frame and close command make Init fill in its
  // defaults.
  std::memset(&p, 0, sizeof p);
  p.nStateId = nStateId;
  p.bDarken = bDarken ? 1 : 0;
  p.nPaneX = x;
  p.nPaneY = y;
  return PushDialog(p);
}

bool AddDialogButtons(CDialogParams* pParams, int nId1, int nId2, int nId3, int nId4) {
  if (!pParams) return false;
  int nIds[4];
  int nCount = 0;
  // Zero ids are skipped, so gaps between the arguments leave no gaps in the row.
  for (int nId : {nId1, nId2, nId3, nId4})
    if (nId) nIds[nCount++] = nId;
  if (nCount == 0) return false;
  // The working frame, else the clean frame 0 of the same size (a pane whose pages load on demand
  // may not have its working frame yet).
  CImage* pPane = nullptr;
  if (g_Kiv.IsValid()) {
    CImageMgr* pImages = g_Kiv.m_pImageMgr;
    pPane = pImages->GetImage(pParams->sPaneImageSet, pParams->nPaneFrame ? pParams->nPaneFrame : 1);
    if (!pPane) pPane = pImages->GetImage(pParams->sPaneImageSet, 0);
  }
  if (!pPane) return false;
  // The row is centred with integer arithmetic. For a pane 490 wide and 400 high with two buttons,
  // x0 = 485 / 2 - 155 / 2 = 242 - 77 = 165, so the buttons stand at x = 165 and 320, both at y =
  // 346. A single button gets 242.
  const int nSpacing = nCount == 2 ? 155 : nCount == 3 ? 140 : 125;
  const int x0 = (pPane->m_nWidth - 5) / 2 - nSpacing * (nCount - 1) / 2;
  const int y = pPane->m_nHeight - 54;
  // Buttons beyond the block's limit are dropped and the result is still true. The centring counts
  // the ids of this call alone, so all buttons of a dialog belong in one call.
  for (int i = 0; i < nCount && pParams->nButtonCount < kDialogMaxButtons; ++i) {
    CDialogButtonParams& b = pParams->Buttons[pParams->nButtonCount++];
    std::memset(&b, 0, sizeof b);
    SafeStrNCpy(b.sImageSet, DialogButtonImageName(nIds[i]), sizeof b.sImageSet);
    b.nId = nIds[i];
    b.nX = x0 + i * nSpacing;
    b.nY = y;
    b.nCtrlFlags = int(kDialogButtonFlags);
  }
  return true;
}

bool OpenGenericDialog(bool bWithImage, const char* pHeaderImageSet, int nHeaderFrame, const char* pHeaderText,
                       const char* pBodyText, int nCloseCommand, int nCloseLParam, int nButton1, int nButton2,
                       int nButton3, int nButton4, bool bDarken) {
  if (!pBodyText) return false;
  CDialogParams p;
  std::memset(&p, 0, sizeof p);
  p.nStateId = STATE_DIALOGS_GENERIC;
  // The pane set has to be named before AddDialogButtons, which measures that pane to place the
  // buttons.
  SafeStrNCpy(p.sPaneImageSet, "GAME_DIALOGS_PANES_GENERIC", sizeof p.sPaneImageSet);
  p.bDarken = bDarken ? 1 : 0;
  p.nPaneX = kGenericPaneX;
  p.nPaneY = kGenericPaneY;
  p.nCloseCommand = nCloseCommand;
  p.nCloseLParam = nCloseLParam;
  // With an image the header text is ignored and a null image set refuses the dialog; without one,
  // an empty header text merely leaves the header out.
  if (bWithImage) {
    if (!pHeaderImageSet) return false;
    AddImageItemTo(&p, pHeaderImageSet, nHeaderFrame, kHeaderImageX, kHeaderImageY);
  } else if (pHeaderText && *pHeaderText) {
    AddTextItemTo(&p, pHeaderText, 3, kTextFlagsClip, &kGenericHeaderRect);
  }
  AddTextItemTo(&p, pBodyText, 1, kTextFlagsClip, &kGenericBodyRect);
  AddDialogButtons(&p, nButton1, nButton2, nButton3, nButton4);
  return PushDialog(p);
}

bool OpenGenericDialogById(const char* pHeaderTextId, const char* pBodyTextId, int nCloseCommand, int nCloseLParam,
                           int nButton1, int nButton2, int nButton3, int nButton4, bool bDarken) {
  // These buffers may be local because the text items and PushDialog copy what they are given.
  char sHeader[512], sBody[512];
  GetLocalizedText(pHeaderTextId, sHeader, sizeof sHeader, "Missing header qvf text!!!");
  GetLocalizedText(pBodyTextId, sBody, sizeof sBody, "Missing body qvf text!!!");
  return OpenGenericDialog(false, nullptr, 0, sHeader, sBody, nCloseCommand, nCloseLParam, nButton1, nButton2,
                           nButton3, nButton4, bDarken);
}

bool OpenGenericDialogWithImage(const char* pHeaderImageSet, int nHeaderFrame, const char* pBodyText,
                                int nCloseCommand, int nCloseLParam, int nButton1, int nButton2, int nButton3,
                                int nButton4, bool bDarken) {
  return OpenGenericDialog(true, pHeaderImageSet, nHeaderFrame, nullptr, pBodyText, nCloseCommand, nCloseLParam,
                           nButton1, nButton2, nButton3, nButton4, bDarken);
}

bool OpenGenericDialogWithImageById(const char* pHeaderImageSet, int nHeaderFrame, const char* pBodyTextId,
                                    int nCloseCommand, int nCloseLParam, int nButton1, int nButton2, int nButton3,
                                    int nButton4, bool bDarken) {
  char sBody[512];
  GetLocalizedText(pBodyTextId, sBody, sizeof sBody, "Missing body qvf text!!!");
  return OpenGenericDialogWithImage(pHeaderImageSet, nHeaderFrame, sBody, nCloseCommand, nCloseLParam, nButton1,
                                    nButton2, nButton3, nButton4, bDarken);
}

// nReply travels as the close command's LPARAM. With 0, RequestClose puts the pressed button's id
// there instead.
bool ShowOkDialog(const char* pBodyId, bool bDarken, int nReply) {
  return OpenGenericDialogWithImageById("GAME_DIALOGS_HEADERS_LOGO", 1, pBodyId, CMD_DIALOG_CLOSED, nReply,
                                        DLGBTN_OK, 0, 0, 0, bDarken);
}

bool ShowOkDialogTitled(const char* pTitleId, const char* pBodyId, bool bDarken, int nReply) {
  return OpenGenericDialogById(pTitleId, pBodyId, CMD_DIALOG_CLOSED, nReply, DLGBTN_OK, 0, 0, 0, bDarken);
}

bool ShowOkDialogText(const char* pText, bool bDarken, int nReply) {
  return OpenGenericDialogWithImage("GAME_DIALOGS_HEADERS_LOGO", 1, pText, CMD_DIALOG_CLOSED, nReply, DLGBTN_OK, 0,
                                    0, 0, bDarken);
}

// A non-zero nReply is the same for both answers, so the receiver then has to read
// g_nDialogPressedButton to tell Yes from No.
bool ShowYesNoDialogText(const char* pHeaderImageSet, const char* pText, bool bDarken, int nReply) {
  return OpenGenericDialogWithImage(pHeaderImageSet, 1, pText, CMD_DIALOG_CLOSED, nReply, DLGBTN_YES, DLGBTN_NO, 0,
                                    0, bDarken);
}

bool ShowYesNoDialogTitled(const char* pTitleId, const char* pBodyId, bool bDarken, int nReply) {
  return OpenGenericDialogById(pTitleId, pBodyId, CMD_DIALOG_CLOSED, nReply, DLGBTN_YES, DLGBTN_NO, 0, 0, bDarken);
}

bool ShowYesNoDialog(const char* pHeaderImageSet, const char* pBodyId, bool bDarken, int nReply) {
  return OpenGenericDialogWithImageById(pHeaderImageSet, 1, pBodyId, CMD_DIALOG_CLOSED, nReply, DLGBTN_YES,
                                        DLGBTN_NO, 0, 0, bDarken);
}

// ShowCursor raises a counter and returns it, and the cursor is visible from 0 up: a counter at -3
// gives -2, -1, 0 and the loop ends. Getting -1 twice means the counter does not move, so the loop
// gives up; the limit of 100 bounds it in any case.
void ForceShowCursor() {
  int nStuck = 0;
  for (int i = 0; i < 100; ++i) {
    const int n = ShowCursor(TRUE);
    if (n >= 0) return;
    if (n == -1 && ++nStuck >= 2) return;
  }
}

// The pane's life as a chain of states, at most one step per update. While a tween runs,
// UpdateSpriteTween returns true and the switch is skipped; the last argument of each pop call is
// the state to go on with. The waiting states 14001, 14002 and 14003 advance only when the dialog
// has reached the phase they test.
int DialogBaseLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || !p->m_pLogic) return 1;
  CDialogBaseState* pOwner = OwnerOf(p);
  if (!pOwner || UpdateSpriteTween(p)) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  switch (pLogic->m_nState) {
    case 0:
      p->m_nDrawFlags |= VISFLAG_HIDDEN;
      pLogic->m_nState = 14001;
      break;
    case 14001:
      if (pOwner->GetPhase() == DLGPHASE_SLIDING_IN) pLogic->m_nState = 12059;
      break;
    case 12059:
      StartSpritePopIn(p, g_nGameClock, 300, 12060);
      PlayGameDialogsOpen();
      break;
    case 12060:
      // The phase is posted, not set here, because this runs inside the world's sprite update
      // during Draw. The controls are then shown from the message handling, and state 14002 waits
      // for that to happen.
      PostToGame(DLGCMD_SET_PHASE, DLGPHASE_SHOWN);
      pLogic->m_nState = 14002;
      break;
    case 14002:
      if (pOwner->GetPhase() == DLGPHASE_SHOWN) pLogic->m_nState = 12051;
      break;
    case 12051:
      p->m_nDrawFlags &= ~VISFLAG_HIDDEN;
      pLogic->m_nState = 14003;
      break;
    case 14003:
      if (pOwner->GetPhase() == DLGPHASE_SLIDING_OUT) pLogic->m_nState = 12061;
      break;
    case 12061:
      StartSpritePopOut(p, g_nGameClock, 350, LOGICSTATE_DELETING);
      PlayGameDialogsClose();
      break;
    case LOGICSTATE_DELETING:
      // Only the end of the pane's pop-out reports the closed phase, so without this post the
      // dialog would never be popped.
      PostToGame(DLGCMD_SET_PHASE, DLGPHASE_CLOSED);
      p->m_nFlags |= DYNFLAG_DELETE;
      break;
    default:
      break;
  }
  return 1;
}

// Follows the phases but never posts one; the pane alone moves the dialog on.
int DialogDarkenLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || !p->m_pLogic) return 1;
  CDialogBaseState* pOwner = OwnerOf(p);
  if (!pOwner || UpdateSpriteTween(p)) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  // The darkening is set to 100 while the simulation is frozen and to 50 otherwise.
  const int nDarkness = g_bSimFrozen ? 100 : 50;
  switch (pLogic->m_nState) {
    case 0:
      p->SetImageSetByName("GAME_MENUS_FADES", 2);
      p->m_nDrawFlags |= VISFLAG_HIDDEN;
      p->m_fScaleX = p->m_fScaleY = 44.0f;
      // This is the centre of a 1024 by 768 screen, from which the scaled image spreads out.
      p->m_nPosX = 512;
      p->m_nPosY = 384;
      pLogic->m_nState = 5;
      break;
    case 5:
      p->m_nDrawFlags |= VISFLAG_HIDDEN;
      if (pOwner->GetPhase() == DLGPHASE_SLIDING_IN) StartSpriteFadeIn(p, g_nGameClock, 350, 15, nDarkness, 255);
      break;
    case 15:
      // Set again in every update of this state, so a change of g_bSimFrozen while the dialog is
      // shown takes effect at once.
      p->m_nTranslucency = nDarkness;
      p->m_nDrawFlags = (p->m_nDrawFlags | VISFLAG_TRANSLUCENT) & ~VISFLAG_HIDDEN;
      if (pOwner->GetPhase() == DLGPHASE_SLIDING_OUT)
        StartSpriteFadeOut(p, g_nGameClock, 400, LOGICSTATE_DELETING, nDarkness, 255);
      break;
    case LOGICSTATE_DELETING:
      p->m_nFlags |= DYNFLAG_DELETE;
      break;
    default:
      break;
  }
  return 1;
}

// ---- CDialogBaseState ----

CDialogBaseState::CDialogBaseState() {
  // Making an engine object restarts the engine's frame clock; the dialog's world must not.
  const DWORD nTime = g_nKivTime, nElapsed = g_nKivElapsed;
  m_pWorld = std::make_unique<CKiv>();
  g_nKivTime = nTime;
  g_nKivElapsed = nElapsed;
  m_Ctrls.Reset();
}

CDialogBaseState::~CDialogBaseState() {
  // The controls go before the world, because the buttons were created in it.
  m_Ctrls.RemoveAll();
  if (m_pWorld) m_pWorld->Term();
}

bool CDialogBaseState::Init(int nId, int nParam1, int nParam2, int nParam3) {
  CDialogParams& p = g_DialogParams;
  if (p.bWaitCursor) SetCursor(LoadCursor(nullptr, IDC_WAIT));
  // The destructor puts the arrow back on every way out of Init, including the failing ones.
  struct SArrowAfter {
    bool bOn;
    ~SArrowAfter() {
      if (bOn) SetCursor(LoadCursor(nullptr, IDC_ARROW));
    }
  } arrow{p.bWaitCursor != 0};
  if (!CBaseState::Init(nId, nParam1, nParam2, nParam3)) return false;
  // This must follow the base Init, which calls the virtual Reset and so zeroes m_nSavedClock. The
  // close handler sets the clock back to this value.
  m_nSavedClock = g_nGameClock;
  g_nDialogPressedButton = 0;
  if (!m_pWorld->InitShared(&g_Kiv)) return false;
  m_Ctrls.Init(g_hMainWnd, this);

  if (!p.sPaneImageSet[0]) SafeStrNCpy(p.sPaneImageSet, GetDefaultPaneName(), sizeof p.sPaneImageSet);
  if (p.nPaneFrame == 0) p.nPaneFrame = 1;
  if (p.nCloseCommand == 0) p.nCloseCommand = GetDefaultCloseCommand();
  // The hook runs after the defaults, so it sees the final values, and before the loop below and
  // the pane lookup, so text items it adds are styled and a pane it swaps is used.
  AdjustParams(&p);
  for (int i = 0; i < p.nTextItemCount && i < kDialogMaxTextItems; ++i) {
    CDialogTextItem& item = p.TextItems[i];
    // Preset 0 keeps the style given in the item. A literal text wins over a text id, which is
    // looked up only when the text is empty.
    if (item.nStylePreset != 0) TextStylePreset(&item.Style, item.nStylePreset);
    if (!item.sText[0] && item.sTextId[0])
      GetLocalizedText(item.sTextId, item.sText, sizeof item.sText, "Missing .Qvf Text!!!");
  }

  m_pPaneSet = g_Kiv.m_pImageMgr->GetImageSet(p.sPaneImageSet);
  if (!m_pPaneSet) {
    g_Log.Printf("CDialogBaseState::Init - no pane image set %s\n", p.sPaneImageSet);
    return false;
  }
  CSprite* pPane = MakeOwnedSprite(m_pWorld.get(), kDialogPaneSpriteId, p.nPaneX, p.nPaneY, kDialogPaneDepth,
                                   "DialogBaseLogic", this);
  if (!pPane) return false;
  // The serial is kept instead of the pointer because the pane sprite deletes itself at the end of
  // its logic; GetPaneSprite looks it up each time.
  m_nPaneSerial = pPane->m_nSerial;
  AttachPane();
  if (p.bDarken &&
      !MakeOwnedSprite(m_pWorld.get(), kDialogDarkenSpriteId, 0, 0, kDialogDarkenDepth, "DialogDarkenLogic", this))
    return false;
  // The hook and CreateButtons must both come before the sliding-in phase, which paints every
  // control added so far onto the pane.
  if (!OnInitDialog()) return false;
  CreateButtons();
  SetPhase(DLGPHASE_SLIDING_IN);
  return true;
}

void CDialogBaseState::Term() {
  m_Ctrls.RemoveAll();
  // The places hold bare pointers to the controls just removed.
  m_nPlaces = 0;
  if (m_pWorld && m_pWorld->m_bInitialised) {
    m_pWorld->m_pFixedMgr->DeleteAll();
    m_pWorld->m_pDynamicMgr->Clear();
  }
  if (m_pWorld) m_pWorld->Term();
  CBaseState::Term();
  Reset();
  // The next dialog pushed without a block of its own starts from an empty one.
  std::memset(&g_DialogParams, 0, sizeof g_DialogParams);
}

void CDialogBaseState::Reset() {
  m_Ctrls.Reset();
  CBaseState::Reset();
  m_nPhase = DLGPHASE_NONE;
  m_bCloseRequested = false;
  m_pPaneSet = nullptr;
  m_nPaneSerial = 0;
  m_nSavedClock = 0;
}

bool CDialogBaseState::Update() {
  m_Ctrls.Update();
  Draw();
  return true;
}

// The sprites of the state beneath are drawn but their logics are not updated, so that screen
// stands still. Only the dialog's own world runs, and it is drawn last to lie on top. Both worlds
// stamp into the same pages.
bool CDialogBaseState::Draw() {
  if (!g_Kiv.IsValid() || g_Kiv.m_bModeChange || !m_pWorld || !m_pWorld->m_bInitialised || !g_Kiv.m_pScreenMgr)
    return false;
  CPageMgr* pPages = g_Kiv.m_pPageMgr;
  g_Kiv.m_pScreenMgr->BeginFrame();
  pPages->m_pVirtPage2->DrawToScreen();
  g_Kiv.m_pFixedMgr->StampAndDiscard(pPages->m_pVirtPage1, pPages->m_pVirtPage2);
  g_Kiv.m_pDynamicMgr->DrawAll(pPages->m_pVirtPage1);
  m_pWorld->m_pDynamicMgr->Update(1);
  m_pWorld->m_pFixedMgr->StampAndDiscard(pPages->m_pVirtPage1, pPages->m_pVirtPage2);
  m_pWorld->m_pDynamicMgr->DrawAll(pPages->m_pVirtPage1);
  g_Kiv.m_pScreenMgr->EndFrame();
  return true;
}

// Draws the same layers as Draw without updating or stamping, so a repaint does not move the
// tweens or phases on.
bool CDialogBaseState::OnPaint() {
  if (!g_Kiv.IsValid() || g_Kiv.m_bModeChange || !m_pWorld || !m_pWorld->m_bInitialised || !g_Kiv.m_pScreenMgr)
    return true;
  CPageMgr* pPages = g_Kiv.m_pPageMgr;
  g_Kiv.m_pScreenMgr->BeginFrame();
  pPages->m_pVirtPage2->DrawToScreen();
  g_Kiv.m_pDynamicMgr->DrawAll(pPages->m_pVirtPage1);
  m_pWorld->m_pDynamicMgr->DrawAll(pPages->m_pVirtPage1);
  g_Kiv.m_pScreenMgr->EndFrame();
  return true;
}

bool CDialogBaseState::Redraw(int nFlags) {
  // The state beneath goes first so that the dialog is painted over its result. A pushed state
  // that is not a CBaseState is skipped.
  if (auto* pUnder = dynamic_cast<CBaseState*>(g_StateMgr.GetPushedState())) pUnder->Redraw(nFlags);
  CBaseState::Redraw(nFlags);
  return OnPaint();
}

bool CDialogBaseState::OnCommand(int, int nId, LPARAM lParam) {
  switch (nId) {
    case DLGBTN_RESUME:
    case DLGBTN_YES:
    case DLGBTN_NO:
    case DLGBTN_SEND:
    case DLGBTN_SUBMIT:
    case DLGBTN_CLOSE:
    case DLGBTN_CONTINUE:
    case DLGBTN_QUIT:
    case DLGBTN_NOTHANKS:
      RequestClose(nId);
      return true;
    case DLGBTN_OK:
    case DLGBTN_CANCEL:
      // The answer's action runs once, with the close it leads to.
      if (CanClose()) {
        if (nId == DLGBTN_OK) {
          OnOK();
        } else {
          OnCancel();
        }
        RequestClose(nId);
      }
      return true;
    case DLGCMD_CLOSED:
      // The command is taken from the block before PopState, since Term zeroes the block. Being
      // posted, it is handled only after this handler has returned.
      PostToGame(g_DialogParams.nCloseCommand, g_DialogParams.nCloseLParam);
      // Time spent in the dialog does not count: opened at 10000 and closed at 14000, the game
      // goes on from 10000. Zero means no time was saved.
      if (m_nSavedClock != 0) g_nGameClock = m_nSavedClock;
      g_StateMgr.PopState();
      return true;
    case DLGCMD_SET_PHASE:
      SetPhase(int(lParam));
      return true;
    case DLGCMD_START_CLOSE:
      // Ignored in any phase but the shown one, so a repeated request cannot restart the pop-out.
      if (IsShown()) SetPhase(DLGPHASE_SLIDING_OUT);
      return true;
    default:
      return false;
  }
}

// Keys are reported as handled in every phase, so none is passed on. Escape and Enter send Cancel
// and OK whatever buttons the dialog has: in a Yes/No dialog Enter is reported as DLGBTN_OK, not
// DLGBTN_YES.
bool CDialogBaseState::OnKeyDown(WPARAM nVirtKey, LPARAM) {
  if (!IsShown()) return true;
  if (nVirtKey == VK_ESCAPE && !g_DialogParams.bForbidEscape) {
    SendMessageA(g_hMainWnd, WM_COMMAND, DLGBTN_CANCEL, 0);
  } else if (nVirtKey == VK_RETURN && !g_DialogParams.bForbidEnter) {
    SendMessageA(g_hMainWnd, WM_COMMAND, DLGBTN_OK, 0);
  }
  return true;
}

bool CDialogBaseState::OnMouseMove(WPARAM nKeyFlags, int x, int y) {
  // Outside the shown phase the controls are just pictures painted on the pane, so the mouse must
  // not reach them.
  if (IsShown()) m_Ctrls.OnMouseMove(nKeyFlags, x, y);
  return true;
}

bool CDialogBaseState::OnLButtonDown(WPARAM nKeyFlags, int x, int y) {
  if (IsShown()) m_Ctrls.OnLButtonDown(nKeyFlags, x, y);
  return true;
}

bool CDialogBaseState::OnLButtonUp(WPARAM nKeyFlags, int x, int y) {
  if (IsShown()) m_Ctrls.OnLButtonUp(nKeyFlags, x, y);
  return true;
}

void CDialogBaseState::OnOK() {}
void CDialogBaseState::OnCancel() {}

void CDialogBaseState::SetCloseCommand(int nCommand, LPARAM lParam) {
  g_DialogParams.nCloseCommand = nCommand;
  // The value is cut to 32 bits, so a pointer does not fit here in a 64-bit build. A zero is later
  // replaced by the pressed button's id.
  g_DialogParams.nCloseLParam = int32_t(lParam);
}

// Setting the current phase again does nothing, and an unknown phase returns false and changes
// nothing. m_nPhase is written last, so the helpers called here still see the old phase.
bool CDialogBaseState::SetPhase(int nPhase) {
  if (nPhase == m_nPhase) return true;
  switch (nPhase) {
    case DLGPHASE_SLIDING_IN:
      // The controls become part of the pane's picture, so they scale with it during the pop-in.
      PaintControlsOnPane();
      break;
    case DLGPHASE_SHOWN:
      m_bCloseRequested = false;
      ShowControls();
      // Composing again wipes the painted copies of the controls from under the live ones.
      ComposePane();
      break;
    case DLGPHASE_SLIDING_OUT:
      // The live sprites are hidden and their pictures go back onto the pane for the pop-out.
      HideControls();
      PaintControlsOnPane();
      break;
    case DLGPHASE_CLOSED:
      PostToGame(DLGCMD_CLOSED, 0);
      break;
    default:
      return false;
  }
  m_nPhase = nPhase;
  return true;
}

int CDialogBaseState::GetPhase() const { return m_nPhase; }
bool CDialogBaseState::IsShown() const { return m_nPhase == DLGPHASE_SHOWN; }

bool CDialogBaseState::ComposePane() {
  // Frame 0 is the clean pane and is copied over the working frame first, so composing can be
  // repeated without drawing text twice. The working frame must not be 0, which Init ensures by
  // turning 0 into 1.
  if (!m_pPaneSet || !CopyImageSetFrameInSet(m_pPaneSet, 0, g_DialogParams.nPaneFrame)) return false;
  // Images come first so that the texts lie over them.
  DrawImageItems();
  DrawTextItems();
  return true;
}

bool CDialogBaseState::AttachPane() {
  CSprite* pPane = GetPaneSprite();
  if (!pPane || !m_pPaneSet) return false;
  pPane->SetImageSet(m_pPaneSet, g_DialogParams.nPaneFrame);
  return true;
}

bool CDialogBaseState::RequestClose(int nId) {
  if (!CanClose()) return false;
  m_bCloseRequested = true;
  g_nDialogPressedButton = nId;
  // With an LPARAM of 0 the receiver gets the button's id, for example DLGBTN_YES; a preset value
  // such as 7 is passed on unchanged.
  if (g_DialogParams.nCloseLParam == 0) g_DialogParams.nCloseLParam = nId;
  PostToGame(DLGCMD_START_CLOSE, 0);
  return true;
}

CImage* CDialogBaseState::GetPaneImage() const {
  return m_pPaneSet ? m_pPaneSet->GetImage(g_DialogParams.nPaneFrame) : nullptr;
}

int CDialogBaseState::GetPaneWidth() const {
  CImage* p = GetPaneImage();
  return p ? p->m_nWidth : 0;
}

int CDialogBaseState::GetPaneHeight() const {
  CImage* p = GetPaneImage();
  return p ? p->m_nHeight : 0;
}

CSprite* CDialogBaseState::GetPaneSprite() const {
  return m_pWorld && m_pWorld->m_pDynamicMgr ? m_pWorld->m_pDynamicMgr->GetSpriteBySerial(m_nPaneSerial) : nullptr;
}

// Gives -1 when the pane sprite is gone.
int CDialogBaseState::GetPaneX() const {
  CSprite* p = GetPaneSprite();
  return p ? p->m_nPosX : -1;
}

int CDialogBaseState::GetPaneY() const {
  CSprite* p = GetPaneSprite();
  return p ? p->m_nPosY : -1;
}

// The position is the control's centre in pane pixels. The button starts hidden and becomes
// visible with the shown phase.
bool CDialogBaseState::AddButton(int nId, int x, int y, const char* pImageSet, bool bDisabled, DWORD nCtrlFlags) {
  if (!pImageSet) return false;
  auto* pButton = new CQelGuiKivButtonCtrl;
  if (!pButton->CreateByImageSetName(nId, x, y, kDialogButtonDepth, nId, m_pWorld.get(), pImageSet,
                                     nCtrlFlags | GUICTRL_SPRITE_HIDDEN)) {
    delete pButton;
    return false;
  }
  if (bDisabled) pButton->SetFlags(GUICTRL_DISABLED);
  return AddControl(pButton, x, y);
}

// Takes ownership even when it fails: the control is then deleted and must not be used again. The
// limit counts every control of the dialog, not only buttons.
bool CDialogBaseState::AddControl(CQelGuiCtrl* pCtrl, int x, int y) {
  if (!pCtrl) return false;
  pCtrl->SetFlags(GUICTRL_SPRITE_HIDDEN);
  if (m_nPlaces >= kDialogMaxButtons || !m_Ctrls.Add(pCtrl, true)) {
    delete pCtrl;
    return false;
  }
  pCtrl->SetOwnerWnd(g_hMainWnd);
  m_Places[m_nPlaces++] = SPanePlace{pCtrl, x, y};
  return true;
}

bool CDialogBaseState::RemoveControl(int nId) {
  for (int i = 0; i < m_nPlaces; ++i) {
    if (m_Places[i].pCtrl->GetId() != nId) continue;
    CQelGuiCtrl* pCtrl = m_Places[i].pCtrl;
    // The later places move up, keeping their order, and the entry is gone before the control is
    // removed, so no place points at a removed control. A picture already painted on the pane
    // stays until the next ComposePane.
    for (int k = i + 1; k < m_nPlaces; ++k) m_Places[k - 1] = m_Places[k];
    --m_nPlaces;
    m_Ctrls.Remove(pCtrl);
    return true;
  }
  return false;
}

bool CDialogBaseState::PaintControlsOnPane() {
  // Starting from a freshly composed pane keeps earlier control pictures from showing through.
  ComposePane();
  CImage* pPane = GetPaneImage();
  for (int i = 0; i < m_nPlaces; ++i) {
    if (pPane) m_Places[i].pCtrl->DrawTo(pPane, m_Places[i].x, m_Places[i].y);
    m_Places[i].pCtrl->SetFlags(GUICTRL_SPRITE_HIDDEN);
  }
  return true;
}

void CDialogBaseState::PanePointToGame(int x, int y, int* pX, int* pY) const {
  // The sprite's position is where the image's hotspot lies, so the hotspot is subtracted. With
  // the pane at 512, 350 and a hotspot of 245, 200, the pane point 165, 346 becomes 432, 496.
  CImage* pPane = GetPaneImage();
  *pX = GetPaneX() + x - (pPane ? pPane->m_nHotspotX : 0);
  *pY = GetPaneY() + y - (pPane ? pPane->m_nHotspotY : 0);
}

void CDialogBaseState::PlaceControl(CQelGuiCtrl* pCtrl) {
  for (int i = 0; i < m_nPlaces; ++i) {
    if (m_Places[i].pCtrl != pCtrl) continue;
    int x = 0, y = 0;
    PanePointToGame(m_Places[i].x, m_Places[i].y, &x, &y);
    pCtrl->SetCentre(x, y, true);
  }
}

void CDialogBaseState::ShowControls() {
  for (int i = 0; i < m_nPlaces; ++i) {
    // Placed only now, from the pane's current position, and before the hidden flag is cleared, so
    // that no control appears at its pane coordinates.
    PlaceControl(m_Places[i].pCtrl);
    m_Places[i].pCtrl->ClearFlags(GUICTRL_SPRITE_HIDDEN);
  }
}

void CDialogBaseState::HideControls() {
  for (int i = 0; i < m_nPlaces; ++i) {
    // Back to pane coordinates, undoing what PlaceControl did.
    m_Places[i].pCtrl->SetCentre(m_Places[i].x, m_Places[i].y, true);
    m_Places[i].pCtrl->SetFlags(GUICTRL_SPRITE_HIDDEN);
  }
}

bool CDialogBaseState::AddTextItemRect(CDialogParams* pParams, const char* pText, int nStylePreset, int nFlags,
                                       int nLeft, int nTop, int nRight, int nBottom) {
  const RECT r{nLeft, nTop, nRight, nBottom};
  return AddTextItem(pParams, pText, nStylePreset, nFlags, &r);
}

bool CDialogBaseState::AddTextItem(CDialogParams* pParams, const char* pText, int nStylePreset, int nFlags,
                                   const RECT* pRect) {
  return AddTextItemTo(pParams, pText, nStylePreset, nFlags, pRect);
}

bool CDialogBaseState::AddImageItem(CDialogParams* pParams, const char* pImageSet, int nFrame, int x, int y) {
  return AddImageItemTo(pParams, pImageSet, nFrame, x, y);
}

// Init falls back on these two values when the block names no pane or close command.
const char* CDialogBaseState::GetDefaultPaneName() const { return "DIALOGS_BASE"; }
int CDialogBaseState::GetDefaultCloseCommand() const { return CMD_DIALOG_CLOSED; }
bool CDialogBaseState::OnInitDialog() { return true; }
void CDialogBaseState::AdjustParams(CDialogParams*) {}

void CDialogBaseState::DrawImageItems() {
  CImage* pPane = GetPaneImage();
  const CDialogParams& p = g_DialogParams;
  for (int i = 0; pPane && i < p.nImageItemCount && i < kDialogMaxImageItems; ++i) {
    const CDialogImageItem& item = p.ImageItems[i];
    if (CImage* pImage = g_Kiv.m_pImageMgr->GetImage(item.sImageSet, item.nFrame))
      BlitImageAtHotspot(pPane, pImage, item.nX, item.nY);
  }
}

void CDialogBaseState::DrawTextItems() {
  CImage* pPane = GetPaneImage();
  const CDialogParams& p = g_DialogParams;
  for (int i = 0; pPane && i < p.nTextItemCount && i < kDialogMaxTextItems; ++i) {
    const CDialogTextItem& item = p.TextItems[i];
    // The copy takes the item's extra flags for this drawing alone; the item's own style stays
    // unchanged.
    CTextStyle style = item.Style;
    style.nFlags |= item.nFlags;
    DrawTextOnImage(pPane, item.sText, &item.Rect, &style);
  }
}

void CDialogBaseState::CreateButtons() {
  const CDialogParams& p = g_DialogParams;
  for (int i = 0; i < p.nButtonCount && i < kDialogMaxButtons; ++i) {
    const CDialogButtonParams& b = p.Buttons[i];
    // A button that cannot be made is left out and the dialog opens without it.
    AddButton(b.nId, b.nX, b.nY, b.sImageSet, b.bDisabled != 0, DWORD(b.nCtrlFlags));
  }
}
