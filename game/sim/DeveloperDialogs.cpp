/*
 * Runs two modal dialogs that show live game values and write the edited ones back. Each Show
 * function registers the templates, redraws the picture in full screen and opens its dialog, whose
 * procedure fills the fields at the start and applies them on OK. The procedures write straight
 * into the global managers or the given shop. Afterwards ShowGotoLevelDialog compares area and
 * level with their earlier values to choose a command to post, while ShowShopValuesDialog marks
 * the shop for redrawing.
 */
#include "game/sim/DeveloperDialogs.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/core/QelLog.h"
#include "game/shell/BaseState.h"
#include "game/shell/GameServices.h"
#include "game/shell/ProgramEntry.h"
#include "game/sim/FeatureMgr.h"
#include "game/sim/PlayState.h"
#include "game/sim/PlayValues.h"
#include "game/sim/Player.h"
#include "game/sim/Shop.h"
#include "game/sim/ShopType.h"
#include "game/sim/SimMgr.h"

namespace {

constexpr int kCmdSetSub = 43034;
constexpr int kCmdSetupGoals = 45279;
constexpr int kMaxBlunders = 3;

// The two dialogs number their controls separately: 1050 is the population in one and the base
// price in the other, so an id has a meaning only together with its dialog.
enum : int {
  IDC_GOTO_MONEY = 1049,
  IDC_GOTO_POPULATION = 1050,
  IDC_GOTO_LEVEL = 1052,
  IDC_GOTO_MIN = 1053,
  IDC_GOTO_MAX = 1054,
  IDC_GOTO_REQUESTS = 1055,
  IDC_GOTO_AREA = 1056,
  IDC_SHOP_BASE_PRICE = 1050,
  IDC_SHOP_RATING_ADD = 1057,
  IDC_SHOP_SUPER_ADD = 1058,
  IDC_SHOP_RATING = 1059,
  IDC_SHOP_CASHIER = 1060,
  IDC_SHOP_ASSISTANT = 1061,
  IDC_SHOP_MANAGER = 1062,
  IDC_SHOP_FLOOR = 1063,
  IDC_SHOP_EXECUTIVE = 1064,
  IDC_SHOP_WALL = 1065,
  IDC_SHOP_SIGN = 1066,
  IDC_SHOP_FRONT = 1067,
  IDC_SHOP_BACK = 1068,
  IDC_SHOP_BLUNDERS = 1069,
  IDC_SHOP_NONE = 1070,
  IDC_SHOP_NICK = 1071,
  IDC_SHOP_BRAND = 1072,
};

// Labels sit left of their fields, two columns of rows 16 units apart.
#define LABEL(text, x, y) {QelDlgKind::Label, IDC_STATIC, text, short(x), short((y) + 2), 62, 8, false}
// Takes the same x and y as the label of its row and adds the offset itself: at 8, 24 the label
// covers 8 to 70 and the field starts at 72.
#define FIELD(id, x, y) {QelDlgKind::Edit, id, "", short((x) + 64), short(y), 50, 12, false}
// A value that can be read but not edited; it is lowered by 2 like the labels, so that both texts
// stand on one line.
#define SHOWN(id, x, y) {QelDlgKind::Label, id, "", short((x) + 64), short((y) + 2), 80, 8, false}

const QelDlgItem kGotoLevelItems[] = {
    LABEL("Current Population:", 8, 8),  SHOWN(IDC_GOTO_POPULATION, 8, 8),
    LABEL("Min. Population:", 8, 24),    FIELD(IDC_GOTO_MIN, 8, 24),
    LABEL("Max. Population:", 8, 40),    FIELD(IDC_GOTO_MAX, 8, 40),
    LABEL("Num Add Requests:", 8, 56),   FIELD(IDC_GOTO_REQUESTS, 8, 56),
    LABEL("Money:", 8, 80),              FIELD(IDC_GOTO_MONEY, 8, 80),
    LABEL("Experience Level:", 8, 96),   FIELD(IDC_GOTO_LEVEL, 8, 96),
    LABEL("Mall Area:", 8, 112),         FIELD(IDC_GOTO_AREA, 8, 112),
    {QelDlgKind::DefPushButton, IDOK, "OK", 30, 136, 50, 14, false},
    {QelDlgKind::PushButton, IDCANCEL, "Cancel", 90, 136, 50, 14, false},
};

const QelDlgItem kShopValuesItems[] = {
    LABEL("Nick:", 8, 8),          SHOWN(IDC_SHOP_NICK, 8, 8),
    LABEL("Brand:", 8, 20),        SHOWN(IDC_SHOP_BRAND, 8, 20),
    LABEL("Floor:", 8, 36),        FIELD(IDC_SHOP_FLOOR, 8, 36),
    LABEL("Wall:", 8, 52),         FIELD(IDC_SHOP_WALL, 8, 52),
    LABEL("Sign:", 8, 68),         FIELD(IDC_SHOP_SIGN, 8, 68),
    LABEL("Front:", 8, 84),        FIELD(IDC_SHOP_FRONT, 8, 84),
    LABEL("Back:", 8, 100),        FIELD(IDC_SHOP_BACK, 8, 100),
    LABEL("Rating:", 8, 116),      FIELD(IDC_SHOP_RATING, 8, 116),
    LABEL("Blunders:", 8, 132),    FIELD(IDC_SHOP_BLUNDERS, 8, 132),
    LABEL("Base Price:", 136, 36), FIELD(IDC_SHOP_BASE_PRICE, 136, 36),
    LABEL("Rating Add:", 136, 52), FIELD(IDC_SHOP_RATING_ADD, 136, 52),
    LABEL("Super Add:", 136, 68),  FIELD(IDC_SHOP_SUPER_ADD, 136, 68),
    {QelDlgKind::GroupBox, IDC_STATIC, "Employee", 136, 86, 120, 74, false},
    {QelDlgKind::RadioButton, IDC_SHOP_NONE, "None", 144, 98, 100, 10, true},
    {QelDlgKind::RadioButton, IDC_SHOP_CASHIER, "Cashier", 144, 110, 100, 10, false},
    {QelDlgKind::RadioButton, IDC_SHOP_ASSISTANT, "Assistant", 144, 122, 100, 10, false},
    {QelDlgKind::RadioButton, IDC_SHOP_MANAGER, "Manager", 144, 134, 100, 10, false},
    {QelDlgKind::RadioButton, IDC_SHOP_EXECUTIVE, "Executive", 144, 146, 100, 10, false},
    {QelDlgKind::DefPushButton, IDOK, "OK", 76, 168, 50, 14, false},
    {QelDlgKind::PushButton, IDCANCEL, "Cancel", 136, 168, 50, 14, false},
};

#undef LABEL
#undef FIELD
#undef SHOWN

const QelDlgTemplate kGotoLevelDialog = {"GOTO_LEVEL", "Go To Level", 150, 158, kGotoLevelItems,
                                         sizeof kGotoLevelItems / sizeof kGotoLevelItems[0]};
const QelDlgTemplate kShopValuesDialog = {"SHOP_VALUES", "Shop Values", 264, 190, kShopValuesItems,
                                          sizeof kShopValuesItems / sizeof kShopValuesItems[0]};

// The flag is set only when both templates were added, so a failed attempt is repeated the next
// time a dialog is opened.
void AddTemplates() {
  static bool s_bAdded = false;
  if (s_bAdded) return;
  s_bAdded = QelAddDialogTemplate(&kGotoLevelDialog) && QelAddDialogTemplate(&kShopValuesDialog);
}

// An empty field, or text that is no number or does not fit, clears bOk and gives the default. The
// last argument lets a minus sign through, so callers must bound negative values themselves.
int GetInt(HWND hDlg, int nId, int nDefault) {
  BOOL bOk = FALSE;
  const int n = int(GetDlgItemInt(hDlg, nId, &bOk, TRUE));
  return bOk ? n : nDefault;
}

// Clamped before it is narrowed: 3000000000 is shown as 2147483647, where a plain cast would show
// -1294967296.
void SetInt(HWND hDlg, int nId, int64_t n) {
  SetDlgItemInt(hDlg, nId, UINT(int(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX))), TRUE);
}

// In full screen the dialog opens over the current picture.
void DrawCurrentPicture() {
  if (g_Kiv.IsValid() && !g_Kiv.IsWindowed()) CBaseState::DrawPagesAndSprites(false);
}

}  // namespace

// Leaves both bounds within 0..kMaxSpawn and the minimum no higher than the maximum. From 50 and
// 20 the minimum drops to 19, giving 19 and 20. From 5 and -3 it drops to -4 and is raised to 0,
// and the maximum, now below it, becomes 1. Two values above the limit both end at the limit.
void CutPopulationBounds(int* pMinimum, int* pMaximum) {
  if (*pMinimum > *pMaximum) *pMinimum = *pMaximum - 1;
  *pMinimum = std::clamp(*pMinimum, 0, CSimMgr::kMaxSpawn);
  if (*pMaximum < *pMinimum) *pMaximum = *pMinimum + 1;
  *pMaximum = std::clamp(*pMaximum, 0, CSimMgr::kMaxSpawn);
}

INT_PTR GotoLevelDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM) {
  if (uMsg == WM_INITDIALOG) {
    char sCount[16];
    std::snprintf(sCount, sizeof sCount, "%i", g_SimMgr.GetCustomersPresent());
    SetDlgItemTextA(hDlg, IDC_GOTO_POPULATION, sCount);
    SetInt(hDlg, IDC_GOTO_MIN, g_SimMgr.GetSpawnMinimum());
    SetInt(hDlg, IDC_GOTO_MAX, g_SimMgr.GetSpawnTarget());
    SetInt(hDlg, IDC_GOTO_REQUESTS, g_SimMgr.GetPendingSpawns());
    SetInt(hDlg, IDC_GOTO_MONEY, g_Player.GetMoney());
    SetInt(hDlg, IDC_GOTO_LEVEL, g_Player.GetLevel());
    SetInt(hDlg, IDC_GOTO_AREA, g_nCurrentArea);
    return TRUE;
  }
  if (uMsg != WM_COMMAND) return FALSE;
  const int nId = LOWORD(wParam);
  if (nId == IDCANCEL) return EndDialog(hDlg, IDCANCEL), TRUE;
  if (nId != IDOK) return FALSE;
  // The fallback is the value in force, so a field that cannot be read changes nothing.
  int nMin = GetInt(hDlg, IDC_GOTO_MIN, g_SimMgr.GetSpawnMinimum());
  int nMax = GetInt(hDlg, IDC_GOTO_MAX, g_SimMgr.GetSpawnTarget());
  CutPopulationBounds(&nMin, &nMax);
  // The add requests are held to the population bound too: the sim manager counts them down.
  g_SimMgr.SetPopulationValues(nMin, nMax, GetInt(hDlg, IDC_GOTO_REQUESTS, g_SimMgr.GetPendingSpawns()));
  // Here 0 is both the fallback and the lower bound, so a negative entry gives no money.
  g_Player.SetMoney(std::max(GetInt(hDlg, IDC_GOTO_MONEY, 0), 0));
  const int nLevel = std::clamp(GetInt(hDlg, IDC_GOTO_LEVEL, g_Player.GetLevel()), 1, kMaxPlayerLevel);
  if (nLevel != g_nCurrentLevel) {
    // The global and the player's own level are set together and before StartLevel, which is not
    // told the number of the new level.
    g_nCurrentLevel = nLevel;
    g_Player.SetLevel(nLevel);
    g_Player.SetFeatureIntroFlags(nLevel, false);
    // There may be no play state; the level values are then set without starting the level.
    if (g_pPlayState) g_pPlayState->StartLevel(true);
  }
  // The area follows from the level and is held to 1..kAreas. It is worked out even when the level
  // stayed the same, and ShowGotoLevelDialog compares it after the dialog has closed.
  g_nCurrentArea = std::clamp(g_FeatureMgr.GetAreaOfLevel(g_nCurrentLevel), 1, kAreas);
  EndDialog(hDlg, IDOK);
  return TRUE;
}

INT_PTR ShopValuesDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // The shop arrives only with WM_INITDIALOG, so it is kept here for the later OK command. One
  // pointer is enough because the dialog is modal.
  static CShop* s_pShop = nullptr;
  if (uMsg == WM_INITDIALOG) {
    s_pShop = reinterpret_cast<CShop*>(lParam);
    if (!s_pShop) return EndDialog(hDlg, IDCANCEL), TRUE;
    // A shop can be without a type; its name is then shown empty and its prices as 0.
    const CShopType* pType = s_pShop->GetType();
    SetDlgItemTextA(hDlg, IDC_SHOP_NICK, pType ? pType->GetDisplayName() : "");
    char sId[16];
    std::snprintf(sId, sizeof sId, "%i", s_pShop->m_nShopId);
    SetDlgItemTextA(hDlg, IDC_SHOP_BRAND, sId);
    SetInt(hDlg, IDC_SHOP_FLOOR, s_pShop->m_nFloor);
    SetInt(hDlg, IDC_SHOP_WALL, s_pShop->m_nWalls);
    SetInt(hDlg, IDC_SHOP_SIGN, s_pShop->m_nSigns);
    SetInt(hDlg, IDC_SHOP_FRONT, s_pShop->m_nFrontStock);
    SetInt(hDlg, IDC_SHOP_BACK, s_pShop->m_nBackStock);
    SetInt(hDlg, IDC_SHOP_RATING, s_pShop->m_nRating);
    // The shop keeps no blunder count; the field shows none.
    SetInt(hDlg, IDC_SHOP_BLUNDERS, 0);
    SetInt(hDlg, IDC_SHOP_BASE_PRICE, pType ? pType->m_nBasePrice : 0);
    SetInt(hDlg, IDC_SHOP_RATING_ADD, pType ? pType->m_nRatingPriceAdd : 0);
    SetInt(hDlg, IDC_SHOP_SUPER_ADD, pType ? pType->m_nSuperPriceAdd : 0);
    CheckRadioButton(hDlg, IDC_SHOP_NONE, IDC_SHOP_NONE, IDC_SHOP_NONE);
    return TRUE;
  }
  if (uMsg != WM_COMMAND) return FALSE;
  const int nId = LOWORD(wParam);
  if (nId == IDCANCEL) return EndDialog(hDlg, IDCANCEL), TRUE;
  if (nId != IDOK || !s_pShop) return FALSE;
  CShop& shop = *s_pShop;
  // The setters refuse values outside their ranges.
  shop.SetFloor(GetInt(hDlg, IDC_SHOP_FLOOR, shop.m_nFloor));
  shop.SetWalls(GetInt(hDlg, IDC_SHOP_WALL, shop.m_nWalls));
  shop.SetSigns(GetInt(hDlg, IDC_SHOP_SIGN, shop.m_nSigns));
  shop.SetFrontInventory(GetInt(hDlg, IDC_SHOP_FRONT, shop.m_nFrontStock));
  shop.SetBackInventory(GetInt(hDlg, IDC_SHOP_BACK, shop.m_nBackStock));
  // The rating is written to the field directly, without a setter, so its range has to be enforced
  // here.
  shop.m_nRating = std::clamp(GetInt(hDlg, IDC_SHOP_RATING, shop.m_nRating), 0, kMaxRating);
  (void)std::clamp(GetInt(hDlg, IDC_SHOP_BLUNDERS, 0), 0, kMaxBlunders);
  EndDialog(hDlg, IDOK);
  return TRUE;
}

bool ShowGotoLevelDialog() {
  AddTemplates();
  DrawCurrentPicture();
  // Both values are taken before the dialog opens, because OK changes the globals while
  // DialogBoxParamA is still running.
  const int nArea = g_nCurrentArea;
  const int nLevel = g_Player.GetLevel();
  // The call returns what EndDialog was given, so Cancel and a dialog that could not open both end
  // here with nothing posted.
  if (DialogBoxParamA(nullptr, "GOTO_LEVEL", g_hMainWnd, GotoLevelDlgProc, 0) != IDOK) return false;
  // At most one command is posted, and the area goes first: if area and level both changed, only
  // kCmdSetSub is sent. If neither did, none is, and the result is still true.
  if (g_nCurrentArea != nArea) PostMessageA(g_hMainWnd, WM_COMMAND, kCmdSetSub, 1);
  else if (g_Player.GetLevel() != nLevel) PostMessageA(g_hMainWnd, WM_COMMAND, kCmdSetupGoals, 0);
  return true;
}

bool ShowShopValuesDialog(CShop* pShop) {
  if (!pShop) return false;
  AddTemplates();
  DrawCurrentPicture();
  // The shop travels as the dialog's parameter and must stay alive until the call returns. Without
  // an OK the function leaves before the shop is marked.
  if (DialogBoxParamA(nullptr, "SHOP_VALUES", g_hMainWnd, ShopValuesDlgProc, reinterpret_cast<LPARAM>(pShop)) != IDOK)
    return false;
  // Redrawn and saved as changed.
  pShop->m_bRedraw = true;
  return true;
}
