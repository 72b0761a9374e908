// The business standing on a plot: its shop type, decor and stock, rating, employee, running ad,
// flair items and its two earnings tallies. This holds the shop's record with its save body and
// the plain reads and changes of it that the map, the goals and the timed actions use.
#pragma once

#include <cstdint>

#include "game/sim/Stats.h"

class CDynamic;
class CImage;
class CPlot;
class CSaveReader;
class CSaveWriter;
class CShopType;
class CSprite;

constexpr int kMaxDecorStyle = 40;
constexpr int kMaxStockLevel = 3;
constexpr int kMaxRating = 50;

// Ads, by kind.
enum : int {
  AD_NONE = 0,
  AD_SALE = 1,
  AD_NEWSPAPER = 2,
  AD_RADIO = 3,
  AD_TELEVISION = 4,
};

// Why an employee is away.
enum : int {
  AWAY_VACATION = 7,
  AWAY_SICK = 8,
  AWAY_CONFERENCE = 9,
};

enum : int {
  FLAIR_LIGHTS = 1,
  FLAIR_BILLBOARD = 2,
  FLAIR_AUDIO = 3,
};

class CShop {
 public:
  static constexpr int kSaveSize = 308;
  static constexpr int kNameSize = 48;

  CShop() {
    m_nReserved4 = 0;
    Clear();
  }
  // Every field 0 (the reserved 4 bytes stay), flair and both tallies included.
  void Clear();
  // Releases the shop, stores the type, takes the map's next id and marks the plot for redraw.
  bool Reset(CShopType* pType);
  // Its employee leaves, its events go, the tallies are zeroed and the record cleared.
  void Release();
  // The per-frame step: times open and on display, the employee's and the stock's ages, the
  // super-shop test and the running ad.
  void Update();

  CShopType* GetType() const { return m_pType; }
  bool HasType() const { return m_pType != nullptr; }
  int GetId() const { return m_nShopId; }

  // Refused above the range or below 0; a change marks the plot for redraw.
  bool SetWalls(int n);
  bool SetFloor(int n);
  bool SetBackInventory(int n);
  bool SetFrontInventory(int n);
  bool SetSigns(int n);
  // Rating changed by n, held to 0..50.
  void AddRating(int n);
  void SubRating(int n);
  // The sale price in hundredths: base + rating x rating add (+ the super add), halved to a
  // multiple of 25 during a sale.
  int GetPrice() const;
  // Both tallies: the revenue (hundredths) and one sale; sales since stocked + 1.
  void RecordSale(int nAmount);
  // The price floating up over the plot; false for an amount of 0 or less or without a type.
  bool ShowPriceFloat(int nAmount);

  // The feature's "Cost" of an ad kind 1..4, halved (to a multiple of 25) with an executive.
  int GetAdCost(int nKind) const;
  // Refused for a kind outside 1..4 or while an ad runs. The ad's crowd of customers is sent
  // here by timed actions; it is counted after the delay (at once without one).
  bool StartAd(int nKind, int nDuration, int nCountDelay);
  // Both tallies' ad counter of kind 0..7.
  void CountAd(int nKind);

  // The wage of an employee kind.
  int GetWage(int nKind) const;
  // Kinds 0..4; kind 0 only fires. False when no person of the kind can be made.
  bool HireEmployee(int nKind, const char* pTypeName);
  bool FireEmployee();
  // Where the employee stands: the plot's point + (70, 77).
  bool GetEmployeeSpot(int* pX, int* pY) const;
  // Leave of the reason (7 vacation, 8 sick, 9 conference) granted: away for 25 s.
  bool ApproveEmployeeAway(int nReason);
  // Refused: a vacation makes the employee quit; sick leave costs rating.
  bool DenyEmployeeAway(int nReason);
  bool SendEmployeeAway(int nReason, int nMs);
  bool EmployeeReturns();
  // After loading: an away employee counts as present again.
  void RestoreAwayEmployee();

  // A display sells out nDelay ms from now (the front when it has been stocked longer).
  bool SoldOut(int nDelay);
  // The display becomes empty; with the effect its former stock puffs away.
  void PoofFront(bool bEffect);
  void PoofBack(bool bEffect);
  // Sparks over the stocked displays; returns the next start time.
  int GlitterInventory();
  // Sparks over the rating badge.
  int GlitterRating();
  // nCount sparks over opaque pixels of the image placed by its hot spot at (x, y), the first
  // nStart ms from now and each next nStep ms later; returns the start time after the last.
  static int Glitter(CImage* pImage, int x, int y, int nDepth, int nCount, int nStart, int nStep);

  // The plot holding the shop, null when none; its row, and row and column.
  CPlot* GetPlot() const;
  int GetRow() const;
  bool GetRowAndColumn(int* pRow, int* pColumn) const;
  void SetSignSprite(CSprite* pSprite) const;
  void SetRegisterSprite(CSprite* pSprite) const;
  bool IsEmployeePresent() const { return m_nEmployeeKind != 0; }
  bool IsEmployeeAway() const { return m_nEmployeeKind == 0 && m_nAwayKind != 0; }

  // The sold-out marks and the puff of stock that goes.
  static int PoofSignLogic(CDynamic* pDynamic);
  static int PoofInventoryLogic(CDynamic* pDynamic);

  bool HasFlairItem(int n) const { return n >= FLAIR_LIGHTS && n <= FLAIR_AUDIO && m_abFlair[n] != 0; }
  bool HasAllFlair() const { return HasFlairItem(FLAIR_LIGHTS) && HasFlairItem(FLAIR_BILLBOARD) && HasFlairItem(FLAIR_AUDIO); }
  bool IsFullyStocked() const { return m_nBackStock && m_nFrontStock; }
  bool HasInventory() const { return m_nBackStock || m_nFrontStock; }
  bool HasAnyDecor() const { return m_nWalls || m_nFloor || m_nSigns; }
  bool IsFullyDecorated() const { return m_nWalls && m_nFloor && m_nSigns; }
  bool IsAdRunning() const { return m_nAdKind && m_nAdTime > 0; }
  // The employee kind, or the kind of an employee away on leave.
  int GetEmployeeOrAwayKind() const { return m_nEmployeeKind ? m_nEmployeeKind : m_nAwayReason ? m_nAwayKind : 0; }

  // The pictures of the layers: walls (styles 1..8 from the type, 0 and 9..40 from the common
  // "GAME_SHOPS_WALLS"), floor ("GAME_SHOPS_FLOORS"), back and front stock and the sign (the
  // type's sets, frame = level). Null when missing.
  CImage* GetWallsImage() const;
  CImage* GetFloorImage() const;
  CImage* GetBackStockImage() const;
  CImage* GetFrontStockImage() const;
  CImage* GetSignImage() const;

  bool Save(CSaveWriter& out) const;
  // The type is found by name (a name no type has leaves the shop empty) and its pictures
  // loaded; values out of their ranges are held to them.
  bool Load(CSaveReader& in);

  CShopType* m_pType;
  int32_t m_nReserved1;
  int32_t m_nWalls;
  int32_t m_nFloor;
  int32_t m_nBackStock;
  int32_t m_nFrontStock;
  int32_t m_nBackDisplayTime;
  int32_t m_nFrontDisplayTime;
  int32_t m_nSigns;
  int32_t m_nReserved4;  // not cleared by Clear
  int32_t m_nRating;
  int32_t m_nFrameValue;  // raised by timed actions, cleared every frame
  bool m_bSuper;
  bool m_bLocked;
  bool m_bRedraw;
  int32_t m_nShopId;
  int32_t m_nAdKind;
  int32_t m_nAdTime;
  int32_t m_nEmployeeTime;
  int32_t m_nStockAge;
  int32_t m_nReserved2;
  int32_t m_nSalesSinceStocked;
  int32_t m_nEmployeeKind;
  char m_szEmployeeType[kNameSize];
  int32_t m_nOnDutyTime;
  int32_t m_nAwayCountdown;
  int32_t m_nAwayKind;
  int32_t m_nAwayReason;
  int32_t m_nTimeOpen;
  // A spare byte, then lights, billboard, audio: flair item n is byte n.
  uint8_t m_abFlair[4];
  // The shop's whole life in this game, and the current level.
  CStats m_LifeTally;
  CStats m_LevelTally;
};
