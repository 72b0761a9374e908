// The dynamic-sprite manager: every dynamic in a list ordered by depth, two maps from serial
// number to dynamic, the per-frame walk of logics, deletion and re-sorting after the walk, and
// drawing back to front.
#pragma once

#include <list>
#include <unordered_map>
#include <vector>

#include "engine/kiv/KivObj.h"

class CDynamic;
class CLogic;
class CPage;
class CSprite;

class CDynamicMgr : public CKivObj {
 public:
  explicit CDynamicMgr(CKiv* pOwner) : CKivObj(pOwner, 0) {}
  ~CDynamicMgr() override;
  int GetType() const override { return KIVTYPE_DYNAMICMGR; }
  void Free() override { Clear(); }

  // Runs every logic once (wait and skip counters honoured), then deletes and re-sorts what
  // the logics flagged. With bMeasureTime the engine frame clock is read first.
  virtual void Update(int bMeasureTime);
  virtual void DrawAll(CPage* pPage);
  virtual void SaveDrawRects();
  virtual void ForgetSavedRects();
  // Deletes every dynamic (event 29 first where asked for).
  virtual void Clear();
  virtual void Collide();

  CSprite* CreateSprite(int nId, int x, int y, int nDepth, const char* sLogic, DWORD nFlags);
  CSprite* CreateSpriteFromPrototype(int nId, int x, int y, int nDepth, const CLogic* pPrototype, DWORD nFlags);
  // Enters a dynamic made elsewhere (an unmanaged one is neither listed nor mapped); 0 for null.
  int Add(CDynamic* pDynamic);
  // The first listed sprite (type 5) of that id or serial; null when none or not initialised.
  CSprite* GetSpriteById(int nId) const;
  CSprite* GetSpriteBySerial(DWORD nSerial) const;
  // The listed dynamic of any kind under the serial (a number sprite, a multi-sprite); null when none.
  CDynamic* GetDynamicBySerial(DWORD nSerial) const;
  // Deletes at once every dynamic flagged for deletion.
  void PurgeDeleted();
  // Map B only (the world objects); PurgeUnlisted deletes those of map B not in map A.
  void RegisterSerial(CDynamic* pDynamic);
  int PurgeUnlisted();

  // The dynamic of map B under the serial (loading resolves links through it); null when none.
  CDynamic* FindRegistered(DWORD nSerial) const {
    auto it = m_MapB.find(nSerial);
    return it == m_MapB.end() ? nullptr : it->second;
  }
  const std::list<CDynamic*>& GetList() const { return m_List; }
  size_t GetCount() const { return m_List.size(); }

  // Called by a dynamic that is being deleted: it leaves the list, the maps and every pending
  // list, and a walk in progress steps over it.
  void Forget(CDynamic* pDynamic);

 private:
  void Insert(CDynamic* pDynamic);
  // The same place, searched from the given one.
  void InsertNear(CDynamic* pDynamic, std::list<CDynamic*>::iterator it);
  // Event 29 for a dynamic flagged to be told; false when its callback deleted it.
  bool NotifyDeleting(CDynamic* pDynamic);
  // Runs the callback of a listed dynamic; false when it was deleted meanwhile.
  bool RunGuarded(CDynamic* pDynamic);
  static void DeleteFirstOf(std::vector<CDynamic*>& list);

  std::list<CDynamic*> m_List;
  std::unordered_map<DWORD, CDynamic*> m_MapA;
  std::unordered_map<DWORD, CDynamic*> m_MapB;
  std::vector<CDynamic*> m_DeleteList;
  std::vector<CDynamic*> m_ResortList;
  std::vector<CDynamic*> m_PurgeList;
  // The walk in progress: the dynamic whose turn is next.
  bool m_bWalking = false;
  std::list<CDynamic*>::iterator m_Next;
};
