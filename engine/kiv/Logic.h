// The logic record: the callback that drives a dynamic once per frame, the state it switches
// on, its wait and skip counters and general fields that the logics keep their parameters in.
// A prototype is a named record registered once; every dynamic's own logic is a copy of one.
#pragma once

#include <vector>

#include "engine/kiv/KivObj.h"

class CDynamic;
class CKivStream;

// The engine ignores the result; the game's callbacks return 1.
typedef int (*KivLogicFn)(CDynamic* pDynamic);

// Logic event codes the engine puts into the state.
enum : int {
  LOGICSTATE_NEW = 0,
  LOGICSTATE_KILLED = 28,
  LOGICSTATE_DELETING = 29,
  LOGICSTATE_PRESAVE = 80,
  LOGICSTATE_SAVE = 81,
  LOGICSTATE_LOAD = 82,
  LOGICSTATE_POSTLOAD = 83,
};

// An object a logic may hang on its record; deleted with the logic.
class CLogicExtension {
 public:
  virtual ~CLogicExtension() = default;
  virtual int Serialize(CKivStream* /*pStream*/, int /*nPhase*/) { return 1; }
};

class CLogic : public CKivObj {
 public:
  explicit CLogic(CKiv* pOwner = nullptr, int nId = 0) : CKivObj(pOwner, nId) {}
  ~CLogic() override { Free(); }
  int GetType() const override { return KIVTYPE_LOGIC; }
  bool IsValid() const override { return m_pCallback != nullptr; }
  void Free() override;

  // 0 for a null callback; otherwise takes callback and flags and clears the counters.
  int Create(KivLogicFn pCallback, DWORD nFlags);
  // Calls the callback (nothing without one).
  void Run(CDynamic* pDynamic) {
    if (m_pCallback) m_pCallback(pDynamic);
  }
  // Its step of a save or load (state, counters, general fields, linked serial, user block),
  // then the extension's; 0 when the stream fails or holds a bad block.
  int Serialize(CKivStream* pStream, int nPhase);

  struct Rect4 {
    int left, top, right, bottom;
  };

  // A user block read from a stream is at most this large.
  static constexpr DWORD kMaxUserBlock = 1 << 20;

  KivLogicFn m_pCallback = nullptr;
  std::vector<BYTE> m_UserBlock;
  CLogicExtension* m_pExtension = nullptr;
  int m_nState = 0;
  int m_nWait = 0;  // ms during which the callback is not called
  int m_nSkip = 0;  // frames during which the callback is not called
  int m_nGeneral[5] = {};
  int m_nData[37] = {};
  Rect4 m_Rects[6] = {};
  int m_nData2[14] = {};
  int m_nExtra[2] = {};
  CDynamic* m_pLinked = nullptr;
  DWORD m_nLinkedSerial = 0;
};
