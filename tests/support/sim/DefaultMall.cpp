/*
 * Brings up the game's global managers on an archive and drives them without a player. Start comes
 * first, then EnterArea, then FillPlots or Crowd to populate the area, and then repeated calls of
 * Frame, or of Step when the sprites are not needed. LeaveArea clears one area and Stop takes
 * everything down. Nearly all state lives in the g_ globals, so two malls running at once would
 * share it.
 */
#include "tests/support/sim/DefaultMall.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/QelLog.h"
#include "engine/core/QelUtil.h"
#include "engine/kiv/AniMgr.h"
#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/FixedMgr.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/Kiv.h"
#include "engine/kiv/Page.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameServices.h"
#include "game/shell/Logics.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/FeatureMgr.h"
#include "game/sim/LevelMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/PersonMgr.h"
#include "game/sim/PersonType.h"
#include "game/sim/PlayValues.h"
#include "game/sim/Player.h"
#include "game/sim/ShopMgr.h"
#include "game/sim/SimMgr.h"
#include "game/sim/Stats.h"
#include "render/QelScreenMgr.h"
#include "tests/support/RenderTestSupport.h"

namespace mallsim {

namespace {

// The developer's fill key: the kinds of each area by type id, in plot order.
const int kArea1[] = {1, 2, 3, 4};
const int kArea2[] = {7, 8, 5, 6};
const int kArea3[] = {10, 11, 12, 9, 13};
const int kArea4[] = {17, 14, 16, 15, 13, 10};
const int kArea5[] = {14, 20, 19, 18, 17, 16};
const int kArea6[] = {24, 22, 21, 23, 2, 20, 17};
const int kArea7[] = {27, 25, 26, 9, 23, 10, 13, 28};
const int kArea8[] = {32, 24, 29, 31, 27, 25, 30, 28};
// The area lists differ in length, so each pointer travels with its count.
struct SKinds {
  const int* pIds;
  int nCount;
};
// sizeof must see the array itself, before it decays to a pointer: the five ids of kArea3 give
// {kArea3, 5}.
#define KINDS(a) {a, int(sizeof a / sizeof a[0])}
const SKinds kAreaKinds[] = {KINDS(kArea1), KINDS(kArea2), KINDS(kArea3), KINDS(kArea4),
                             KINDS(kArea5), KINDS(kArea6), KINDS(kArea7), KINDS(kArea8)};
#undef KINDS

// Returns false so that a caller can report and leave in one statement.
bool Fail(const char* pWhat) {
  std::fprintf(stderr, "default mall: %s\n", pWhat);
  return false;
}

}  // namespace

const int* AreaKinds(int nArea, int* pCount) {
  // Areas count from 1, the table from 0. An unknown area gives null and a count of 0.
  const bool bKnown = nArea >= 1 && nArea <= 8;
  if (pCount) *pCount = bKnown ? kAreaKinds[nArea - 1].nCount : 0;
  return bKnown ? kAreaKinds[nArea - 1].pIds : nullptr;
}

bool CDefaultMall::Start(bool bPictures, const std::string& sArchive) {
  Stop();
  const std::string sPath = sArchive.empty() ? std::string(VENDARO_BINARY_DIR) + "/bin/VENDARO.rez" : sArchive;
  if (!m_Rez.Open(sPath.c_str())) return Fail(("no archive at " + sPath).c_str());
  g_pRezMgr = &m_Rez;
  g_pRez = &m_Wrap;
  // Set as soon as the archive is open, so that Stop also cleans up after a failure in one of the
  // later steps.
  m_bStarted = true;
  m_bPictures = bPictures;
  if (!g_Log.IsOpen()) g_Log.Open(nullptr, false, true);
  if (!g_Info.Load("INFO\\LANG-ENGLISH.QVF", g_pRez)) return Fail("no texts");
  if (!g_Kiv.Init(SharedTestWindow(), 1024, 768, 32, KIVFLAG_WINDOWED, nullptr, nullptr)) return Fail("no engine");
  CSimMgr::RegisterLogics();
  AddLogics(&g_Kiv);
  if (CRezDir* pAnis = m_Rez.GetDir("GAME_ANIS")) g_Kiv.m_pAniMgr->LoadAniDir(pAnis, "GAME", "_");
  CImageMgr* pImages = g_Kiv.m_pImageMgr;
  if (bPictures) {
    CRezDir* pDir = m_Rez.GetDir("GAME_IMAGES");
    if (!pDir || !pImages->LoadDirTree(pDir, "GAME", "_")) return Fail("no global pictures");
  } else {
    // The map's working pictures only; nothing is drawn.
    for (int f = 0; f < 2; ++f) pImages->CreateFrameBlank(4, 4, "GAME_DUMMY_MAPS", f, 1);
    // Frames 0 to 3 in each of the two plot row sets.
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 4; ++c) pImages->CreateFrameBlank(255, 197, r ? "GAME_PLOTS_ROW1" : "GAME_PLOTS_ROW0", c, 1);
    pImages->CreateFrameBlank(253, 195, "GAME_PLOTS_CLEAN", 0, 1);
  }
  if (!g_FeatureMgr.Init()) return Fail("no feature table");
  if (!g_ShopMgr.Init()) return Fail("no shop kinds");
  if (!g_PersonMgr.Init()) return Fail("no people");
  g_GameStats.Reset();
  return true;
}

void CDefaultMall::Stop() {
  if (!m_bStarted) return;
  // LeaveArea does nothing unless m_bStarted is set, so the flag may only be cleared at the end of
  // Stop.
  LeaveArea();
  g_SimMgr.Term();
  g_PersonMgr.Term();
  g_ShopMgr.Term();
  g_FeatureMgr.Term();
  // The engine goes after the game managers and before the archive, the reverse of the order in
  // Start.
  g_Kiv.Term();
  // The global pointers are cleared before the archive they lead to is closed.
  g_pRezMgr = nullptr;
  g_pRez = nullptr;
  m_Rez.Close();
  m_bStarted = false;
}

bool CDefaultMall::EnterArea(int nArea, int nLevel, bool bReturning) {
  // Ends the previous area first, so areas can be entered one after another without a Stop between
  // them.
  LeaveArea();
  g_nGameClock = 0;
  g_nLevelTime = 0;
  g_nCurrentArea = nArea;
  g_nGameMode = GAMEMODE_CAREER;
  g_Player.NewCareer();
  g_Player.SetLevel(nLevel);
  // No feature pages: nobody is there to close them.
  g_Player.SetFeatureIntroFlags(kTutorialSkippedFlag - 1, false);
  g_LevelMgr.SetLevel(nLevel, GAMEMODE_CAREER);
  g_bTutorialCustomersAllowed = true;
  g_ActionMgr.Reset();
  g_AreaStats.Reset();
  g_GoalStats.Reset();
  char sPlots[16], sBackground[24];
  // Two digits with a leading zero: area 3 loads "Plots03" and "Background03".
  std::snprintf(sPlots, sizeof sPlots, "Plots%02i", nArea);
  std::snprintf(sBackground, sizeof sBackground, "Background%02i", nArea);
  if (!g_MapMgr.LoadArea(sPlots, sBackground)) return Fail("an area does not load");
  const int nRows = g_MapMgr.GetRowCount();
  // The spawn range grows with the number of rows: two rows give 64 to 96 for a new area and 80 to
  // 120 for a returning one.
  if (bReturning)
    g_SimMgr.SetSpawnRange(40 * nRows, 60 * nRows);
  else
    g_SimMgr.SetSpawnRange(32 * nRows, 48 * nRows);
  g_SimMgr.SetLastBigSpenderTime(0);
  g_SimMgr.PlaceInitialCustomers(bReturning ? 24 : 16);
  // The map with its plots goes onto the background page, as the play screen puts it there.
  if (m_bPictures) g_Kiv.m_pFixedMgr->CreateTileFromSetName(512, 384, "GAME_DUMMY_MAPS", 1, 0);
  return true;
}

int CDefaultMall::FillPlots(int nRating, int nFlair, int nEmployeeKind) {
  int nKinds = 0;
  const int* pKinds = AreaKinds(g_nCurrentArea, &nKinds);
  int n = 0;
  // An area without a kinds list fills nothing, and the result is 0.
  for (CPlot* p = g_MapMgr.GetFirstPlot(); p && pKinds; p = g_MapMgr.GetNextPlot()) {
    // The kinds repeat when there are more plots than kinds: in area 1 the fifth shop takes type 1
    // again.
    CShopType* pType = g_ShopMgr.FindById(pKinds[n % nKinds]);
    if (!pType) continue;
    pType->LoadImages();
    p->SetShop(pType);
    CShop& shop = p->m_Shop;
    shop.SetWalls(RandomRange(1, 40));
    shop.SetFloor(RandomRange(1, 40));
    shop.SetSigns(RandomRange(1, 3));
    shop.SetBackInventory(RandomRange(1, 3));
    shop.SetFrontInventory(RandomRange(1, 3));
    shop.m_nRating = nRating;
    // Flair slots count from 1. An nFlair of 2 sets slots 1 and 2 and clears slot 3.
    for (int i = 1; i <= 3; ++i) shop.m_abFlair[i] = i <= nFlair ? 1 : 0;
    if (nEmployeeKind) shop.HireEmployee(nEmployeeKind, nullptr);
    ++n;
  }
  return n;
}

void CDefaultMall::LeaveArea() {
  if (!m_bStarted) return;
  g_MapMgr.Term();
  g_SimMgr.Term();
  g_ActionMgr.ClearAll();
  // There is no sprite manager yet when Start failed before the engine was up.
  if (g_Kiv.m_pDynamicMgr) {
    g_nKivElapsed = 0;
    // An update with no time elapsed lets the sprite manager run once after the people have gone;
    // the purge then drops the sprites marked as deleted.
    g_Kiv.m_pDynamicMgr->Update(0);
    g_Kiv.m_pDynamicMgr->PurgeDeleted();
  }
}

void CDefaultMall::Step(int nMs) {
  // The frame length and both clocks move before the managers run, so all four work with the new
  // time.
  g_nFrameDelta = DWORD(nMs);
  g_nGameClock += DWORD(nMs);
  g_nLevelTime += DWORD(nMs);
  g_MapMgr.Update();
  g_SimMgr.Update();
  g_ActionMgr.Update();
  g_Player.Update();
}

void CDefaultMall::Frame(int nMs, bool bDraw) {
  Step(nMs);
  // The sprites take their time from this engine global, apart from the g_nFrameDelta that Step
  // sets for the game.
  g_nKivElapsed = DWORD(nMs);
  if (!bDraw) {
    g_Kiv.m_pDynamicMgr->Update(0);
    return;
  }
  CPageMgr* pPages = g_Kiv.m_pPageMgr;
  g_Kiv.m_pScreenMgr->BeginFrame();
  // The background page is drawn before the sprites, so that they appear on top of it.
  pPages->m_pVirtPage2->DrawToScreen();
  g_Kiv.m_pDynamicMgr->Update(0);
  g_Kiv.m_pFixedMgr->StampAndDiscard(pPages->m_pVirtPage1, pPages->m_pVirtPage2);
  g_Kiv.m_pDynamicMgr->DrawAll(pPages->m_pVirtPage1);
  g_Kiv.m_pScreenMgr->EndFrame();
}

void CDefaultMall::Crowd(int nPeople) {
  CPersonGroup& customers = g_PersonMgr.GetGroup(PERSONGROUP_CUSTOMERS);
  // The limit on tries ends the loop even when people keep being refused; a failed try counts too.
  for (int nTries = 0; g_SimMgr.GetPeopleCount() < nPeople && nTries < 10 * CSimMgr::kSlots; ++nTries) {
    const int nRow = RandomRange(0, g_MapMgr.GetRowCount() - 1);
    const CMapPath& path = g_MapMgr.GetRow(nRow)->m_Path;
    const int x = RandomRange(0, 1023);
    int nTop, nBottom;
    path.GetYRange(x, &nTop, &nBottom);
    CPersonType* pType = customers.GetRandomType();
    // Big spenders are left out. The start height is drawn from the path's range at this x, so the
    // person begins on the path.
    CPersonInst* p = pType && !pType->IsBigSpender() ? g_SimMgr.AddPerson(pType, x, RandomRange(nTop, nBottom), nRow) : nullptr;
    if (!p) continue;
    pType->LoadImages();
    // Rounds the height down to a multiple of ten: a y of 437 gives lane 430.
    p->m_nLane = p->m_nY - p->m_nY % 10;
    p->SetState(PERSONSTATE_WALK);
  }
}

}  // namespace mallsim
