// One customer or employee walking in the mall. Customers enter at an end of a row's path and
// walk along it; passing a shop, a customer may step into its checkout line, wait, pay at the
// register and walk back to the path. Employees stand at their shop's register spot, turn round
// now and then, leave for vacations, sickness and conferences and come back, or walk off when
// they quit. The person is drawn by a sprite (logic "PersonInstLogic") with a shadow, and icons
// that follow it or jump above it. The sim manager owns the people and updates them each frame.
#pragma once

#include <cstdint>

#include "engine/core/QelMover.h"
#include "platform/QelTypes.h"

class CDynamic;
class CPersonType;
class CPlot;
class CSaveReader;
class CSaveWriter;
class CShop;

enum : int {
  PERSONSTATE_NEW = 0,
  PERSONSTATE_WALK = 1,        // customer walking along the path
  PERSONSTATE_CONTINUE = 2,    // request: walk on (becomes 1)
  PERSONSTATE_TO_LINE = 3,     // walking to its spot in a checkout line
  PERSONSTATE_IN_LINE = 4,     // waiting in line
  PERSONSTATE_PAYING = 5,      // at the register while its purchase runs
  PERSONSTATE_LEAVE_LINE = 6,  // set by the purchase: leaves the line
  PERSONSTATE_RETURN = 7,      // walking back to the path
  PERSONSTATE_AT_WORK = 8,     // employee at the register spot
  PERSONSTATE_DONE = 9,
  PERSONSTATE_ANGRY = 10,      // employee angry, about to quit
  PERSONSTATE_QUIT1 = 11,      // 11..13 quitting: walking off the map
  PERSONSTATE_QUIT2 = 12,
  PERSONSTATE_QUIT3 = 13,
  PERSONSTATE_AWAY_LEAVING = 14,  // leaving for time away
  PERSONSTATE_AWAY1 = 15,         // 15..17 walking off the map
  PERSONSTATE_AWAY2 = 16,
  PERSONSTATE_AWAY3 = 17,
  PERSONSTATE_AWAY = 18,        // off screen until the shop wants the employee back
  PERSONSTATE_BACK1 = 19,       // 19..21 walking back to the register spot
  PERSONSTATE_BACK2 = 20,
  PERSONSTATE_BACK3 = 21,
  PERSONSTATE_LIMIT = 22,
};

// Facings: the frame of the person's image set.
enum : int {
  FACING_FRONT = 1,
  FACING_ASIDE_A = 2,
  FACING_LEFT = 3,
  FACING_REGISTER = 5,
  FACING_RIGHT = 7,
  FACING_ASIDE_B = 8,
};

enum : int {
  SPRITE_PERSON = 5101,
  SPRITE_PERSON_HOVER = 5102,
  SPRITE_PERSON_SHADOW = 5103,
  SPRITE_PERSON_ICON = 5104,
  SPRITE_PERSON_JUMP = 5105,
  SPRITE_PERSON_AWAY = 5106,
};

class CPersonInst {
 public:
  static constexpr int kSaveSize = 196;
  static constexpr int kNameSize = 48;
  // Where walkers leave the map at either end.
  static constexpr int kLeftExit = -100;
  static constexpr int kRightExit = 1124;

  CPersonInst() { Clear(); }
  // Refused for a type without a name or a row the map does not have. Releases the slot, stores
  // the values (state 0), makes the person's sprite and takes the next person id.
  bool Init(CPersonType* pType, int x, int y, int nRow);
  // Deletes the person's sprite and clears the record.
  void Release();
  bool IsUsed() const { return m_pType != nullptr; }

  void Update();
  // Refused above 21; state 1 starts the walk along the path; state 2 becomes 1 without a new
  // walk.
  bool SetState(int nState);
  void StartWalk();
  // Moves the person along its walk by that much time at once (customers placed at the start).
  void WalkFor(int nMs);
  // The walking speed for the player's level, in pixels per ms.
  static float WalkingSpeed();

  // The percent chance that the customer steps into the shop with nInLine customers in its line.
  int EntryChance(const CShop& shop, int nInLine) const;
  // Ad crowds: a customer walking on the shop's row with the shop still ahead of it.
  bool CanBeSentTo(int nShopId) const;
  bool SendToShop(int nShopId);
  bool GoToShop(int nShopId);
  void ForgetShop();
  bool HasPassedShop() const;
  // A customer whose line is gone (its shop closed or replaced): any purchase still open is
  // dropped and it walks back to the path.
  void TurnBack();
  // The shop employing the person (employees only), null when gone.
  CShop* GetEmployerShop() const;

  // An icon following the person, of the image set, nOffsetY pixels lower than its top.
  void ShowIcon(const char* pImageSet, int nOffsetY);
  // Every follow icon of the person starts its fade-out.
  void HideIcons();
  // An icon thrown up from the person that fades as it flies (hearts over customers).
  void JumpIcon(const char* pImageSet);
  // nCount sparks over the person's current frame from nStart ms, nStep ms apart.
  void Glitter(int nCount, int nStart, int nStep);
  // The sprite's image rectangle by its hot spot, 4 pixels in on every side; false without one.
  bool GetClickRect(RECT* pRect) const;
  // The point lies in the click rectangle on an opaque pixel of the person's frame.
  bool HitTest(int x, int y) const;

  bool IsCustomer() const;
  bool IsEmployeeKind() const;
  bool IsBigSpender() const;
  bool IsAngryQuitting() const { return m_nState >= PERSONSTATE_ANGRY && m_nState <= PERSONSTATE_QUIT3; }
  bool IsAway() const { return m_nState >= PERSONSTATE_AWAY_LEAVING && m_nState <= PERSONSTATE_BACK3; }
  bool IsInEventOfType(int nType) const;
  // The slot index of the person in the sim manager.
  int GetSlot() const;
  // The person's sprite, null when gone.
  class CSprite* GetSprite() const;

  bool Save(CSaveWriter& out) const;
  // A type no catalog has leaves a free slot; the other values are held to their ranges. The
  // sprite and the icons of the state are made again.
  bool Load(CSaveReader& in);

  // The sprite logics of people (registered by CSimMgr::RegisterLogics).
  static int PersonLogic(CDynamic* pDynamic);
  static int ShadowLogic(CDynamic* pDynamic);
  static int IconFollowLogic(CDynamic* pDynamic);
  static int IconJumpLogic(CDynamic* pDynamic);
  static int AwayStoogeLogic(CDynamic* pDynamic);
  static int HoverLogic(CDynamic* pDynamic);
  // The placeholder at the register while the employee is away.
  void ShowAwayStooge();

  CPersonType* m_pType;
  int32_t m_nX;
  int32_t m_nY;
  int32_t m_nRow;
  int32_t m_nFacing;
  int32_t m_nLane;
  int32_t m_nColumn;      // the employer's plot; -1 for customers
  int32_t m_nEmployerId;  // the employer shop's id; 0 for customers
  int32_t m_nState;
  int32_t m_nReturnX;
  int32_t m_nReturnY;
  int32_t m_nTargetX;  // where the walk along the path ends
  int32_t m_nTargetY;
  int32_t m_nStateTime;
  int32_t m_nWait;
  bool m_bRemove;
  int32_t m_nPurchases;
  int32_t m_nId;
  int32_t m_nReserved;
  bool m_bEmployee;
  bool m_bSent;
  int32_t m_nSentTo;
  float m_fSavedSpeed;
  int32_t m_nLastConsidered;
  int32_t m_nLastVisited;
  int32_t m_nClicks;
  int32_t m_nParkX;
  int32_t m_nParkY;
  CQelMover m_Mover;
  DWORD m_nSprite;  // serial of the person's sprite

 private:
  void Clear();
  // The mover steps by the frame (or by that much time); x, y follow. True on arrival.
  bool Step();
  bool Advance(DWORD nMs);
  // Restarts the mover from where the person stands toward the point.
  void MoveTo(int x, int y, float fSpeed);
  void MoveTo(int x, int y);
  void ReturnToPath();
  // Leaves whatever checkout line still holds the person.
  void LeaveAnyLine();
  bool CreateSprite();
  void UpdateWalking();
  void ConsiderPlot(CPlot* pPlot);
  void UpdateToLine();
  void UpdateInLine();
  void StartPurchase(CPlot* pPlot);
  void UpdateLeaving();
  void UpdateEmployee();
};
