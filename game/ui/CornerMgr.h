// Corner portraits: a person of the mall speaks from the bottom left corner. A round portrait
// slides in, the corner bubble shows one of the person's customer lines, and bubble and portrait
// leave after a while or on a click. One portrait is up at a time and one may wait.
#pragma once

#include <cstddef>

#include "game/ui/BubbleMgr.h"

class CDynamic;
class CPersonType;
class CSaveReader;
class CSaveWriter;
class CSprite;

enum : int {
  CORNER_CUSTOMER = 1,
  CORNER_PHOTO = 2,
  CORNER_EMPLOYEE = 3,
};

enum : int {
  CORNERSTATE_EMPTY = 0,
  CORNERSTATE_APPEARING = 1,
  CORNERSTATE_TALKING = 2,
  CORNERSTATE_LEAVING = 3,
};

enum : int {
  SPRITE_CORNER_PERSON = 5501,
  SPRITE_CORNER_CIRCLE = 5502,
  SPRITE_CORNER_BLINK = 5503,
};

class CCornerBase {
 public:
  static constexpr int kTextSize = 128;
  static constexpr int kSaveSize = 180;
  // The person type's frames: the portrait, the photo portrait, the closed eyes.
  static constexpr int kPortraitFrame = 10;
  static constexpr int kPhotoFrame = 11;
  static constexpr int kBlinkFrame = 14;

  CCornerBase() { Reset(); }
  virtual ~CCornerBase() = default;
  // False without a person type.
  virtual bool Init(CPersonType* pType, const char* pText);
  virtual void Release() { Reset(); }
  virtual void Reset();
  virtual int GetType() const = 0;
  const char* GetText() const { return m_szText; }
  CPersonType* GetPersonType() const { return m_pType; }
  int GetCircleFrame() const { return m_nCircleFrame; }
  void SetCircleFrame(int nFrame) { m_nCircleFrame = nFrame; }
  // The corner's pictures put on the sprites; false when the picture is missing.
  bool SetPortraitImage(CSprite* pSprite) const;
  bool SetBlinkImage(CSprite* pSprite) const;
  bool SetCircleImage(CSprite* pSprite) const;
  bool OnClick(int, int) { return false; }
  bool Save(CSaveWriter& out) const;
  // False (and the corner reset) when the person type is not in the catalog.
  bool Load(CSaveReader& in);

 private:
  CPersonType* m_pType;
  char m_szText[kTextSize];
  int m_nCircleFrame;
};

class CCornerCustomer : public CCornerBase {
 public:
  int GetType() const override { return CORNER_CUSTOMER; }
};
class CCornerPhoto : public CCornerBase {
 public:
  bool Init(CPersonType* pType, const char* pText) override;
  int GetType() const override { return CORNER_PHOTO; }
};
class CCornerEmployee : public CCornerBase {
 public:
  int GetType() const override { return CORNER_EMPLOYEE; }
};

class CCornerMgr {
 public:
  static constexpr int kSlideMs = 500;
  static constexpr int kAppearMs = 1000;
  static constexpr int kTalkMs = 8000;
  static constexpr int kLeaveMs = 1000;
  static constexpr int kRestX = 111;
  static constexpr int kRestY = 671;

  CCornerMgr();
  ~CCornerMgr();
  CCornerMgr(const CCornerMgr&) = delete;
  CCornerMgr& operator=(const CCornerMgr&) = delete;

  static CCornerBase* CreateCorner(int nType);
  // A portrait of the person type with its next line of the talk (none: no text); the nCircle
  // frame above 0 replaces the random one. See the refusals in CornerMgr.cpp.
  bool Request(int nType, CPersonType* pType, const char* pTalkId, bool bReplace, int nCircleFrame);
  // Only while the text shows: the bubble goes and the portrait leaves.
  void Dismiss();
  bool OnClick(int x, int y);
  void Update();
  bool Reset();
  void Clear();
  bool CreateSprites();
  void KillSprites();

  int GetState() const { return m_nState; }
  int GetTimeInState() const { return m_nTimeInState; }
  const CCornerBase* GetCurrent() const { return m_pCurrent; }
  const CCornerBase* GetPending() const { return m_pPending; }
  bool IsIdle() const { return m_nState == CORNERSTATE_EMPTY && !m_pPending; }
  CCornerBubbleMgr& GetBubble() { return m_Bubble; }

  bool Save(CSaveWriter& out) const;
  bool Load(CSaveReader& in);

  static int CornerPersonLogic(CDynamic* pDynamic);
  static int CornerPersonBlinkLogic(CDynamic* pDynamic);
  static int CornerCircleLogic(CDynamic* pDynamic);

 private:
  void ClearFields();
  void SetState(int nState);
  static bool SaveCorner(CSaveWriter& out, const CCornerBase* pCorner);
  static CCornerBase* LoadCorner(CSaveReader& in);

  int m_nState;
  CCornerBase* m_pCurrent;
  CCornerBase* m_pPending;
  int m_nTimeInState;
  int m_nReserved;
  CCornerBubbleMgr m_Bubble;
};

extern CCornerMgr g_CornerMgr;
