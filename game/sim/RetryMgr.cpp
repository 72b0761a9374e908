/*
 * Keeps a byte copy of the level's start in memory and runs the dialog that offers to go back to
 * it. TakeSnapshot and Restore walk the same layout with a writer and a reader: level tag, flag,
 * money, banked money, then the map's body between two equal tags. The dialog is a sprite driven
 * by DialogLogic, which is registered by name and must exist before the sprite is made.
 * CloseDialog only raises m_bClosing; DialogLogic sees it on a later run, fades the sprite out and
 * then removes it together with the buttons.
 */
#include "game/sim/RetryMgr.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/LogicMgr.h"
#include "engine/kiv/Sprite.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSound.h"
#include "game/shell/Logics.h"
#include "game/shell/SpriteHelpers.h"
#include "game/shell/Tween.h"
#include "game/sim/LevelMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/PlayValues.h"
#include "game/sim/Player.h"
#include "game/sim/SaveCursor.h"
#include "gui/QelGuiCtrlMgr.h"
#include "gui/QelGuiKivButtonCtrl.h"

CRetryMgr g_RetryMgr;

namespace {

constexpr const char* kMapTag = "g_MapMgr";
constexpr int kDialogDepth = 1001009;
constexpr int kButtonDepth = 1001011;
constexpr int kButtonDelayMs = 350;

enum : int {
  RETRY_NEW = 0,
  RETRY_SHOWN = 15,
  RETRY_GONE = 16,
};

// The level number is part of the tag, so it ties a snapshot to its level: one taken on level 3
// starts with "Retry 3" and does not match the "Retry 4" that Restore builds on level 4.
void RetryTag(char* pBuffer, size_t nSize) { std::snprintf(pBuffer, nSize, "Retry %i", g_LevelMgr.GetLevel()); }

// The tag at the cursor equals the text (compared up to the stored terminator).
bool ReadTag(CSaveReader& in, const char* pTag) {
  char sTag[CRetryMgr::kTagSize];
  return in.GetText(sTag, sizeof sTag, CRetryMgr::kTagSize) && std::strcmp(sTag, pTag) == 0;
}

// A button left under the same id is removed first, so showing the dialog again gives no
// duplicates. The unique_ptr frees the new button on each failing path and lets go only after Add
// has succeeded.
void AddButton(int nId, int y, const char* pSet) {
  g_PlayGuiCtrls.RemoveById(nId);
  auto pButton = std::make_unique<CQelGuiKivButtonCtrl>();
  if (!g_Kiv.IsValid() ||
      !pButton->CreateByImageSetName(nId, 512, y, kButtonDepth, nId, &g_Kiv, pSet, GUICTRL_FADE_IN | GUICTRL_HOVER_TRACK) ||
      !g_PlayGuiCtrls.Add(pButton.get(), true)) {
    DebugLog("CRetryMgr - the retry dialog's button %i could not be made\n", nId);
    return;
  }
  CQelGuiKivButtonCtrl* p = pButton.release();
  if (CSprite* pSprite = p->GetSprite(); pSprite && pSprite->m_pLogic) pSprite->m_pLogic->m_nWait = kButtonDelayMs;
}

}  // namespace

void CRetryMgr::Reset() {
  m_bSnapshot = false;
  m_nRetries = 0;
  std::memset(m_aSnapshot, 0, sizeof m_aSnapshot);
  m_bClosing = false;
}

bool CRetryMgr::TakeSnapshot() {
  Reset();
  CSaveWriter out(m_aSnapshot, sizeof m_aSnapshot);
  char sTag[kTagSize];
  RetryTag(sTag, sizeof sTag);
  out.PutText(sTag, kTagSize);
  out.PutInt(1);
  out.PutInt64(g_Player.GetMoney());
  out.PutInt64(g_Player.GetBanked());
  out.PutText(kMapTag, kTagSize);
  g_MapMgr.Save(out);
  out.PutText(kMapTag, kTagSize);
  // The writer's failure sticks, so one check after the closing tag covers each write above. Tags,
  // flag and amounts take 800 bytes (3 * 260 + 4 + 2 * 8), which leaves 15200 of the 16000 for the
  // map.
  if (!out.IsOk()) {
    DebugLog("CRetryMgr::TakeSnapshot() - the map does not fit the snapshot\n");
    Reset();
    return false;
  }
  m_bSnapshot = true;
  return true;
}

bool CRetryMgr::Restore() {
  if (!m_bSnapshot) return false;
  char sTag[kTagSize];
  RetryTag(sTag, sizeof sTag);
  CSaveReader in(m_aSnapshot, sizeof m_aSnapshot);
  if (!ReadTag(in, sTag)) {
    DebugLog("CRetryMgr::Restore() - the snapshot is not one of level %i\n", g_LevelMgr.GetLevel());
    return false;
  }
  const int nFlag = in.GetInt();
  const int64_t nMoney = in.GetInt64(), nBanked = in.GetInt64();
  if (!in.IsOk() || nFlag == 0 || !ReadTag(in, kMapTag)) return false;
  // The closing tag is checked before the map is touched, so a damaged snapshot changes nothing;
  // the map takes its body whole or not at all, and the money follows only a map taken.
  const size_t nBody = in.GetPos();
  // A second cursor looks past the map's body while the first stays at its start. nBody is 540
  // here: two tags of 260, the flag's 4 and two amounts of 8 bytes.
  CSaveReader closing(m_aSnapshot + nBody + CMapMgr::kSaveSize, sizeof m_aSnapshot - nBody - CMapMgr::kSaveSize);
  if (!ReadTag(closing, kMapTag)) {
    DebugLog("CRetryMgr::Restore() - the snapshot's map is damaged\n");
    return false;
  }
  if (!g_MapMgr.Load(in) || in.GetPos() != nBody + CMapMgr::kSaveSize) {
    DebugLog("CRetryMgr::Restore() - the snapshot's map does not load\n");
    return false;
  }
  g_Player.SetMoney(nMoney);
  g_Player.SetBanked(nBanked);
  ++m_nRetries;
  return true;
}

bool CRetryMgr::ShowDialog() {
  if (IsDialogShown()) return true;
  RegisterLogics();
  if (!g_Kiv.IsValid()) return false;
  CSprite* p = CreateLogicSprite(&g_Kiv, SPRITE_RETRY_DIALOG, 517, 364, kDialogDepth, "RetryDialogLogic", 0);
  if (!p) return false;
  p->m_nFlags |= DYNFLAG_NO_COLLIDE;
  // The image is set only on the first run of DialogLogic, which also starts the fade-in, so the
  // sprite stays hidden until then.
  p->m_nDrawFlags |= VISFLAG_HIDDEN;
  AddButton(CMD_RETRY_RETRY, 419, "GAME_RETRY_BUTTONS_RETRY");
  AddButton(CMD_RETRY_QUIT, 471, "GAME_RETRY_BUTTONS_QUIT");
  // A flag left from the last CloseDialog would make the new dialog fade out as soon as it reached
  // RETRY_SHOWN.
  m_bClosing = false;
  return true;
}

// The buttons are disabled at once so that they take no click during the fade-out. A close during
// the fade-in is not lost: the flag waits until RETRY_SHOWN reads it.
void CRetryMgr::CloseDialog() {
  m_bClosing = true;
  for (int nId : {CMD_RETRY_RETRY, CMD_RETRY_QUIT})
    if (CQelGuiCtrl* p = g_PlayGuiCtrls.FindById(nId)) p->SetFlags(GUICTRL_DISABLED);
}

bool CRetryMgr::IsDialogShown() const { return HasSpriteWithId(SPRITE_RETRY_DIALOG); }

bool CRetryMgr::Save(CSaveWriter& out) const {
  // The fields take 4 + 4 + 16000 + 4 = 16012 bytes, which is kSaveSize; Load reads them in the
  // same order.
  out.PutInt(m_bSnapshot ? 1 : 0);
  out.PutInt(m_nRetries);
  out.PutBytes(m_aSnapshot, sizeof m_aSnapshot);
  out.PutInt(m_bClosing ? 1 : 0);
  return out.IsOk();
}

bool CRetryMgr::Load(CSaveReader& in) {
  const int nFlag = in.GetInt(), nRetries = in.GetInt();
  // The bytes go to a temporary buffer first, so a read that fails leaves the manager as it was.
  auto pSnapshot = std::make_unique<uint8_t[]>(kSnapshotSize);
  in.GetBytes(pSnapshot.get(), kSnapshotSize);
  const int nClosing = in.GetInt();
  if (!in.IsOk()) return false;
  m_bSnapshot = nFlag != 0;
  m_nRetries = nRetries < 0 ? 0 : nRetries;
  std::memcpy(m_aSnapshot, pSnapshot.get(), kSnapshotSize);
  m_bClosing = nClosing != 0;
  return true;
}

int CRetryMgr::DialogLogic(CDynamic* pDynamic) {
  CSprite* p = pDynamic && pDynamic->GetType() == KIVTYPE_SPRITE ? static_cast<CSprite*>(pDynamic) : nullptr;
  CLogic* pLogic = p ? p->m_pLogic.get() : nullptr;
  if (!pLogic || UpdateSpriteTween(p)) return 1;
  switch (pLogic->m_nState) {
    case RETRY_NEW:
      p->SetImageSetByName("GAME_RETRY_DIALOG", 1);
      // No case here writes m_nState itself; the state that follows is handed to the fade.
      StartSpriteFadeIn(p, g_nGameClock, 500, RETRY_SHOWN, 0, 255);
      PlayGameRetryDialogAppear();
      break;
    case RETRY_SHOWN:
      if (!g_RetryMgr.IsClosing()) break;
      PlayGameDialogsClose();
      StartSpriteFadeOut(p, g_nGameClock, 500, RETRY_GONE, 0, 255);
      break;
    case RETRY_GONE:
      p->m_nFlags |= DYNFLAG_DELETE;
      for (int nId : {CMD_RETRY_RETRY, CMD_RETRY_QUIT}) g_PlayGuiCtrls.RemoveById(nId);
      break;
    default:
      break;
  }
  return 1;
}

bool CRetryMgr::RegisterLogics() {
  static const SLogicRow kRows[] = {{"RetryDialogLogic", DialogLogic}};
  static bool s_bTable = false;
  // s_bTable stays false until the callback is accepted, so a call that came too early is tried
  // again by the next one. The logic itself is created only when its name is not found.
  if (!s_bTable) s_bTable = SetLogicCallbacks(kRows, 1) == 1;
  if (!g_Kiv.IsValid() || !g_Kiv.m_pLogicMgr) return false;
  return g_Kiv.m_pLogicMgr->GetLogic(kRows[0].pName) || g_Kiv.m_pLogicMgr->Create(DialogLogic, kRows[0].pName, 0);
}
