/*
 * Runs the life of one goal's tip bubble: a slot is bound to a goal, shown, timed frame by frame,
 * hidden, and saved or loaded. Bind must come before Show, which refuses without a goal and a
 * bubble. Hide starts a cool-down that keeps Show refusing until Update has counted it off.
 */
#include "game/sim/GoalTip.h"

#include <algorithm>
#include <cstring>

#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/sim/PlayPresentation.h"
#include "game/sim/SaveCursor.h"
#include "platform/QelKeys.h"

CGoalTip::CGoalTip() {
  m_pGoal = nullptr;
  Release();
}

CGoalTip::~CGoalTip() = default;

void CGoalTip::Release() {
  m_pBubble.reset();
  m_pGoal = nullptr;
  m_nIndex = 0;
  m_szText[0] = 0;
  m_bShown = false;
  m_nCooldown = 0;
  m_nShownTime = 0;
}

void CGoalTip::Bind(int nIndex, CGoalBase* pGoal) {
  Release();
  m_nIndex = nIndex;
  m_pGoal = pGoal;
  if (IPlayPresentation* p = GetPlayPresentation()) m_pBubble = p->CreateGoalTipBubble(nIndex);
  if (pGoal) pGoal->GetTipText(m_szText);
}

bool CGoalTip::Show() {
  if (!m_pGoal || m_bShown || m_nCooldown > 0 || !m_pBubble) return false;
  // When the bubble refuses, no field has changed yet, so Show can simply be called again.
  if (!m_pBubble->ShowAt(m_szText, m_pGoal->GetDisplayX() - 77, kY, kDepth)) return false;
  m_bShown = true;
  m_nShownTime = 0;
  return true;
}

void CGoalTip::Hide() {
  if (!m_bShown) return;
  if (m_pBubble) m_pBubble->Dismiss();
  m_bShown = false;
  m_nShownTime = 0;
  m_nCooldown = kCooldownMs;
}

void CGoalTip::Update(int nFrameMs, bool bLongTip, bool bPhoneTalking) {
  // Runs before the early return because the cool-down has to pass while the tip is hidden; 10 ms
  // left and a 16 ms frame give 0, not -6.
  m_nCooldown = std::max(0, m_nCooldown - nFrameMs);
  if (!m_bShown) return;
  m_nShownTime += nFrameMs;
  // The bubble's own clock decides, not m_nShownTime, since ResetShownTime below restarts the
  // bubble's clock alone.
  if (m_pBubble && m_pBubble->GetShownTime() > (bLongTip ? kLessonShownMs : kShownMs)) {
    Hide();
    return;
  }
  const bool bHeld = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
  if (bPhoneTalking || (!bHeld && HitTest(g_nCursorX, g_nCursorY))) {
    if (m_pBubble) m_pBubble->ResetShownTime();
  }
}

bool CGoalTip::HitTest(int x, int y) const { return m_bShown && m_pBubble && m_pBubble->HitTest(x, y); }

bool CGoalTip::Save(CSaveWriter& out) const {
  out.PutInt(m_nIndex);
  out.PutText(m_szText, sizeof m_szText);
  out.PutInt(m_bShown ? 1 : 0);
  out.PutInt(m_nCooldown);
  out.PutInt(m_nShownTime);
  // Without a presentation there is no bubble to keep.
  if (m_pBubble) m_pBubble->Save(out);
  return out.IsOk();
}

bool CGoalTip::Load(CSaveReader& in, CGoalBase* const* apGoals, int nGoals) {
  // The slot's fields are all read and checked before Bind, so a short record or a bad index
  // leaves the slot untouched.
  const int nIndex = in.GetInt();
  char szText[CGoalBase::kTipSize];
  in.GetText(szText, sizeof szText, sizeof szText);
  const int nShown = in.GetInt(), nCooldown = in.GetInt(), nShownTime = in.GetInt();
  if (!in.IsOk()) return false;
  if (nIndex < 0 || nIndex >= nGoals || !apGoals[nIndex]) {
    DebugLog("CGoalTip::Load() - a tip of goal %i among %i goals is refused\n", nIndex, nGoals);
    in.Fail();
    return false;
  }
  Bind(nIndex, apGoals[nIndex]);
  // Must follow Bind, which clears the slot and fetches the goal's present text.
  std::memcpy(m_szText, szText, sizeof m_szText);
  m_bShown = nShown != 0;
  m_nCooldown = std::max(0, nCooldown);
  m_nShownTime = std::max(0, nShownTime);
  if (m_pBubble && !m_pBubble->Load(in)) return false;
  // The bubble decides whether it is up again.
  if (m_pBubble) m_bShown = m_bShown && m_pBubble->IsShowing();
  return in.IsOk();
}
