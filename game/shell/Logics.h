// The logic registry: every logic name of the game bound to its callback once at start-up, and
// the generic logics any screen can use (fades, blinks, flights, hint pop-ups, trails). A sprite
// takes its logic by name when it is made; the creator writes the logic's parameters into the
// sprite's logic record (LogicFields.h) before its first frame. Every callback returns 1.
#pragma once

#include "engine/kiv/Logic.h"

class CDynamic;
class CKiv;
class CSprite;

// The registry: its names in registration order, and the callbacks the shell itself provides.
struct SLogicRow {
  const char* pName;
  KivLogicFn pfnLogic;
};

// The number of rows and one row's name (null outside the table).
int GetLogicRegistryCount();
const char* GetLogicRegistryName(int nIndex);
// Supplies callbacks for registry names that the layers above the shell own (shops, people,
// menus, ...); a name outside the registry is refused with a log line. Returns how many took.
int SetLogicCallbacks(const SLogicRow* pRows, int nCount);
// Registers every name of the registry that has a callback with the engine's logic manager, in
// the table's order; a name whose logic is not part of the game yet is logged and left out.
// Nothing for a null engine. Returns the number registered.
int AddLogics(CKiv* pKiv);
// A manager's own rows: their callbacks supplied to the registry, and each row the running engine's
// logic manager lacks added to it (an engine started before the rows were bound). False, with the
// rows still bound, while the engine does not run.
bool AddLogicRows(CKiv* pKiv, const SLogicRow* pRows, int nCount);

// A sprite made with the named logic; a name that is not registered is logged and the sprite
// runs the empty logic instead. Null when the engine does not run or the sprite cannot be made.
CSprite* CreateLogicSprite(CKiv* pKiv, int nId, int x, int y, int nDepth, const char* pLogicName, DWORD nFlags);

// What the hint pop-ups and tip arrows read of the screen running: its play sub-state (2 while
// playing) and whether the player clicked, pressed a key or a control took the input this frame.
// The play screen and the title point g_pPlayScreenInput at their own; without one the hints
// leave at once.
struct SPlayScreenInput {
  int nSubState = 0;
  bool bLeftClickSeen = false;
  bool bRightClickSeen = false;
  bool bKeySeen = false;
  bool bTakenByControl = false;
};
extern const SPlayScreenInput* g_pPlayScreenInput;

// The trail copies a flying sprite drops.
constexpr int kTrailSpriteId = 1701;

// The empty logic (registered as "DoNothing", "ShopBlunderLogic" and "MenuFadeLogic").
int DoNothingLogic(CDynamic* pDynamic);
int AniCycleLogic(CDynamic* pDynamic);
int FadeInDoNothingLogic(CDynamic* pDynamic);
int AniCycleRemoveLogic(CDynamic* pDynamic);
int DoNothingRemoveLogic(CDynamic* pDynamic);
int AlphaCycleLogic(CDynamic* pDynamic);
int FlyingObjectLogic(CDynamic* pDynamic);
int DirectFlyingObjectLogic(CDynamic* pDynamic);
int PopupHintLogic(CDynamic* pDynamic);
int PopupStaticHintLogic(CDynamic* pDynamic);
int PopupCursorHintLogic(CDynamic* pDynamic);
int AniAlphaForwardLogic(CDynamic* pDynamic);
int AniAlphaForwardCustomLogic(CDynamic* pDynamic);
int FadeInOutSignLogic(CDynamic* pDynamic);
int AttentionFlashLogic(CDynamic* pDynamic);
int AttentionContinueFlashLogic(CDynamic* pDynamic);
int FlashLogic(CDynamic* pDynamic);
int TileFadeInLogic(CDynamic* pDynamic);
int GenericQelFuncBaseTXYLogic(CDynamic* pDynamic);
int AlphaTrailLogic(CDynamic* pDynamic);
// A tip arrow: waits, fades in, bobs along its direction and fades out when sent away.
int TipArrowLogic(CDynamic* pDynamic);
