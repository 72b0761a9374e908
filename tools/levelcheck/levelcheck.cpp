// levelcheck [ARCHIVE]: loads every level file of the career and the sandbox through the game's
// own loaders and checks what can be checked without playing: goals of known kinds with amounts
// in range, goals only on shop kinds and features already unlocked at their level, counts that
// fit the area's plots, money goals above the money a level starts with, areas in order, an
// area's first level reached with no less than the area's start money, trigger goals that attach
// to a goal, and time limits and bonuses present. A second pass plays each
// career level on paper: from the catalogs and what the level has unlocked it bounds from above
// what the level's time allows (sales, money, shops bought, ratings) and fails a goal beyond it.
// Every problem is one line;
// the exit status is 0 only when there is none. ARCHIVE defaults to VENDARO.rez beside the tool.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/QelInfo.h"
#include "engine/core/QelLog.h"
#include "engine/rez/QelRezWrapRezMgr.h"
#include "engine/rez/RezMgr.h"
#include "game/shell/GameServices.h"
#include "game/sim/FeatureMgr.h"
#include "game/sim/InfoCheck.h"
#include "game/sim/LevelMgr.h"
#include "game/sim/MapRow.h"
#include "game/sim/Shop.h"
#include "game/sim/ShopMgr.h"
#include "platform/QelProgramFolder.h"

namespace {

constexpr int kCareerLevels = 75;
constexpr int kCareerTrack = 2;
constexpr int kSandboxTrack = 3;

int g_nProblems = 0;

void Problem(const char* pFormat, ...) __attribute__((format(printf, 1, 2)));
void Problem(const char* pFormat, ...) {
  ++g_nProblems;
  va_list args;
  va_start(args, pFormat);
  std::fputs("levelcheck: ", stdout);
  std::vprintf(pFormat, args);
  std::fputs("\n", stdout);
  va_end(args);
}

void LoaderProblem(const char* pLine) { Problem("%s", pLine); }

std::string LevelName(int nLevel, int nTrack) { return CLevelMgr::GetLevelFileName(nLevel, nTrack); }

// The feature's unlock level; features without a "Level" are there from level 0.
int UnlockLevel(const char* pName) { return g_FeatureMgr.GetInt(pName, "Level"); }

bool Unlocked(const char* pName, int nLevel) { return UnlockLevel(pName) <= nLevel; }

struct SArea {
  int nPlots = 0;
};
SArea g_aAreas[kAreas + 1];

// The plots of each area's plot file, read by the map's own row loader.
void CheckPlotFiles() {
  for (int nArea = 1; nArea <= kAreas; ++nArea) {
    char sName[64];
    std::snprintf(sName, sizeof sName, "MAPS\\PLOTS\\PLOTS%02i.QVF", nArea);
    CQelInfo info;
    if (!info.Load(sName, g_pRez) || !info.GetFirstSection()) {
      Problem("%s: missing or unreadable", sName);
      continue;
    }
    CMapRow row;
    if (!row.Load(info, 0, sName)) {
      Problem("%s: no row 0 (a path and at least one plot)", sName);
      continue;
    }
    g_aAreas[nArea].nPlots = row.m_nPlotCount;
    if (row.Load(info, 1, sName)) g_aAreas[nArea].nPlots += row.m_nPlotCount;
  }
}

void CheckAreas() {
  int nLast = 1;
  for (int nArea = 2; nArea <= kAreas; ++nArea) {
    const int nLevel = g_FeatureMgr.GetAreaLevel(nArea);
    if (nLevel <= nLast || nLevel >= 50)
      Problem("%s: area %i (%s) opens at level %i; the areas must open in order below level 50",
              CFeatureMgr::kFileName, nArea, CFeatureMgr::GetAreaName(nArea), nLevel);
    nLast = nLevel;
  }
}

// The plots a level can use: the starting area keeps two of its three plots locked in the first
// level and one until level 4.
int UsablePlots(int nArea, int nLevel) {
  const int n = g_aAreas[nArea].nPlots;
  if (nArea != 1 || nLevel > 50) return n;
  return nLevel == 1 ? std::min(n, 1) : nLevel < 4 ? std::min(n, 2) : n;
}

int UnlockedKinds(int nLevel) {
  int n = 0;
  for (int i = 0; i < g_ShopMgr.GetCount(); ++i)
    if (Unlocked(g_ShopMgr.GetByIndex(i)->GetName(), nLevel)) ++n;
  return n;
}

bool IsRatingWithIcon(int n) {
  for (int r : {10, 15, 18, 20, 25, 30, 35, 40, 45, 50})
    if (n == r) return true;
  return false;
}

// The goal or trigger goal (type, data) of a level; pWhat names it in the problem lines.
void CheckGoal(const char* pFile, const char* pWhat, int nLevel, int nArea, int nStartMoney, int nType,
               const int* anData) {
  static const char* const kFlair[] = {"", "Lights", "Billboard", "Audio"};
  static const char* const kAds[] = {"Advertising", "Sale", "Newspaper", "Radio", "Television"};
  static const char* const kStaff[] = {"Staffing", "Cashier", "Assistant", "Manager", "Executive"};
  const int nAmount = anData[0], nShop = anData[1], nDetail = anData[2];
  if (nAmount < 1) Problem("%s: %s: the amount %i must be above 0", pFile, pWhat, nAmount);
  if (nShop) {
    CShopType* pType = g_ShopMgr.FindById(nShop);
    if (!pType)
      Problem("%s: %s: no shop kind has the ID %i", pFile, pWhat, nShop);
    else if (!Unlocked(pType->GetName(), nLevel))
      Problem("%s: %s: the shop kind %s unlocks only at level %i", pFile, pWhat, pType->GetName(),
              UnlockLevel(pType->GetName()));
  }
  auto Needs = [&](const char* pFeature) {
    if (!Unlocked(pFeature, nLevel))
      Problem("%s: %s: %s unlocks only at level %i", pFile, pWhat, pFeature, UnlockLevel(pFeature));
  };
  const bool bCount = nType >= 3 && nType != 9;  // money, sales and ads count no shops
  const int nPlots = UsablePlots(nArea, nLevel);
  if (bCount && nAmount > nPlots)
    Problem("%s: %s: %i shops, but the level has %i plots to use", pFile, pWhat, nAmount, nPlots);
  switch (nType) {
    case 1:
      if (!nShop && nAmount <= 100 * nStartMoney)
        Problem("%s: %s: a money goal of %i is met with the %i the level starts with", pFile, pWhat,
                nAmount / 100, nStartMoney);
      break;
    case 3:
      if (nAmount > UnlockedKinds(nLevel))
        Problem("%s: %s: %i shops, but only %i kinds are unlocked", pFile, pWhat, nAmount, UnlockedKinds(nLevel));
      break;
    case 4: Needs("Decor"); break;
    case 5: Needs("Inventory"); break;
    case 6:
      for (int i = 1; i <= 3; ++i) Needs(kFlair[i]);
      break;
    case 7:
      if (nDetail < 1 || nDetail > 3) Problem("%s: %s: flair item %i is none of 1..3", pFile, pWhat, nDetail);
      else Needs(kFlair[nDetail]);
      break;
    case 8:
      if (!IsRatingWithIcon(nDetail)) Problem("%s: %s: rating %i has no goal icon", pFile, pWhat, nDetail);
      break;
    case 9:
      if (nDetail < 0 || nDetail > 4) Problem("%s: %s: ad kind %i is none of 0..4", pFile, pWhat, nDetail);
      else Needs(kAds[nDetail]);
      break;
    case 10:
      if (nDetail < 0 || nDetail > 4) Problem("%s: %s: employee kind %i is none of 0..4", pFile, pWhat, nDetail);
      else Needs(kStaff[nDetail]);
      break;
    case 11: Needs("SuperShop"); break;
    default: break;
  }
}

// What a level's time allows at the very most. The goal timer runs LevelTimeSecs x 3000 ms and
// drains once, twice and three times as fast in its green, yellow and red thirds: about 1.83 x
// LevelTimeSecs seconds of play. No shop serves a customer faster than one every kSaleMs, and no
// sale pays more than the dearest unlocked kind's price at the top rating, as a super shop, to a
// big spender (x 4).
struct SBound {
  int64_t nPlayMs = 0;
  int64_t nSales = 0;
  int64_t nMoney = 0;  // whole money units, the start money included
  int nShops = 0;      // shops the level's money can buy
};
constexpr int kSaleMs = 1500;
constexpr int kBigSpenderFactor = 4;

SBound LevelBound(int nLevel, int nArea, int nStartMoney, int nTimeSecs) {
  SBound b;
  b.nPlayMs = int64_t(nTimeSecs) * 1000 * 11 / 6;
  const int nPlots = UsablePlots(nArea, nLevel);
  b.nSales = int64_t(nPlots) * b.nPlayMs / kSaleMs;
  int nTopPrice = 0, nCheapest = 0;
  for (int i = 0; i < g_ShopMgr.GetCount(); ++i) {
    CShopType* pType = g_ShopMgr.GetByIndex(i);
    if (!Unlocked(pType->GetName(), nLevel)) continue;
    const int nPrice = pType->m_nBasePrice + pType->m_nRatingPriceAdd * kMaxRating +
                       (Unlocked("SuperShop", nLevel) ? pType->m_nSuperPriceAdd : 0);
    nTopPrice = std::max(nTopPrice, nPrice);
    const int nCost = g_FeatureMgr.GetInt(pType->GetName(), "Cost");
    if (nCheapest == 0 || nCost < nCheapest) nCheapest = nCost;
  }
  const int nFactor = Unlocked("BigSpenders", nLevel) ? kBigSpenderFactor : 1;
  b.nMoney = nStartMoney + b.nSales * nTopPrice * nFactor / 100;
  b.nShops = nCheapest > 0 ? int(std::min<int64_t>(nPlots, b.nMoney / nCheapest)) : nPlots;
  return b;
}

// The second pass: a goal beyond what the level's time allows cannot be won.
void CheckWinnable(const char* pFile, const char* pWhat, const SBound& b, int nType, const int* anData) {
  const int nAmount = anData[0] ? anData[0] : nType == 1 ? 10000 : nType == 2 ? 10 : 1;
  const int nShop = anData[1];
  switch (nType) {
    case 1:
      if (nAmount / 100 > b.nMoney)
        Problem("%s: %s: a money goal of %i, but the level's time allows at most %lld", pFile, pWhat, nAmount / 100,
                static_cast<long long>(b.nMoney));
      break;
    case 2:
      if (nAmount > b.nSales)
        Problem("%s: %s: %i sales, but the level's time allows at most %lld", pFile, pWhat, nAmount,
                static_cast<long long>(b.nSales));
      break;
    case 3:
    case 4:
    case 5:
    case 6:
    case 8:
    case 10:
    case 11:
      if (!nShop && nAmount > b.nShops)
        Problem("%s: %s: %i shops, but the level's money buys at most %i", pFile, pWhat, nAmount, b.nShops);
      if (nType == 8 && anData[2] > kMaxRating)
        Problem("%s: %s: rating %i is above the highest rating %i", pFile, pWhat, anData[2], kMaxRating);
      break;
    default:
      break;
  }
}

// One level file: what the game's loader reports, then what the level asks for.
void CheckLevel(int nLevel, int nTrack, int* pPrevArea, int* pPrevGreen, int* pPrevRed) {
  const std::string sName = LevelName(nLevel, nTrack);
  const char* pFile = sName.c_str();
  CQelInfo info;
  if (!CLevelMgr::ReadLevelFile(nLevel, nTrack, &info)) {
    Problem("%s: missing or unreadable", pFile);
    return;
  }
  const CQelInfoEntry* pGoals = info.FindEntry("Goals", nullptr, nullptr);
  for (const char* pKey : {"LevelTimeSecs", "ContractPerson", "ContractBonusRed", "ContractBonusYellow",
                           "ContractBonusGreen"})
    if (!pGoals || !pGoals->FindPair(pKey)) Problem("%s: [Goals] %s: missing", pFile, pKey);
  g_LevelMgr.LoadLevel(nLevel, nTrack);  // its problems come through the sink
  if (g_LevelMgr.GetLevelTimeSecs() < 30)
    Problem("%s: [Goals] LevelTimeSecs: %i seconds is too short to play", pFile, g_LevelMgr.GetLevelTimeSecs());
  const int nGreen = g_LevelMgr.GetBonus(1), nYellow = g_LevelMgr.GetBonus(2), nRed = g_LevelMgr.GetBonus(3);
  if (!(nGreen >= nYellow && nYellow >= nRed))
    Problem("%s: [Goals] the bonuses must fall from green to red (%i, %i, %i)", pFile, nGreen, nYellow, nRed);
  if (nTrack != kCareerTrack) return;

  int nArea = g_FeatureMgr.GetAreaOfLevel(nLevel);
  if (!nArea) nArea = 1;
  if (nLevel != 51 && nArea < *pPrevArea)
    Problem("%s: area %i comes after area %i", pFile, nArea, *pPrevArea);
  if (nLevel == 51 && nArea != 1) Problem("%s: the second round starts in area %i, not 1", pFile, nArea);
  *pPrevArea = nArea;
  // A level starts with the bonus the one before paid; only a game continued at an area's start
  // gets the area's start money instead. A career player reaching a new area with less than that
  // would be worse off than one who continued there.
  const bool bAreaStart = nLevel == 1 || g_FeatureMgr.IsAreaStartLevel(nLevel);
  const int nAreaMoney = bAreaStart ? CFeatureMgr::GetAreaStartMoney(nArea, nLevel) : 0;
  if (bAreaStart && nLevel > 1 && *pPrevRed < nAreaMoney)
    Problem("%s: the area opens with the %i the level before pays at least, below its start money of %i", pFile,
            *pPrevRed, nAreaMoney);
  const int nStartMoney = nLevel == 1 ? nAreaMoney : std::max(*pPrevGreen, nAreaMoney);
  *pPrevGreen = nGreen;
  *pPrevRed = nRed;

  int nGoals = 0;
  bool bGap = false;
  for (int i = 0; i < kLevelGoals; ++i) {
    int nType, an[4];
    g_LevelMgr.GetGoal(i, &nType, &an[0], &an[1], &an[2], &an[3]);
    if (!nType) {
      bGap = true;
      continue;
    }
    char sWhat[32];
    std::snprintf(sWhat, sizeof sWhat, "Goal%i", i + 1);
    if (bGap) Problem("%s: %s follows an empty goal (trigger goals attach by position)", pFile, sWhat);
    ++nGoals;
    CheckGoal(pFile, sWhat, nLevel, nArea, nStartMoney, nType, an);
    if (nLevel != 1)
      CheckWinnable(pFile, sWhat, LevelBound(nLevel, nArea, nStartMoney, g_LevelMgr.GetLevelTimeSecs()), nType, an);
  }
  if (!nGoals && nLevel != 1) Problem("%s: no goals: the level could never be won", pFile);
  for (int i = 0; i < kLevelGoals; ++i) {
    SLevelTrigger t;
    if (!g_LevelMgr.GetTrigger(i, &t)) continue;
    char sWhat[32];
    std::snprintf(sWhat, sizeof sWhat, "TriggerGoal%i", i + 1);
    if (i >= nGoals) Problem("%s: %s has no goal %i to attach to", pFile, sWhat, i + 1);
    else CheckGoal(pFile, sWhat, nLevel, nArea, nStartMoney, t.nType, t.anData);
  }
}

bool OpenArchive(const std::string& sPath, CRezMgr& rez) {
  if (!rez.Open(sPath.c_str())) return false;
  g_pRezMgr = &rez;
  static std::unique_ptr<CQelRezWrapRezMgr> s_pWrap;
  s_pWrap = std::make_unique<CQelRezWrapRezMgr>(&rez);
  g_pRez = s_pWrap.get();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fprintf(stderr, "usage: levelcheck [ARCHIVE]\n");
    return 2;
  }
  const std::string sArchive = argc == 2 ? argv[1] : QelGetProgramFolder() + "VENDARO.rez";
  CRezMgr rez;
  if (!OpenArchive(sArchive, rez)) {
    std::fprintf(stderr, "levelcheck: cannot open the archive %s\n", sArchive.c_str());
    return 2;
  }
  CInfoCheck::SetSink(LoaderProblem);
  // The shop kinds' names are texts of the language file.
  CQelInfo language;
  language.Load("INFO\\LANGUAGE.QVF", g_pRez);
  std::string sLanguage = language.GetString("language", nullptr, nullptr, "default", "english");
  if (!g_Info.Load(("INFO\\LANG-" + sLanguage + ".QVF").c_str(), g_pRez))
    Problem("INFO\\LANG-%s.QVF: missing or unreadable", sLanguage.c_str());
  if (!g_FeatureMgr.Init()) {
    std::printf("levelcheck: %s: missing or unreadable\n", CFeatureMgr::kFileName);
    return 1;
  }
  if (!g_ShopMgr.Init()) Problem("SHOPS: no shop kind loads");
  CheckAreas();
  CheckPlotFiles();

  const int nCareer = CLevelMgr::CountLevels(kCareerTrack);
  if (nCareer != kCareerLevels)
    Problem("MAPS\\TRACKS\\TRACK%i\\LEVELS: %i consecutive levels from level 1, expected %i", kCareerTrack, nCareer,
            kCareerLevels);
  int nPrevArea = 1, nPrevGreen = 0, nPrevRed = 0;
  for (int nLevel = 1; nLevel <= kCareerLevels; ++nLevel)
    CheckLevel(nLevel, kCareerTrack, &nPrevArea, &nPrevGreen, &nPrevRed);
  if (CLevelMgr::CountLevels(kSandboxTrack) < 1) Problem("%s: missing", LevelName(1, kSandboxTrack).c_str());
  else CheckLevel(1, kSandboxTrack, &nPrevArea, &nPrevGreen, &nPrevRed);

  if (g_nProblems) {
    std::printf("levelcheck: %i problem%s in %s\n", g_nProblems, g_nProblems == 1 ? "" : "s", sArchive.c_str());
    return 1;
  }
  std::printf("levelcheck: %i career levels and the sandbox pass in %s\n", nCareer, sArchive.c_str());
  return 0;
}
