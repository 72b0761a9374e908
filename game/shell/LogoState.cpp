/*
 * Runs a timed chain of steps that create and remove sprites and start sounds, then asks for the
 * next state. Each Update advances the chain with StepSequence and then draws. The sprites animate
 * themselves: each is created under a logic name, and its callback uses the logic's state, 0 for
 * the setup call and 15 afterwards, and sets the wait before the next call. Init chooses the next
 * state once, so skipping and running to the end lead to the same place.
 */
#include "game/shell/LogoState.h"

#include "engine/core/QelUtil.h"
#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/Kiv.h"
#include "engine/kiv/Sprite.h"
#include "game/shell/GameMgr.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSound.h"
#include "game/shell/LogicFields.h"
#include "game/shell/Logics.h"
#include "game/shell/ProgramEntry.h"
#include "game/shell/SpriteHelpers.h"
#include "game/shell/StateMgr.h"
#include "platform/QelCursor.h"
#include "platform/QelKeys.h"
#include "platform/QelWindow.h"

namespace {

// Time left before the step in m_nStep runs. It is shared by all instances and reset by Init.
int s_nCountdown = 0;

struct SLogoSprite {
  int nId;
  const char* pLogic;
};
const SLogoSprite kBall{kLogoBallSpriteId, "LogoBallLogic"};
const SLogoSprite kStar{kLogoStarSpriteId, "LogoStarLogic"};
const SLogoSprite kUrl{kLogoUrlSpriteId, "LogoUrlLogic"};

void CreateLogoSprite(const SLogoSprite& s) { CreateLogicSprite(&g_Kiv, s.nId, 0, 0, 0, s.pLogic, 0); }

// Only marks the sprite for deletion and leaves the removal to the sprite manager. An id with no
// sprite is ignored, so a step may ask for a sprite that was never made.
void RemoveLogoSprite(int nId) {
  if (CSprite* p = g_Kiv.IsValid() ? g_Kiv.m_pDynamicMgr->GetSpriteById(nId) : nullptr) p->m_nFlags |= DYNFLAG_DELETE;
}

bool IsSkipKey(WPARAM nKey) { return nKey == VK_SPACE || nKey == VK_ESCAPE; }

// The cast holds only for objects whose type is sprite. Anything else gives null, on which the
// logics return 1 and do nothing.
CSprite* SpriteOf(CDynamic* p) { return p && p->GetType() == KIVTYPE_SPRITE ? static_cast<CSprite*>(p) : nullptr; }

}  // namespace

int CLogoState::GetCountdown() { return s_nCountdown; }

bool CLogoState::Init(int nId, int nParam1, int nParam2, int nParam3) {
  if (!CBaseState::Init(nId, nParam1, nParam2, nParam3)) return false;
  LoadBackground("Logo", 2);
  m_nStep = 1;
  s_nCountdown = 0;
  m_bChangeAsked = false;
  // ShowCursor changes a display count and returns the new value; the cursor is hidden only below
  // zero, hence the loop. A windowed game keeps its cursor.
  if (!g_Kiv.IsWindowed())
    while (ShowCursor(FALSE) >= 0) {
    }
  m_nNextState = (g_GameMgr.m_Build.bDoLogo2 || !g_GameMgr.GetPartnerLogo2File().empty()) ? STATE_LOGO2 : STATE_TITLE;
  return true;
}

void CLogoState::Term() {
  CBaseState::Term();
  if (g_Kiv.IsValid()) g_Kiv.m_pDynamicMgr->Clear();
  Reset();
}

bool CLogoState::Update() {
  StepSequence();
  Draw();
  return true;
}

void CLogoState::StepSequence() {
  const int nDelta = int(g_GameMgr.GetFrameDelta());
  // A step runs on the first frame whose delta reaches the time left, and the excess is dropped.
  // With 50 left and frames of 20, the count goes to 30, then 10, and the step runs on the third
  // frame.
  if (s_nCountdown > nDelta) {
    s_nCountdown -= nDelta;
    return;
  }
  s_nCountdown = 0;
  // m_nStep names the step to run now; each case sets the next step and the wait before it. The
  // waits add up to 1500 + 1300 + 50 + 700 + 1500 + 4000 = 9050.
  switch (m_nStep) {
    case 1:
      m_nStep = 2;
      s_nCountdown = 1500;
      break;
    case 2:
      PlaySoundEffect("LOGO_DRUMS");
      CreateLogoSprite(kBall);
      m_nStep = 3;
      s_nCountdown = 1300;
      break;
    case 3:
      RemoveLogoSprite(kLogoBallSpriteId);
      m_nStep = 4;
      s_nCountdown = 50;
      break;
    case 4:
      CreateLogoSprite(kStar);
      PlaySoundEffect("LOGO_SYMBAL");
      m_nStep = 5;
      s_nCountdown = 700;
      break;
    case 5:
      // Without this sprite the step still takes its full wait, so the length of the sequence does
      // not depend on the build setting.
      if (g_GameMgr.m_Build.bDoPymoraLogoUrl) CreateLogoSprite(kUrl);
      m_nStep = 6;
      s_nCountdown = 1500;
      break;
    case 6:
      RemoveLogoSprite(kLogoStarSpriteId);
      m_nStep = 9;
      s_nCountdown = 4000;
      break;
    case 9:
      // Asked once: while the next screen is not part of the game the logo stays as it is.
      if (!m_bChangeAsked && g_hMainWnd) {
        m_bChangeAsked = true;
        // Posting only queues the command, so the state is not changed in the middle of its own
        // Update.
        PostMessageA(g_hMainWnd, WM_COMMAND, CMD_CHANGE_STATE, m_nNextState);
      }
      break;
    default:
      break;
  }
}

bool CLogoState::OnLButtonDown(WPARAM, int, int) {
  g_StateMgr.ChangeState(m_nNextState);
  return true;
}

bool CLogoState::OnKeyDown(WPARAM nVirtKey, LPARAM) {
  if (IsSkipKey(nVirtKey)) g_StateMgr.ChangeState(m_nNextState);
  return true;
}

bool CLogoState::Redraw(int) { return LoadBackground("Logo", 2); }

int LogoBallLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || !p->m_pLogic) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  if (pLogic->m_nState == 0) {
    p->m_nPosX = 609;
    p->m_nPosY = 398;
    p->SetImageSetByName("LOGO_BALL", 5);
    pLogic->m_nState = 15;
  } else if (pLogic->m_nState == 15 && p->m_pImageSet) {
    // A new flicker frame, drawn again up to twice while it equals the current one.
    int nFrame = RandomRange(1, 4);
    for (int i = 0; i < 2 && nFrame == p->m_nFrame; ++i) nFrame = RandomRange(1, 4);
    p->SetFrame(nFrame);
  }
  pLogic->m_nWait = 20;
  return 1;
}

int LogoStarLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || !p->m_pLogic) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  // A reference into the sprite's logic record, so the count lasts from one call to the next.
  int& nCounter = LogicInt(pLogic, LOGICFIELD_COUNTER);
  if (pLogic->m_nState == 0) {
    nCounter = 0;
    p->m_nPosX = 392;
    p->m_nPosY = 285;
    p->SetImageSetByName("LOGO_STAR", 0);
    pLogic->m_nState = 15;
  } else if (pLogic->m_nState == 15) {
    // The count is also the wait set below: 0 after the setup call, then 1, 2, 3 and so on.
    ++nCounter;
    // The star turns 0, 2, 1, 3, 0, ...
    static const int kNext[4] = {2, 3, 1, 0};
    // The current frame is the index and the entry is the next frame: 0 gives 2, 2 gives 1, 1
    // gives 3 and 3 gives 0. A frame outside the table starts again at 0.
    const int nFrame = p->m_nFrame >= 0 && p->m_nFrame < 4 ? kNext[p->m_nFrame] : 0;
    p->SetFrame(nFrame);
  } else {
    return 1;
  }
  // Ever slower.
  pLogic->m_nWait = nCounter;
  return 1;
}

int LogoUrlLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || !p->m_pLogic) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  if (pLogic->m_nState == 0) {
    p->m_nPosX = 512;
    p->m_nPosY = 516;
    p->SetImageSetByName("LOGO_URL", 1);
    pLogic->m_nState = 15;
  } else if (pLogic->m_nState == 15 && p->m_pImageSet && p->m_nFrame < p->m_pImageSet->m_nHighest) {
    // Cycles only while below the highest frame, so the animation plays once and rests on its last
    // frame instead of wrapping.
    p->CycleFrame();
  }
  pLogic->m_nWait = 80;
  return 1;
}
