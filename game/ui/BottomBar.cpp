/*
 * Keeps the bottom bar's buttons in the play screen's shared control list and two flags that go
 * into the save. The bar holds no button pointers: a button is found and removed by its command
 * number, which doubles as its control id. A load reads the flags back and makes the buttons anew
 * through the same add methods.
 */
#include "game/ui/BottomBar.h"

#include <cstdio>
#include <memory>

#include "engine/kiv/FixedMgr.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/sim/PlayValues.h"
#include "game/sim/SaveCursor.h"
#include "gui/QelGuiCtrlMgr.h"
#include "gui/QelGuiKivButtonCtrl.h"

CBottomBar g_BottomBar;

namespace {

constexpr DWORD kLoadingFlags = 640;
constexpr DWORD kFlags = 4736;

bool AddButton(int nCommand, int x, int y, const char* pSet, DWORD nFlags, int nBlinkMs) {
  auto pButton = std::make_unique<CQelGuiKivButtonCtrl>();
  if (!pButton->CreateByImageSetName(nCommand, x, y, CBottomBar::kDepth, nCommand, &g_Kiv, pSet, nFlags) ||
      !g_PlayGuiCtrls.Add(pButton.get(), true)) {
    DebugLog("CBottomBar - the button %s could not be made\n", pSet);
    return false;
  }
  // The list takes the button over once Add has succeeded; after a failure above, the unique_ptr
  // still frees it.
  CQelGuiKivButtonCtrl* p = pButton.release();
  if (nBlinkMs > 0) p->StartBlink(nBlinkMs, 333);
  return true;
}

}  // namespace

void CBottomBar::Reset() {
  RemoveNextAreaButton();
  m_bShown = false;
  if (g_nGameMode == GAMEMODE_SANDBOX) AddMallDirectoryButton(false);
  m_bShown = true;
  m_bNextAreaShown = false;
}

void CBottomBar::Term() {
  RemoveNextAreaButton();
  m_bShown = false;
}

void CBottomBar::RemoveNextAreaButton() { g_PlayGuiCtrls.RemoveById(CMD_BOTTOMBAR_NEXT_AREA); }

bool CBottomBar::AddNextAreaButton(bool bBlink) {
  if (!g_Kiv.IsValid()) return false;
  if (g_PlayGuiCtrls.FindById(CMD_BOTTOMBAR_NEXT_AREA)) return true;
  char sSet[48];
  int y = 748;
  // Area 0 gives the set ending in AREA01 and area 1 the one ending in AREA02, both at y 740; from
  // area 2 on, one common set stands at 748.
  if (g_nCurrentArea <= 1) {
    std::snprintf(sSet, sizeof sSet, "GAME_BUTTONS_AREAS_AREA%02i", g_nCurrentArea + 1);
    y = 740;
  } else {
    std::snprintf(sSet, sizeof sSet, "GAME_BARS_BUTTONS_NEXTAREA");
  }
  if (!AddButton(CMD_BOTTOMBAR_NEXT_AREA, 512, y, sSet, g_bPlayLoading ? kLoadingFlags : kFlags, bBlink ? 20000 : 0))
    return false;
  m_bNextAreaShown = true;
  return true;
}

bool CBottomBar::AddMallDirectoryButton(bool bBlink) {
  if (!g_Kiv.IsValid()) return false;
  if (g_PlayGuiCtrls.FindById(CMD_BOTTOMBAR_MALL_DIRECTORY)) return true;
  return AddButton(CMD_BOTTOMBAR_MALL_DIRECTORY, 512, 748, "GAME_BARS_BUTTONS_MALLDIRECTORY", kLoadingFlags,
                   bBlink ? 5000 : 0);
}

void CBottomBar::AddBackground() {
  if (g_Kiv.IsValid()) g_Kiv.m_pFixedMgr->CreateTileFromSetName(512, 754, "GAME_BARS_BOTTOM", 1, 0);
}

bool CBottomBar::Save(CSaveWriter& out) const {
  out.PutInt(m_bShown ? 1 : 0);
  out.PutInt(m_bNextAreaShown ? 1 : 0);
  return out.IsOk();
}

bool CBottomBar::Load(CSaveReader& in) {
  const int nShown = in.GetInt(), nNext = in.GetInt();
  if (!in.IsOk()) return false;
  m_bShown = nShown != 0;
  // AddNextAreaButton sets the flag again when it makes a button. The old button has to go first:
  // with one in the list that method returns early and the flag would stay false.
  m_bNextAreaShown = false;
  RemoveNextAreaButton();
  if (nNext != 0) AddNextAreaButton(false);
  if (g_nGameMode == GAMEMODE_SANDBOX) AddMallDirectoryButton(false);
  return true;
}
