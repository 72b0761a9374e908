/*
 * Loads a screen's resources, draws its frames and removes the resources again. Init finds the
 * archive folder by state name and fills the shared managers under that name plus an underscore;
 * Term deletes by the same prefix, so loading, restoring and unloading must agree on it. The draw
 * routines share the page-then-sprites order and differ in who begins the frame and whether tiles
 * are stamped. The frame-rate texture is file-level data shared by the states, made on first use
 * and freed by Term.
 */
#include "game/shell/BaseState.h"

#include <cstdio>

#include "engine/core/QelLog.h"
#include "engine/kiv/AniMgr.h"
#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/FixedMgr.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/Page.h"
#include "engine/rez/RezMgr.h"
#include "engine/sound/SoundMgr.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameMgr.h"
#include "game/shell/GameServices.h"
#include "game/shell/SpriteHelpers.h"
#include "game/shell/StateMgr.h"
#include "platform/QelKeys.h"
#include "render/QelD3DTexture.h"
#include "render/QelScreenMgr.h"

namespace {

const size_t kMaxBackgroundName = 128;
// The order is the search order: LoadBackground takes the first type that exists.
const char* const kBackgroundTypes[] = {"PCX", "JPG", "PNG", "JP2", "QVM"};

// The frame-rate overlay: one texture for every state, and the game-clock time it was last drawn.
const int kFpsWidth = 800;
const int kFpsHeight = 30;
const DWORD kFpsRefreshMs = 200;
CQelD3DTexture* s_pFpsTexture = nullptr;
DWORD s_nFpsDrawnAt = 0;
bool s_bFpsDrawn = false;

}  // namespace

CBaseState::CBaseState() { CBaseState::Reset(); }

CBaseState::~CBaseState() = default;

const char* CBaseState::GetName() const { return GetStateName(GetId()); }

bool CBaseState::Init(int nId, int nParam1, int nParam2, int nParam3) {
  // Reset has to come first because it also resets the base class that the next call fills. The
  // folder lookup comes after that call because GetName depends on the state's id.
  Reset();
  CQelGameState::Init(nId, nParam1, nParam2, nParam3);
  m_pRezDir = g_RezMgr.IsOpen() ? g_RezMgr.GetDir(GetName()) : nullptr;
  // A missing folder is only logged: the loaders return 0 without one and Init still succeeds.
  if (!m_pRezDir) g_Log.Printf("WARNING - Can't get rez dir for %s state!\n", GetName());
  if (!(nParam3 & STATEFLAG_NO_LOAD)) {
    LoadImages();
    LoadSounds();
    LoadAnis();
  }
  return true;
}

void CBaseState::Term() {
  // The parameter and the name are read here, before the Reset at the end. The sound and animation
  // managers may be absent, the image manager may not.
  if (g_Kiv.IsValid() && !(GetParam3() & STATEFLAG_NO_UNLOAD)) {
    const char* pName = GetName();
    g_Kiv.m_pImageMgr->DeleteByPrefix(pName, "_");
    if (g_Kiv.m_pSoundMgr) g_Kiv.m_pSoundMgr->DeleteByPrefix(pName, "_");
    if (g_Kiv.m_pAniMgr) g_Kiv.m_pAniMgr->DeleteByPrefix(pName, "_");
  }
  FreeFpsTexture();
  Reset();
}

void CBaseState::Reset() {
  m_pRezDir = nullptr;
  m_sBackground.clear();
  CQelGameState::Reset();
}

bool CBaseState::Update() {
  Draw();
  return true;
}

int CBaseState::LoadSubFolder(const char* pSub, const char* pWhat) {
  if (!m_pRezDir || !g_Kiv.IsValid()) return 0;
  CRezDir* pDir = m_pRezDir->GetSubDir(pSub);
  if (!pDir) {
    DebugTrace("%s sub-folder not found for %s state. 0 %s added\n", pWhat, GetName(),
               pSub[0] == 'I' ? "image sets" : pSub[0] == 'S' ? "sounds" : "anis");
    return 0;
  }
  if (pSub[0] == 'I') return g_Kiv.m_pImageMgr->LoadDirTree(pDir, GetName(), "_");
  if (pSub[0] == 'S') return g_Kiv.m_pSoundMgr ? g_Kiv.m_pSoundMgr->LoadSoundDir(pDir, GetName(), "_") : 0;
  return g_Kiv.m_pAniMgr ? g_Kiv.m_pAniMgr->LoadAniDir(pDir, GetName(), "_") : 0;
}

int CBaseState::LoadImages() { return LoadSubFolder("IMAGES", "Images"); }
int CBaseState::LoadSounds() { return LoadSubFolder("SOUNDS", "Sounds"); }
int CBaseState::LoadAnis() { return LoadSubFolder("ANIS", "Anis"); }

bool CBaseState::LoadBackground(const char* pName, int nPage) {
  if (!m_pRezDir || !pName || !*pName || !g_Kiv.IsValid()) return false;
  const std::string sPath = std::string("SCREENS\\") + pName;
  for (const char* pType : kBackgroundTypes) {
    CRezItm* pItem = m_pRezDir->GetRezItem(sPath.c_str(), CRezMgr::StringToType(pType));
    if (!pItem) continue;
    // The first item found decides: if a PCX exists but fails to load, a PNG of the same name is
    // not tried and the stored background name stays as it was.
    if (!g_Kiv.m_pPageMgr->LoadPageFromRezItem(pItem, nPage)) return false;
    m_sBackground = std::string(pName).substr(0, kMaxBackgroundName - 1);
    return true;
  }
  return false;
}

bool CBaseState::Draw() {
  if (!g_Kiv.IsValid() || g_Kiv.m_bModeChange || !g_Kiv.m_pScreenMgr) return false;
  CPageMgr* pPages = g_Kiv.m_pPageMgr;
  g_Kiv.m_pScreenMgr->BeginFrame();
  pPages->m_pVirtPage2->DrawToScreen();
  // Logics run before DrawAll, so sprites show this frame's positions.
  g_Kiv.m_pDynamicMgr->Update(1);
  g_Kiv.m_pFixedMgr->StampAndDiscard(pPages->m_pVirtPage1, pPages->m_pVirtPage2);
  g_Kiv.m_pDynamicMgr->DrawAll(pPages->m_pVirtPage1);
  DrawOverlay();
  g_Kiv.m_pScreenMgr->EndFrame();
  return true;
}

// With bInRunningFrame the caller owns the frame, so nothing is begun, stamped or ended here.
// Sprite logics are not run in either case, so a redraw does not advance them.
void CBaseState::DrawPagesAndSprites(bool bInRunningFrame) {
  if (!g_Kiv.IsValid() || !g_Kiv.m_pScreenMgr) return;
  CPageMgr* pPages = g_Kiv.m_pPageMgr;
  if (!bInRunningFrame) {
    g_Kiv.m_pScreenMgr->BeginFrame();
    g_Kiv.m_pFixedMgr->StampAndDiscard(pPages->m_pVirtPage1, pPages->m_pVirtPage2);
  }
  pPages->m_pVirtPage2->DrawToScreen();
  g_Kiv.m_pDynamicMgr->DrawAll(pPages->m_pVirtPage1);
  if (!bInRunningFrame) g_Kiv.m_pScreenMgr->EndFrame();
}

void CBaseState::DrawBuiltFrame(bool bInRunningFrame) {
  if (!g_Kiv.IsValid() || !g_Kiv.m_pScreenMgr) return;
  CPageMgr* pPages = g_Kiv.m_pPageMgr;
  if (!bInRunningFrame) {
    BuildBackground();
    g_Kiv.m_pScreenMgr->BeginFrame();
  }
  pPages->m_pVirtPage2->DrawToScreen();
  DrawOverPage();
  g_Kiv.m_pDynamicMgr->DrawAll(pPages->m_pVirtPage1);
  if (!bInRunningFrame) g_Kiv.m_pScreenMgr->EndFrame();
}

// The high bit of GetAsyncKeyState means the key is down now.
bool CBaseState::DrawOverlay() { return g_bDevMode && (GetAsyncKeyState(VK_SHIFT) & 0x8000) && DrawFps(""); }

bool CBaseState::DrawFps(const char* pExtra) {
  if (!g_Kiv.IsValid() || !g_Kiv.m_pScreenMgr) return false;
  char sText[256];
  std::snprintf(sText, sizeof sText, "Fps = %i%s", g_GameMgr.GetFps(), pExtra ? pExtra : "");
  if (!s_pFpsTexture) {
    s_pFpsTexture = new CQelD3DTexture(g_Kiv.m_pD3DMgr);
    if (!s_pFpsTexture->Create(kFpsWidth, kFpsHeight, true)) {
      // Freeing the failed texture lets the next call try again.
      FreeFpsTexture();
      return false;
    }
    s_bFpsDrawn = false;
  }
  // Between refreshes the old text stays, so a changed pExtra shows only with the next one. The
  // subtraction is unsigned: if the clock is set back from 5000 to 4000, the difference wraps to a
  // huge number and the text is redrawn at once.
  if (!s_bFpsDrawn || g_nGameClock - s_nFpsDrawnAt > kFpsRefreshMs) {
    const int nRight = kFpsWidth - 1, nBottom = kFpsHeight - 1;
    s_pFpsTexture->FillRegion(0xFF000000u, 0xFFFFFFFFu, nullptr);
    // The text in white makes the mask (drawn parts opaque, the rest clear), then it is drawn
    // again in yellow over it.
    DrawTextRaw(s_pFpsTexture, sText, 4, 4, nRight, nBottom, "Primary", 0, 1280, 0xFFFFFF, 255, 0, 0, 0, 0, 0, 0, 0);
    s_pFpsTexture->CreateMaskFromColors(nullptr);
    DrawTextRaw(s_pFpsTexture, sText, 4, 4, nRight, nBottom, "Primary", 0, 1280, 0x3CC9FF, 255, 0, 0, 0, 0, 0, 0, 0);
    s_nFpsDrawnAt = g_nGameClock;
    s_bFpsDrawn = true;
  }
  // The strip sits on the bottom edge of a 768-line screen: a height of 30 gives y = 738.
  return g_Kiv.m_pScreenMgr->DrawTexture(s_pFpsTexture, 0.0f, float(768 - s_pFpsTexture->GetYSizeInt()), nullptr,
                                          0xFFFFFFFFu);
}

void CBaseState::FreeFpsTexture() {
  if (!s_pFpsTexture) return;
  s_pFpsTexture->Release();
  delete s_pFpsTexture;
  s_pFpsTexture = nullptr;
  s_bFpsDrawn = false;
}

bool CBaseState::OnDisplayModeChanged() { return true; }

bool CBaseState::OnRestore() {
  if (m_pRezDir && g_Kiv.IsValid()) {
    // The prefix must match the one LoadImages used.
    if (CRezDir* pImages = m_pRezDir->GetSubDir("IMAGES")) g_Kiv.m_pImageMgr->RestoreDirTree(pImages, GetName(), "_");
  }
  return true;
}

bool CBaseState::PreRedraw() { return true; }

bool CBaseState::Redraw(int) { return true; }
