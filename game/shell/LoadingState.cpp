/*
 * Counts loaded items and shows them as a growing bar. The engine calls LoadingItemCallback for an
 * item, which updates the static counters and asks the current state to redraw; the bar is painted
 * into virtual page 2 and that page is then drawn to the screen. Init hooks the callback up, and
 * Term unhooks it before the counters are cleared.
 */
#include "game/shell/LoadingState.h"

#include "engine/kiv/Kiv.h"
#include "engine/kiv/Page.h"
#include "engine/core/QelGameWnd.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameMgr.h"
#include "game/shell/GameServices.h"
#include "game/shell/ProgramEntry.h"
#include "game/shell/StateMgr.h"
#include "platform/QelClock.h"
#include "platform/QelCursor.h"
#include "platform/QelWindow.h"
#include "render/QelD3DTexture.h"
#include "render/QelScreenMgr.h"

namespace {

int s_nItems = 0;
int s_nPercent = 0;
// Taken anew at the first item, so Reset need not clear it.
int s_nFirstPercent = 0;
DWORD s_nBarDrawnAt = 0;
const DWORD kBarRefreshMs = 50;
// Clicks and keys given while loading are dropped, up to this many of each.
const int kFlushCount = 64;

void HideCursorInFullScreen() {
  if (!g_Kiv.IsWindowed())
    while (ShowCursor(FALSE) >= 0) {
    }
}

}  // namespace

int LoadingBarRightEdge(int nPercent) {
  if (nPercent >= 100) return kLoadingBarRight;
  if (nPercent < 0) nPercent = 0;
  // The span is 694 - 330 = 364, so 50 percent gives 330 + 1 + 182 = 513, and 0 percent still
  // shows a sliver.
  return kLoadingBarLeft + 1 + 364 * nPercent / 100;
}

void LoadingItemCallback(CKiv*) {
  ++s_nItems;
  if (s_nItems == 1) s_nFirstPercent = s_nPercent;
  // With 2342 items expected, item 23 still gives 0 and item 24 the first 1 percent. More items
  // than expected push this past 100, which LoadingBarRightEdge cuts.
  s_nPercent = int(float(s_nItems) / float(kExpectedLoadItems) * 100.0f);
  CQelGameState* pState = g_StateMgr.GetCurrentState();
  if (s_nPercent > s_nFirstPercent && pState && pState->GetId() == STATE_LOADING) pState->Update();
}

int CLoadingState::GetItemCount() { return s_nItems; }
int CLoadingState::GetPercent() { return s_nPercent; }

bool CLoadingState::Init(int nId, int nParam1, int nParam2, int nParam3) {
  if (!CBaseState::Init(nId, nParam1, nParam2, nParam3)) return false;
  if (g_Kiv.IsWindowed()) SetCursor(LoadCursor(nullptr, IDC_WAIT));
  g_GameMgr.SetWidescreenFrame("WIDESCREEN_FRAMES_BLACK");
  LoadLoadingScreen();
  DrawOneFrame();
  g_Kiv.m_nFlags |= KIVFLAG_PROGRESS_PER_FRAME;
  g_Kiv.m_pLoadProgress = LoadingItemCallback;
  HideCursorInFullScreen();
  return true;
}

void CLoadingState::Term() {
  DrawProgressBar(100);
  DrawOneFrame();
  Sleep(100);
  if (g_Kiv.IsValid()) g_Kiv.m_pPageMgr->ClearVirtualPage1(0);
  Sleep(100);
  if (CQelGameWnd* pWnd = g_GameMgr.GetWnd()) {
    pWnd->FlushMessages(WM_LBUTTONDOWN, kFlushCount);
    pWnd->FlushMessages(WM_KEYDOWN, kFlushCount);
  }
  if (g_Kiv.IsWindowed()) SetCursor(LoadCursor(nullptr, IDC_ARROW));
  CBaseState::Term();
  if (g_Kiv.IsValid()) g_Kiv.m_pLoadProgress = nullptr;
  Reset();
}

void CLoadingState::Reset() {
  s_nItems = 0;
  s_nPercent = 0;
  CBaseState::Reset();
}

bool CLoadingState::Update() {
  const DWORD nNow = timeGetTime();
  // Limits drawing to one frame per 50 ms so loading is not slowed. A skipped percent is not lost:
  // the next draw uses the latest one.
  if (nNow - s_nBarDrawnAt < kBarRefreshMs) return true;
  s_nBarDrawnAt = nNow;
  DrawProgressBar(s_nPercent);
  DrawOneFrame();
  return true;
}

bool CLoadingState::OnCommand(int, int, LPARAM) { return true; }

bool CLoadingState::OnPaint() {
  DrawProgressBar(s_nPercent);
  DrawOneFrame();
  return true;
}

bool CLoadingState::Redraw(int) {
  // Reloading the page wipes the bar, so OnPaint has to paint it again afterwards.
  LoadLoadingScreen();
  return OnPaint();
}

bool CLoadingState::LoadLoadingScreen() {
  const std::string& sName = g_GameMgr.m_Build.sExternalLoadingScreen;
  if (!sName.empty() && g_Kiv.IsValid()) {
    const std::string sPath = g_sProgramPath + sName;
    if (FileExists(sPath.c_str()) && g_Kiv.m_pPageMgr->LoadPageFromFile(sPath.c_str(), 2)) return true;
  }
  return LoadBackground("Loading", 2);
}

bool CLoadingState::DrawProgressBar(int nPercent) {
  if (!g_Kiv.IsValid() || !g_Kiv.m_pPageMgr->m_pVirtPage2 || !g_Kiv.m_pPageMgr->m_pVirtPage2->m_pTexture) return false;
  const RECT r{kLoadingBarLeft, kLoadingBarTop, LoadingBarRightEdge(nPercent), kLoadingBarBottom};
  return g_Kiv.m_pPageMgr->m_pVirtPage2->m_pTexture->FillRegion(kLoadingBarColor, 0x00FFFFFFu, &r);
}

void CLoadingState::DrawOneFrame() {
  if (!g_Kiv.IsValid() || !g_Kiv.m_pScreenMgr || g_Kiv.m_bModeChange) return;
  g_Kiv.m_pScreenMgr->BeginFrame();
  g_Kiv.m_pPageMgr->m_pVirtPage2->DrawToScreen();
  g_Kiv.m_pScreenMgr->EndFrame();
}
