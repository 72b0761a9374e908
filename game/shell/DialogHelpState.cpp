/*
 * Opens the two help dialogs and turns the pages of the larger one. OpenHelpDialog sets the shared
 * page number before it pushes the state, and OnInitDialog brings that number into range and sets
 * the first button states. Back and Next go through GoToPage, which redraws the pane and then
 * updates the live buttons. The page number is file-wide, so it outlives the dialog object.
 */
#include "game/shell/DialogHelpState.h"

#include <algorithm>
#include <cstring>

#include "engine/kiv/ImageSet.h"
#include "game/shell/GameServices.h"
#include "game/shell/SpriteHelpers.h"
#include "game/shell/StateMgr.h"
#include "gui/QelGuiCtrl.h"

namespace {

// Page p shows this frame of the pane set: pages 1 and 2 frames 1 and 2, then frame p + 1.
const int kPageFrames[kHelpLastPage + 1] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
// Where the page pictures load from on demand.
const char kPagesFolder[] = "DIALOGS_HELP_IMAGES_PANES";
const int kPaneX = 512;
const int kHelpPaneY = 350;
const int kShopsPaneY = 365;

int s_nCurrentPage = kHelpFirstPage;

int ClampPage(int nPage) { return std::max(kHelpFirstPage, std::min(kHelpLastPage, nPage)); }

bool PushHelpBlock(int nStateId, int y, bool bWaitCursor) {
  CDialogParams p;
  // Zeroing the block first gives every parameter that is not set below a defined value.
  std::memset(&p, 0, sizeof p);
  p.nStateId = nStateId;
  p.bDarken = 1;
  p.bWaitCursor = bWaitCursor ? 1 : 0;
  p.nPaneX = kPaneX;
  p.nPaneY = y;
  return PushDialog(p);
}

}  // namespace

bool OpenHelpDialog(int nTopic) {
  if (g_StateMgr.GetPushedState()) return false;
  if (nTopic == kHelpTopicShops) return OpenHelpShopsDialog();
  // A topic is a frame number, not a page number: topic 4 opens page 3.
  s_nCurrentPage = CDialogHelpState::PageOfTopic(nTopic);
  return PushHelpBlock(STATE_DIALOGS_HELP, kHelpPaneY, false);
}

bool OpenHelpShopsDialog() {
  if (g_StateMgr.GetPushedState()) return false;
  return PushHelpBlock(STATE_DIALOGS_HELPSHOPS, kShopsPaneY, true);
}

int CDialogHelpState::GetCurrentPage() { return s_nCurrentPage; }
void CDialogHelpState::SetCurrentPage(int nPage) { s_nCurrentPage = nPage; }
// The clamp keeps the table index in range: page 25 is read as page 20 and gives frame 21, page 0
// as page 1.
int CDialogHelpState::FrameOfPage(int nPage) { return kPageFrames[ClampPage(nPage)]; }

int CDialogHelpState::PageOfTopic(int nTopic) {
  for (int nPage = kHelpFirstPage; nPage < kHelpLastPage; ++nPage)
    if (kPageFrames[nPage] == nTopic) return nPage;
  return kHelpFirstPage;
}

void CDialogHelpState::AdjustParams(CDialogParams* pParams) { pParams->nPaneFrame = 0; }

bool CDialogHelpState::OnInitDialog() {
  AddDialogButtons(&g_DialogParams, DLGBTN_PREV, DLGBTN_CLOSE, DLGBTN_NEXT, 0);
  // SetCurrentPage stores its argument unchecked, so the range is enforced here, before the
  // comparisons with the first and last page.
  s_nCurrentPage = ClampPage(s_nCurrentPage);
  // This edits the button parameters; once the controls exist, UpdateButtons makes the same choice
  // on them.
  for (int i = 0; i < g_DialogParams.nButtonCount; ++i) {
    CDialogButtonParams& b = g_DialogParams.Buttons[i];
    if (b.nId == DLGBTN_PREV) b.bDisabled = s_nCurrentPage == kHelpFirstPage;
    if (b.nId == DLGBTN_NEXT) b.bDisabled = s_nCurrentPage == kHelpLastPage;
  }
  return true;
}

bool CDialogHelpState::ComposePane() {
  CImageSet* pSet = GetPaneSet();
  const int nFrame = FrameOfPage(s_nCurrentPage);
  if (!pSet || !pSet->GetFrameOrLoad(nFrame, g_pRezMgr, kPagesFolder)) return false;
  // The page picture is copied over frame 0, so the image and text items must be drawn after it or
  // they would be covered.
  if (!CopyImageSetFrameInSet(pSet, nFrame, 0)) return false;
  DrawImageItems();
  DrawTextItems();
  return true;
}

bool CDialogHelpState::GoToPage(int nPage) {
  // OnCommand passes the page plus or minus one unchecked, so this test stops Next on page 20 and
  // Back on page 1.
  if (nPage < kHelpFirstPage || nPage > kHelpLastPage) return false;
  s_nCurrentPage = nPage;
  ComposePane();
  UpdateButtons();
  return true;
}

void CDialogHelpState::UpdateButtons() {
  struct SRule {
    int nId;
    bool bDisabled;
  } rules[] = {{DLGBTN_PREV, s_nCurrentPage == kHelpFirstPage}, {DLGBTN_NEXT, s_nCurrentPage == kHelpLastPage}};
  for (const SRule& r : rules) {
    CQelGuiCtrl* p = GetControls().FindById(r.nId);
    // A button that is not among the controls is skipped, and the other one is still updated.
    if (!p) continue;
    if (r.bDisabled) {
      p->SetFlags(GUICTRL_DISABLED);
    } else {
      p->ClearFlags(GUICTRL_DISABLED);
    }
  }
}

bool CDialogHelpState::OnCommand(int nNotifyCode, int nId, LPARAM lParam) {
  switch (nId) {
    case DLGBTN_OK:
    case DLGBTN_NEXT:
      GoToPage(s_nCurrentPage + 1);
      return true;
    case DLGBTN_PREV:
      GoToPage(s_nCurrentPage - 1);
      return true;
    default:
      return CDialogBaseState::OnCommand(nNotifyCode, nId, lParam);
  }
}

bool CDialogHelpShopsState::OnInitDialog() {
  AddDialogButtons(&g_DialogParams, DLGBTN_CLOSE, 0, 0, 0);
  return true;
}
