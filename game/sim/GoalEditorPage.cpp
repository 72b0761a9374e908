// The goals' pages in the developer's level-goals editor: each goal shows and takes back its
// target, its shop kind and (for the classes with one) its kind.
#include <cstdio>
#include <string>

#include "game/sim/GoalBase.h"
#include "game/sim/LevelMgr.h"
#include "game/sim/ShopMgr.h"
#include "game/sim/ShopType.h"
#include "platform/QelDialog.h"
#include "platform/QelWindow.h"

namespace {

// One row of a list: the text shown and the kind stored in the goal.
struct SChoice {
  const char* pText;
  int nValue;
};

const SChoice kAdKinds[] = {{"Any Ad", 0}, {"50% Off Sale", 1}, {"Newspaper", 2}, {"Radio", 3}, {"Television", 4}};
const SChoice kEmployeeKinds[] = {{"Any Employee", 0}, {"Cashier", 1}, {"Assistant", 2}, {"Manager", 3},
                                  {"Executive", 4}};
const SChoice kFlairItems[] = {{"Rope Lights", 1}, {"Billboard", 2}, {"Sound System", 3}};
// A rating outside this list, such as 12, leaves the list without a selection, and ReadEditorPage
// then keeps the goal's own value.
const SChoice kRatings[] = {{"10", 10}, {"15", 15}, {"18", 18}, {"20", 20}, {"25", 25},
                            {"30", 30}, {"35", 35}, {"40", 40}, {"45", 45}, {"50", 50}};

// The kind list of a three-datum class and the label before it.
bool KindList(int nType, const SChoice** ppList, int* pCount, const char** ppLabel) {
  // The counts are written by hand and must follow the tables: with 5 left here, a sixth ad row
  // would not be listed.
  switch (nType) {
    case GOAL_AD: *ppList = kAdKinds, *pCount = 5, *ppLabel = "Ad Type:"; return true;
    case GOAL_EMPLOYEE: *ppList = kEmployeeKinds, *pCount = 5, *ppLabel = "Employee Type:"; return true;
    case GOAL_FLAIRITEM: *ppList = kFlairItems, *pCount = 3, *ppLabel = "FlairItem Type:"; return true;
    case GOAL_RATING: *ppList = kRatings, *pCount = 10, *ppLabel = "Rating:"; return true;
    default: return false;
  }
}

void Show(HWND hDlg, int nId, const char* pLabel = nullptr) {
  if (pLabel) SetDlgItemTextA(hDlg, nId, pLabel);
  ShowWindow(GetDlgItem(hDlg, nId), SW_SHOW);
}

// The value travels as item data under the index CB_ADDSTRING returns, so it stays with its text
// even where the list sorts its items.
void AddChoice(HWND hDlg, int nId, const char* pText, int nValue, int nSelected) {
  const LRESULT n = SendDlgItemMessageA(hDlg, nId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pText));
  SendDlgItemMessageA(hDlg, nId, CB_SETITEMDATA, WPARAM(n), nValue);
  if (nValue == nSelected) SendDlgItemMessageA(hDlg, nId, CB_SETCURSEL, WPARAM(n), 0);
}

// The selected item's value; nDefault when nothing is selected.
int Selected(HWND hDlg, int nId, int nDefault) {
  const LRESULT n = SendDlgItemMessageA(hDlg, nId, CB_GETCURSEL, 0, 0);
  return n == CB_ERR ? nDefault : int(SendDlgItemMessageA(hDlg, nId, CB_GETITEMDATA, WPARAM(n), 0));
}

}  // namespace

// Each page's ids lie 100 above the last page's. Base 2103 is 2103 on page 1 and 2303 on page 3;
// for the trigger goal it is 2112 on page 1, and base 2121 on page 2 is 2251. Bases 2109 to 2119
// have no trigger control.
int GoalEditorId(int nPage, int nBase, bool bTrigger) {
  if (nPage < 1 || nPage > 5) return 0;
  const int d = 100 * nPage;
  if (!bTrigger) return nBase >= 2101 && nBase <= 2122 ? d + nBase - 100 : 0;
  if (nBase >= 2102 && nBase <= 2108) return d + nBase - 2102 + 2011;
  if (nBase >= 2120 && nBase <= 2122) return d + nBase - 2120 + 2050;
  return 0;
}

bool CGoalBase::FillEditorPage(HWND hDlg, int nPage, bool bTrigger) const {
  if (nPage < 1 || nPage > 5) return false;
  const int nOwn = GetOwnDataCount();
  // A goal without data has nothing to show, which counts as success.
  if (nOwn == 0) return true;
  auto Id = [&](int nBase) { return GoalEditorId(nPage, nBase, bTrigger); };
  const bool bMoney = GetType() == GOAL_MONEY;
  // Money is edited in whole units: a target of 250000 shows as 2500, and ReadEditorPage
  // multiplies it back.
  SetDlgItemInt(hDlg, Id(GOALED_DATA1), UINT(bMoney ? m_nTarget / 100 : m_nTarget), FALSE);
  Show(hDlg, Id(GOALED_DATA1));
  Show(hDlg, Id(GOALED_DATA1_LABEL), "Target Value:");
  Show(hDlg, Id(GOALED_DATA2_LABEL), "Shop:");
  const int nShop = Id(GOALED_SHOP);
  SendDlgItemMessageA(hDlg, nShop, CB_RESETCONTENT, 0, 0);
  AddChoice(hDlg, nShop, ".mall area", 0, m_nShopTypeId);
  for (int i = 0; i < g_ShopMgr.GetCount(); ++i) {
    const CShopType* pType = g_ShopMgr.GetByIndex(i);
    if (!pType) continue;
    std::string sName = pType->GetName();
    // Only the letters A to Z are lowered, in a copy; the shop kind keeps its name.
    for (char& c : sName) c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    AddChoice(hDlg, nShop, sName.c_str(), pType->ID, m_nShopTypeId);
  }
  Show(hDlg, nShop);
  const SChoice* pList = nullptr;
  int nCount = 0;
  const char* pLabel = nullptr;
  // Classes that keep only the shop kind end here, with the third control untouched.
  if (nOwn < 2 || !KindList(GetType(), &pList, &nCount, &pLabel)) return true;
  const int nKind = Id(GOALED_KIND);
  SendDlgItemMessageA(hDlg, nKind, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < nCount; ++i) AddChoice(hDlg, nKind, pList[i].pText, pList[i].nValue, m_nKind);
  Show(hDlg, Id(GOALED_DATA3_LABEL), pLabel);
  Show(hDlg, nKind);
  return true;
}

bool CGoalBase::ReadEditorPage(HWND hDlg, int nPage, bool bTrigger, std::string* pProblem) {
  // Returns false so that a refusal can be reported and returned in one statement; pProblem may be
  // null.
  auto Fail = [&](const std::string& s) {
    if (pProblem) *pProblem = s;
    return false;
  };
  if (nPage < 1 || nPage > 5) return Fail("there is no goal page " + std::to_string(nPage));
  const int nOwn = GetOwnDataCount();
  if (nOwn == 0) return true;
  auto Id = [&](int nBase) { return GoalEditorId(nPage, nBase, bTrigger); };
  const char* pWhose = bTrigger ? "trigger goal" : "goal";
  const bool bMoney = GetType() == GOAL_MONEY;
  // The level file holds targets up to its largest amount; money targets are kept in hundredths.
  const int nMax = bMoney ? kMaxLevelAmount / 100 : kMaxLevelAmount;
  BOOL bNumber = FALSE;
  const UINT nTyped = GetDlgItemInt(hDlg, Id(GOALED_DATA1), &bNumber, FALSE);
  char sWhy[160];
  // The unsigned read refuses an empty field or a minus sign. Comparing as UINT, before any cast
  // to int, also stops a number such as 3000000000 from turning negative.
  if (!bNumber || nTyped > UINT(nMax)) {
    std::snprintf(sWhy, sizeof sWhy, "Goal #%i: the %s's target value must be a whole number from 0 to %i.", nPage,
                  pWhose, nMax);
    return Fail(sWhy);
  }
  const int nTarget = bMoney ? int(nTyped) * 100 : int(nTyped);
  // With nothing selected the goal's present shop kind and kind are passed on, so an untouched
  // list changes nothing.
  const int nShop = Selected(hDlg, Id(GOALED_SHOP), m_nShopTypeId);
  const int nKind = nOwn >= 2 ? Selected(hDlg, Id(GOALED_KIND), m_nKind) : 0;
  if (!Reconfigure(nTarget, nShop, nKind)) {
    std::snprintf(sWhy, sizeof sWhy, "Goal #%i: the %s's values are refused by its goal type.", nPage, pWhose);
    return Fail(sWhy);
  }
  return true;
}

bool CGoalBase::Reconfigure(int nData1, int nData2, int nData3) {
  // Setting a goal up clears it, which would delete the trigger goal and zero the flag and timers.
  // They are held here meanwhile and put back whether or not Set accepts the data.
  std::unique_ptr<CGoalBase> pTrigger = std::move(m_pTrigger);
  const bool bConcealed = m_bConcealed;
  const int nRevealTimer = m_nRevealTimer, nRevealStart = m_nRevealStart;
  const bool bOk = Set(nData1, nData2, nData3);
  m_pTrigger = std::move(pTrigger);
  m_bConcealed = bConcealed;
  m_nRevealTimer = nRevealTimer;
  m_nRevealStart = nRevealStart;
  return bOk;
}

void CGoalBase::DetachTrigger() {
  m_pTrigger.reset();
  // With no trigger goal left to be met, a flag still set would leave the goal concealed. The
  // reveal timers keep their values.
  m_bConcealed = false;
}

// Both timers get the same value, and a negative time becomes 0.
void CGoalBase::SetRevealTimer(int nMs) { m_nRevealTimer = m_nRevealStart = nMs < 0 ? 0 : nMs; }

// The caller now owns the trigger goal. This goal is left without one but keeps its concealed
// flag, which the caller must settle with SetConcealed or a new AttachTrigger.
std::unique_ptr<CGoalBase> CGoalBase::TakeTrigger() { return std::move(m_pTrigger); }
