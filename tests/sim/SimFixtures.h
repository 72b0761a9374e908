// Shared fixtures of the mall tests: a scratch folder read as the game's archive, a small feature
// table with its shop kinds, the shop names of the texts, a fake presentation, and a clock driver.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/QelInfo.h"
#include "engine/rez/QelRezWrapRezMgr.h"
#include "engine/rez/RezMgr.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameServices.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/FeatureMgr.h"
#include "game/sim/InfoCheck.h"
#include "game/sim/PlayValues.h"
#include "game/sim/Player.h"
#include "game/sim/ShopMgr.h"
#include "game/sim/PlayPresentation.h"
#include "game/sim/Stats.h"
#include "tests/support/ImageEncoders.h"

namespace simfix {

// A feature table of three shop kinds, two staff features, two areas and a few events.
inline const char* FeatureText() {
  return "[Candy]\nID=1\nLevel=1\nCost=500\nBasePrice=2.50\nRatingPriceAdd=0.25\nSuperPriceAdd=2.00\n"
         "FrontInventoryCost=50\nBackInventoryCost=75\nEmployeeCost=30\nAngryChance=5\nCheckbookChance=6\n"
         "GiftwrapChance=10\n"
         "[Cookies]\nID=2\nLevel=3\nCost=750\nBasePrice=4.99\nRatingPriceAdd=0.25\nSuperPriceAdd=2.50\n"
         "FrontInventoryCost=60\nBackInventoryCost=90\nEmployeeCost=33\nAngryChance=5\nCheckbookChance=5\n"
         "GiftwrapChance=10\n"
         "[Juice]\nID=3\nLevel=3\nCost=1000\nBasePrice=3.50\nRatingPriceAdd=0.25\nSuperPriceAdd=3.00\n"
         "FrontInventoryCost=75\nBackInventoryCost=110\nEmployeeCost=35\nAngryChance=5\nCheckbookChance=5\n"
         "GiftwrapChance=10\n"
         "[Cashier]\nLevel=3\n[Sale]\nLevel=5\nCost=150\n[PayByCheck]\nLevel=12\n[Vacation]\nLevel=20\n"
         "[Balcony]\nLevel=8\n[Mezzanine]\nLevel=16\n[EastWing]\nLevel=22\n[SouthTerrace]\nLevel=28\n"
         "[CentralPlaza]\nLevel=34\n[WestCourtyard]\nLevel=40\n[Atrium]\nLevel=46\n";
}

inline std::string Text(const char* p) { return p; }
inline testimg::Bytes Bytes(const std::string& s) { return testimg::Bytes(s.begin(), s.end()); }

// Solid picture of one colour (R, G, B, A bytes in 0xAARRGGBB).
inline testimg::Bytes SolidPng(int w, int h, uint32_t argb) {
  testimg::Picture pic;
  pic.nWidth = w;
  pic.nHeight = h;
  pic.Rgba.resize(size_t(w) * h * 4);
  for (int i = 0; i < w * h; ++i) {
    pic.Rgba[size_t(i) * 4 + 0] = uint8_t(argb >> 16);
    pic.Rgba[size_t(i) * 4 + 1] = uint8_t(argb >> 8);
    pic.Rgba[size_t(i) * 4 + 2] = uint8_t(argb);
    pic.Rgba[size_t(i) * 4 + 3] = uint8_t(argb >> 24);
  }
  return testimg::EncodePng(pic, testimg::PngKind::Rgba);
}

// A scratch folder read as the game's archive (g_pRezMgr and g_pRez) while it lives.
class CScratchArchive {
 public:
  void Add(const std::string& sPath, const testimg::Bytes& data) { m_Dir.File(sPath, data); }
  void Add(const std::string& sPath, const std::string& sText) { m_Dir.File(sPath, Bytes(sText)); }
  void AddFolder(const std::string& sPath) { std::filesystem::create_directories(m_Dir.path / sPath); }
  // Opens what was added so far.
  void Open() {
    m_pWrap.reset();
    m_pRez = std::make_unique<CRezMgr>();
    ASSERT_TRUE(m_pRez->Open(m_Dir.path.string().c_str()));
    m_pWrap = std::make_unique<CQelRezWrapRezMgr>(m_pRez.get());
    g_pRezMgr = m_pRez.get();
    g_pRez = m_pWrap.get();
  }
  ~CScratchArchive() {
    g_pRezMgr = nullptr;
    g_pRez = nullptr;
  }
  std::string Path(const std::string& sRel) const { return (m_Dir.path / sRel).string(); }

 private:
  testimg::ScratchDir m_Dir;
  std::unique_ptr<CRezMgr> m_pRez;
  std::unique_ptr<CQelRezWrapRezMgr> m_pWrap;
};

// The shop kinds of FeatureText as archive folders, with their names in the texts.
inline void AddShopKinds(CScratchArchive& rez) {
  for (const char* p : {"CANDY", "COOKIES", "JUICE"}) rez.Add(std::string("SHOPS/") + p + "/SHOP.QVF", "[Shop]\nName=x\n");
  static bool s_bTexts = false;
  if (!s_bTexts) {
    const std::string xml =
        "<?xml version=\"1.0\"?><qelinfo><string ID=\"ZRS_SHOP_NAME_CANDY\">Candy Store</string>"
        "<string ID=\"ZRS_SHOP_NAME_COOKIES\">Cookie Jar</string>"
        "<string ID=\"ZRS_SHOP_NAME_JUICE\">Juice Bar</string></qelinfo>";
    g_Info.LoadFromMemory(xml.c_str(), xml.size());
    s_bTexts = true;
  }
}

// Collects the problem lines of the data files while it lives.
class CProblemLines {
 public:
  CProblemLines() {
    s_pLines = &m_Lines;
    CInfoCheck::SetSink([](const char* p) { s_pLines->push_back(p); });
  }
  ~CProblemLines() {
    CInfoCheck::SetSink(nullptr);
    s_pLines = nullptr;
  }
  bool Has(const std::string& sPart) const {
    for (const std::string& s : m_Lines)
      if (s.find(sPart) != std::string::npos) return true;
    return false;
  }
  const std::vector<std::string>& Lines() const { return m_Lines; }
  void Clear() { m_Lines.clear(); }

 private:
  std::vector<std::string> m_Lines;
  static inline std::vector<std::string>* s_pLines = nullptr;
};

// A presentation that records what the mall asked of it.
class CFakeView : public IPlayPresentation {
 public:
  CFakeView() { SetPlayPresentation(this); }
  ~CFakeView() override { SetPlayPresentation(nullptr); }
  void Reset() override {}
  bool IsMenuOpen() const override { return m_bMenuOpen; }
  bool OpenMenuForPlot(CPlot* pPlot, int nMenuType) override {
    m_pMenuPlot = pPlot;
    m_nMenuType = nMenuType;
    return true;
  }
  void FadeDarkening(int nMs) override { m_nDarkeningFade = nMs; }
  bool IsInputAllowed(int nArea) const override { return m_nAllowedArea == 0 || m_nAllowedArea == nArea; }

  bool m_bMenuOpen = false;
  CPlot* m_pMenuPlot = nullptr;
  int m_nMenuType = 0;
  int m_nDarkeningFade = 0;
  int m_nAllowedArea = 0;
};

// Steps the game clock by frames of the given length, running an update each frame.
template <class Step>
void RunFrames(int nMs, int nFrame, Step step) {
  for (int t = 0; t < nMs; t += nFrame) {
    g_nFrameDelta = DWORD(nFrame);
    g_nGameClock += DWORD(nFrame);
    step();
  }
}

// The play values and managers as a new game has them.
inline void ResetPlay() {
  g_nGameClock = 0;
  g_nFrameDelta = 0;
  g_nGameMode = GAMEMODE_CAREER;
  g_nCurrentArea = 1;
  g_bAllFeaturesUnlocked = false;
  g_ActionMgr.ClearAll();
  g_Player.NewCareer();
  g_GameStats.Reset();
  g_AreaStats.Reset();
  g_GoalStats.Reset();
  g_FeatureMgr.ResetPages();
}

}  // namespace simfix
