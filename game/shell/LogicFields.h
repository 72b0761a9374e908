// Where the game's logics keep their parameters in a sprite's logic record: slots of its
// general-purpose data that the generic logics and the tweens share. Times are game-clock ms
// kept as their unsigned bits; floats are kept bit for bit, so both survive a save and load.
#pragma once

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
};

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
