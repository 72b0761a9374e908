// Phone calls of the career: the level's contract is given, and its completion acknowledged, by a
// call. The phone in the bottom right corner rings and shakes; clicked (or after 4 s on its own)
// it zooms up beside the caller's portrait and name, the caller's text shows in a bubble with a
// hang-up button, and hanging up sends the phone back to its corner. One call at a time.
#pragma once

#include "game/ui/BubbleMgr.h"
#include "platform/QelTypes.h"

class CDynamic;
class CSaveReader;
class CSaveWriter;
class CSprite;

enum : int {
  PHONESTATE_IDLE = 0,
  PHONESTATE_RINGING = 1,
  PHONESTATE_ANSWERED = 2,
  PHONESTATE_TALKING = 3,
  PHONESTATE_HUNG_UP = 4,
};

// The call kinds, which are also the timed actions their answers queue.
enum : int {
  PHONECALL_CONTRACT_INTRO = 19,
  PHONECALL_LEVEL_PASSED = 32,
};

enum : int {
  SPRITE_PHONE_DEVICE = 6101,
  SPRITE_PHONE_CHARACTER = 6102,
  SPRITE_PHONE_NAME = 6103,
  SPRITE_PHONE_COMM = 6104,
  SPRITE_PHONE_BARS = 6105,
  CTRL_PHONE_HANGUP = 45280,
  CMD_PHONE_HANGUP = 45280,
};

class CPhoneMgr {
 public:
  static constexpr int kSelfAnswerMs = 4000;
  static constexpr int kAnswerMs = 500;
  static constexpr int kContractTextMs = 800;
  static constexpr int kPassedTextMs = 1200;
  static constexpr int kHangUpMs = 500;
  static constexpr int kHangUpButtonDelay = 1200;
  static constexpr int kTextMax = 1021;
  static constexpr int kSmallX = 985;
  static constexpr int kSmallY = 690;
  static constexpr int kLargeX = 685;
  static constexpr int kLargeY = 410;

  CPhoneMgr();
  // Only in the career with the phone idle; refused while the mall is frozen, except the
  // level-passed call during the end of the level.
  bool Ring(int nCallType, int nCallData);
  bool OnClick(int x, int y);
  bool HitTest(int x, int y) const;
  bool OnCommand(int nId);
  bool HangUp();
  void SetState(int nState);
  void Update();
  bool Restart();
  void Clear();
  bool CreateSprites();
  void KillSprites();
  // The developer's key: the contract text shown again.
  void ReshowContractIntro();

  int GetState() const { return m_nState; }
  int GetTimeInState() const { return m_nTimeInState; }
  int GetCallType() const { return m_nCallType; }
  bool IsTextShown() const { return m_bTextShown; }
  bool HasSprites() const { return m_bSpritesCreated; }
  CPhoneBubbleMgr& GetBubble() { return m_Bubble; }
  CSprite* GetDeviceSprite() const;

  bool Save(CSaveWriter& out) const;
  bool Load(CSaveReader& in);

  static int PhoneDeviceLogic(CDynamic* pDynamic);
  static int PhoneCharacterLogic(CDynamic* pDynamic);
  static int PhoneNameLogic(CDynamic* pDynamic);
  static int PhoneCommLogic(CDynamic* pDynamic);
  static int PhoneBarsLogic(CDynamic* pDynamic);

 private:
  void Answer();
  void ShowText();
  void RemoveHangUpButton();
  bool AddHangUpButton();

  int m_nState;
  DWORD m_anSerials[5];
  int m_nTimeInState;
  CPhoneBubbleMgr m_Bubble;
  int m_nCallType;
  int m_nCallData;
  bool m_bTextShown;
  bool m_bSpritesCreated;
};

extern CPhoneMgr g_PhoneMgr;

// The end of the level runs (the level-passed call may ring while the mall stands still).
bool IsPlayEndSequenceRunning();
