// The host of the play screen: he slides in from the top left or top right corner, says a line
// of a talk in a speech bubble on his side, takes the pose of the talk's mood, blinks, and slides
// out again once he has been silent for half a second. Tips, lessons and goals make him speak by
// naming a talk; a click on him or on his bubble hurries the line.
#pragma once

#include <cstdint>

#include "game/ui/BubbleMgr.h"
#include "game/ui/Talk.h"
#include "platform/QelTypes.h"

class CDynamic;
class CSaveReader;
class CSaveWriter;
class CSprite;

enum : int {
  TALKER_HOST = 1,
  SPRITE_HOST_LEFT = 5901,
  SPRITE_HOST_RIGHT = 5902,
  SPRITE_HOST_BLINK = 5904,
  // The host's bubble buttons (continue and close); the play screen hurries the host on either.
  CMD_HOST_CONTINUE = 45284,
  CMD_HOST_CLOSE = 45285,
};

class CTalker {
 public:
  static constexpr int kDepth = 1000503;
  static constexpr int kNameSize = 128;
  static constexpr int kLeaveAfterMs = 500;
  static constexpr int kClickAfterMs = 500;
  static constexpr int kHoldMs = 1999999;
  static constexpr int kRedExtraMs = 7500;
  static constexpr int kSaveSize = 775;
  static constexpr const char* kLogicName = "TalkerLogic";
  static constexpr const char* kBlinkLogicName = "TalkerBlinkLogic";
  static constexpr const char* kLeftSet = "GAME_TALKERS_HOST_LEFT";
  static constexpr const char* kRightSet = "GAME_TALKERS_HOST_RIGHT";

  CTalker();
  ~CTalker();
  // Only kind 1 (the host): releases, stores the kind and his talk file, makes both bubbles'
  // frames and, when asked, his sprites.
  bool Init(int nKind, const char* pTalkFile, bool bCreateSprites);
  // The next line of the talk (from his own file, else "Level", else "Default"); false while a
  // line runs or when no file has the talk.
  bool Say(const char* pTalkId, int nDelay, bool bHold, int nButtonKind, int nButtonId);
  bool SayLine(const CTalk* pTalk, const CTalkLine* pLine, int nDelay, bool bHold, int nButtonKind, int nButtonId);
  // The running line ends within 100 ms; returns that time.
  DWORD Hurry();
  // Taken while a line has been shown for half a second and the host or his bubble is hit.
  bool OnClick(int x, int y);
  void Update();
  void EndLine();
  // True when already in that pose; false above 2.
  bool SetPose(int nPose);
  int GetLineAge() const;
  void Release();
  void Reset();
  bool CreateSprites();
  void KillSprites();

  bool IsTalking() const { return m_bTalking; }
  // How long he has been quiet (0 while a line runs).
  int GetIdleTime() const { return m_nIdleTimer; }
  bool IsVisible() const { return m_bVisible; }
  bool IsKeptVisible() const { return m_bKeepVisible; }
  void SetKeepVisible(bool b) { m_bKeepVisible = b; }
  int GetPose() const { return m_nPose; }
  int GetSide() const { return m_nSide; }
  int GetMood() const { return m_nMood; }
  int GetLinesSaid() const { return m_nLinesSaid; }
  DWORD GetLineStart() const { return m_nLineStart; }
  DWORD GetLineEnd() const { return m_nLineEnd; }
  DWORD GetAppearTime() const { return m_nAppearTime; }
  const char* GetTalkId() const { return m_szTalkId; }
  const CTalkLine& GetLine() const { return m_Line; }
  CTalkerBubbleMgr& GetBubble(int nSide) { return nSide == TALKSIDE_LEFT ? m_LeftBubble : m_RightBubble; }
  CSprite* GetSprite(int nSide) const;

  // 775 bytes, then the left and the right bubble.
  bool Save(CSaveWriter& out) const;
  // Refuses a kind other than the host, a pose outside 0..2 or a side other than 0 or 1.
  bool Load(CSaveReader& in);

  static int TalkerLogic(CDynamic* pDynamic);
  static int BlinkLogic(CDynamic* pDynamic);

 private:
  bool HasLineStarted() const;

  int m_nKind;
  int m_nPose;
  int m_nSide;
  int m_nPoseTimer;
  int m_nIdleTimer;
  int m_nLinesSaid;
  char m_szTalkFile[kNameSize];
  bool m_bTalking;
  char m_szTalkId[CTalk::kIdSize];
  DWORD m_nLineStart;
  DWORD m_nLineEnd;
  int m_nMood;
  int m_nRed;
  CTalkLine m_Line;
  bool m_bVisible;
  bool m_bKeepVisible;
  DWORD m_nAppearTime;
  int m_nReservedTime;
  // Not saved: the pose the last normal line took, and the host's two sprites.
  int m_nLastNormalPose;
  DWORD m_anSpriteSerial[2];
  CTalkerBubbleMgr m_LeftBubble;
  CTalkerBubbleMgr m_RightBubble;
};

extern CTalker g_Host;
