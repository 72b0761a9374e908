// A dynamic: a visual with a depth, a logic that runs once per frame, collision data and a
// serial number that identifies it for its whole life.
#pragma once

#include <list>
#include <memory>
#include <string>

#include "engine/kiv/Logic.h"
#include "engine/kiv/Visual.h"

class CDynamicMgr;
class CKivStream;
class CMultiSprite;
class CPage;

// Dynamic flags (in the CKivObj flag word; the creator passes the initial value).
enum : DWORD {
  DYNFLAG_NO_COLLIDE = 0x1,
  DYNFLAG_NEVER_HITS = 0x4,
  DYNFLAG_DAMAGE = 0x8,
  DYNFLAG_NEVER_HIT = 0x80,
  DYNFLAG_UNMANAGED = 0x800,
  DYNFLAG_DELETE = 0x10000,
  DYNFLAG_RESORT = 0x20000,
  DYNFLAG_WORLD = KIVOBJ_WORLD_RELATIVE,
  DYNFLAG_NOTIFY_DELETE = 0x80000,
  DYNFLAG_RUN_AT_ONCE = 0x200000,
  DYNFLAG_PROTO_BIT0 = 0x800000,
  DYNFLAG_PROTO_BIT1 = 0x1000000,
  DYNFLAG_SOUND_IF_DRAWN = 0x2000000,
};

class CDynamic : public CVisual {
 public:
  CDynamic(CKiv* pOwner, int nId, DWORD nFlags);
  ~CDynamic() override;
  int GetType() const override { return KIVTYPE_OBJ; }
  bool IsValid() const override { return m_pLogic && CKivObj::IsValid(); }
  void Free() override;

  using CVisual::Create;
  // Places it, takes depth and the prototype's callback and flags; 0 without a prototype.
  virtual int Create(int x, int y, int nDepth, const CLogic* pPrototype);
  virtual void Draw(CPage*) {}
  virtual void SaveDrawRect() {}
  virtual void UnionDrawRects() {}
  virtual void AddDirtyRects() {}
  // Phases 3, 4, 7, 8 (pre-save, save, load, post-load): its own step, the logic event 80 to
  // 83, then the logic record's step; other phases go to the logic record alone. 0 on failure.
  virtual int SerializeState(CKivStream* pStream, int nPhase, int a, int b);

  // Prototype name of logic A, B or the third logic: created on first use, else refilled.
  int SetCollisionLogic(const char* sName) { return SetExtraLogic(m_pLogicA, sName); }
  int SetSecondCollisionLogic(const char* sName) { return SetExtraLogic(m_pLogicB, sName); }
  int SetThirdLogic(const char* sName) { return SetExtraLogic(m_pLogic3, sName); }
  // Runs the callback with the code as state; the old state comes back unless it changed it.
  int SendLogicEvent(int nCode);
  // A new depth is stored and the manager re-sorts the dynamic after the current walk.
  void SetDepth(int nDepth) {
    if (nDepth == m_nDepth) return;
    m_nDepth = nDepth;
    m_nFlags |= DYNFLAG_RESORT;
  }
  // Runs the main logic's callback once.
  void RunLogic() {
    if (m_pLogic) m_pLogic->Run(this);
  }

  struct CollisionRect {
    int left = VISUAL_UNSET, top = 0, right = 0, bottom = 0;
    bool IsSet() const { return left != VISUAL_UNSET; }
  };
  struct DrawnBlock {
    int nLeft = 0, nTop = 0;
    RECT Rect{0, 0, 0, 0};
    int nWidth = 0, nHeight = 0;
    int nDrawn = -1;
  };

  int m_nDepth = 0;
  std::unique_ptr<CLogic> m_pLogic;
  std::unique_ptr<CLogic> m_pLogicA;
  CDynamic* m_pTriggerA = nullptr;
  std::unique_ptr<CLogic> m_pLogicB;
  CDynamic* m_pTriggerB = nullptr;
  std::unique_ptr<CLogic> m_pLogic3;
  int m_nLogic3Word = 0;
  CDynamic* m_pLinked = nullptr;
  int m_nReserved1[2] = {};
  int m_nPrevX = 0;
  int m_nPrevY = 0;
  CDynamic* m_pSelf = nullptr;
  DrawnBlock m_SavedDrawn;
  std::string m_sName;
  DWORD m_nCategory = 0;
  DWORD m_nMaskA = 0;
  DWORD m_nMaskB = 0;
  int m_nWord10[2] = {10, 10};
  int m_nInitX = 0;
  int m_nInitY = 0;
  int m_nInitDepth = 0;
  int m_nDamage = 0;
  int m_nHitPoints = 0;
  int m_nGeneral[6] = {};
  CollisionRect m_Collision[3];
  int m_nMore[8] = {};
  DWORD m_nLinkedSerial = 0;
  DWORD m_nSerial = 0;

  // Where it is kept: the manager it is listed or registered in, or the multi-sprite it is a
  // child of. Deleting a dynamic takes it out of either at once.
  CDynamicMgr* m_pMgr = nullptr;
  bool m_bListed = false;
  std::list<CDynamic*>::iterator m_Pos;
  CMultiSprite* m_pParent = nullptr;

 private:
  int SetExtraLogic(std::unique_ptr<CLogic>& pLogic, const char* sName);
};
