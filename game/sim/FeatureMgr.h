// The features of the game and when they unlock: the feature table "INFO_FEATURES" (one section
// per feature, shop kind, menu item or mall area), the built-in feature names whose numbers are
// their introduction pictures, the mall areas and the levels they open at, and the pages that
// introduce a level's new features and each new mall area.
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>

#include "platform/QelTypes.h"

class CQelInfo;
class CSaveReader;
class CSaveWriter;
class CDynamic;

constexpr int kFeatureNames = 99;
constexpr int kAreas = 8;

enum : int {
  FEATURE_PAYBYCHECK = 54,
  FEATURE_ANGRY = 57,
  FEATURE_VACATION = 60,
  FEATURE_SICK = 61,
  FEATURE_CONFERENCE = 62,
};

// Sprite id of a feature page, and the commands of its continue buttons.
enum : int {
  SPRITE_FEATURE_PAGE = 5801,
  CMD_FEATURE_CONTINUE = 45277,
  CMD_AREA_CONTINUE = 45300,
};

class CFeatureMgr {
 public:
  static constexpr int kSaveSize = 4;
  static constexpr const char* kFileName = "INFO\\FEATURES.QVF";
  static constexpr const char* kPageLogic = "FeatureDialogLogic";

  CFeatureMgr();
  ~CFeatureMgr();
  // Loads the feature table from the archives and checks it (problems are logged; a value that
  // fails its check reads as absent). False when the table is missing or does not parse.
  bool Init();
  bool InitFromText(const char* pText, size_t nLength);
  void Term();
  bool IsLoaded() const { return m_bLoaded; }

  // The value, 0 when not loaded, for a null name or an absent (or refused) key.
  int GetInt(const char* pSection, const char* pKey) const;
  float GetFloat(const char* pSection, const char* pKey) const;
  bool HasSection(const char* pSection) const;
  // Null when not loaded.
  const CQelInfo* GetInfo() const { return m_pInfo.get(); }

  // The feature's number, ignoring case; 0 for an empty or unknown name.
  int IndexOf(const char* pName) const;
  static const char* GetName(int nIndex);
  int GetHighestIndex() const { return m_nHighestIndex; }
  bool IsUnlocked(const char* pName) const;

  // Areas: 2..8 open at the "Level" of their section in the first round; the second round and
  // the last page are fixed.
  static const char* GetAreaName(int nArea);
  int GetAreaLevel(int nArea) const;
  bool IsAreaStartLevel(int nLevel) const;
  int GetAreaStartedAtLevel(int nLevel) const;
  int GetAreaOfLevel(int nLevel) const;
  int GetLastAreaStartLevel(int nLevel) const;
  static int GetAreaStartMoney(int nArea, int nLevel);
  void PreloadAreaImages(int nArea, int nFromLevel);

  // The pages.
  bool ShowLevelPages(int nLevel);
  bool ShowAreaPage(int nArea);
  bool NextPage();
  void ClosePages();
  void ShowContinueButton();
  void ResetPages();
  bool IsPageShown() const { return m_bPageShown; }
  int GetPageIndex() const { return m_nPageIndex; }
  int GetPageLevel() const { return m_nPageLevel; }
  bool IsAreaPage() const { return m_bAreaPage; }

  // The page sprite's logic under kPageLogic: given to the logic registry (for start-up) and to
  // a running engine by RegisterLogics, which Init calls.
  static int PageLogic(CDynamic* pDynamic);
  static bool RegisterLogics();

  bool Save(CSaveWriter& out) const;
  bool Load(CSaveReader& in);

 private:
  void Check();
  void Reject(const char* pSection, const char* pKey);
  bool IsRejected(const char* pSection, const char* pKey) const;
  bool ComposeLevelPage(int nLevel);
  void AddPageSprite(int nIndex, int y, int nDepth);

  bool m_bLoaded;
  std::unique_ptr<CQelInfo> m_pInfo;
  int m_nHighestIndex;
  bool m_bPageShown;
  int m_nPageLevel;
  int m_nPageIndex;
  bool m_bAreaPage;
  bool m_bAreaMode;
  bool m_bFirstPage;
  // "section\nkey" (lower case) of values that failed their check.
  std::set<std::string> m_Rejected;
};

extern CFeatureMgr g_FeatureMgr;
// Every feature counts as unlocked (a developer switch).
extern bool g_bAllFeaturesUnlocked;
