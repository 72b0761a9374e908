// A goal's panel on the play screen: a small picture with the goal's icon (and a mini icon naming
// the shop kind), a check mark once met, and the value over the target. The panel slides in from
// below the screen and out again; its icon takes hovers and clicks for the goal's tip.
#pragma once

#include <cstdint>

#include "platform/QelTypes.h"

class CDynamic;
class CSaveReader;
class CSaveWriter;

class CGoalDisplay {
 public:
  static constexpr int kSaveSize = 308;
  static constexpr int kNameSize = 128;
  static constexpr int kSpriteId = 6001;
  static constexpr int kDepth = 1000501;
  static constexpr int kUnplaced = -999;
  static constexpr int kPanels = 5;
  static constexpr const char* kLogicName = "GoalDisplayLogic";

  CGoalDisplay() { Reset(); }
  // Every field zeroed (the sprite is not touched).
  void Reset();
  // The sprite removed, then Reset.
  void Release();
  // Panel nNumber (0..4) with its icon, unplaced and not sliding, with its sprite made.
  bool Init(int nNumber, const char* pIconSet, int nIconFrame, bool bMoney);
  void SetMiniIcon(const char* pSet, int nFrame);
  // Any previous sprite removed; sprite 6001 showing frame (number + 1) of the blanks.
  bool CreateSprite();
  void KillSprite();
  // Composes the picture in place; false (nothing changed) when a picture is missing.
  bool Refresh(int nValue, int nTarget, bool bMet);
  // Steps the slide and moves the sprite to the panel's place.
  void Update();
  // From where the panel stands to (x, y) between the two game-clock times.
  void SlideTo(DWORD nStart, DWORD nEnd, int x, int y);
  void SetPos(int x, int y);
  bool IsSliding() const { return m_nSlideStart != 0 || m_nSlideEnd != 0; }
  // The icon's octagon at the panel's left (edges inclusive).
  bool HitTest(int x, int y) const;

  int GetNumber() const { return m_nNumber; }
  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }
  int GetWidth() const { return m_nWidth; }
  bool IsMoney() const { return m_bMoney; }
  bool HasMiniIcon() const { return m_szMiniSet[0] != 0; }
  DWORD GetSpriteSerial() const { return m_nSprite; }

  bool Save(CSaveWriter& out) const;
  // A panel number outside 0..4 refuses the record; names are terminated.
  bool Load(CSaveReader& in);

  // The sprite's logic: in developer mode it hides while SHIFT, T or D is held.
  static int DisplayLogic(CDynamic* pDynamic);

 private:
  int m_nNumber;
  int m_nX;
  int m_nY;
  int m_nSlideFromX;
  int m_nSlideFromY;
  int m_nSlideToX;
  int m_nSlideToY;
  int m_nWidth;  // not saved: set when the panel is drawn
  DWORD m_nSlideStart;
  DWORD m_nSlideEnd;
  DWORD m_nSprite;
  int m_nIconFrame;
  char m_szIconSet[kNameSize];
  int m_nMiniFrame;
  char m_szMiniSet[kNameSize];
  bool m_bMoney;
  bool m_bAppearSoundPlayed;
};
