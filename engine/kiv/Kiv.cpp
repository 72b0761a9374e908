/*
 * Builds, shares and tears down the managers that make up one running engine, and switches its
 * window between windowed and full screen. Init releases whatever is held, creates the objects and
 * then starts them; when a step fails it returns without cleaning up, so what was built stays
 * until Term. InitShared instead borrows most managers from another valid engine and makes its own
 * dynamic, fixed and world managers, so the lending engine has to outlive the borrower.
 * KIVFLAG_SHARED decides which of the two teardowns runs. The clock globals and the sound hooks
 * belong to the process, not to one engine.
 */
#include "engine/kiv/Kiv.h"

#include "engine/kiv/AniMgr.h"
#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/FixedMgr.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/LogicMgr.h"
#include "engine/kiv/Page.h"
#include "render/QelD3DMgr.h"
#include "render/QelScreenMgr.h"
#include "platform/QelWindowFrame.h"
#include "engine/sound/SoundMgr.h"
#include "engine/kiv/WorldMgr.h"

DWORD g_nKivElapsed = 0;
DWORD g_nKivTime = 0;
DWORD g_nKivNextSerial = 0;

namespace {

// The engine whose sound manager reports its loads (the sound manager's hook takes no engine).
CKiv* s_pSoundProgressKiv = nullptr;

DWORD KivTimeNow() { return g_nKivTime; }

// Nulling the pointer lets Term run again, as it does from the destructor after an explicit Term.
template <class T>
void DeleteAndClear(T*& p) {
  delete p;
  p = nullptr;
}

}  // namespace

CKiv::CKiv() {
  // The clock is process-wide, so constructing any engine sets it back to zero; g_nKivNextSerial
  // is left running.
  g_nKivElapsed = 0;
  g_nKivTime = 0;
  m_WindowMode.Reset();
}

CKiv::~CKiv() {
  // Inside a destructor the virtual call resolves to CKiv::Term, so an override in a derived class
  // is not reached.
  Term();
  m_WindowMode.Reset();
}

bool CKiv::IsValid() const {
  return m_pPageMgr && m_pDynamicMgr && m_pFixedMgr && m_pImageMgr && m_pLogicMgr && m_pPageMgr->IsValid() &&
         m_pWorldMgr;
}

bool CKiv::CreateWorld(int nWidth, int nHeight) {
  // Init has already made the manager by this point and InitShared has not.
  if (!m_pWorldMgr) m_pWorldMgr = new CWorldMgr(this);
  if (!m_pWorldMgr->Create(nWidth, nHeight)) return false;
  if (m_nFlags & KIVFLAG_WORLD_FLAG4) m_pWorldMgr->m_nFlags |= CWorldMgr::kFlagFromEngine20;
  return true;
}

bool CKiv::Init(HWND hWnd, int nWidth, int nHeight, int nBitsPerPixel, DWORD nFlags,
                const CQelScreenMgrInit* pSetup, const RECT* pWindowRect) {
  // Tested before Term, so a null window leaves a running engine untouched.
  if (!hWnd) return false;
  // A record naming the Direct3D manager this engine already owns hands it over again: it
  // must survive the Term below.
  if (pSetup && pSetup->m_pD3DMgr == m_pD3DMgr) m_pD3DMgr = nullptr;
  Term();
  m_nBitsPerPixel = nBitsPerPixel;
  m_hWnd = hWnd;
  m_nFlags = nFlags;
  m_bModeChange = 1;
  const bool bFullScreen = !IsWindowed();
  // Setup captures the window's style and menu, so it has to precede the full-screen block below;
  // otherwise LeaveFullScreen would restore the full-screen look.
  m_WindowMode.Setup(hWnd, nWidth, nHeight, pWindowRect, bFullScreen);
  if (bFullScreen) {
    SetWindowLongA(hWnd, GWL_STYLE, WS_VISIBLE | WS_SYSMENU);
    SetWindowLongA(hWnd, GWL_EXSTYLE, WS_EX_TOPMOST);
    SetMenu(hWnd, nullptr);
  }

  // The engine takes ownership of the record's Direct3D manager: Term deletes it like one made
  // here.
  if (pSetup) m_pD3DMgr = pSetup->m_pD3DMgr;
  m_pPageMgr = new CPageMgr(this);
  m_pDynamicMgr = new CDynamicMgr(this);
  m_pFixedMgr = new CFixedMgr(this);
  m_pImageMgr = new CImageMgr(this);
  m_pLogicMgr = new CLogicMgr(this);
  m_pWorldMgr = new CWorldMgr(this);
  m_pSoundMgr = new CSoundMgr;
  m_pAniMgr = new CAniMgr(this);
  if (!m_pD3DMgr) m_pD3DMgr = new CQelD3DMgr;
  m_pScreenMgr = new CQelScreenMgr;
  m_pDSMgr = new CDirectSoundMgrStreamRez;

  if (!m_pD3DMgr->IsInitialised() && !m_pD3DMgr->Init(hWnd, nWidth, nHeight, bFullScreen, 0)) {
    SetLastError(KIVERR_D3DMGR);
    return false;
  }
  // Declared at function level because pSetup may point to it until InitFromRecord has run.
  CQelScreenMgrInit Default;
  if (!pSetup) {
    Default.Set(m_pD3DMgr, nWidth, nHeight, nWidth, nHeight, nullptr, nullptr, nullptr, 1);
    pSetup = &Default;
  }
  if (!m_pScreenMgr->InitFromRecord(pSetup)) {
    SetLastError(KIVERR_SCREENMGR);
    return false;
  }

  const struct {
    CKivObj* pMgr;
    int nError;
  } Managers[] = {{m_pDynamicMgr, KIVERR_DYNAMICMGR},
                  {m_pFixedMgr, KIVERR_FIXEDMGR},
                  {m_pImageMgr, KIVERR_IMAGEMGR},
                  {m_pLogicMgr, KIVERR_LOGICMGR},
                  {m_pAniMgr, KIVERR_ANIMGR}};
  for (const auto& m : Managers) {
    if (!m.pMgr->Init()) {
      SetLastError(m.nError);
      return false;
    }
  }
  if (!CreateWorld(nWidth, nHeight)) {
    SetLastError(KIVERR_WORLDMGR);
    return false;
  }
  if (!m_pPageMgr->Create(nWidth, nHeight, IsWindowed() ? 0 : nBitsPerPixel, m_nFlags)) {
    SetLastError(KIVERR_PAGEMGR);
    return false;
  }

  const DWORD nCoopLevel = (m_nFlags & KIVFLAG_SOUND_PRIORITY) ? 2 : 1;
  // KIVFLAG_SOUND_REQUIRED matters only when the start fails and KIVFLAG_SOUND_OFF only when it
  // succeeds. With both set (0xC), a failed start still ends Init with 1009, while a successful
  // one is discarded and Init carries on.
  if (!StartDirectSound(nCoopLevel)) {
    DeleteAndClear(m_pDSMgr);
    if (m_nFlags & KIVFLAG_SOUND_REQUIRED) {
      SetLastError(KIVERR_DIRECTSOUND);
      return false;
    }
  } else if (m_nFlags & KIVFLAG_SOUND_OFF) {
    DeleteAndClear(m_pDSMgr);
  }
  // m_pDSMgr is null here after a tolerated failure or with sound off; the sound manager is
  // attached all the same.
  if (!m_pSoundMgr->Attach(m_pDSMgr, TRUE)) {
    SetLastError(KIVERR_SOUNDMGR);
    return false;
  }
  // The sound manager measures its repeat interval on the engine clock, pans against the view
  // and reports each sound it loads to this engine's progress hook.
  CSoundMgr::SetTimeSource(KivTimeNow);
  CSoundMgr::SetViewWidth(nWidth);
  // One engine at a time gets the reports: a later Init on another engine takes them over.
  s_pSoundProgressKiv = this;
  CSoundMgr::SetLoadProgressHook(OnSoundLoaded);

  m_bModeChange = 0;
  m_bInitialised = 1;
  return true;
}

bool CKiv::StartDirectSound(DWORD nCoopLevel) { return m_pDSMgr->Init(m_hWnd, nCoopLevel, 0) != FALSE; }

void CKiv::OnSoundLoaded() {
  if (s_pSoundProgressKiv) s_pSoundProgressKiv->ReportLoadProgress(nullptr);
}

void CKiv::Term() {
  // A shared engine must not reach the deletes below, because most of its pointers belong to the
  // engine it borrowed from.
  if (IsShared()) {
    TermShared();
    return;
  }
  m_bInitialised = 0;
  // Another engine may have taken the hook since; its reports must survive this Term.
  if (s_pSoundProgressKiv == this) {
    CSoundMgr::SetLoadProgressHook(nullptr);
    s_pSoundProgressKiv = nullptr;
  }
  DeleteAndClear(m_pWorldMgr);
  // The sound manager goes before the DirectSound manager it was attached to, just as the screen
  // manager goes before the Direct3D manager further down.
  if (m_pSoundMgr) m_pSoundMgr->Free();
  DeleteAndClear(m_pSoundMgr);
  DeleteAndClear(m_pDSMgr);
  if (m_pPageMgr) m_pPageMgr->Free();
  DeleteAndClear(m_pPageMgr);
  DeleteAndClear(m_pDynamicMgr);
  DeleteAndClear(m_pFixedMgr);
  if (m_pImageMgr) m_pImageMgr->Free();
  DeleteAndClear(m_pImageMgr);
  DeleteAndClear(m_pLogicMgr);
  DeleteAndClear(m_pAniMgr);
  if (m_pScreenMgr) m_pScreenMgr->Term();
  DeleteAndClear(m_pScreenMgr);
  DeleteAndClear(m_pD3DMgr);
  if (m_WindowMode.m_bSetup) m_WindowMode.Reset();
  m_pLoadProgress = nullptr;
  m_pLoadProgressItem = nullptr;
}

bool CKiv::InitShared(CKiv* pOther) {
  if (!pOther || !pOther->IsValid()) return false;
  m_pPageMgr = pOther->m_pPageMgr;
  m_pImageMgr = pOther->m_pImageMgr;
  m_pLogicMgr = pOther->m_pLogicMgr;
  m_pAniMgr = pOther->m_pAniMgr;
  m_pSoundMgr = pOther->m_pSoundMgr;
  m_pD3DMgr = pOther->m_pD3DMgr;
  m_pScreenMgr = pOther->m_pScreenMgr;
  m_pDSMgr = pOther->m_pDSMgr;
  m_WindowMode = pOther->m_WindowMode;
  m_hWnd = pOther->m_hWnd;
  // The flag is set before the steps that can fail, so that Term after a failure takes the
  // TermShared path and leaves the borrowed managers alone.
  m_nFlags = pOther->m_nFlags | KIVFLAG_SHARED;
  m_nBitsPerPixel = pOther->m_nBitsPerPixel;
  m_pDynamicMgr = new CDynamicMgr(this);
  if (!m_pDynamicMgr->Init()) {
    SetLastError(KIVERR_DYNAMICMGR);
    return false;
  }
  m_pFixedMgr = new CFixedMgr(this);
  if (!m_pFixedMgr->Init()) {
    SetLastError(KIVERR_FIXEDMGR);
    return false;
  }
  // No size is passed in, so the world takes that of the lender's view page.
  const CViewPage* pView = m_pPageMgr->m_pViewPage;
  if (!CreateWorld(pView->m_nWidth, pView->m_nHeight)) {
    SetLastError(KIVERR_WORLDMGR);
    return false;
  }
  m_bInitialised = 1;
  return true;
}

void CKiv::TermShared() {
  DeleteAndClear(m_pWorldMgr);
  DeleteAndClear(m_pDynamicMgr);
  DeleteAndClear(m_pFixedMgr);
  m_pPageMgr = nullptr;
  m_pImageMgr = nullptr;
  m_pLogicMgr = nullptr;
  m_pAniMgr = nullptr;
  m_pSoundMgr = nullptr;
  m_pD3DMgr = nullptr;
  m_pScreenMgr = nullptr;
  m_pDSMgr = nullptr;
  // This also drops KIVFLAG_SHARED, so a later Term takes the ordinary path and finds only null
  // manager pointers.
  m_nFlags = 0;
  m_nLastError = 0;
  m_pLoadProgress = nullptr;
  m_pLoadProgressItem = nullptr;
  m_WindowMode.Reset();
  m_bInitialised = 0;
}

int CKiv::SwitchToWindowed(const CKivDisplayMode* pMode) {
  if (IsShared()) return 0;
  if (IsWindowed()) return 1;
  // The old value is put back at the end instead of 0, so a switch made during a wider mode change
  // does not end that change early.
  const int bOldModeChange = m_bModeChange;
  m_bModeChange = 1;
  m_nFlags |= KIVFLAG_WINDOWED;
  m_WindowMode.LeaveFullScreen();
  if (m_pD3DMgr) {
    m_pD3DMgr->Reset(false, pMode ? pMode->m_nWidth : -1, pMode ? pMode->m_nHeight : -1);
    // Leaving the device's full screen puts the window where the window system last had it;
    // the saved rectangle is placed again so that it is the one that comes back.
    m_WindowMode.LeaveFullScreen();
  }
  m_bModeChange = bOldModeChange;
  return 1;
}

int CKiv::SwitchToFullScreen(const CKivDisplayMode* pMode) {
  if (IsShared()) return 0;
  if (!IsWindowed()) return 1;
  const int bOldModeChange = m_bModeChange;
  m_bModeChange = 1;
  // EnterFullScreen saves the style and menu but not the rectangle, so it is read here, before the
  // window moves to 0,0.
  if (m_WindowMode.m_bSetup) GetWindowRect(m_hWnd, &m_WindowMode.m_SavedRect);
  m_nFlags &= ~KIVFLAG_WINDOWED;
  m_WindowMode.EnterFullScreen();
  if (m_pD3DMgr) m_pD3DMgr->Reset(true, pMode ? pMode->m_nWidth : -1, pMode ? pMode->m_nHeight : -1);
  m_bModeChange = bOldModeChange;
  return 1;
}

void CKiv::ReportLoadProgress(const void* pItem) {
  if (!m_pLoadProgress) return;
  // Stored before the call because the callback receives only the engine; for sounds the item is
  // null.
  m_pLoadProgressItem = pItem;
  m_pLoadProgress(this);
}
