/*
 * Draws the stored profiles as rows of buttons and makes the clicked one the current profile.
 * Names are painted into the rows' own image frames, so a new selection means repainting and
 * rebuilding the rows. OnProfileClick first saves the current profile into its slot, then copies
 * the chosen one over it, then rebuilds. Click time and count are kept per opening and decide when
 * a second click confirms.
 */
#include "game/shell/DialogUserListState.h"

#include <cstdio>

#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/Kiv.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/shell/ProgramEntry.h"
#include "game/shell/SpriteHelpers.h"
#include "game/shell/UserMgr.h"
#include "gui/QelGuiCtrl.h"
#include "platform/QelClock.h"
#include "platform/QelWindow.h"

namespace {

const DWORD kButtonFlags = 0x280;
const DWORD kProfileButtonFlags = 0x80;
const int kFootY = 505;
const int kRowX = 220;
const int kFirstRowY = 224;
const int kRowStep = 53;
const int kBlinkMs = 3000;
const int kBlinkPeriodMs = 333;

// How a profile's name is written into a frame of its row.
struct SNameLook {
  int nFrame;       // the row's frame
  int nCleanFrame;  // the clean picture copied under the name
  int nSize;
  int nColor;
  int dx, dy;
};
// Frames 2 and 4 both start from clean frame 4; the offset of 2, 1 shifts the name in frame 2
// only.
const SNameLook kLooks[] = {{1, 1, 1400, 0x646464, 0, 0}, {2, 4, 1475, 0x969696, 2, 1}, {4, 4, 1475, 0x969696, 0, 0}};

void WriteName(CImage* pFrame, CImage* pClean, const char* pName, const SNameLook& look, bool bSelected) {
  // Copying the clean picture first wipes the name painted earlier; without it a rebuild would
  // draw new text over old.
  if (!pFrame || !pClean || !CopyImage(pFrame, pClean, false, 0, 0)) return;
  CTextStyle style{};
  SafeStrNCpy(style.sFontName, "Primary", sizeof style.sFontName);
  // Selection adds 75 to the size, so frame 1 goes from 1400 to 1475 and frames 2 and 4 from 1475
  // to 1550.
  style.nSizeY = look.nSize + (bSelected ? 75 : 0);
  style.nColor = bSelected ? 0xFFFFFF : look.nColor;
  style.nOpacity = bSelected ? 255 : 128;
  style.nShadowX = style.nShadowY = bSelected ? 1 : 0;
  style.nShadowOpacity = 200;
  style.nFlags = 0x800;
  const RECT rect{look.dx, look.dy, pFrame->m_nWidth - 1 + look.dx, pFrame->m_nHeight - 1 + look.dy};
  DrawTextOnImage(pFrame, pName, &rect, &style);
}

}  // namespace

void CDialogUserListState::AdjustParams(CDialogParams* pParams) { pParams->bForbidEnter = 1; }

bool CDialogUserListState::OnInitDialog() {
  m_nLastClickTime = 0;
  m_nLastClickIndex = -1;
  m_nClicks = 0;
  AddButton(DLGBTN_NEW, 95, kFootY, "DIALOGS_USERLIST_BUTTONS_NEW", false, kButtonFlags);
  AddButton(DLGBTN_DELETE, 215, kFootY, "DIALOGS_USERLIST_BUTTONS_DELETE", false, kButtonFlags);
  AddButton(DLGBTN_OK, 335, kFootY, "DIALOGS_USERLIST_BUTTONS_OK", false, kButtonFlags);
  AddProfileButtons();
  return true;
}

void CDialogUserListState::AddProfileButtons() {
  if (!g_Kiv.IsValid()) return;
  const CUserProfile* pSelected = g_UserMgr.FindByGuid(g_UserProfile.m_szGuid);
  // The id range caps the list at six rows, indexes 0 to 5; further stored profiles get no button.
  for (int i = 0; i < g_UserMgr.GetCount() && DLGBTN_PROFILE_FIRST + i <= DLGBTN_PROFILE_LAST; ++i) {
    const CUserProfile* pUser = g_UserMgr.GetUser(i);
    // Both pointers come from the user manager, so comparing addresses is enough. The current
    // profile itself is a separate copy and would not match.
    const bool bSelected = pUser == pSelected;
    char sSet[64];
    std::snprintf(sSet, sizeof sSet, "DIALOGS_USERLIST_BUTTONS_USER%i", i);
    CImageSet* pRow = g_Kiv.m_pImageMgr->GetImageSet(sSet);
    CImageSet* pClean = g_Kiv.m_pImageMgr->GetImageSet(bSelected ? "DIALOGS_USERLIST_BUTTONS_CLEANSELECTED"
                                                                 : "DIALOGS_USERLIST_BUTTONS_CLEANNORMAL");
    // A row without its pictures is skipped but keeps its place, since id and position follow from
    // i: row 2 is at y 330 either way.
    if (!pRow || !pClean) continue;
    for (const SNameLook& look : kLooks)
      WriteName(pRow->GetImage(look.nFrame), pClean->GetImage(look.nCleanFrame), pUser->m_szName, look, bSelected);
    const int nId = DLGBTN_PROFILE_FIRST + i;
    if (!AddButton(nId, kRowX, kFirstRowY + kRowStep * i, sSet, false, kProfileButtonFlags) || !IsShown()) continue;
    if (CQelGuiCtrl* pCtrl = GetControls().FindById(nId)) {
      PlaceControl(pCtrl);
      pCtrl->ClearFlags(GUICTRL_SPRITE_HIDDEN);
    }
  }
}

void CDialogUserListState::RebuildProfileButtons() {
  // The whole id range is cleared, not just the current count, so no row from an earlier build
  // stays behind.
  for (int nId = DLGBTN_PROFILE_FIRST; nId <= DLGBTN_PROFILE_LAST; ++nId) RemoveControl(nId);
  AddProfileButtons();
}

void CDialogUserListState::OnProfileClick(int nIndex) {
  const DWORD nNow = GetTickCount();
  // The count guards the first click, when no click time has been recorded yet. The unsigned
  // difference stays right when the tick counter wraps. After a click at 1000, one at 1349
  // confirms and one at 1350 selects.
  if (m_nClicks > 0 && nNow - m_nLastClickTime <= kDoubleClickMs) {
    // OK is posted to the window's queue rather than handled inside this click.
    if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_COMMAND, DLGBTN_OK, 0);
    return;
  }
  m_nLastClickTime = nNow;
  m_nLastClickIndex = nIndex;
  // What changed in the current profile since it was stored (the title's hidden unlock) goes back
  // into its slot before another profile takes its place.
  if (CUserProfile* pSlot = g_UserMgr.FindByGuid(g_UserProfile.m_szGuid)) pSlot->CopyFrom(g_UserProfile);
  if (const CUserProfile* pUser = g_UserMgr.GetUser(nIndex)) g_UserProfile.CopyFrom(*pUser);
  RebuildProfileButtons();
  // Only selecting clicks are counted, so OK starts blinking once per opening, at the first
  // selection.
  if (++m_nClicks == 1) {
    if (CQelGuiCtrl* pOk = GetControls().FindById(DLGBTN_OK)) pOk->StartBlink(kBlinkMs, kBlinkPeriodMs);
  }
}

bool CDialogUserListState::OnCommand(int nNotifyCode, int nId, LPARAM lParam) {
  if (nId == DLGBTN_NEW || nId == DLGBTN_DELETE) {
    // The close command is set only when the request is accepted, so a refused one leaves the
    // earlier command in place. Its second value tells New from Delete.
    if (RequestClose(nId))
      SetCloseCommand(CMD_PROFILE_LIST_CLOSED, nId == DLGBTN_NEW ? CMD_PROFILE_LIST_NEW : CMD_PROFILE_LIST_DELETE);
    return true;
  }
  if (nId >= DLGBTN_PROFILE_FIRST && nId <= DLGBTN_PROFILE_LAST) {
    OnProfileClick(nId - DLGBTN_PROFILE_FIRST);
    return true;
  }
  return CDialogBaseState::OnCommand(nNotifyCode, nId, lParam);
}
