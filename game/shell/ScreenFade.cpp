/*
 * Fades from one screen to the next in two halves. A Begin call plays the whole fade-out itself
 * and returns with a frame open; the caller draws the new screen into it and calls StepScreenFade,
 * which ends that frame and opens the next one while it returns true. Whether the screen manager
 * has a capture target selects the renderer's own fade or the overlay picture. Both ways share the
 * step, counter and pace values here, so only one fade can run at a time.
 */
#include "game/shell/ScreenFade.h"

#include "engine/core/QelUtil.h"
#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "game/shell/GameMgr.h"
#include "game/shell/GameServices.h"
#include "libs/DSndMgr/DirectSoundMgr.h"
#include "platform/QelClock.h"
#include "render/QelD3DTexture.h"
#include "render/QelScreenMgr.h"

namespace {

int s_nHalf = 0;
int s_nPace = 0;
DWORD s_nLastStep = 0;
CQelD3DTexture* s_pFadeTexture = nullptr;
int s_nSteps = 0;
int s_nCounter = 0;
// The fade picture is drawn over the game area, scaled from its 16 x 16 pixels.
const float kFadeScaleX = 65.0f;
// The picture becomes 16 x 65 = 1040 by 16 x 49 = 784 pixels, enough to cover a 1024 x 768 game
// area.
const float kFadeScaleY = 49.0f;
// The paced passes of the renderer's fade-out.
const int kPacedPasses = 255;

CQelScreenMgr* Screen() { return g_Kiv.IsValid() ? g_Kiv.m_pScreenMgr : nullptr; }

void DrawFadePicture(DWORD nColor) {
  if (CQelScreenMgr* pScreen = Screen())
    pScreen->DrawTextureEx(s_pFadeTexture, 0.0f, 0.0f, kFadeScaleX, kFadeScaleY, 0.0f, nullptr, nColor);
}

}  // namespace

bool BeginScreenFade(int nDurationMs, const char* pFrameName) {
  CQelScreenMgr* pScreen = Screen();
  if (!pScreen) return false;
  return pScreen->GetCaptureTarget() ? BeginRendererScreenFade(nDurationMs, pFrameName)
                                     : BeginImageScreenFade(nDurationMs);
}

bool StepScreenFade() {
  CQelScreenMgr* pScreen = Screen();
  if (!pScreen) return false;
  return pScreen->GetCaptureTarget() ? StepRendererScreenFade() : StepImageScreenFade();
}

// Waits out the rest of nMs since the last step: with a pace of 10 and 4 ms gone, it waits 6. The
// elapsed time is held at 60, so a pace of 100 waits at least 40 ms, however long ago the last
// step was.
void PaceScreenFadeStep(int nMs) {
  DWORD t = GetTickCount() - s_nLastStep;
  if (t > 60) t = 60;
  if (nMs > 0 && t < DWORD(nMs)) BusyWaitMs(DWORD(nMs) - t);
  s_nLastStep = GetTickCount();
  // The fade-out loops do not return to the caller until they are done, so the sound effects are
  // kept going from here.
  if (g_Kiv.m_pDSMgr) g_Kiv.m_pDSMgr->UpdateEffects(DWORD(-1));
}

bool BeginRendererScreenFade(int nDurationMs, const char* pFrameName) {
  CQelScreenMgr* pScreen = Screen();
  if (!pScreen) return false;
  s_nHalf = nDurationMs / 2;
  s_nPace = nDurationMs / 512;
  // With zero steps, StepRendererScreenFade ends only when the renderer's fade does; a count left
  // by an image fade could stop it early.
  s_nSteps = s_nCounter = 0;
  pScreen->CaptureScreen();
  pScreen->StartFade(DWORD(s_nHalf), 1);
  // Only the first 255 passes are paced; if the fade is still running after that, the loop goes on
  // at full speed.
  for (int nPass = 0; pScreen->IsFading(); ++nPass) {
    pScreen->BeginFrame();
    pScreen->DrawCapturedScreen();
    pScreen->EndFrame();
    if (nPass < kPacedPasses) PaceScreenFadeStep(s_nPace);
  }
  // The frame is changed between the halves, when the old picture has faded out and the new one
  // has not yet been drawn.
  if (pFrameName && *pFrameName) g_GameMgr.SetWidescreenFrame(pFrameName);
  pScreen->StartFade(DWORD(s_nHalf), 2);
  pScreen->BeginFrame();
  pScreen->ClearTarget(0, nullptr);
  return true;
}

bool StepRendererScreenFade() {
  CQelScreenMgr* pScreen = Screen();
  if (!pScreen) return false;
  pScreen->EndFrame();
  if (!pScreen->IsFading() || (s_nSteps > 0 && s_nCounter >= s_nSteps)) return false;
  PaceScreenFadeStep(s_nPace);
  pScreen->BeginFrame();
  return true;
}

bool BeginImageScreenFade(int nDurationMs) {
  CQelScreenMgr* pScreen = Screen();
  CImage* pImage = g_Kiv.IsValid() ? g_Kiv.m_pImageMgr->GetImage("GAME_FADE", 0) : nullptr;
  if (!pScreen || !pImage || !pImage->m_pTexture) return false;
  s_pFadeTexture = pImage->m_pTexture;
  s_nHalf = nDurationMs / 2;
  // A duration of 1000 gives a half of 500, 60 steps and a pace of 8 ms. A duration of 100 gives a
  // half of 50, so one opaque pass replaces the faint ones. The count is at least 1, which keeps
  // the division below valid.
  s_nSteps = s_nHalf >= 60 ? 60 : 1;
  s_nPace = s_nHalf / s_nSteps;
  // The faint overlays, one over the other, darken the old picture.
  const DWORD nColor = s_nSteps == 60 ? 0x09FFFFFFu : 0xFFFFFFFFu;
  for (int i = 0; i < s_nSteps; ++i) {
    pScreen->BeginFrame();
    DrawFadePicture(nColor);
    pScreen->EndFrame();
    if (i + 1 < s_nSteps) PaceScreenFadeStep(s_nPace);
  }
  pScreen->BeginFrame();
  s_nCounter = 0;
  return true;
}

bool StepImageScreenFade() {
  CQelScreenMgr* pScreen = Screen();
  if (!pScreen || !s_pFadeTexture || s_nSteps <= 0) return false;
  ++s_nCounter;
  // The overlay's alpha falls as the counter rises: with 60 steps, step 1 gives a = 4 and alpha
  // 251, step 30 gives 127 and 128, and step 60 gives 255, where nothing is drawn over the new
  // screen.
  const int a = s_nCounter * 255 / s_nSteps;
  if (a != 255) DrawFadePicture((DWORD(255 - a) << 24) | 0x00FFFFFFu);
  pScreen->EndFrame();
  if (s_nCounter >= s_nSteps) return false;
  PaceScreenFadeStep(s_nPace);
  pScreen->BeginFrame();
  return true;
}
