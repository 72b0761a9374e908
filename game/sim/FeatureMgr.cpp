/*
 * Decides what a level unlocks and presents it page by page. Init parses the table and Check notes
 * bad values in m_Rejected; GetInt and GetFloat then read those as 0, so the level, area and
 * unlock queries built on them need no checks of their own. A page is a sprite run by PageLogic:
 * it waits, pops in, has g_FeatureMgr put up the continue button and idles. NextPage tells it to
 * leave and adds the following page, or ends in ClosePages. Manager and sprites hold no pointers
 * to one another; they meet through the sprite id, the logic's data fields and m_nPageIndex.
 */
#include "game/sim/FeatureMgr.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "engine/core/QelInfo.h"
#include "engine/core/QelUtil.h"
#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/LogicMgr.h"
#include "engine/kiv/Sprite.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameSound.h"
#include "game/shell/Logics.h"
#include "game/shell/GameServices.h"
#include "game/shell/SpriteHelpers.h"
#include "game/shell/Tween.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/InfoCheck.h"
#include "game/sim/PlayValues.h"
#include "game/sim/Player.h"
#include "game/sim/SaveCursor.h"
#include "game/sim/PlayPresentation.h"
#include "game/sim/Stats.h"
#include "gui/QelGuiCtrlMgr.h"
#include "gui/QelGuiKivButtonCtrl.h"

CFeatureMgr g_FeatureMgr;
// Looked at after the game mode, so it opens features in career and sandbox play but in no other
// mode.
bool g_bAllFeaturesUnlocked = false;

namespace {

// The feature numbers: a feature's introduction picture is the frame of its number.
const char* const kNames[kFeatureNames] = {
    "None",       "",           "Coffee",        "Juice",        "Cookies",      "Candy",        "",
    "Inventory",  "Fabrics",    "Media",         "Cashier",      "Assistant",    "Manager",      "Executive",
    "Newspaper",  "Television", "GiftWrap",      "",             "Sale",         "Hats",         "Flowers",
    "",           "Radio",      "Pets",          "Waldo",        "SportingGoods", "",            "",
    "Kitchen",    "Watches",    "KidsClothing",  "",             "Toys",         "Babies",       "Gadgets",
    "",           "Fitness",    "Magic",         "MaleClothing", "Housewares",   "",             "Music",
    "Camping",    "Hobby",      "FemaleClothing", "SurfAndSki",  "",             "Antiques",     "Electronics",
    "ArtGallery", "Jewelry",    "",              "LossOfSale",   "Books",        "PayByCheck",   "Games",
    "Gifts",      "Angry",      "Payroll",       "Restock",      "Vacation",     "Sick",         "Conference",
    "",           "BigSpenders", "SoldOut",      "SuperShop",    "",             "Sandbox",      "StrategyTipA",
    "StrategyTipB", "StrategyTipC", "StrategyTipD", "StrategyTipE", "Lights",    "Billboard",    "Audio",
    "StrategyTipF", "",         "",              "",             "",             "",             "",
    "",           "",           "",              "",             "",             "",             "",
    "",           "",           "",              "",             "",             "",             "",
    "",
};

// Indexed by area number. Area 1 has an empty name because it needs no section: its level is fixed
// at 1.
const char* const kAreaNames[kAreas + 1] = {
    "", "", "Balcony", "Mezzanine", "EastWing", "SouthTerrace", "CentralPlaza", "WestCourtyard", "Atrium"};

// The second round of areas (level 51 area 1, 54 area 2, ... 72 area 8) and the last page.
constexpr int kSecondRoundFirst = 51;
constexpr int kSecondRoundStep = 3;
// Lies outside the pattern of the second round, whose last start is 51 + 7 * 3 = 72, so
// IsAreaStartLevel tests it separately.
constexpr int kLastPageLevel = 76;

// What each key of the table may hold; a value outside fails its check and reads as absent.
struct SKeyRule {
  const char* pKey;
  bool bFloat;
  int nMin;
  int nMax;
};
// Check runs these rules over the first entry of a section, for the keys it holds. A key without a
// rule here is never rejected, so a new numeric key needs a row to be range checked.
const SKeyRule kKeyRules[] = {
    {"Level", false, 0, 99},
    {"Cost", false, 0, 100000000},
    {"ID", false, 1, 998},
    {"BasePrice", true, 0, 100000},
    {"RatingPriceAdd", true, 0, 100000},
    {"SuperPriceAdd", true, 0, 100000},
    {"FrontInventoryCost", false, 0, 100000000},
    {"BackInventoryCost", false, 0, 100000000},
    {"EmployeeCost", false, 0, 10000000},
    {"AngryChance", false, 0, 100},
    {"CheckbookChance", false, 0, 100},
    {"GiftwrapChance", false, 0, 100},
};
// Keys every shop kind (a section with an ID) must hold.
const char* const kShopKeys[] = {"Level", "Cost", "BasePrice", "RatingPriceAdd", "SuperPriceAdd",
                                 "FrontInventoryCost", "BackInventoryCost", "EmployeeCost",
                                 "AngryChance", "CheckbookChance", "GiftwrapChance"};

// Passed to the lookup as its default to recognise an absent key, which GetInt turns into 0. It
// lies outside all the ranges above, so no accepted value can be mistaken for it.
constexpr int kMissingInt = -86451;
// Has an exact float representation (the fraction is 11/16), so comparing with == finds it again
// without rounding trouble.
constexpr float kMissingFloat = -86451.6875f;

// The cast to unsigned char is needed because tolower is undefined for negative char values, which
// accented letters can have. Null gives an empty string.
std::string Lower(const char* p) {
  std::string s(p ? p : "");
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Logic fields of a page sprite (clear of the tween's fields).
enum { PAGEFIELD_INDEX = 0, PAGEFIELD_APPEAR = 1, PAGEFIELD_LEAVING = 2 };
// A page goes WAIT, SHOWN, IDLE, LEAVE, GONE. The pop-in and fade-out tweens are given SHOWN and
// GONE as the states to end in; LEAVE is set from outside by TellPagesToLeave.
enum : int {
  PAGESTATE_WAIT = 0,
  PAGESTATE_SHOWN = 2,
  PAGESTATE_IDLE = 3,
  PAGESTATE_LEAVE = 10,
  PAGESTATE_GONE = 11,
};

constexpr int kPageX = 512;
// NextPage adds the feature number to this, and the continue button adds the page index plus 1, so
// a button has a greater depth than its page.
constexpr int kPageDepth = 1001001;
constexpr const char* kDialogSet = "GAME_FEATURES_DIALOG";
constexpr const char* kPicturesSet = "PLAY_FEATURES";
constexpr const char* kPicturesDir = "PLAY_IMAGES_FEATURES";

// Every page sprite not leaving yet is told to leave.
void TellPagesToLeave() {
  if (!g_Kiv.m_pDynamicMgr) return;
  for (CDynamic* p : g_Kiv.m_pDynamicMgr->GetList()) {
    if (p->GetType() != KIVTYPE_SPRITE || p->m_nId != SPRITE_FEATURE_PAGE || !p->m_pLogic) continue;
    // The leaving mark makes repeated calls harmless. NextPage calls this and may then reach
    // ClosePages, which calls it again; without the mark the fade would be started a second time.
    if ((p->m_nFlags & DYNFLAG_DELETE) || p->m_pLogic->m_nData2[PAGEFIELD_LEAVING]) continue;
    p->m_pLogic->m_nData2[PAGEFIELD_LEAVING] = 1;
    p->m_pLogic->m_nState = PAGESTATE_LEAVE;
  }
}

// Loads the frame on first use from the pictures directory. Null when there is no image manager or
// no such set; callers here use it for the loading alone and ignore the result.
CImage* FeaturePicture(int nIndex) {
  if (!g_Kiv.m_pImageMgr) return nullptr;
  CImageSet* pSet = g_Kiv.m_pImageMgr->GetImageSet(kPicturesSet);
  return pSet ? pSet->GetFrameOrLoad(nIndex, g_pRezMgr, kPicturesDir) : nullptr;
}

}  // namespace

CFeatureMgr::CFeatureMgr() {
  m_bLoaded = false;
  m_nHighestIndex = 0;
  ResetPages();
}

CFeatureMgr::~CFeatureMgr() = default;

// Term comes first, so a failed load leaves no old table behind. The new table is parsed in a
// local and handed to m_pInfo only once it is known to have a section, and m_bLoaded is set last,
// after Check has filled m_Rejected.
bool CFeatureMgr::Init() {
  Term();
  auto pInfo = std::make_unique<CQelInfo>();
  if (!g_pRez || !pInfo->Load(kFileName, g_pRez) || !pInfo->GetFirstSection()) {
    CInfoCheck::Report("%s: missing or unreadable; no features", kFileName);
    return false;
  }
  m_pInfo = std::move(pInfo);
  Check();
  m_bLoaded = true;
  RegisterLogics();
  return true;
}

// The same steps as Init for text already in memory, except that the page logic is not registered.
bool CFeatureMgr::InitFromText(const char* pText, size_t nLength) {
  Term();
  auto pInfo = std::make_unique<CQelInfo>();
  if (!pInfo->LoadFromMemory(pText, nLength) || !pInfo->GetFirstSection()) {
    CInfoCheck::Report("%s: does not parse; no features", kFileName);
    return false;
  }
  m_pInfo = std::move(pInfo);
  Check();
  m_bLoaded = true;
  return true;
}

// Also works out the highest named feature from the built-in names, not from the table, so the
// number is right even when the load that follows fails. With the present names it is 77.
void CFeatureMgr::Term() {
  m_bLoaded = false;
  m_pInfo.reset();
  m_Rejected.clear();
  ResetPages();
  m_nHighestIndex = 0;
  for (int i = 0; i < kFeatureNames; ++i)
    if (kNames[i][0]) m_nHighestIndex = i;
}

void CFeatureMgr::Reject(const char* pSection, const char* pKey) {
  // The newline keeps section and key apart: without it "ab" + "c" and "a" + "bc" would be the
  // same entry. Lower case makes the match independent of how the caller spells the names.
  m_Rejected.insert(Lower(pSection) + "\n" + Lower(pKey));
}

bool CFeatureMgr::IsRejected(const char* pSection, const char* pKey) const {
  return !m_Rejected.empty() && m_Rejected.count(Lower(pSection) + "\n" + Lower(pKey)) != 0;
}

// Needs m_pInfo but not m_bLoaded: it reads through CInfoCheck and not through GetInt, which would
// still answer 0 at this point.
void CFeatureMgr::Check() {
  std::map<int, std::string> ids;
  for (CQelInfoSection* pSection = m_pInfo->GetFirstSection(); pSection; pSection = pSection->GetNextSection()) {
    const char* pName = pSection->GetType();
    CQelInfoEntry* pEntry = pSection->GetFirstEntry();
    CInfoCheck check(kFileName, pName, pEntry);
    if (pEntry && pEntry->GetNextEntry()) check.Problem(nullptr, "appears more than once; the first is used");
    for (const SKeyRule& rule : kKeyRules) {
      if (!check.Has(rule.pKey)) continue;
      // Whether a value failed is seen from the problem count rising across the check, not from
      // the value returned.
      const int nBefore = check.GetProblems();
      if (rule.bFloat) check.Float(rule.pKey, 0, float(rule.nMin), float(rule.nMax));
      else check.Int(rule.pKey, 0, rule.nMin, rule.nMax);
      if (check.GetProblems() != nBefore) Reject(pName, rule.pKey);
    }
    if (!check.Has("ID")) continue;
    for (const char* pKey : kShopKeys) check.Text(pKey, true);
    // An ID already rejected for its range becomes 0 and is skipped, so it cannot claim a number
    // in the duplicate test.
    const int nId = IsRejected(pName, "ID") ? 0 : check.Int("ID", 0, 1, 998);
    if (nId <= 0) continue;
    auto it = ids.find(nId);
    if (it != ids.end()) {
      // The first section keeps a shared number. If two sections both have ID 12, the earlier one
      // still reads 12 and GetInt gives 0 for the later one's ID; its other keys stay readable.
      check.Problem("ID", "%d is also the ID of [%s]; this kind is refused", nId, it->second.c_str());
      Reject(pName, "ID");
    } else {
      ids[nId] = pName;
    }
  }
  // Starts at 2 because area 1 has no section. A missing section gives level 0, which matches no
  // level from 1 up.
  for (int nArea = 2; nArea <= kAreas; ++nArea) {
    CInfoCheck check(kFileName, kAreaNames[nArea], m_pInfo->FindEntry(kAreaNames[nArea], nullptr, nullptr));
    if (!check.HasSection()) check.Problem(nullptr, "missing; the area never opens");
    else check.Text("Level", true);
  }
}

// An absent, refused or really stored 0 all look the same to the caller. PreloadAreaImages skips a
// Level of 0, while IsUnlocked takes it as open from the start.
int CFeatureMgr::GetInt(const char* pSection, const char* pKey) const {
  if (!m_bLoaded || !pSection || !pKey || IsRejected(pSection, pKey)) return 0;
  const int n = m_pInfo->GetInt(pSection, nullptr, nullptr, pKey, kMissingInt);
  return n == kMissingInt ? 0 : n;
}

float CFeatureMgr::GetFloat(const char* pSection, const char* pKey) const {
  if (!m_bLoaded || !pSection || !pKey || IsRejected(pSection, pKey)) return 0;
  const float f = m_pInfo->GetFloat(pSection, nullptr, nullptr, pKey, kMissingFloat);
  return f == kMissingFloat ? 0 : f;
}

bool CFeatureMgr::HasSection(const char* pSection) const {
  return m_bLoaded && pSection && m_pInfo->FindSection(pSection);
}

// Skips number 0, so "None" gives 0 like an unknown name. Unused numbers have empty names and are
// passed over.
int CFeatureMgr::IndexOf(const char* pName) const {
  if (!pName || !*pName) return 0;
  for (int i = 1; i < kFeatureNames; ++i)
    if (kNames[i][0] && CompareTrimmed(kNames[i], pName, true) == 0) return i;
  return 0;
}

const char* CFeatureMgr::GetName(int nIndex) { return nIndex >= 0 && nIndex < kFeatureNames ? kNames[nIndex] : ""; }

bool CFeatureMgr::IsUnlocked(const char* pName) const {
  if (!pName) return false;
  if (g_nGameMode == GAMEMODE_CAREER) {
    if (g_bAllFeaturesUnlocked) return true;
    // A feature without a Level, or with a rejected one, compares against 0 and so is unlocked for
    // any player level from 0 up.
    return g_Player.GetLevel() >= GetInt(pName, "Level");
  }
  if (g_nGameMode != GAMEMODE_SANDBOX) return false;
  if (g_bAllFeaturesUnlocked) return true;
  // In the sandbox the events come with the mall's sales.
  const int nSales = g_GameStats.Get(STAT_SALES);
  // The limits are exclusive: Vacation opens with the 251st sale, not the 250th. Names not listed,
  // unknown ones included, are open at once in the sandbox.
  switch (IndexOf(pName)) {
    case FEATURE_PAYBYCHECK: return nSales > 500;
    case FEATURE_ANGRY: return nSales > 1000;
    case FEATURE_VACATION: return nSales > 250;
    case FEATURE_SICK: return nSales > 750;
    case FEATURE_CONFERENCE: return nSales > 1500;
    default: return true;
  }
}

const char* CFeatureMgr::GetAreaName(int nArea) { return nArea >= 2 && nArea <= kAreas ? kAreaNames[nArea] : ""; }

int CFeatureMgr::GetAreaLevel(int nArea) const {
  if (nArea == 1) return 1;
  return nArea >= 2 && nArea <= kAreas ? GetInt(kAreaNames[nArea], "Level") : 0;
}

bool CFeatureMgr::IsAreaStartLevel(int nLevel) const {
  if (nLevel < 1) return false;
  // Level 1 counts as a start only if the table gives some area that level; GetAreaStartedAtLevel
  // does not report area 1 for it.
  if (GetAreaStartedAtLevel(nLevel)) return true;
  return nLevel == kLastPageLevel;
}

// The table is asked first and wins over the fixed second round. Returns 0 for a level that starts
// no area, the last page's level included unless the table names it.
int CFeatureMgr::GetAreaStartedAtLevel(int nLevel) const {
  if (nLevel < 1) return 0;
  for (int nArea = 2; nArea <= kAreas; ++nArea)
    if (GetAreaLevel(nArea) == nLevel) return nArea;
  const int nRound = nLevel - kSecondRoundFirst;
  // Level 54 gives nRound 3 and area 2; 72 gives 21 and area 8; 75 gives 24, whose quotient 8 is
  // refused. The test for nRound >= 0 matters because -3 % 3 is also 0 in C++, so level 48 would
  // otherwise pass.
  if (nRound >= 0 && nRound % kSecondRoundStep == 0 && nRound / kSecondRoundStep < kAreas)
    return 1 + nRound / kSecondRoundStep;
  return 0;
}

// Walks back to the nearest level that starts an area: 56 goes to 55, then 54, and gives area 2.
// Levels before the first start found give 0, which callers must read as the starting area.
int CFeatureMgr::GetAreaOfLevel(int nLevel) const {
  if (nLevel <= 0) return 0;
  if (int nArea = GetAreaStartedAtLevel(nLevel)) return nArea;
  if (nLevel > 74) return kAreas;
  for (int n = nLevel - 1; n >= 1; --n)
    if (int nArea = GetAreaStartedAtLevel(n)) return nArea;
  return 0;
}

// The level itself counts, so a start level returns itself. Level 80 gives 76 when the table has
// no later start, and a level below 1 gives 1.
int CFeatureMgr::GetLastAreaStartLevel(int nLevel) const {
  for (int n = nLevel; n >= 1; --n)
    if (IsAreaStartLevel(n)) return n;
  return 1;
}

int CFeatureMgr::GetAreaStartMoney(int nArea, int nLevel) {
  // The second round has its own amounts: area 3 starts with 4200 at level 20 but with 5500 at
  // level 57. Its areas from 4 on all get 10000.
  if (nLevel > 50) {
    switch (nArea) {
      case 1: return 5000;
      case 2: return 2000;
      case 3: return 5500;
      default: return 10000;
    }
  }
  switch (nArea) {
    case 1:
    case 2: return 2000;
    case 3: return 4200;
    case 4: return 6500;
    case 5: return 12000;
    case 6: return 18000;
    case 7: return 33000;
    case 8: return 30000;
    default: return 10000;
  }
}

void CFeatureMgr::PreloadAreaImages(int nArea, int nFromLevel) {
  for (int i = 1; i <= m_nHighestIndex; ++i) {
    if (!kNames[i][0]) continue;
    const int nLevel = GetInt(kNames[i], "Level");
    // Features without a level, and those below the level asked from, have no page still to come
    // and are not loaded.
    if (nLevel <= 0 || nLevel < nFromLevel) continue;
    // The starting area's levels have no area number of their own.
    const int nLevelArea = GetAreaOfLevel(nLevel);
    if ((nLevelArea ? nLevelArea : 1) == nArea) FeaturePicture(i);
  }
}

// Clears the state alone. Sprites and buttons already on screen stay; ClosePages is the one that
// sends them off.
void CFeatureMgr::ResetPages() {
  m_bPageShown = false;
  m_nPageLevel = 0;
  m_nPageIndex = 0;
  m_bAreaPage = false;
  m_bAreaMode = false;
  m_bFirstPage = false;
}

bool CFeatureMgr::ComposeLevelPage(int nLevel) {
  // Starts from a fresh copy of the blank page in frame 0 each time, so the digits of an earlier
  // level do not remain. PageLogic shows frame 1 for page index 0.
  CImage* pPage = CopyImageSetFrame(kDialogSet, 0, 1);
  if (!pPage || !g_Kiv.m_pImageMgr) return false;
  const int nTens = nLevel / 10 % 10, nOnes = nLevel % 10;
  CImage* pOnes = g_Kiv.m_pImageMgr->GetImage("GAME_FEATURES_NUMBERS_LARGE", nOnes);
  if (nLevel < 10) return pOnes && PasteImageAtHotspot(pPage, pOnes, 252, 164);
  CImage* pTens = g_Kiv.m_pImageMgr->GetImage("GAME_FEATURES_NUMBERS_LARGE", nTens);
  if (!pTens || !pOnes) return false;
  // Level 47 puts the 4 at x 235 and the 7 one digit width further right; a single digit such as 7
  // goes to x 252 instead. The tens image is needed for its width as well as its picture.
  return PasteImageAtHotspot(pPage, pTens, 235, 164) && PasteImageAtHotspot(pPage, pOnes, 235 + pTens->m_nWidth, 164);
}

void CFeatureMgr::AddPageSprite(int nIndex, int y, int nDepth) {
  if (!g_Kiv.m_pDynamicMgr) return;
  CSprite* pSprite = g_Kiv.m_pDynamicMgr->CreateSprite(SPRITE_FEATURE_PAGE, kPageX, y, nDepth, kPageLogic, 0);
  if (!pSprite || !pSprite->m_pLogic) {
    DebugLog("CFeatureMgr - the page sprite could not be made\n");
    return;
  }
  // Hidden because the sprite has no picture yet: PageLogic sets one when the 500 ms wait is over.
  // The wait also gives a page that is leaving time to go.
  pSprite->m_nDrawFlags |= VISFLAG_HIDDEN;
  pSprite->m_pLogic->m_nState = PAGESTATE_WAIT;
  pSprite->m_pLogic->m_nData2[PAGEFIELD_INDEX] = nIndex;
  pSprite->m_pLogic->m_nData2[PAGEFIELD_APPEAR] = int(g_nGameClock + 500);
}

bool CFeatureMgr::ShowLevelPages(int nLevel) {
  if (nLevel < 1 || PresentationMenuOpen()) return false;
  m_bAreaPage = m_bAreaMode = false;
  m_nPageLevel = nLevel;
  m_nPageIndex = 0;
  // A failure to compose is only logged. The page still runs, since the chain to the feature pages
  // hangs on its sprite.
  if (!ComposeLevelPage(nLevel)) DebugLog("CFeatureMgr::ShowLevelPages() - the level page of %i could not be made\n", nLevel);
  AddPageSprite(0, 354, kPageDepth);
  m_bPageShown = true;
  return true;
}

bool CFeatureMgr::ShowAreaPage(int nArea) {
  if (nArea < 1 || PresentationMenuOpen()) return false;
  m_bAreaPage = m_bAreaMode = true;
  CopyImageSetFrame(kDialogSet, 0, 1);
  // Area 3 gives 103 before level 50, 203 from 50 to 74, and 150 for any area from 75 on. Feature
  // numbers stay below 99, so an index of 100 or more always means an area page.
  if (g_nCurrentLevel < 50) m_nPageIndex = nArea + 100;
  else if (g_nCurrentLevel < 75) m_nPageIndex = nArea + 200;
  else m_nPageIndex = 150;
  if (g_nCurrentLevel >= 75) g_ActionMgr.Add(ACTION_COUNT_UP_FINAL, 0, 0, 750);
  AddPageSprite(m_nPageIndex, 324, kPageDepth);
  m_bPageShown = true;
  m_bFirstPage = true;
  return true;
}

// Called by PageLogic when the pop-in has ended. Old buttons of both ids go first, so the button
// NextPage disabled does not linger beside the new one.
void CFeatureMgr::ShowContinueButton() {
  g_PlayGuiCtrls.RemoveById(CMD_FEATURE_CONTINUE);
  g_PlayGuiCtrls.RemoveById(CMD_AREA_CONTINUE);
  if (m_nPageIndex == 0) {
    // The level's first page turns by itself.
    g_ActionMgr.Add(ACTION_POST_COMMAND, CMD_FEATURE_CONTINUE, 0, 1500);
    return;
  }
  const bool bArea = m_nPageIndex >= 100;
  const int nId = bArea ? CMD_AREA_CONTINUE : CMD_FEATURE_CONTINUE;
  auto pButton = std::make_unique<CQelGuiKivButtonCtrl>();
  pButton->m_nFadeDelay = 450;
  const int y = (bArea ? 324 + 160 : 324 + 167);
  if (!pButton->CreateByImageSetName(nId, kPageX, y, kPageDepth + m_nPageIndex + 1, nId, &g_Kiv,
                                     "GAME_FEATURES_BUTTONS_CONTINUE", GUICTRL_FADE_IN) ||
      !g_PlayGuiCtrls.Add(pButton.get(), true)) {
    DebugLog("CFeatureMgr::ShowContinueButton() - the continue button could not be made\n");
    return;
  }
  // Given up only after Add has succeeded; on the failure path above, the unique_ptr still
  // destroys the button.
  pButton.release();
}

bool CFeatureMgr::NextPage() {
  if (!m_bPageShown) return false;
  // Must come before AddPageSprite below, or the new page would be told to leave along with the
  // old one.
  TellPagesToLeave();
  // Disabled at once so that the same button cannot turn two pages; removal follows in
  // ShowContinueButton or ClosePages.
  for (int nId : {CMD_FEATURE_CONTINUE, CMD_AREA_CONTINUE})
    if (CQelGuiCtrl* pCtrl = g_PlayGuiCtrls.FindById(nId)) pCtrl->m_nFlags |= GUICTRL_DISABLED;
  int nNext = 0;
  if (m_bAreaPage) {
    if (m_nPageIndex > 99) {
      ClosePages();
      return true;
    }
    nNext = 100;
  } else {
    // Continues above the current number and stops at the first match, so pages come in order of
    // feature number and none repeats. If features 7 and 16 both have the page's level, the order
    // is 0, 7, 16 and then close.
    for (int i = m_nPageIndex + 1; i <= m_nHighestIndex && !nNext; ++i)
      if (kNames[i][0] && GetInt(kNames[i], "Level") == m_nPageLevel) nNext = i;
    if (!nNext) {
      ClosePages();
      return true;
    }
  }
  m_nPageIndex = nNext;
  AddPageSprite(nNext, 324, kPageDepth + nNext);
  if (m_bAreaPage) m_bAreaMode = true;
  m_bFirstPage = false;
  return true;
}

void CFeatureMgr::ClosePages() {
  if (!m_bPageShown) return;
  // Kept in a local because ResetPages clears the member before it is needed below.
  const bool bAreaMode = m_bAreaMode;
  ResetPages();
  // A page still standing (closed by the timed action, not by its button) leaves too.
  TellPagesToLeave();
  g_PlayGuiCtrls.RemoveById(CMD_FEATURE_CONTINUE);
  g_PlayGuiCtrls.RemoveById(CMD_AREA_CONTINUE);
  if (IPlayPresentation* p = GetPlayPresentation()) p->FadeDarkening(550);
  if (!bAreaMode) {
    // Any contract call still waiting is dropped first, so closing level pages leaves one pending.
    // Area pages schedule none.
    g_ActionMgr.RemoveType(ACTION_PHONE_CONTRACT);
    const int nDelay = g_nCurrentArea == 1 ? 3000 : IsAreaStartLevel(g_nCurrentLevel) ? 4500 : 7000;
    g_ActionMgr.Add(ACTION_PHONE_CONTRACT, 0, 0, nDelay);
  }
}

int CFeatureMgr::PageLogic(CDynamic* pDynamic) {
  CSprite* pSprite = static_cast<CSprite*>(pDynamic);
  CLogic* pLogic = pSprite ? pSprite->m_pLogic.get() : nullptr;
  // While a tween runs it has the sprite to itself and no state code is executed. This is also
  // what keeps the LEAVE case from restarting its fade on each update.
  if (!pLogic || UpdateSpriteTween(pSprite)) return 1;
  switch (pLogic->m_nState) {
    case PAGESTATE_WAIT: {
      pSprite->m_nDrawFlags |= VISFLAG_HIDDEN;
      // Comparing the signed difference works across a wrap of the 32-bit clock: with appear time
      // 0x10 and clock 0xFFFFFFF0 the difference is -32, so the page still waits. A plain
      // comparison would show it at once.
      if (int32_t(g_nGameClock - DWORD(pLogic->m_nData2[PAGEFIELD_APPEAR])) < 0) break;
      const int nIndex = pLogic->m_nData2[PAGEFIELD_INDEX];
      CImageSet* pSet = nullptr;
      int nFrame = 1;
      if (nIndex > 0) {
        // Called for its loading: the sprite is given a set and a frame number, so the frame has
        // to be in the set by then.
        FeaturePicture(nIndex);
        pSet = g_Kiv.m_pImageMgr ? g_Kiv.m_pImageMgr->GetImageSet(kPicturesSet) : nullptr;
        nFrame = nIndex;
      } else {
        pSet = g_Kiv.m_pImageMgr ? g_Kiv.m_pImageMgr->GetImageSet(kDialogSet) : nullptr;
      }
      if (pSet) pSprite->SetImageSet(pSet, nFrame);
      StartSpritePopIn(pSprite, g_nGameClock + 50, 300, PAGESTATE_SHOWN);
      PlayGameFeaturesZoomIn();
      break;
    }
    case PAGESTATE_SHOWN:
      g_FeatureMgr.ShowContinueButton();
      // Moves on at once so that the button is made a single time; the page then idles until it is
      // told to leave.
      pLogic->m_nState = PAGESTATE_IDLE;
      break;
    case PAGESTATE_LEAVE:
      StartSpriteFadeOut(pSprite, g_nGameClock + 250, 350, PAGESTATE_GONE, 0, 255);
      g_ActionMgr.Add(ACTION_PLAY_SOUND, 2, 0, 250);
      break;
    case PAGESTATE_GONE:
      // Only marked here, as this code is running on the sprite's own logic. TellPagesToLeave
      // passes over marked sprites.
      pSprite->m_nFlags |= DYNFLAG_DELETE;
      break;
    default:
      break;
  }
  return 1;
}

bool CFeatureMgr::RegisterLogics() {
  // The registry binds the name at start-up; an engine already running gets it now.
  static const SLogicRow kRows[] = {{kPageLogic, PageLogic}};
  SetLogicCallbacks(kRows, 1);
  if (!g_Kiv.m_pLogicMgr) return false;
  // Asks for the name first, so a repeated Init does not create the logic twice. False without an
  // engine does not undo the registry entry made above.
  return g_Kiv.m_pLogicMgr->GetLogic(kPageLogic) || g_Kiv.m_pLogicMgr->Create(PageLogic, kPageLogic, 0);
}

// One integer, in step with kSaveSize. The page index and level are not saved.
bool CFeatureMgr::Save(CSaveWriter& out) const { return out.PutInt(m_bAreaPage ? 1 : 0); }

bool CFeatureMgr::Load(CSaveReader& in) {
  const int n = in.GetInt();
  // A failed read leaves the flag as it was.
  if (!in.IsOk()) return false;
  m_bAreaPage = n != 0;
  return true;
}
