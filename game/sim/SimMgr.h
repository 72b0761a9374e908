// The walking people of the mall: up to 200 customers and employees. The sim manager keeps the
// number of customers between the area's minimum and target by spawning new ones at the ends of
// the rows' paths at random intervals, makes and removes the shops' employees, brings a big
// spender into the mall every 45 seconds once the feature is unlocked, keeps walkers from running
// into each other, takes clicks on people and answers questions about them. Its freeze flag is
// the mall's "stand still" while a menu, a page or a dialog holds the screen.
#pragma once

#include <cstdint>

#include "game/sim/PersonInst.h"
#include "platform/QelTypes.h"

class CPersonType;
class CSaveReader;
class CSaveWriter;
class CShop;

enum : int {
  SPRITE_SIM_DARKEN = 5701,
};

class CSimMgr {
 public:
  static constexpr int kSlots = 200;
  static constexpr int kMaxSpawn = 168;
  static constexpr int kFirstPersonId = 120000;
  static constexpr int kBigSpenderWait = 45000;
  static constexpr int kSaveSize = kSlots * CPersonInst::kSaveSize + 10 * 4;

  CSimMgr() { Clear(); }
  void Clear();
  // Releases every person; stores both (each at most 168), queues the minimum and makes the
  // hover and darkening sprites.
  void SetSpawnRange(int nMinimum, int nTarget);
  // Retry: the sprites made again, every person released, counts and timers 0.
  void Reset();
  void Term();
  bool CreateSprites();

  // Refused (null) without a type, for a row the map does not have, or with 200 people.
  CPersonInst* AddPerson(CPersonType* pType, int x, int y, int nRow);
  // Drops its events, takes it out of any checkout line, releases the slot.
  void RemovePerson(CPersonInst* pPerson);
  bool QueueSpawn();
  int QueueSpawns(int n);
  bool SpawnCustomer(int nRow);
  bool SpawnInRandomRow();
  void PlaceInitialCustomers(int nPerRow);
  CPersonInst* SpawnEmployee(CShop* pShop, int nKind, const char* pTypeName);
  void RemoveShopEmployees(CShop* pShop);
  void EmployeeQuits(CPersonInst* pPerson, bool bRemove);
  bool UpsetEmployee(CShop* pShop, bool bAngry);
  bool SendCustomerToShop(int nShopId);
  void GlitterShopStaff(CShop* pShop);
  // The sale at the register as a purchase event completes it: the customer leaves the line
  // after a short wait; the amount (the shop's price, x 4 for a big spender, + 10 money units for
  // gift wrap, more during a radio or television ad) is paid half a second later, recorded in
  // the shop's and the game's tallies and floated over the shop.
  void CompletePurchase(CPersonInst* pCustomer, int nType, bool bAutomatic);
  // True when the click was taken.
  bool OnClick(WPARAM nFlags, int x, int y);
  void Update();

  CPersonInst* GetPerson(int nSlot);
  int IndexOf(const CPersonInst* pPerson) const;
  CPersonInst* FindById(int nId);
  CPersonInst* FindShopEmployee(const CShop* pShop);
  bool HasPersonOfType(const CPersonType* pType) const { return CountOfType(pType) > 0; }
  int CountOfType(const CPersonType* pType) const;
  CPersonInst* FindByType(const CPersonType* pType);
  CPersonInst* FindBigSpender();
  int CountBigSpenders() const;
  CPersonInst* FindRandomInState(int nState);
  CPersonInst* PersonAt(int x, int y);
  bool IsLaneCrowded(const CPersonInst* pPerson, int nDistance) const;

  int GetPeopleCount() const { return m_nPeople; }
  int GetCustomersPresent() const { return m_nCustomers; }
  int GetSpawnMinimum() const { return m_nSpawnMinimum; }
  int GetSpawnTarget() const { return m_nSpawnTarget; }
  int GetPendingSpawns() const { return m_nPending; }
  // The developer's population values, each held to 0..168; the people stay.
  void SetPopulationValues(int nMinimum, int nTarget, int nPending);
  bool IsFrozen() const { return m_bFrozen; }
  // Keeps the mall frozen for at least that long.
  void FreezeFor(int nMs) {
    if (nMs > m_nFreezeCountdown) m_nFreezeCountdown = nMs;
  }
  bool IsHovered() const { return m_bHovered; }
  // The darkening logic tells which person is under the mouse (null: none).
  void SetHoveredPerson(CPersonInst* pPerson);
  CPersonInst* GetHoveredPerson();
  void SetLastBigSpenderTime(DWORD nTime) { m_nLastBigSpender = nTime; }
  DWORD GetLastBigSpenderTime() const { return m_nLastBigSpender; }
  int GetSpawnCountdown() const { return m_nSpawnCountdown; }
  // The wait before the next spawn, drawn for the customers present now.
  int DrawSpawnInterval() const;
  int TakeNextPersonId() { return m_nNextPersonId++; }

  bool Save(CSaveWriter& out) const;
  // Clears the manager first; a count, index or name out of its range is held or refused.
  bool Load(CSaveReader& in);

  // The logics of shops and people given to the logic registry (for start-up) and to a running
  // engine that does not have them yet; safe to call again.
  static bool RegisterLogics();

 private:
  void ReleaseAll();
  void KillSprites();
  void UpdateFreeze();
  void SeparateWalkers();
  void UpdateSpawning();
  void UpdateBigSpenders();
  int CountCustomers() const;
  CPersonType* DrawCustomerType();
  bool IsEntryFree(int nLane, bool bWalkingRight, int nSpace) const;

  int m_nPeople;
  int m_nCustomers;
  int m_nSpawnMinimum;
  int m_nSpawnTarget;
  int m_nPending;
  CPersonInst m_aPeople[kSlots];
  bool m_bHovered;
  int m_nHoveredId;
  int m_nSpawnCountdown;
  int m_nNextPersonId;
  bool m_bFrozen;
  int m_nFreezeCountdown;
  DWORD m_nLastBigSpender;
  // The catalog handed out a forced big spender: the next one spawned skips the unlock test.
  bool m_bForcedSpender;
};

extern CSimMgr g_SimMgr;
// The tutorial lets customers into the shops (timed action 25; cleared when a level starts).
extern bool g_bTutorialCustomersAllowed;
