// Where the game's logics keep their parameters in a sprite's logic record: slots of its
// general-purpose data that the generic logics and the tweens share. Times are game-clock ms
// kept as their unsigned bits; floats are kept bit for bit, so both survive a save and load.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/kiv/Logic.h"
#include "platform/QelTypes.h"

enum : int {
  LOGICFIELD_TIME1 = 0,
  LOGICFIELD_TIME2,
  LOGICFIELD_TIME3,
  LOGICFIELD_TIME4,
  LOGICFIELD_FROM_X,
  LOGICFIELD_TO_X,
  LOGICFIELD_FROM_Y,
  LOGICFIELD_TO_Y,
  LOGICFIELD_NEXT_STATE,  // where a tween hands the logic back
  LOGICFIELD_ALPHA_FROM,
  LOGICFIELD_ALPHA_TO,
  LOGICFIELD_SCALE_FROM,     // float
  LOGICFIELD_SCALE_TO,       // float
  LOGICFIELD_ROTATION_FROM,  // float
  LOGICFIELD_ROTATION_TO,    // float
  LOGICFIELD_COMMAND,        // WM_COMMAND posted when a flight ends (none when 0 or less)
  LOGICFIELD_COMMAND_PARAM,  // its lParam
  LOGICFIELD_FLIGHT,         // LOGICFLAG_ bits
  LOGICFIELD_MOTION_LO,      // the motion object's address, low and high halves
  LOGICFIELD_MOTION_HI,
  LOGICFIELD_COUNTER,        // a logic's own step counter
  LOGICFIELD_OWNER_LO,       // the object a sprite works for (a dialog), low and high halves
  LOGICFIELD_OWNER_HI,
  LOGICFIELD_HOME_X,         // where a sprite returns to
  LOGICFIELD_HOME_Y,
  LOGICFIELD_TIMER,          // ms counted up with the frame delta
  LOGICFIELD_SCALE,          // float: a scale a logic keeps between its states
  LOGICFIELD_ARROW_DIRECTION,  // a tip arrow's keypad direction (2 down, 8 up, ...)
  LOGICFIELD_ARROW_DISMISS,    // non-zero: a click sends it away
  LOGICFIELD_ARROW_CONTROL,    // the GUI control it points at (0: none)
  LOGICFIELD_ARROW_COMMAND,    // the menu command it points at (0: none)
  LOGICFIELD_ARROW_PERSON,     // the person it follows (0: none)
  LOGICFIELD_ARROW_STEPS,      // pixels moved since the bob last turned
};

// Bits of LOGICFIELD_FLIGHT.
enum : int {
  LOGICFLAG_FRAMES_FORWARD = 0x1,   // the set's frames first to last over the window
  LOGICFLAG_FRAMES_BACKWARD = 0x2,  // last to first
  LOGICFLAG_ANIMATE_FRAMES = 0x4,   // a straight flight's frames first to last
  LOGICFLAG_FADE = 0x8,             // a straight flight fades out over its window
  LOGICFLAG_TRAIL = 0x10,           // fading copies are dropped behind
  LOGICFLAG_ANI_STARTED = 0x20,     // the ani player has run
};
// Bit 0 of the logic record's flag word: the motion object is the sprite's, deleted with it.
constexpr DWORD LOGIC_OWNS_MOTION = 0x1;

inline int& LogicInt(CLogic* pLogic, int nField) { return pLogic->m_nData[nField]; }
inline int LogicInt(const CLogic* pLogic, int nField) { return pLogic->m_nData[nField]; }
inline DWORD LogicTime(const CLogic* pLogic, int nField) { return DWORD(pLogic->m_nData[nField]); }
inline void SetLogicTime(CLogic* pLogic, int nField, DWORD nTime) { pLogic->m_nData[nField] = int(nTime); }
inline float LogicFloat(const CLogic* pLogic, int nField) {
  float f;
  std::memcpy(&f, &pLogic->m_nData[nField], sizeof f);
  return f;
}
inline void SetLogicFloat(CLogic* pLogic, int nField, float f) { std::memcpy(&pLogic->m_nData[nField], &f, sizeof f); }

// A pointer kept in two int slots (low and high halves).
inline void SetLogicPointer(CLogic* pLogic, int nLoField, const void* p) {
  const uint64_t v = reinterpret_cast<uintptr_t>(p);
  pLogic->m_nData[nLoField] = int(uint32_t(v));
  pLogic->m_nData[nLoField + 1] = int(uint32_t(v >> 32));
}
template <class T>
T* LogicPointer(const CLogic* pLogic, int nLoField) {
  const uint64_t v = uint64_t(uint32_t(pLogic->m_nData[nLoField])) | (uint64_t(uint32_t(pLogic->m_nData[nLoField + 1])) << 32);
  return reinterpret_cast<T*>(uintptr_t(v));
}
