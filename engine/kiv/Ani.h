// An ani: a small program of timed commands read from an archive item of type "ANI". Each
// command changes the sprite's frame, offsets or moves it, may play one of a list of sounds,
// waits, and says which command comes next.
#pragma once

#include <string>
#include <vector>

#include "engine/kiv/KivObj.h"

class CRezItm;
class CSound;
class CSoundMgr;

// Command flags.
enum : WORD {
  ANICMD_TICKS = 0x1,        // the duration counts player ticks, not milliseconds
  ANICMD_SOUNDS = 0x2,       // a sound list follows the record
  ANICMD_PANNED = 0x4,       // the sound plays at the sprite's x
  ANICMD_SOUND_IF_DRAWN = 0x8,
};

enum : int {
  ANIFRAME_NONE = 0, ANIFRAME_NEXT = 1, ANIFRAME_PREV = 2, ANIFRAME_SET = 3,
  ANIFRAME_FIRST = 4, ANIFRAME_LAST = 5, ANIFRAME_FORWARD = 6, ANIFRAME_BACK = 7,
};
enum : int { ANIOFFSET_NONE = 0, ANIOFFSET_DRAW = 1, ANIOFFSET_MOVE = 2, ANIOFFSET_PLACE = 3 };
enum : int {
  ANINEXT_GO = 0, ANINEXT_UNTIL_FRAME = 1, ANINEXT_UNTIL_LOWEST = 2, ANINEXT_UNTIL_HIGHEST = 3,
  ANINEXT_UNTIL_SECOND = 4, ANINEXT_UNTIL_PENULT = 5, ANINEXT_JUMP = 7, ANINEXT_REWIND = 8,
  ANINEXT_STOP = 9,
};

struct CAniCmd {
  WORD m_nFlags = 0;
  short m_nFrameAction = 0;
  short m_nNextAction = 0;
  short m_nOffsetAction = 0;
  short m_nArg = 0;
  short m_nDuration = 0;
  short m_nValue = 0;
  short m_nX = 0;
  short m_nY = 0;
  short m_nLast = 0;
  // One slot per name of the sound list; null where the name is unknown.
  std::vector<CSound*> m_Sounds;
};

class CAni : public CKivObj {
 public:
  static constexpr DWORD kHeaderSize = 32;
  static constexpr DWORD kCmdSize = 20;
  static constexpr size_t kMaxSoundName = 127;

  explicit CAni(CKiv* pOwner) : CKivObj(pOwner, 0) {}
  ~CAni() override { Free(); }
  void Free() override;

  // 0 unless the item's type is "ANI" and its data loads and parses; the data is unloaded after.
  int LoadFromRezItem(CRezItm* pItem);
  // Parses an item's bytes; sounds are looked up in the sound manager (none without one). Any
  // fault (an item shorter than its header, text or commands announce) leaves the ani empty.
  int LoadFromMemory(const BYTE* pData, DWORD nSize, CSoundMgr* pSounds);
  const CAniCmd* GetCommand(int nIndex) const;
  int GetCommandCount() const { return int(m_Cmds.size()); }

  DWORD m_nAniFlags = 0;
  std::vector<CAniCmd> m_Cmds;
  std::string m_sText;
  float m_fSpeed = 1.0f;
  DWORD m_nTotalMs = 0;
};
