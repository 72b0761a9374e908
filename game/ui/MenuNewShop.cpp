/*
 * Builds the two menu levels that lead from an empty plot to a shop, both from static tables of
 * names and command ids. CMenuNewShop shows a button per category, whose command opens that
 * category's menu through g_MenuMgr.OpenSubMenu; a category menu shows its four kinds, whose
 * commands end in BuyShop. The category classes differ only in the table row found by their type,
 * while Init and OnCommand are shared. Button states are worked out as a menu is built.
 */
#include "game/ui/MenuNewShop.h"

#include "game/sim/FeatureMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/Player.h"
#include "game/ui/MenuMgr.h"

namespace {

constexpr int kHelpTopic = 3;

// Kinds stand in screen order, and their commands do not follow it: Hats comes first with 24033.
// OnCommand therefore finds a kind by its id, not by its position.
struct SCategoryRow {
  int nType;
  const char* pPane;
  SMenuShopKind aKinds[CMenuShopCategory::kKinds];
};

const SCategoryRow kCategories[] = {
    {MENUTYPE_APPAREL, "GAME_MENUS_PANES_APPAREL",
     {{"Hats", 24033}, {"KidsClothing", 24032}, {"MaleClothing", 24030}, {"FemaleClothing", 24031}}},
    {MENUTYPE_ENTERTAINMENT, "GAME_MENUS_PANES_ENTERTAINMENT",
     {{"Media", 24040}, {"Games", 24042}, {"Magic", 24043}, {"ArtGallery", 24041}}},
    {MENUTYPE_HOMEFURNISHINGS, "GAME_MENUS_PANES_HomeFurnishings",
     {{"Kitchen", 24050}, {"Babies", 24053}, {"Housewares", 24052}, {"Antiques", 24051}}},
    {MENUTYPE_MUSICANDELECTRONICS, "GAME_MENUS_PANES_MusicAndElectronics",
     {{"Watches", 24062}, {"Gadgets", 24063}, {"Music", 24060}, {"Electronics", 24061}}},
    {MENUTYPE_FOODANDCANDY, "GAME_MENUS_PANES_FoodAndCandy",
     {{"Candy", 24073}, {"Cookies", 24072}, {"Juice", 24071}, {"Coffee", 24070}}},
    {MENUTYPE_SPECIALTY, "GAME_MENUS_PANES_Specialty",
     {{"Fabrics", 24082}, {"Pets", 24080}, {"Toys", 24081}, {"Jewelry", 24083}}},
    {MENUTYPE_RECREATION, "GAME_MENUS_PANES_Recreation",
     {{"SportingGoods", 24090}, {"Fitness", 24091}, {"Camping", 24092}, {"SurfAndSki", 24093}}},
    {MENUTYPE_BOOKSANDGIFTS, "GAME_MENUS_PANES_BooksAndGifts",
     {{"Books", 24100}, {"Flowers", 24103}, {"Gifts", 24101}, {"Hobby", 24102}}},
};

// A type without a row falls back to the first one, so callers always get a valid row and need no
// test.
const SCategoryRow& RowOf(int nType) {
  for (const SCategoryRow& r : kCategories)
    if (r.nType == nType) return r;
  return kCategories[0];
}

}  // namespace

// A new category needs a row in kCategories, a class in the header and a line here, plus a kTable
// row to be reachable from the new-shop menu.
#define VENDARO_MENU_CATEGORY_BODY(Class, Type)                                                 \
  int Class::GetType() const { return Type; }                                                 \
  const char* Class::GetPane() const { return RowOf(Type).pPane; }                            \
  const SMenuShopKind* Class::GetKinds() const { return RowOf(Type).aKinds; }
VENDARO_MENU_CATEGORY_BODY(CMenuApparel, MENUTYPE_APPAREL)
VENDARO_MENU_CATEGORY_BODY(CMenuEntertainment, MENUTYPE_ENTERTAINMENT)
VENDARO_MENU_CATEGORY_BODY(CMenuHomeFurnishings, MENUTYPE_HOMEFURNISHINGS)
VENDARO_MENU_CATEGORY_BODY(CMenuMusicAndElectronics, MENUTYPE_MUSICANDELECTRONICS)
VENDARO_MENU_CATEGORY_BODY(CMenuFoodAndCandy, MENUTYPE_FOODANDCANDY)
VENDARO_MENU_CATEGORY_BODY(CMenuSpecialty, MENUTYPE_SPECIALTY)
VENDARO_MENU_CATEGORY_BODY(CMenuRecreation, MENUTYPE_RECREATION)
VENDARO_MENU_CATEGORY_BODY(CMenuBooksAndGifts, MENUTYPE_BOOKSANDGIFTS)
#undef VENDARO_MENU_CATEGORY_BODY

int CMenuShopCategory::KindState(const char* pKind, bool* pDisabled) {
  // The order of the tests matters: a locked kind shows as locked even if the player is also short
  // of money, and a kind already in the mall shows as done whatever it costs. Money equal to the
  // cost is enough: 500 against 500 stays available.
  int nState = ITEMSTATE_AVAILABLE;
  if (!g_FeatureMgr.IsUnlocked(pKind)) nState = ITEMSTATE_LOCKED;
  else if (g_MapMgr.FindShopByTypeName(pKind)) nState = ITEMSTATE_DONE;
  else if (g_Player.GetMoney() < int64_t(g_FeatureMgr.GetInt(pKind, "Cost"))) nState = ITEMSTATE_NO_MONEY;
  if (pDisabled) *pDisabled = nState != ITEMSTATE_AVAILABLE;
  return nState;
}

bool CMenuShopCategory::Init(CPlot* pPlot) {
  Release();
  SetPaneKey(GetPane());
  m_nHelpTopic = kHelpTopic;
  if (!CMenuBase::Init(pPlot)) return false;
  RECT label{85, 76, 190, 116};
  if (GetPaneImage()) label.right = GetPaneWidth() - 18;
  const SMenuShopKind* pKinds = GetKinds();
  for (int i = 0; i < kKinds; ++i) {
    bool bDisabled = false;
    const int nState = KindState(pKinds[i].pName, &bDisabled);
    // Buttons and labels must move by the same 52: buttons at y 97, 149, 201 and 253, label tops
    // at 76, 128, 180 and 232.
    AddItemButton(pKinds[i].nCommand, pKinds[i].pName, 55, 97 + 52 * i, label,
                  g_FeatureMgr.GetInt(pKinds[i].pName, "Cost"), bDisabled, nState,
                  g_FeatureMgr.GetInt(pKinds[i].pName, "Level"));
    label.top += 52;
    label.bottom += 52;
  }
  return true;
}

bool CMenuShopCategory::OnCommand(int nCode, int nId, LPARAM lParam) {
  if (!IsMenuCommand(nId)) return false;
  if (CMenuBase::OnCommand(nCode, nId, lParam)) return true;
  const SMenuShopKind* pKinds = GetKinds();
  for (int i = 0; i < kKinds; ++i)
    if (pKinds[i].nCommand == nId) {
      BuyShop(pKinds[i].pName);
      return true;
    }
  return false;
}

// Each category unlocks with the kind at the top of its own menu, such as Hats for apparel, so a
// category that opens has at least that kind unlocked.
const CMenuNewShop::SCategory CMenuNewShop::kTable[kCategories] = {
    {24015, "FOODANDCANDY", "Candy", MENUTYPE_FOODANDCANDY},
    {24016, "SPECIALTY", "Fabrics", MENUTYPE_SPECIALTY},
    {24012, "ENTERTAINMENT", "Media", MENUTYPE_ENTERTAINMENT},
    {24018, "BOOKSANDGIFTS", "Books", MENUTYPE_BOOKSANDGIFTS},
    {24011, "APPAREL", "Hats", MENUTYPE_APPAREL},
    {24017, "RECREATION", "SportingGoods", MENUTYPE_RECREATION},
    {24013, "HOMEFURNISHING", "Kitchen", MENUTYPE_HOMEFURNISHINGS},
    {24014, "MUSICANDELECTRONICS", "Watches", MENUTYPE_MUSICANDELECTRONICS},
};

int CMenuNewShop::GetType() const { return MENUTYPE_NEWSHOP; }

bool CMenuNewShop::Init(CPlot* pPlot) {
  Release();
  SetPaneKey("GAME_MENUS_PANES_NEWSHOP");
  m_nHelpTopic = kHelpTopic;
  if (!CMenuBase::Init(pPlot)) return false;
  RECT label{83, 82, 188, 122};
  // Here kCategories is the class's count of 8, which hides the table of the same name above.
  for (int i = 0; i < kCategories; ++i) {
    const SCategory& c = kTable[i];
    const bool bLocked = !g_FeatureMgr.IsUnlocked(c.pUnlockedWith);
    AddItemButton(c.nCommand, c.pItem, 53, 103 + 52 * i, label, 0, bLocked,
                  bLocked ? ITEMSTATE_LOCKED : ITEMSTATE_AVAILABLE, g_FeatureMgr.GetInt(c.pUnlockedWith, "Level"));
    label.top += 52;
    label.bottom += 52;
  }
  return true;
}

bool CMenuNewShop::OnCommand(int nCode, int nId, LPARAM lParam) {
  if (!IsMenuCommand(nId)) return false;
  if (CMenuBase::OnCommand(nCode, nId, lParam)) return true;
  if (!m_pPlot) return false;
  for (const SCategory& c : kTable)
    if (c.nCommand == nId) {
      // The id counts as handled even when the manager refuses the sub-menu, for instance while a
      // menu is closing.
      g_MenuMgr.OpenSubMenu(c.nMenuType);
      return true;
    }
  return false;
}
