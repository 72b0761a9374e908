/*
 * Holds deferred effects in a fixed table and runs each one when its time has come. Add fills the
 * first free slot; Update walks the slots by index, and a due action is copied out, its slot freed
 * and its effect looked up by type code in the handler table. That table starts as a copy of
 * kBuiltIn and can be changed with SetHandler. The effects act through the global managers or by
 * posting a window command, and two of them queue themselves again when their page cannot show.
 * Save and Load pass the whole table in one fixed field order.
 */
#include "game/sim/ActionMgr.h"

#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameSound.h"
#include "game/shell/ProgramEntry.h"
#include "game/shell/UserMgr.h"
#include "game/sim/FeatureMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/EndMgr.h"
#include "game/sim/GoalMgr.h"
#include "game/sim/PlayValues.h"
#include "game/sim/Player.h"
#include "game/sim/SaveCursor.h"
#include "game/sim/ShopMgr.h"
#include "game/sim/SimMgr.h"
#include "game/sim/Stats.h"
#include "platform/QelWindow.h"

// Its constructor reads kBuiltIn, which stands further up and holds only constant addresses, so
// the table is filled before this object is built.
CActionMgr g_ActionMgr;

namespace {

// Commands the timed actions post.
constexpr int kCmdSetupGoals = 45279;
constexpr int kCmdNextLevel = 45282;
constexpr int kCmdTutorialSkipped = 45234;
constexpr int kCmdUnlockAreaPlots = 45286;
// A page that cannot show now is asked for again after this long.
constexpr int kRetryPageDelay = 1000;

// To the game window; nothing before there is one.
void PostCommand(int nCommand) {
  // Posted, not sent: the command is handled later from the message loop and not in the middle of
  // the walk over the slots.
  if (g_hMainWnd) PostMessage(g_hMainWnd, WM_COMMAND, WPARAM(nCommand), 0);
}

void PostCommandAction(const CAction& a, CActionMgr&) { PostCommand(a.m_nArg1); }
void SetupGoalsAction(const CAction&, CActionMgr&) { PostCommand(kCmdSetupGoals); }
void NextLevelAction(const CAction&, CActionMgr&) { PostCommand(kCmdNextLevel); }
void TutorialSkippedAction(const CAction&, CActionMgr&) { PostCommand(kCmdTutorialSkipped); }
void UnlockAreaPlotsAction(const CAction&, CActionMgr&) { PostCommand(kCmdUnlockAreaPlots); }

void GoalTimerReleaseAction(const CAction&, CActionMgr&) { g_GoalMgr.SetTimerHold(false); }
void GoalTipAction(const CAction& a, CActionMgr&) { g_GoalMgr.ShowTip(a.m_nArg1); }
void PointAtGoalsAction(const CAction&, CActionMgr&) { g_GoalMgr.PointAtAllGoals(0, 0); }
void EndSequenceAction(const CAction&, CActionMgr&) { g_EndMgr.SetState(ENDSTATE_STARS); }

// The money counts up to the bonus (over half the time on the last level).
void CountUpBonusAction(const CAction& a, CActionMgr&) {
  const int nMs = g_nCurrentLevel == 75 ? a.m_nArg1 / 2 : a.m_nArg1;
  g_Player.AnimateMoney(g_GoalMgr.GetBonusAmount(), nMs, 0);
}

void CountUpFinalAction(const CAction&, CActionMgr&) {
  // The target is the banked money plus the bonus, over a fixed 5000 ms; CountUpBonusAction counts
  // to the bonus alone and takes its time from the action.
  g_Player.AnimateMoney(g_Player.GetBanked() + g_GoalMgr.GetBonusAmount(), 5000, 0);
}

void PlaySoundAction(const CAction& a, CActionMgr&) {
  // The sound codes 1..16; any other code plays nothing.
  static int (*const kSounds[])() = {
      nullptr,                   PlayGameShopsAdCrowd,      PlayGameFeaturesZoomOut, PlayGameMallIntro,
      PlayGameGoalsCompleted,    PlayGamePhoneHangUp,       PlayGamePhonePersonAppear, PlayGamePhoneMessageAppear,
      PlayGameTalkerTalk,        PlayMallPlayButtonAppear,  PlayGameEventsConference, PlayGameEventsSick,
      PlayGameEventsVacation,    PlayGameEventsCrowdBoo,    PlayGameEventsPayrollYes, PlayGameEventsRestockYes,
      PlayGameEventsSickFemale};
  const int nCode = a.m_nArg1;
  // Entry 0 is null, so the lower bound keeps code 0 from being called. The upper bound follows
  // the array: 17 entries make 16 the last code that plays.
  if (nCode >= 1 && nCode < int(sizeof kSounds / sizeof kSounds[0])) kSounds[nCode]();
}

void AddMoneyAction(const CAction& a, CActionMgr&) {
  g_Player.AddMoney(a.m_nArg1);
  g_Player.AddToTotalEarned(a.m_nArg1);
}

void SetPlotShopAction(const CAction& a, CActionMgr&) {
  CPlot* pPlot = g_MapMgr.GetPlot(a.m_nArg1, a.m_nArg2);
  if (!pPlot) return;
  // A negative third argument means no shop: with -1 pType stays null, the check for a standing
  // shop is passed over and SetShop(nullptr) empties the plot. An index from 0 up that finds no
  // type leaves the plot as it is.
  CShopType* pType = a.m_nArg3 >= 0 ? g_ShopMgr.GetByIndex(a.m_nArg3) : nullptr;
  if (a.m_nArg3 >= 0 && !pType) return;
  // The second half of a change waits while the plot is empty: when a shop stands there now, the
  // player bought it meanwhile, and the change is dropped instead of replacing it.
  if (pType && pPlot->HasShop()) {
    DebugLog("CActionMgr - a deferred shop change on plot %i,%i is dropped: the plot holds a shop again\n",
             a.m_nArg1, a.m_nArg2);
    return;
  }
  pPlot->SetShop(pType);
}

void HeartIconAction(const CAction& a, CActionMgr&) {
  // The action holds a number and not a pointer, so it can be saved, and a person who is gone when
  // it runs is simply skipped.
  if (CPersonInst* p = g_SimMgr.GetPerson(a.m_nArg1)) p->JumpIcon("GAME_ICONS_HEART");
}

void BrokenHeartIconAction(const CAction& a, CActionMgr&) {
  if (CPersonInst* p = g_SimMgr.GetPerson(a.m_nArg1)) p->JumpIcon("GAME_ICONS_BROKENHEART");
}

void RatingUpAction(const CAction& a, CActionMgr&) {
  // The shop is looked up by id when the action runs, not when it is queued; if no shop has that
  // id any more, nothing happens.
  if (CShop* pShop = g_MapMgr.FindShopById(a.m_nArg1)) {
    pShop->AddRating(a.m_nArg2);
    pShop->GlitterRating();
  }
}

void RatingDownAction(const CAction& a, CActionMgr&) {
  if (CShop* pShop = g_MapMgr.FindShopById(a.m_nArg1)) pShop->SubRating(a.m_nArg2);
}

void ShopReservedAction(const CAction& a, CActionMgr&) {
  if (CShop* pShop = g_MapMgr.FindShopById(a.m_nArg1)) {
    // Added in 64 bits so that a large argument cannot overflow before the result is held to 0..3:
    // 2 + 5 is stored as 3, and 1 - 4 as 0.
    const int64_t n = int64_t(pShop->m_nFrameValue) + a.m_nArg2;
    pShop->m_nFrameValue = int(n < 0 ? 0 : n > 3 ? 3 : n);
  }
}

void ClosePagesAction(const CAction&, CActionMgr&) { g_FeatureMgr.ClosePages(); }

void PoofFrontAction(const CAction& a, CActionMgr&) {
  if (CShop* pShop = g_MapMgr.FindShopById(a.m_nArg1)) pShop->PoofFront(true);
}

void PoofBackAction(const CAction& a, CActionMgr&) {
  if (CShop* pShop = g_MapMgr.FindShopById(a.m_nArg1)) pShop->PoofBack(true);
}

void UpsetEmployeeAction(const CAction& a, CActionMgr&) {
  if (CShop* pShop = g_MapMgr.FindShopById(a.m_nArg1)) g_SimMgr.UpsetEmployee(pShop, true);
}

void SendCustomerAction(const CAction& a, CActionMgr&) { g_SimMgr.SendCustomerToShop(a.m_nArg1); }

void TutorialCustomersAction(const CAction&, CActionMgr&) { g_bTutorialCustomersAllowed = true; }

void MenuZoomOutSoundAction(const CAction& a, CActionMgr&) { PlayGameMenusZoomOut(a.m_nArg1); }

// While the pages cannot show, the same level is queued again with a delay of 1000 ms, so the
// request repeats about once a second until it succeeds. Update has freed this action's slot
// beforehand, which leaves room for the new one even if the table was full.
void LevelPagesAction(const CAction& a, CActionMgr& mgr) {
  // A level below 1 can never show: it is not asked for again.
  if (a.m_nArg1 >= 1 && !g_FeatureMgr.ShowLevelPages(a.m_nArg1))
    mgr.Add(ACTION_LEVEL_PAGES, a.m_nArg1, 0, kRetryPageDelay);
}

void AreaPageAction(const CAction& a, CActionMgr& mgr) {
  if (a.m_nArg1 < 1) {
    DebugLog("CActionMgr - the page of area %i cannot show and is not asked for again\n", a.m_nArg1);
    return;
  }
  // Retried in the same way as the level pages, with the area number carried along.
  if (!g_FeatureMgr.ShowAreaPage(a.m_nArg1)) mgr.Add(ACTION_AREA_PAGE, a.m_nArg1, 0, kRetryPageDelay);
}

void QueueRatingUpsAction(const CAction& a, CActionMgr&) { g_MapMgr.QueueRatingChanges(a.m_nArg1, 0, 850); }

void CountAdAction(const CAction& a, CActionMgr&) {
  if (a.m_nArg1 >= 0 && a.m_nArg1 <= 7)
    for (CStats* p : {&g_GameStats, &g_AreaStats, &g_GoalStats}) p->AddAd(a.m_nArg1);
  if (CShop* pShop = g_MapMgr.FindShopById(a.m_nArg2)) pShop->CountAd(a.m_nArg1);
}

void RaiseTipValueAction(const CAction& a, CActionMgr&) {
  // The argument may come from a loaded game, so it is checked before it indexes the 36 tip
  // values; 35 is the last that counts.
  if (a.m_nArg1 >= 0 && a.m_nArg1 < kProfileTips) ++g_UserProfile.m_anTips[a.m_nArg1];
}

// The effects whose managers live here; the others are installed by their owners.
const ActionHandlerFn kBuiltIn[ACTION_TYPE_LIMIT] = {
    nullptr,                // 0
    PostCommandAction,      // 1
    PlaySoundAction,        // 2
    AddMoneyAction,         // 3
    nullptr, nullptr,       // 4, 5
    HeartIconAction,        // 6
    BrokenHeartIconAction,  // 7
    SetPlotShopAction,      // 8
    RatingUpAction,         // 9
    RatingDownAction,       // 10
    ShopReservedAction,     // 11
    ClosePagesAction,       // 12
    MenuZoomOutSoundAction, // 13
    PoofFrontAction,        // 14
    PoofBackAction,         // 15
    UpsetEmployeeAction,    // 16
    SendCustomerAction,     // 17
    nullptr,                // 18: the phone
    SetupGoalsAction,       // 19
    LevelPagesAction,       // 20
    QueueRatingUpsAction,   // 21
    NextLevelAction,        // 22
    AreaPageAction,         // 23
    nullptr,                // 24: the tutorial
    TutorialCustomersAction,  // 25
    TutorialSkippedAction,  // 26
    UnlockAreaPlotsAction,  // 27
    GoalTimerReleaseAction, // 28
    GoalTipAction,          // 29
    CountAdAction,          // 30
    nullptr,                // 31: the phone
    nullptr,                // 32
    CountUpBonusAction,     // 33
    EndSequenceAction,      // 34
    nullptr, nullptr,       // 35, 36: the corner portrait, the play screen's controls
    PointAtGoalsAction,     // 37
    nullptr,                // 38
    RaiseTipValueAction,    // 39
    nullptr,                // 40: the tips
    CountUpFinalAction,     // 41
};

}  // namespace

// Type 0 alone marks the slot as free. The other fields are zeroed too, so a freed slot goes into
// the save as zeros.
void CAction::Clear() {
  m_nType = m_nArg1 = m_nArg2 = m_nArg3 = 0;
  m_nDueTime = 0;
  m_nDelay = 0;
}

// An action with both a due time and a delay runs at whichever is reached first. Across the
// clock's wrap, a due time of 0x10 seen at clock 0xFFFFFFF0 gives a difference of -32 and waits;
// at clock 0x10 the difference is 0 and it runs. This holds for times less than 2^31 ms apart.
void CAction::Update(CActionMgr& mgr) {
  if (IsFree()) return;
  // With neither a due time nor a delay, the action runs at its first Update.
  bool bDue = !m_nDueTime && !m_nDelay;
  // Compared as a signed difference, so the clock's wrap does not hold an action back.
  if (!bDue && m_nDueTime && int32_t(g_nGameClock - m_nDueTime) >= 0) bDue = true;
  if (!bDue && m_nDelay && UpdateCountdown(&m_nDelay, 0)) bDue = true;
  if (!bDue) return;
  // Freed first, so the effect may queue into this very slot.
  const CAction action = *this;
  // The copy is needed because Clear sets this slot's type to 0, for which GetHandler finds no
  // effect.
  Clear();
  action.Execute(mgr);
}

void CAction::Execute(CActionMgr& mgr) const {
  if (ActionHandlerFn pfn = mgr.GetHandler(m_nType)) pfn(*this, mgr);
}

// The built-in effects are copied so that SetHandler can replace entries while kBuiltIn stays
// constant.
CActionMgr::CActionMgr() {
  for (int i = 0; i < ACTION_TYPE_LIMIT; ++i) m_apfnHandlers[i] = kBuiltIn[i];
  ClearAll();
}

bool CActionMgr::Add(int nType, int nArg1, int nArg2, int nArg3, DWORD nDueTime, int nDelay) {
  for (CAction& a : m_aSlots) {
    if (!a.IsFree()) continue;
    a.m_nType = nType;
    a.m_nArg1 = nArg1;
    a.m_nArg2 = nArg2;
    a.m_nArg3 = nArg3;
    a.m_nDueTime = nDueTime;
    a.m_nDelay = nDelay;
    // Type 0 leaves the slot free, so such a call reports failure although the fields were
    // written.
    return nType != 0;
  }
  return false;
}

bool CActionMgr::HasType(int nType) const {
  for (const CAction& a : m_aSlots)
    if (!a.IsFree() && a.m_nType == nType) return true;
  return false;
}

// Only the type and the first argument are compared; actions that differ in the other two count as
// the same.
bool CActionMgr::HasAction(int nType, int nArg1) const {
  for (const CAction& a : m_aSlots)
    if (!a.IsFree() && a.m_nType == nType && a.m_nArg1 == nArg1) return true;
  return false;
}

// Removed actions are dropped without running their effects.
int CActionMgr::RemoveType(int nType) {
  int n = 0;
  for (CAction& a : m_aSlots) {
    if (a.IsFree() || a.m_nType != nType) continue;
    a.Clear();
    ++n;
  }
  return n;
}

void CActionMgr::Update() {
  // Actions that are due together run in slot order, not in the order of their due times. An
  // effect's first Add lands in its own freed slot or an earlier one and waits for the next pass;
  // a further Add may land in a later slot and still be reached in this one.
  for (CAction& a : m_aSlots)
    if (!a.IsFree()) a.Update(*this);
}

// The handlers stay installed, so emptying the table for a new or loaded game does not undo
// SetHandler.
void CActionMgr::ClearAll() {
  for (CAction& a : m_aSlots) a.Clear();
}

int CActionMgr::CountQueued() const {
  int n = 0;
  for (const CAction& a : m_aSlots)
    if (!a.IsFree()) ++n;
  return n;
}

bool CActionMgr::SetHandler(int nType, ActionHandlerFn pfnHandler) {
  if (nType < 1 || nType >= ACTION_TYPE_LIMIT) return false;
  m_apfnHandlers[nType] = pfnHandler;
  return true;
}

// Load takes type codes as they come, so the range is checked here: a code of 50 yields null, and
// its action is freed without effect.
ActionHandlerFn CActionMgr::GetHandler(int nType) const {
  return nType >= 1 && nType < ACTION_TYPE_LIMIT ? m_apfnHandlers[nType] : nullptr;
}

// Free slots are written as well, so the size never depends on what is queued: 4096 slots of six
// 4-byte values make 98304 bytes, which is kSaveSize. The order of the fields must stay the same
// as in Load.
bool CActionMgr::Save(CSaveWriter& out) const {
  for (const CAction& a : m_aSlots) {
    out.PutInt(a.m_nType);
    out.PutInt(a.m_nArg1);
    out.PutInt(a.m_nArg2);
    out.PutInt(a.m_nArg3);
    // The cast keeps all 32 bits: 0xFFFFFFF0 is written as -16, and Load's cast to DWORD restores
    // it.
    out.PutInt(int32_t(a.m_nDueTime));
    out.PutInt(a.m_nDelay);
  }
  return out.IsOk();
}

// Due times are absolute values of the game clock, so they keep their meaning only if the clock
// goes on from its saved value.
bool CActionMgr::Load(CSaveReader& in) {
  ClearAll();
  for (CAction& a : m_aSlots) {
    a.m_nType = in.GetInt();
    a.m_nArg1 = in.GetInt();
    a.m_nArg2 = in.GetInt();
    a.m_nArg3 = in.GetInt();
    a.m_nDueTime = DWORD(in.GetInt());
    a.m_nDelay = in.GetInt();
  }
  // Read errors are tested once, after the loop, so by then the slots may be partly filled;
  // clearing them again leaves an empty table instead of half a one.
  if (!in.IsOk()) {
    ClearAll();
    return false;
  }
  return true;
}
