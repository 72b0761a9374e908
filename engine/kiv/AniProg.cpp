/*
 * Steps a sprite through the commands of its ani. Tick first counts down the wait left by the last
 * command; once it is over, it applies the current command to the sprite, sets the new wait and
 * picks the next command. That choice is made at once, so during the wait m_pCmd already points at
 * the command to run next, while m_nPrevValue usually holds the value of the one that ran.
 * Commands run only after both Init and SetAni.
 */
#include "engine/kiv/AniProg.h"

#include <cmath>

#include "engine/kiv/Ani.h"
#include "engine/kiv/AniMgr.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/Kiv.h"
#include "engine/kiv/KivRand.h"
#include "engine/kiv/KivStream.h"
#include "engine/sound/SoundMgr.h"
#include "engine/kiv/Sprite.h"

CAniProg::CAniProg(CKiv* pOwner, int nId, DWORD nFlags)
    : CKivObj(pOwner, nId), m_bReturnOnce(pOwner && (pOwner->m_nFlags & KIVFLAG_ANI_VALUES_ONCE) ? 1 : 0) {
  m_nFlags = nFlags;
}

void CAniProg::Free() {
  m_pAni = nullptr;
  m_pCmd = nullptr;
  m_nIndex = 0;
  m_nRemaining = 0;
  m_bStopped = 1;
}

void CAniProg::SetAni(const CAni* pAni) {
  if (!pAni) return;
  m_pAni = pAni;
  m_nIndex = 0;
  m_pCmd = pAni->GetCommand(0);
  m_nRemaining = 0;
  m_bStopped = m_pCmd ? 0 : 1;
  m_nValue = m_nPrevValue = m_pCmd ? m_pCmd->m_nValue : 0;
  m_fSpeed = pAni->m_fSpeed;
}

void CAniProg::GoTo(int nIndex) {
  // Going past the last command wraps to 0, so an ani whose last command uses ANINEXT_GO loops.
  m_nIndex = m_pAni && m_pAni->GetCommand(nIndex) ? nIndex : 0;
  m_pCmd = m_pAni ? m_pAni->GetCommand(m_nIndex) : nullptr;
  m_nPrevValue = m_nValue;
  m_nValue = m_pCmd ? m_pCmd->m_nValue : 0;
}

void CAniProg::SetCommand(int nIndex) {
  GoTo(nIndex);
  m_bStopped = m_pCmd ? 0 : 1;
  m_nRemaining = 0;
}

void CAniProg::Restart(int bClearTime) {
  m_nIndex = 0;
  m_pCmd = m_pAni ? m_pAni->GetCommand(0) : nullptr;
  m_bStopped = m_pCmd ? 0 : 1;
  m_fSpeed = 1.0f;
  m_nValue = m_nPrevValue = m_pCmd ? m_pCmd->m_nValue : 0;
  if (bClearTime) m_nRemaining = 0;
}

void CAniProg::RunFrameAction(const CAniCmd& c) {
  CSprite* s = m_pSprite;
  switch (c.m_nFrameAction) {
    case ANIFRAME_NEXT: s->CycleFrame(); break;
    case ANIFRAME_PREV: s->CycleFrameBack(); break;
    case ANIFRAME_SET: s->SetFrame(c.m_nArg); break;
    case ANIFRAME_FIRST: s->FirstFrame(); break;
    case ANIFRAME_LAST: s->LastFrame(); break;
    case ANIFRAME_FORWARD: s->ForwardFrames(c.m_nArg); break;
    case ANIFRAME_BACK: s->BackFrames(c.m_nArg); break;
    default: break;
  }
}

void CAniProg::PlaySound(const CAniCmd& c) {
  if (c.m_Sounds.empty()) return;
  const CSprite* s = m_pSprite;
  const bool bAlways = !(s->m_nFlags & DYNFLAG_SOUND_IF_DRAWN) && !(c.m_nFlags & ANICMD_SOUND_IF_DRAWN);
  if (!bAlways && s->m_nDrawn == -1) return;
  // The empty list is refused above, as a remainder by 0 is undefined. A null slot is picked like
  // the others, so a list with an unknown name sometimes plays nothing.
  CSound* pSound = c.m_Sounds[size_t(KivRand()) % c.m_Sounds.size()];
  if (!pSound) return;
  if (c.m_nFlags & ANICMD_PANNED) pSound->PlayPositional(s->m_nPosX, 0, 0, 0);
  else pSound->Play(g_nKivMasterVolume);
}

int CAniProg::Tick(DWORD nElapsed) {
  if (!m_pAni) return -1;
  if (m_nRemaining) {
    // A count of 3 ticks takes three calls here, and the fourth runs the next command. In ms, 100
    // left with 40 elapsed per call goes to 60, then 20, and the third call runs the command; the
    // 20 ms over are not carried along.
    if (!m_bTimeBased) {
      --m_nRemaining;
      return Report(m_nPrevValue);
    }
    if (nElapsed < m_nRemaining) {
      m_nRemaining -= nElapsed;
      return Report(m_nPrevValue);
    }
    m_nRemaining = 0;
  }
  // A command that stays current does not pass through GoTo, so its value is copied here for the
  // reports during its wait.
  m_nPrevValue = m_nValue;
  if (m_bStopped || !m_pCmd || !m_pSprite) return Report(m_nValue);

  const CAniCmd& c = *m_pCmd;
  RunFrameAction(c);
  CSprite* s = m_pSprite;
  // A draw offset thus holds through its command's wait and ends when the next command runs.
  s->m_nDrawOffsetX = s->m_nDrawOffsetY = 0;
  switch (c.m_nOffsetAction) {
    case ANIOFFSET_DRAW:
      s->m_nDrawOffsetX = c.m_nX;
      s->m_nDrawOffsetY = c.m_nY;
      break;
    case ANIOFFSET_MOVE:
      s->m_nPosX += c.m_nX;
      s->m_nPosY += c.m_nY;
      break;
    case ANIOFFSET_PLACE:
      s->m_nPosX = c.m_nX;
      s->m_nPosY = c.m_nY;
      break;
    default: break;
  }
  PlaySound(c);

  // A negative duration wraps to a very large count: the command holds.
  long long nDuration = c.m_nDuration;
  // The speed scales the duration: 100 at 1.5 gives 150. The product is clamped before the cast,
  // because converting an out-of-range double to an integer is undefined; a non-finite one gives
  // no wait.
  if (m_fSpeed != 1.0f) {
    const double d = double(nDuration) * double(m_fSpeed);
    nDuration = std::isfinite(d) ? (long long)std::fmax(-2147483648.0, std::fmin(d, 4294967295.0)) : 0;
  }
  m_nRemaining = DWORD(nDuration);
  m_bTimeBased = (c.m_nFlags & ANICMD_TICKS) ? 0 : 1;

  const CImageSet* pSet = s->m_pImageSet;
  auto goOnWhen = [&](bool bCondition) {
    if (bCondition) GoTo(m_nIndex + 1);
  };
  switch (c.m_nNextAction) {
    case ANINEXT_GO: GoTo(m_nIndex + 1); break;
    // The frame is tested after the frame action. While the test fails, the command stays current
    // and runs again after its wait. With m_nHighest 8, ANINEXT_UNTIL_PENULT goes on at frame 7.
    case ANINEXT_UNTIL_FRAME: goOnWhen(s->m_nFrame == c.m_nArg); break;
    case ANINEXT_UNTIL_LOWEST: goOnWhen(pSet && s->m_nFrame == pSet->m_nLowest); break;
    case ANINEXT_UNTIL_HIGHEST: goOnWhen(pSet && s->m_nFrame == pSet->m_nHighest); break;
    case ANINEXT_UNTIL_SECOND: goOnWhen(pSet && s->m_nFrame == pSet->m_nLowest + 1); break;
    case ANINEXT_UNTIL_PENULT: goOnWhen(pSet && s->m_nFrame == pSet->m_nHighest - 1); break;
    case ANINEXT_JUMP:
      // An ani of one command has no second one: command 0 then.
      m_nRemaining = 0;
      GoTo(1);
      break;
    case ANINEXT_REWIND:
      m_nIndex = 0;
      m_pCmd = m_pAni->GetCommand(0);
      m_fSpeed = 1.0f;
      m_nValue = m_nPrevValue = m_pCmd->m_nValue;
      break;
    case ANINEXT_STOP: m_bStopped = 1; break;
    default: break;
  }
  return m_nRemaining ? Report(m_nPrevValue) : Report(m_nValue);
}

int CAniProg::Serialize(CKivStream* pStream, int nPhase) {
  if (!pStream) return 0;
  if (nPhase != KIVSER_SAVE && nPhase != KIVSER_LOAD) return 1;
  const bool bSave = nPhase == KIVSER_SAVE;
  CAniMgr* pAnis = m_pOwner ? m_pOwner->m_pAniMgr : nullptr;
  std::string sAni = pAnis && m_pAni ? pAnis->GetNameOf(m_pAni) : "";
  CKivStream& s = *pStream;
  if (!s.Value(bSave, m_nIndex) || !s.Value(bSave, m_nRemaining) || !s.Value(bSave, m_bTimeBased) ||
      !s.Value(bSave, m_bStopped) || !s.Value(bSave, m_bReturnOnce) || !s.Value(bSave, m_nValue) ||
      !s.Value(bSave, m_nPrevValue) || !s.Value(bSave, m_fSpeed) || !s.Name(bSave, sAni))
    return 0;
  if (!bSave) {
    m_pAni = pAnis && !sAni.empty() ? pAnis->GetAni(sAni.c_str()) : nullptr;
    // The ani now known by that name may have fewer commands than the saved index needs.
    if (!m_pAni || !m_pAni->GetCommand(m_nIndex)) m_nIndex = 0;
    m_pCmd = m_pAni ? m_pAni->GetCommand(m_nIndex) : nullptr;
    if (!m_pCmd) m_bStopped = 1;
  }
  return 1;
}
