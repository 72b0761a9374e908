// The ani player every sprite carries: runs its ani's commands on the sprite, one per turn,
// and reports the commands' values.
#pragma once

#include "engine/kiv/KivObj.h"

class CAni;
struct CAniCmd;
class CKivStream;
class CSprite;

class CAniProg : public CKivObj {
 public:
  CAniProg(CKiv* pOwner, int nId, DWORD nFlags);
  void Free() override;

  using CKivObj::Init;
  void Init(CSprite* pSprite) { m_pSprite = pSprite; }
  // Binds the ani from its first command; a null ani changes nothing, an ani without commands
  // leaves the player stopped.
  void SetAni(const CAni* pAni);
  // One tick with the frame time in ms; the value reported, -1 without an ani.
  int Tick(DWORD nElapsed);
  void Restart(int bClearTime);
  // An index outside the ani takes command 0.
  void SetCommand(int nIndex);
  void Next() { SetCommand(m_nIndex + 1); }
  // Save and load: index, time, flags, values, speed and the ani's name; loading binds the ani
  // of that name again (none when unknown).
  int Serialize(CKivStream* pStream, int nPhase);

  CSprite* m_pSprite = nullptr;
  const CAni* m_pAni = nullptr;
  const CAniCmd* m_pCmd = nullptr;
  int m_nIndex = 0;
  DWORD m_nRemaining = 0;  // ms, or ticks when the command counts ticks
  int m_bTimeBased = 1;
  int m_bStopped = 1;
  int m_bReturnOnce = 0;
  int m_nValue = 0;
  int m_nPrevValue = 0;
  float m_fSpeed = 1.0f;

 private:
  // Goes to a command: previous value = current, current = the command's value.
  void GoTo(int nIndex);
  void RunFrameAction(const CAniCmd& c);
  void PlaySound(const CAniCmd& c);
  // In return-once mode the field is cleared as it is reported.
  int Report(int& nField) {
    const int n = nField;
    if (m_bReturnOnce) nField = 0;
    return n;
  }
};
