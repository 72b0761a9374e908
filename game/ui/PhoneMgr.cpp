/*
 * Runs one phone call at a time as a small state machine and draws it with five sprites. Ring
 * starts a call from idle, a click or the timer in Update answers it, Update then starts the talk
 * and puts up the text, and HangUp ends it, after which Update goes back to idle. The sprites'
 * logics do not change the call's state: they poll it and step through their own PSTATE values, so
 * the animations keep their own time beside the call's timer.
 */
#include "game/ui/PhoneMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/QelUtil.h"
#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/Sprite.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSound.h"
#include "game/shell/LogicFields.h"
#include "game/shell/Logics.h"
#include "game/shell/SpriteHelpers.h"
#include "game/shell/Tween.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/LevelMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/PlayValues.h"
#include "game/sim/Player.h"
#include "game/sim/SaveCursor.h"
#include "game/ui/CornerMgr.h"
#include "game/sim/EndMgr.h"
#include "game/ui/MenuBase.h"
#include "game/ui/MenuMgr.h"
#include "game/ui/PlayContext.h"
#include "game/ui/TalkMgr.h"
#include "game/ui/TipMgr.h"
#include "gui/QelGuiCtrlMgr.h"
#include "gui/QelGuiKivButtonCtrl.h"

CPhoneMgr g_PhoneMgr;

bool IsPlayEndSequenceRunning() { return g_EndMgr.GetState() != ENDSTATE_IDLE; }

namespace {

constexpr int kHangUpDepth = 1000511;
constexpr DWORD kHangUpFlags = 4736;
constexpr int kSoundHangUp = 5;
constexpr int kSoundPersonAppear = 6;
constexpr int kSoundMessageAppear = 7;

// States of a sprite's logic, apart from the call's PHONESTATE values. The tween starters take one
// of these as the state to go on in when the tween is over.
enum : int {
  PSTATE_NEW = 0,
  PSTATE_HIDDEN = 5,
  PSTATE_SHOWN = 15,
  PSTATE_ZOOMED = 12051,
  PSTATE_UP = 12052,
  PSTATE_RING_START = 71001,
  PSTATE_RING_PAUSE = 71002,
  PSTATE_RINGING = 71003,
  PSTATE_ANSWER = 71004,
  PSTATE_BACK = 71007,
  PSTATE_PUT_AWAY = 71008,
};

// The device logic's fields of the logic record.
enum : int {
  // The slots count up from 25, so the ring is 26, the shake 27 and the flash 28; the bars' logic
  // keeps its frame timer in the last.
  PFIELD_PAUSE = 25,
  PFIELD_RING,
  PFIELD_SHAKE,
  PFIELD_FLASH,
};

// Null unless the dynamic is a sprite with a logic, so callers may use m_pLogic without a test of
// their own.
CSprite* SpriteOf(CDynamic* p) {
  return p && p->GetType() == KIVTYPE_SPRITE && p->m_pLogic ? static_cast<CSprite*>(p) : nullptr;
}

CImageSet* FindSet(const char* pName) {
  return g_Kiv.IsValid() && g_Kiv.m_pImageMgr ? g_Kiv.m_pImageMgr->GetImageSet(pName) : nullptr;
}

// A missing set or frame leaves the sprite's picture as it was. The logics call this on many
// passes, so a frame already in place is not set again.
void PutFrame(CSprite* p, const char* pSet, int nFrame) {
  CImageSet* pImages = FindSet(pSet);
  if (pImages && pImages->GetImage(nFrame) && (p->m_pImageSet != pImages || p->m_nFrame != nFrame))
    p->SetImageSet(pImages, nFrame);
}

void Hide(CSprite* p) { p->m_nDrawFlags |= VISFLAG_HIDDEN; }

// The number picks the portrait's frame, so one outside 1 to 4, such as 0 or 5, falls back to 1.
int ContractPerson() {
  const int n = g_LevelMgr.GetContractPerson();
  return n >= 1 && n <= 4 ? n : 1;
}

// The phone talks to the play screen's controls; the mall stands still meanwhile.
bool Ringing() { return g_PhoneMgr.GetState() == PHONESTATE_RINGING; }
bool Talking() { return g_PhoneMgr.GetState() == PHONESTATE_TALKING; }

// The character and its name fade in beside the large phone while the call runs.
int CallerLogic(CDynamic* pDynamic, const char* pSet, bool bSound) {
  CSprite* p = SpriteOf(pDynamic);
  // While a tween runs the states below are not looked at, so no second tween starts over it.
  if (!p || UpdateSpriteTween(p)) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  switch (pLogic->m_nState) {
    case PSTATE_NEW:
      Hide(p);
      p->m_nPosX = CPhoneMgr::kLargeX;
      p->m_nPosY = CPhoneMgr::kLargeY;
      pLogic->m_nState = PSTATE_HIDDEN;
      break;
    case PSTATE_HIDDEN:
      Hide(p);
      if (Talking()) {
        PutFrame(p, pSet, ContractPerson());
        // Counted from the answer, the phone grows from 0 to 350 ms, the talk starts at about 500,
        // and this wait puts the portrait's fade at about 850 to 1200, beside a phone already at
        // full size. The sound is queued with the same 350 ms.
        StartSpriteFadeIn(p, g_nGameClock + 350, 350, PSTATE_SHOWN, 0, 255);
        if (bSound) g_ActionMgr.Add(ACTION_PLAY_SOUND, kSoundPersonAppear, 0, 350);
      }
      break;
    case PSTATE_SHOWN:
      if (!Talking()) StartSpriteFadeOut(p, g_nGameClock + 100, 200, PSTATE_HIDDEN, 0, 255);
      break;
    default:
      break;
  }
  return 1;
}

}  // namespace

CPhoneMgr::CPhoneMgr() {
  m_nState = PHONESTATE_IDLE;
  for (DWORD& n : m_anSerials) n = 0;
  m_nTimeInState = 0;
  m_nCallType = m_nCallData = 0;
  m_bTextShown = m_bSpritesCreated = false;
}

CSprite* CPhoneMgr::GetDeviceSprite() const {
  // Sprites are kept by serial and looked up at each use; serial 0 stands for a sprite that was
  // not made.
  return m_anSerials[0] && g_Kiv.IsValid() ? g_Kiv.m_pDynamicMgr->GetSpriteBySerial(m_anSerials[0]) : nullptr;
}

bool CPhoneMgr::Ring(int nCallType, int nCallData) {
  // A refusal leaves the current call's type and data untouched; the timed action that asked
  // queues itself again.
  if (g_nGameMode != GAMEMODE_CAREER || m_nState != PHONESTATE_IDLE) return false;
  if (IsMallFrozen() && !(IsPlayEndSequenceRunning() && nCallType == PHONECALL_LEVEL_PASSED)) return false;
  // Update makes no sprites on a tutorial level, so a call there may be the first to need them.
  if (!m_bSpritesCreated) CreateSprites();
  SetState(PHONESTATE_RINGING);
  m_nCallType = nCallType;
  m_nCallData = nCallData;
  return true;
}

bool CPhoneMgr::HitTest(int x, int y) const {
  CSprite* p = GetDeviceSprite();
  if (!m_bSpritesCreated || !p || !SpriteHitTestRect(p, x, y, 0, 0)) return false;
  const int dx = p->m_nPosX, dy = p->m_nPosY;
  // The small phone lies tilted in its rectangle, so a four-cornered outline around its position
  // refines the test. At home, 985/690, the corners are 979/648, 1019/666, 990/732 and 949/708.
  const POINT q[4] = {{dx - 6, dy - 42}, {dx + 34, dy - 24}, {dx + 5, dy + 42}, {dx - 36, dy + 18}};
  // Inside the convex outline: on the same side of every edge (the edges included).
  int nSign = 0;
  for (int i = 0; i < 4; ++i) {
    const POINT a = q[i], b = q[(i + 1) % 4];
    // The cross product's sign tells on which side of the edge the point lies. The centre 985/690
    // gives 1572 for the first edge and positive values for the other three, so it is inside;
    // 949/648 gives 540 for the first but -1800 for the last, so it is outside.
    const long c = long(b.x - a.x) * (y - a.y) - long(b.y - a.y) * (x - a.x);
    if (c == 0) continue;
    const int s = c > 0 ? 1 : -1;
    if (nSign && s != nSign) return false;
    nSign = s;
  }
  return true;
}

void CPhoneMgr::Answer() {
  // A click can answer over an open menu, so the corner, the menus and the goal tips are cleared
  // before the call goes on. The self-answer in Update dismisses only the corner.
  g_CornerMgr.Dismiss();
  g_MenuMgr.CloseAll(MENUSOUND_NONE);
  HidePlayGoalTips();
  SetState(PHONESTATE_ANSWERED);
}

bool CPhoneMgr::OnClick(int x, int y) {
  if (g_nGameMode != GAMEMODE_CAREER || !m_bSpritesCreated || !HitTest(x, y)) return false;
  if (m_nState == PHONESTATE_RINGING) {
    bool bAnswer = !IsMallFrozen();
    if (!bAnswer) {
      const CMenuBase* pTop = g_MenuMgr.GetTopMenu();
      // With the mall frozen a click answers only over a menu that is not modal, or for the
      // level-passed call during the end of the level.
      bAnswer = (pTop && !pTop->IsModal()) || (IsPlayEndSequenceRunning() && m_nCallType == PHONECALL_LEVEL_PASSED);
    }
    if (bAnswer) Answer();
  }
  // A click on the phone counts as handled even when it answers nothing.
  return true;
}

bool CPhoneMgr::OnCommand(int nId) {
  // The command is taken in every state, so a late press of the button is not offered to the
  // menus.
  if (nId != CMD_PHONE_HANGUP) return false;
  if (m_nState == PHONESTATE_TALKING) HangUp();
  return true;
}

bool CPhoneMgr::HangUp() {
  if (m_nState != PHONESTATE_TALKING) return false;
  SetState(PHONESTATE_HUNG_UP);
  m_Bubble.Dismiss();
  RemoveHangUpButton();
  if (g_nCurrentLevel >= 3 && g_nCurrentLevel <= 5) g_TipMgr.HideTipArrows();
  return true;
}

// Entering a state restarts its timer and clears the text flag, on which Update relies to show the
// text once per talk. Setting the current state again changes nothing, so the timer runs on.
void CPhoneMgr::SetState(int nState) {
  if (nState == m_nState) return;
  m_nState = nState;
  m_nTimeInState = 0;
  m_bTextShown = false;
}

void CPhoneMgr::ShowText() {
  const bool bContract = m_nCallType == PHONECALL_CONTRACT_INTRO;
  const char* pId = bContract ? "ContractIntro" : "LevelPassed";
  char sText[kTextMax + 1];
  // Text beyond 1021 characters is cut. A missing line shows its id instead, so the call still has
  // a bubble and can be hung up.
  if (const CTalkLine* pLine = g_TalkMgr.NextLevelLine(pId)) std::snprintf(sText, sizeof sText, "%s", pLine->szText);
  else std::snprintf(sText, sizeof sText, "%s not found!", pId);
  const int nDelay = bContract ? 0 : 500;
  // The bubble comes before the button, whose place is taken from the bubble's current frame.
  m_Bubble.Show(sText, nDelay, BUBBLESTYLE_ZOOM, 0, 0);
  g_ActionMgr.Add(ACTION_PLAY_SOUND, kSoundMessageAppear, 0, nDelay);
  AddHangUpButton();
  m_bTextShown = true;
}

bool CPhoneMgr::AddHangUpButton() {
  const CBubbleItem* pFrame = m_Bubble.GetCurrentFrame();
  // Without a frame there is no place for the button, and one already there is not doubled.
  if (!pFrame || g_PlayGuiCtrls.FindById(CTRL_PHONE_HANGUP)) return false;
  int x = pFrame->m_nX;
  // The wider bubbles need the button further left: for a frame at x 500 it goes to 482 on a
  // medium one, 455 on a large one and stays at 500 otherwise.
  if (std::strstr(pFrame->m_szImageSet, "MEDIUM")) x -= 18;
  else if (std::strstr(pFrame->m_szImageSet, "LARGE")) x -= 45;
  const int y = pFrame->m_nY + 136;
  // Until the control list has taken the button, this pointer deletes it on a failed return; after
  // that it lets go.
  auto pButton = std::make_unique<CQelGuiKivButtonCtrl>();
  if (!pButton->CreateByImageSetName(CTRL_PHONE_HANGUP, x, y, kHangUpDepth, CMD_PHONE_HANGUP, &g_Kiv,
                                     "GAME_PHONE_BUTTONS_HANGUP", kHangUpFlags) ||
      !g_PlayGuiCtrls.Add(pButton.get(), true)) {
    DebugLog("CPhoneMgr - the hang-up button could not be made\n");
    return false;
  }
  // It shows once its sprite's logic has waited.
  CSprite* pSprite = pButton.release()->GetSprite();
  if (pSprite) {
    pSprite->m_nDrawFlags |= VISFLAG_HIDDEN;
    if (pSprite->m_pLogic) pSprite->m_pLogic->m_nWait = kHangUpButtonDelay;
  }
  return true;
}

void CPhoneMgr::RemoveHangUpButton() { g_PlayGuiCtrls.RemoveById(CTRL_PHONE_HANGUP); }

void CPhoneMgr::Update() {
  if (g_nGameMode != GAMEMODE_CAREER) return;
  if (!m_bSpritesCreated && !g_LevelMgr.IsTutorialLevel()) CreateSprites();
  m_nTimeInState += int(g_nFrameDelta);
  switch (m_nState) {
    case PHONESTATE_RINGING: {
      // On the second level of the first area the player who did not skip the tutorial answers.
      const bool bWaitsForPlayer = g_nCurrentArea == 1 && g_nCurrentLevel == 2 && !g_Player.IsTutorialSkipped();
      // The time counts on while the mall is frozen, so a call that has rung for 6 s by then is
      // answered on the first update after the freeze.
      if (m_nTimeInState >= kSelfAnswerMs && !IsMallFrozen() && !bWaitsForPlayer) {
        g_CornerMgr.Dismiss();
        SetState(PHONESTATE_ANSWERED);
      }
      break;
    }
    case PHONESTATE_ANSWERED:
      if (m_nTimeInState >= kAnswerMs) {
        g_CornerMgr.Dismiss();
        // The goals are queued as the talk begins, without waiting for the player to hang up.
        if (m_nCallType == PHONECALL_CONTRACT_INTRO) g_ActionMgr.Add(ACTION_SETUP_GOALS, 0, 0, 0);
        SetState(PHONESTATE_TALKING);
      }
      break;
    case PHONESTATE_TALKING:
      // Once the text is up nothing is timed any more; the talk lasts until HangUp.
      if (m_bTextShown) break;
      // The contract's text follows the portrait, which is in at about 700 ms of the talk. The
      // level-passed text also waits for the goal panels to come to rest.
      if (m_nCallType == PHONECALL_CONTRACT_INTRO ? m_nTimeInState > kContractTextMs
                                                  : m_nTimeInState > kPassedTextMs && !IsPlayGoalDisplayMoving())
        ShowText();
      break;
    case PHONESTATE_HUNG_UP:
      if (m_nTimeInState > kHangUpMs) {
        // The phone's sprite takes longer to get home than these 500 ms, so the manager can accept
        // a new call before it is back in its corner.
        SetState(PHONESTATE_IDLE);
        g_ActionMgr.Add(ACTION_UNLOCK_AREA_PLOTS, 0, 0, 1000);
      }
      break;
    default:
      break;
  }
}

bool CPhoneMgr::Restart() {
  // Clear released the bubble, so its frames are made anew; the sprites follow with the next
  // Update or Ring.
  Clear();
  return m_Bubble.CreateFrames();
}

void CPhoneMgr::Clear() {
  KillSprites();
  RemoveHangUpButton();
  m_Bubble.Release();
  // Written directly, as SetState would leave the timer and text flag alone if the phone were idle
  // already.
  m_nState = PHONESTATE_IDLE;
  m_nTimeInState = 0;
  m_nCallType = m_nCallData = 0;
  m_bTextShown = false;
}

void CPhoneMgr::KillSprites() {
  for (DWORD& n : m_anSerials) {
    if (n) KillSpriteBySerial(n, false);
    n = 0;
  }
  m_bSpritesCreated = false;
}

bool CPhoneMgr::CreateSprites() {
  // The old sprites go first, so a repeated call does not leave a second set behind.
  KillSprites();
  if (!g_Kiv.IsValid()) return false;
  // The order is that of m_anSerials, and the device must stay first because GetDeviceSprite reads
  // entry 0. The names must match those the play screen registers.
  static const struct {
    int nId;
    const char* pLogic;
    int nDepth;
  } kSprites[5] = {{SPRITE_PHONE_DEVICE, "PhoneDeviceLogic", 1000503},
                   {SPRITE_PHONE_CHARACTER, "PhoneCharacterLogic", 1000505},
                   {SPRITE_PHONE_NAME, "PhoneNameLogic", 1000507},
                   {SPRITE_PHONE_COMM, "PhoneCommLogic", 1000505},
                   {SPRITE_PHONE_BARS, "PhoneBarsLogic", 1000505}};
  for (int i = 0; i < 5; ++i) {
    CSprite* p = CreateLogicSprite(&g_Kiv, kSprites[i].nId, 0, 0, kSprites[i].nDepth, kSprites[i].pLogic, 0);
    m_anSerials[i] = p ? p->m_nSerial : 0;
  }
  // Set even when a sprite could not be made, so Update does not try again on each frame. The
  // result speaks for the device alone.
  m_bSpritesCreated = true;
  return m_anSerials[0] != 0;
}

void CPhoneMgr::ReshowContractIntro() {
  if (!m_Bubble.IsShowing()) return;
  m_Bubble.HideNow();
  if (const CTalkLine* pLine = g_TalkMgr.NextLevelLine("ContractIntro"))
    m_Bubble.Show(pLine->szText, 0, BUBBLESTYLE_FADE, 0, 0);
}

bool CPhoneMgr::Save(CSaveWriter& out) const {
  // Load reads in this same order: the bubble, then the six numbers. The serials are left out, as
  // loading makes new sprites.
  m_Bubble.Save(out);
  for (int n : {m_nState, m_nTimeInState, int(m_bTextShown), int(m_bSpritesCreated), m_nCallType, m_nCallData})
    out.PutInt(n);
  return out.IsOk();
}

bool CPhoneMgr::Load(CSaveReader& in) {
  // Loading starts from an empty phone, and a failure below leaves no half-read call.
  Clear();
  if (!m_Bubble.Load(in)) {
    in.Fail();
    return false;
  }
  int an[6];
  for (int& n : an) n = in.GetInt();
  if (!in.IsOk()) {
    Clear();
    return false;
  }
  // A state outside the phone's is read as idle.
  m_nState = an[0] >= PHONESTATE_IDLE && an[0] <= PHONESTATE_HUNG_UP ? an[0] : PHONESTATE_IDLE;
  if (m_nState != an[0]) DebugLog("CPhoneMgr::Load() - the phone state %i is not known; the phone is idle\n", an[0]);
  // State, time and text flag are set directly because SetState would reset the last two.
  m_nTimeInState = std::clamp(an[1], 0, CSaveReader::kMaxCounter);
  m_bTextShown = an[2] != 0;
  m_nCallType = an[4];
  m_nCallData = an[5];
  if (an[3] != 0) CreateSprites();
  // The text flag keeps Update from calling ShowText again, so the button is made here, from the
  // frame of the bubble loaded above.
  if (m_nState == PHONESTATE_TALKING && m_bTextShown) AddHangUpButton();
  return true;
}

// ---- the sprites' logics ----------------------------------------------------------------------

int CPhoneMgr::PhoneDeviceLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  // The phone goes from hidden through ringing, zooming up and back to put away, then hidden
  // again. A tween holds this walk, but not the frame choice at the end.
  if (!UpdateSpriteTween(p)) {
    int& nPause = LogicInt(pLogic, PFIELD_PAUSE);
    int& nRing = LogicInt(pLogic, PFIELD_RING);
    int& nShake = LogicInt(pLogic, PFIELD_SHAKE);
    auto Home = [p] {
      p->m_nPosX = kSmallX;
      p->m_nPosY = kSmallY;
      p->m_fRotation = 0;
    };
    // Both ringing states ask this first. An answered call zooms the phone up, any other end puts
    // it away; true means the state has changed and the caller must stop.
    auto RingEnded = [&]() {
      if (Ringing()) return false;
      StopGamePhoneRingVibrate();
      p->m_fRotation = 0;
      pLogic->m_nState = g_PhoneMgr.GetState() == PHONESTATE_ANSWERED ? PSTATE_ANSWER : PSTATE_PUT_AWAY;
      return true;
    };
    switch (pLogic->m_nState) {
      case PSTATE_NEW:
        PutFrame(p, "GAME_PHONE", 1);
        Hide(p);
        Home();
        pLogic->m_nState = PSTATE_HIDDEN;
        break;
      case PSTATE_HIDDEN:
        p->m_fScaleX = p->m_fScaleY = 1.0f;
        Home();
        PutFrame(p, "GAME_PHONE", 1);
        if (Ringing()) StartSpriteFadeIn(p, g_nGameClock, 500, PSTATE_RING_START, 0, 255);
        break;
      case PSTATE_RING_START:
        nPause = nRing = nShake = 0;
        pLogic->m_nState = PSTATE_RING_PAUSE;
        break;
      case PSTATE_RING_PAUSE:
        if (RingEnded()) break;
        // The pause starts at 0, so the first ring comes at once; later ones follow 650 ms after a
        // ring of 3200. With the 500 ms fade in, the first ring ends at about 3700, just before
        // the self-answer at 4000.
        if (nPause <= 0 || UpdateCountdown(&nPause, 0)) {
          nPause = 0;
          nRing = 3200;
          PlayGamePhoneRingVibrate();
          pLogic->m_nState = PSTATE_RINGING;
        }
        break;
      case PSTATE_RINGING:
        if (RingEnded()) break;
        if (UpdateCountdown(&nRing, 0)) {
          Home();
          nPause = 650;
          pLogic->m_nState = PSTATE_RING_PAUSE;
        } else if (UpdateCountdown(&nShake, 25)) {
          // The angle is drawn anew between -0.05 and 0.05; a draw of 80 gives 0.03.
          p->m_fRotation = float(RandomRange(0, 100) - 50) / 1000.0f;
        }
        break;
      case PSTATE_ANSWER:
        p->m_fRotation = 0;
        PutFrame(p, "GAME_PHONE_LARGE", 1);
        // The large picture starts at a quarter of its size where the small one stood, so the
        // change of picture passes for growth.
        StartSpriteMoveZoom(p, g_nGameClock, 350, PSTATE_ZOOMED, kSmallX, kSmallY, kLargeX, kLargeY, 0.25f, 1.0f);
        PlayGamePhoneAnswer();
        // Applies the tween's first step in this same pass, before the large picture has been left
        // at another scale.
        UpdateSpriteTween(p);
        break;
      case PSTATE_ZOOMED:
        pLogic->m_nState = PSTATE_UP;
        break;
      case PSTATE_UP:
        // Idle counts too, since the call may have left the hung-up state by the time this is
        // looked at.
        if (g_PhoneMgr.GetState() == PHONESTATE_HUNG_UP || g_PhoneMgr.GetState() == PHONESTATE_IDLE)
          pLogic->m_nState = PSTATE_BACK;
        break;
      case PSTATE_BACK:
        PutFrame(p, "GAME_PHONE_LARGE", 1);
        // The 700 ms wait lets the portrait, name and signs fade out first, which takes them at
        // most about 300.
        StartSpriteMoveZoom(p, g_nGameClock + 700, 350, PSTATE_PUT_AWAY, kLargeX, kLargeY, kSmallX, kSmallY, 1.0f,
                            0.25f);
        g_ActionMgr.Add(ACTION_PLAY_SOUND, kSoundHangUp, 0, 700);
        break;
      case PSTATE_PUT_AWAY:
        PutFrame(p, "GAME_PHONE", 1);
        p->m_fRotation = 0;
        // The small picture at full scale replaces the large one at a quarter, so the scale must
        // go back to 1 with it.
        p->m_fScaleX = p->m_fScaleY = 1.0f;
        Home();
        StartSpriteFadeOut(p, g_nGameClock + 1000, 1000, PSTATE_HIDDEN, 0, 255);
        break;
      default:
        break;
    }
  }
  // The small phone's frame: lit under the mouse while idle, flashing while it rings.
  if (p->m_pImageSet && p->m_pImageSet == FindSet("GAME_PHONE")) {
    if (g_PhoneMgr.GetState() == PHONESTATE_IDLE)
      PutFrame(p, "GAME_PHONE", g_PhoneMgr.HitTest(g_MapMgr.GetMouseX(), g_MapMgr.GetMouseY()) ? 2 : 1);
    else if (Ringing())
      PutFrame(p, "GAME_PHONE", (g_nGameClock / 500) % 2 ? 3 : 1);
  }
  return 1;
}

int CPhoneMgr::PhoneCharacterLogic(CDynamic* pDynamic) {
  // Only the portrait asks for the sound, so the pair appears with one.
  return CallerLogic(pDynamic, "GAME_PHONE_CHARACTERS", true);
}

int CPhoneMgr::PhoneNameLogic(CDynamic* pDynamic) { return CallerLogic(pDynamic, "GAME_PHONE_CHARACTERS_NAME", false); }

int CPhoneMgr::PhoneCommLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || UpdateSpriteTween(p)) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  switch (pLogic->m_nState) {
    case PSTATE_NEW:
      p->m_nPosX = 725;
      p->m_nPosY = 307;
      PutFrame(p, "GAME_PHONE_COMMUNICATING", 1);
      p->SetAni("GAME_CYCLE200", 0);
      Hide(p);
      pLogic->m_nState = PSTATE_HIDDEN;
      break;
    case PSTATE_HIDDEN:
      Hide(p);
      if (Talking()) StartSpriteFadeIn(p, g_nGameClock, 500, PSTATE_SHOWN, 0, 255);
      break;
    case PSTATE_SHOWN:
      // The animation advances only here, so it stands still during the fades.
      p->TickAni();
      if (!Talking()) StartSpriteFadeOut(p, g_nGameClock, 150, PSTATE_HIDDEN, 0, 255);
      break;
    default:
      break;
  }
  return 1;
}

int CPhoneMgr::PhoneBarsLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || UpdateSpriteTween(p)) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  int& nTimer = LogicInt(pLogic, PFIELD_FLASH);
  switch (pLogic->m_nState) {
    case PSTATE_NEW:
      p->m_nPosX = 677;
      p->m_nPosY = 295;
      PutFrame(p, "GAME_PHONE_BARS", 3);
      Hide(p);
      pLogic->m_nState = PSTATE_HIDDEN;
      break;
    case PSTATE_HIDDEN:
      Hide(p);
      if (Talking()) {
        // Each call starts on frame 3 and keeps it for the first 2 to 5 seconds.
        PutFrame(p, "GAME_PHONE_BARS", 3);
        nTimer = RandomRange(2000, 5000);
        pLogic->m_nState = PSTATE_SHOWN;
      }
      break;
    case PSTATE_SHOWN:
      if (!Talking()) {
        StartSpriteFadeOut(p, g_nGameClock, 150, PSTATE_HIDDEN, 0, 255);
        break;
      }
      // The bars have no fade in, so the flags that hide them are cleared here.
      p->m_nDrawFlags &= ~(VISFLAG_HIDDEN | VISFLAG_TRANSLUCENT);
      if (UpdateCountdown(&nTimer, 0)) {
        if (CImageSet* pSet = FindSet("GAME_PHONE_BARS")) {
          int nFrame = RandomRange(pSet->m_nLowest, pSet->m_nHighest);
          // Frame 1 is drawn again once, which makes it rarer but not impossible.
          if (nFrame == 1) nFrame = RandomRange(pSet->m_nLowest, pSet->m_nHighest);
          PutFrame(p, "GAME_PHONE_BARS", nFrame);
        }
        nTimer = RandomRange(2000, 5000);
      }
      break;
    default:
      break;
  }
  return 1;
}
