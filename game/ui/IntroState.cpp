/*
 * Runs the intro as a chain of sprite logics. Init places the decorations and the host, the host's
 * logic creates his blink and bubble sprites once its entrance step hands back a sprite, and the
 * bubble's logic then calls into the current state to create the continue button. Update adds the
 * frame time to one clock shared by the whole screen and takes the tip arrow and the button's
 * blink from it. As the button comes late, code that looks it up has to cope with its absence.
 * Pressing it runs one more Update and then changes to the play state.
 */
#include "game/ui/IntroState.h"

#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/FixedMgr.h"
#include "engine/kiv/Kiv.h"
#include "engine/kiv/Logic.h"
#include "engine/kiv/LogicMgr.h"
#include "engine/kiv/Page.h"
#include "engine/kiv/Sprite.h"
#include "game/shell/DialogBaseState.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSound.h"
#include "game/shell/Logics.h"
#include "game/shell/ProgramEntry.h"
#include "game/shell/StateMgr.h"
#include "game/shell/Tween.h"
#include "gui/QelGuiKivButtonCtrl.h"
#include "platform/QelCursor.h"
#include "render/QelScreenMgr.h"

namespace {

// Milliseconds added up since the last successful Init. It stands outside the class so that the
// static GetIntroTime can read it without a state object.
int s_nIntroTime = 0;
// Once per run of the program.
bool s_bContinueBlinked = false;
bool s_bTipArrowShown = false;

constexpr int kSpriteDecor = 2601;
constexpr int kSpriteHost = 9901;
constexpr int kSpriteHostBlink = 9902;
constexpr int kSpriteHostBubble = 9903;
constexpr int kTipArrowMs = 25000;
constexpr int kBlinkMs = 12000;
constexpr DWORD kButtonFlags = 4736;
constexpr int kShown = 15;
constexpr const char* kFrame = "WIDESCREEN_FRAMES_INTRO";

}  // namespace

int CIntroState::GetIntroTime() { return s_nIntroTime; }

void CIntroState::RegisterLogics() {
  static const SLogicRow kRows[] = {
      {"IntroHostLogic", IntroHostLogic},
      {"IntroHostBlinkLogic", IntroHostBlinkLogic},
      {"IntroHostBubbleLogic", IntroHostBubbleLogic},
      {"IntroCloudLogic", IntroCloudLogic},
  };
  SetLogicCallbacks(kRows, int(sizeof kRows / sizeof kRows[0]));
  if (!g_Kiv.m_pLogicMgr) return;
  // Init comes through here at each successful start, so a logic already known by its name is left
  // as it is and not created a second time.
  for (const SLogicRow& r : kRows)
    if (!g_Kiv.m_pLogicMgr->GetLogic(r.pName)) g_Kiv.m_pLogicMgr->Create(r.pfnLogic, r.pName, 0);
}

bool CIntroState::Init(int nId, int nParam1, int nParam2, int nParam3) {
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  const bool bStarted = CBaseState::Init(nId, nParam1, nParam2, nParam3);
  // The arrow is put back before the result is tested, so a failed start does not leave the wait
  // cursor standing.
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  if (!bStarted) return false;
  s_nIntroTime = 0;
  RegisterLogics();
  m_Ctrls.RemoveAll();
  m_Ctrls.Init(g_hMainWnd, this);
  if (g_Kiv.IsValid()) {
    if (CSprite* p = CreateLogicSprite(&g_Kiv, kSpriteDecor, 623, 150, 100, "DoNothing", 0))
      p->SetImageSetByName("INTRO_STREAMERS", 1);
    // The two clouds start 1024 pixels apart on a lap that runs from -512 to 1536, about half a
    // lap, so one is near the middle when the other wraps round.
    CreateLogicSprite(&g_Kiv, kSpriteDecor, 512, 85, 1, "IntroCloudLogic", 0);
    CreateLogicSprite(&g_Kiv, kSpriteDecor, -512, 85, 1, "IntroCloudLogic", 0);
    CreateLogicSprite(&g_Kiv, kSpriteHost, -999, -999, 100, "IntroHostLogic", 0);
    if (CSprite* p = CreateLogicSprite(&g_Kiv, kSpriteDecor, 112, 269, 0, "AniCycle", 0))
      p->SetImageSetByName("INTRO_FLAGS", 1);
    g_Kiv.m_pDynamicMgr->Update(1);
  }
  FadeIn(kFrame);
  ForceShowCursor();
  PlayMusic(kMusicTrackMall, 1000);
  return true;
}

bool CIntroState::Update() {
  s_nIntroTime += int(g_nFrameDelta);
  m_Ctrls.Update();
  if (!s_bTipArrowShown && s_nIntroTime > kTipArrowMs) {
    s_bTipArrowShown = true;
    ShowTipArrow(940, 720);
  }
  if (!s_bContinueBlinked && s_nIntroTime > kBlinkMs) {
    // The flag is set only once the button is found. If the bubble has not yet asked for it after
    // 12 seconds, the search is repeated on later frames and the blink starts late instead of
    // being lost.
    if (CQelGuiCtrl* pButton = m_Ctrls.FindById(kCmdContinue)) {
      s_bContinueBlinked = true;
      pButton->StartBlink(4000, 300);
    }
  }
  Draw();
  return true;
}

bool CIntroState::OnCommand(int, int nId, LPARAM) {
  if (nId != kCmdContinue) return false;
  Update();
  g_StateMgr.ChangeState(STATE_PLAY);
  return true;
}

bool CIntroState::Redraw(int) {
  DrawFrame(false);
  return true;
}

void CIntroState::CreateButtons() {
  // Emptying the list first means a second call replaces the button and does not add another with
  // the same command id.
  m_Ctrls.RemoveAll();
  m_Ctrls.Init(g_hMainWnd, this);
  AddButton(kCmdContinue, 848, 720, "INTRO_BUTTONS_CONTINUE", kButtonFlags);
}

void CIntroState::DrawFrame(bool bInRunningFrame) { DrawBuiltFrame(bInRunningFrame); }

void CIntroState::BuildBackground() {
  if (!g_Kiv.IsValid()) return;
  CPageMgr* pPages = g_Kiv.m_pPageMgr;
  g_Kiv.m_pFixedMgr->CreateTileFromSetName(512, 384, "INTRO_SCREENS", 1, 0);
  g_Kiv.m_pFixedMgr->StampAndDiscard(pPages->m_pVirtPage1, pPages->m_pVirtPage2);
}

int IntroHostLogic(CDynamic* pDynamic) {
  static const SFrontEntrance kHost{"INTRO_HOST", "INTRO_HOSTAPPEAR", 2500, 500, true, 0, 1020, true, 148, 580};
  if (CSprite* p = FrontEntranceStep(pDynamic, kHost)) {
    CreateLogicSprite(&g_Kiv, kSpriteHostBlink, p->m_nPosX, p->m_nPosY, p->m_nDepth + 1, "IntroHostBlinkLogic", 0);
    CreateLogicSprite(&g_Kiv, kSpriteHostBubble, 618, 613, p->m_nDepth + 1, "IntroHostBubbleLogic", 0);
  }
  return 1;
}

int IntroHostBlinkLogic(CDynamic* pDynamic) { return FrontBlinkLogic(pDynamic, "INTRO_HOST", 1250, 2500, 100, 200); }

int IntroHostBubbleLogic(CDynamic* pDynamic) {
  static const SFrontEntrance kBubble{"INTRO_BUBBLES", "INTRO_BUBBLEAPPEAR", 1000, 500, false, 0, 0, false, 0, 0};
  if (FrontEntranceStep(pDynamic, kBubble)) {
    CQelGameState* pState = g_StateMgr.GetCurrentState();
    // The logic belongs to a sprite, not to the state, so it has to ask which state is current.
    // The cast is unchecked and relies on this id test.
    if (pState && pState->GetId() == STATE_INTRO) static_cast<CIntroState*>(pState)->CreateButtons();
  }
  return 1;
}

int IntroCloudLogic(CDynamic* pDynamic) {
  CSprite* p = FrontSpriteOf(pDynamic);
  if (!p || !p->m_pLogic) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  if (pLogic->m_nState == 0) {
    p->SetImageSetByName("INTRO_CLOUDS", 1);
    pLogic->m_nState = kShown;
  } else if (pLogic->m_nState == kShown) {
    // One pixel a step, with a wait of 50 set after it. At 1536 the cloud still stays, and the
    // next step makes 1537 and sends it back to -512.
    if (++p->m_nPosX > 1536) p->m_nPosX = -512;
  }
  pLogic->m_nWait = 50;
  return 1;
}
