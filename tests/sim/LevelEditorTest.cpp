// The developer's level-goals editor on the small mall of MallFixtures: the dialog's pages and
// their commands driven headless, values out of range refused with the reason, the level file
// written and read back through the level loader, a write that fails, the dump of every level,
// and (level_goals under Xvfb) the dialog shown and clicked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game/shell/GameHelpers.h"
#include "game/sim/GoalMgr.h"
#include "game/sim/LevelEditor.h"
#include "game/sim/LevelMgr.h"
#include "game/sim/ShopMgr.h"
#include "game/sim/ShopType.h"
#include "platform/QelClipboard.h"
#include "platform/QelMessageBox.h"
#include "tests/sim/MallFixtures.h"
#include "tests/support/DialogInput.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr const char* kLevel5 =
    "[Goals]\nLevelTimeSecs=150\nContractPerson=2\nContractBonusRed=2000\nContractBonusYellow=2500\n"
    "ContractBonusGreen=3000\nGoal1_Type=2\nGoal1_Data1=5\n";

// Level 5 of the career in a developer folder of its own.
struct SDevLevel {
  SDevLevel() {
    g_nGameMode = GAMEMODE_CAREER;
    g_GoalMgr.ClearGoals();
    CLevelEditor::SetDevelopmentPath(dev.str() + "dev");
    sFile = CLevelEditor::GetLevelFilePath(5, 2);
    TempFolder::Write(sFile, kLevel5);
    Start();
    QelSetMessageBoxAnswer(0);
  }
  ~SDevLevel() {
    g_GoalMgr.ClearGoals();
    CLevelEditor::SetDevelopmentPath("");
    QelSetMessageBoxAnswer(0);
  }
  // The level from the developer's file, its goals and triggers set up as a level start does.
  static void Start() {
    g_LevelMgr.ArmDeveloperRead(CLevelEditor::GetDevelopmentPath().c_str());
    g_LevelMgr.LoadLevel(5, 2);
    g_GoalMgr.ClearGoals();
    for (int i = 0; i < kLevelGoals; ++i) {
      int nType = 0, an[4] = {};
      g_LevelMgr.GetGoal(i, &nType, &an[0], &an[1], &an[2], &an[3]);
      g_GoalMgr.AddGoal(nType, an[0], an[1], an[2], an[3]);
    }
    g_GoalMgr.LoadTriggers();
  }
  TempFolder dev;
  std::string sFile;
};

class LevelGoals : public mallfix::CMallScene {
 protected:
  void SetUp() override {
    CMallScene::SetUp();
    m_pLevel = std::make_unique<SDevLevel>();
    m_sFile = m_pLevel->sFile;
  }
  void TearDown() override {
    m_pLevel.reset();
    CMallScene::TearDown();
  }
  static void StartLevel() { SDevLevel::Start(); }
  static void Command(HWND hDlg, int nId, int nCode = BN_CLICKED) {
    CLevelEditor::DlgProc(hDlg, WM_COMMAND, MAKEWPARAM(nId, nCode), 0);
  }
  static void Select(HWND hDlg, int nId, int nIndex) {
    SendDlgItemMessageA(hDlg, nId, CB_SETCURSEL, WPARAM(nIndex), 0);
    Command(hDlg, nId, CBN_SELCHANGE);
  }
  static int Int(HWND hDlg, int nId) { return int(GetDlgItemInt(hDlg, nId, nullptr, TRUE)); }

  std::unique_ptr<SDevLevel> m_pLevel;
  std::string m_sFile;
};

struct Headless {
  Headless() : h(QelCreateHeadlessDialog()) { CLevelEditor::DlgProc(h, WM_INITDIALOG, 0, 0); }
  ~Headless() { QelDestroyHeadlessDialog(h); }
  bool Ended(INT_PTR* p = nullptr) const { return QelHeadlessDialogEnded(h, p); }
  HWND h;
};

TEST_F(LevelGoals, PagesShowAndChangeTheGoalsAndTheFileReadsBack) {
  Headless dlg;
  HWND h = dlg.h;
  EXPECT_EQ(Int(h, IDC_LEVEL_MINUTES), 2);
  EXPECT_EQ(Int(h, IDC_LEVEL_SECONDS), 30);
  EXPECT_EQ(Int(h, 2103), 5);
  EXPECT_EQ(SendDlgItemMessageA(h, 2101, CB_GETCURSEL, 0, 0), 1);  // "Sales"
  char sText[128];
  GetDlgItemTextA(h, 2102, sText, sizeof sText);
  EXPECT_STREQ(sText, "Must make a target number of sales for a shop or the entire mall area");

  // Page 2: a goal added, made an ad goal on the first shop kind with the radio kind.
  Command(h, 2255);
  ASSERT_EQ(g_GoalMgr.GetGoalCount(), 2);
  EXPECT_EQ(g_GoalMgr.GetGoal(1)->GetType(), GOAL_MONEY);
  EXPECT_EQ(Int(h, 2203), 100);  // money shown in whole units
  Select(h, 2201, GOAL_AD - 1);
  ASSERT_EQ(g_GoalMgr.GetGoal(1)->GetType(), GOAL_AD);
  SetDlgItemTextA(h, 2203, "4");
  SendDlgItemMessageA(h, 2221, CB_SETCURSEL, 1, 0);  // the first shop kind after ".mall area"
  SendDlgItemMessageA(h, 2222, CB_SETCURSEL, 3, 0);  // "Radio"
  // Page 1: a trigger goal, a money goal of 250 revealed 1500 ms after it is met.
  CheckDlgButton(h, 2109, BST_CHECKED);
  Command(h, 2109);
  ASSERT_NE(g_GoalMgr.GetGoal(0)->GetTrigger(), nullptr);
  EXPECT_TRUE(g_GoalMgr.GetGoal(0)->IsConcealed());
  SetDlgItemTextA(h, 2112, "250");
  SetDlgItemTextA(h, 2118, "1500");
  SetDlgItemTextA(h, IDC_LEVEL_MINUTES, "3");
  SetDlgItemTextA(h, IDC_BONUS_RED, "1000");
  Command(h, IDC_BONUS_AUTO);
  EXPECT_EQ(Int(h, IDC_BONUS_YELLOW), PercentOf(1012, 105, 25));
  Command(h, IDOK);
  INT_PTR nResult = 0;
  ASSERT_TRUE(dlg.Ended(&nResult));
  EXPECT_EQ(nResult, IDOK);

  const int nShop = g_ShopMgr.GetByIndex(0)->ID;
  ASSERT_TRUE(CLevelEditor::WriteLevelFile(m_sFile));
  EXPECT_NE(TempFolder::Read(m_sFile).find("Goal2_Name=Ad\n"), std::string::npos);
  StartLevel();
  EXPECT_EQ(g_LevelMgr.GetLevelTimeSecs(), 210);
  EXPECT_EQ(g_LevelMgr.GetBonus(3), 1000);
  EXPECT_EQ(g_LevelMgr.GetBonus(2), PercentOf(1012, 105, 25));
  int nType = 0, an[4] = {};
  g_LevelMgr.GetGoal(1, &nType, &an[0], &an[1], &an[2], &an[3]);
  EXPECT_EQ(nType, GOAL_AD);
  EXPECT_EQ(an[0], 4);
  EXPECT_EQ(an[1], nShop);
  EXPECT_EQ(an[2], 3);
  SLevelTrigger t{};
  ASSERT_TRUE(g_LevelMgr.GetTrigger(0, &t));
  EXPECT_EQ(t.nType, GOAL_MONEY);
  EXPECT_EQ(t.anData[0], 25000);  // hundredths
  EXPECT_EQ(t.nRevealTimer, 1500);
  ASSERT_EQ(g_GoalMgr.GetGoalCount(), 2);
  EXPECT_TRUE(g_GoalMgr.GetGoal(0)->IsConcealed());
}

TEST_F(LevelGoals, RemoveShiftsTheGoalsAndClearingTheTriggerRevealsTheGoal) {
  ASSERT_TRUE(g_GoalMgr.SetGoalType(1, GOAL_DECOR));
  ASSERT_TRUE(g_GoalMgr.SetTriggerType(1, GOAL_SALES));
  ASSERT_TRUE(g_GoalMgr.SetGoalType(2, GOAL_FLAIR));
  // A new type keeps the trigger goal.
  ASSERT_TRUE(g_GoalMgr.SetGoalType(1, GOAL_INVENTORY));
  ASSERT_NE(g_GoalMgr.GetGoal(1)->GetTrigger(), nullptr);
  Headless dlg;
  QelSetMessageBoxAnswer(IDNO);
  Command(dlg.h, 2153);
  EXPECT_EQ(g_GoalMgr.GetGoalCount(), 3);
  QelSetMessageBoxAnswer(IDYES);
  Command(dlg.h, 2153);
  ASSERT_EQ(g_GoalMgr.GetGoalCount(), 2);
  EXPECT_EQ(g_GoalMgr.GetGoal(0)->GetType(), GOAL_INVENTORY);
  EXPECT_EQ(g_GoalMgr.GetGoal(1)->GetType(), GOAL_FLAIR);
  EXPECT_EQ(SendDlgItemMessageA(dlg.h, 2101, CB_GETCURSEL, 0, 0), GOAL_INVENTORY - 1);
  EXPECT_EQ(IsDlgButtonChecked(dlg.h, 2109), UINT(BST_CHECKED));
  CheckDlgButton(dlg.h, 2109, BST_UNCHECKED);
  Command(dlg.h, 2109);
  EXPECT_EQ(g_GoalMgr.GetGoal(0)->GetTrigger(), nullptr);
  EXPECT_FALSE(g_GoalMgr.GetGoal(0)->IsConcealed());
}

TEST_F(LevelGoals, ValuesOutOfRangeAreRefusedWithTheReason) {
  struct Case {
    int nId;
    const char* pText;
    const char* pReason;
  } kCases[] = {
      {IDC_LEVEL_MINUTES, "61", "minutes must be a whole number from 0 to 60"},
      {IDC_LEVEL_SECONDS, "75", "seconds must be a whole number from 0 to 59"},
      {IDC_LEVEL_SECONDS, "0", "level time must be from 0:01"},
      {IDC_CONTRACT_PERSON, "9", "contract person"},
      {IDC_BONUS_RED, "-5", "red contract bonus"},
      {IDC_BONUS_GREEN, "100000001", "green contract bonus"},
      {2103, "abc", "Goal #1: the goal's target value must be a whole number from 0 to 100000000"},
      {2118, "3600001", "Goal #1: the reveal timer"},
  };
  for (const Case& c : kCases) {
    Headless dlg;
    // A page refused leaves the level values typed untaken too.
    SetDlgItemTextA(dlg.h, IDC_LEVEL_MINUTES, c.nId < IDC_LEVEL_MINUTES ? "3" : "0");
    SetDlgItemTextA(dlg.h, c.nId, c.pText);
    testing::internal::CaptureStderr();
    Command(dlg.h, IDOK);
    const std::string sShown = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(dlg.Ended()) << c.pText;
    EXPECT_NE(sShown.find(c.pReason), std::string::npos) << sShown;
    EXPECT_EQ(g_LevelMgr.GetLevelTimeSecs(), 150);
  }
  // A money target is typed in whole units: the file's limit is a hundredth of its amount.
  ASSERT_TRUE(g_GoalMgr.SetGoalType(1, GOAL_MONEY));
  Headless dlg;
  SetDlgItemTextA(dlg.h, 2203, "1000001");
  testing::internal::CaptureStderr();
  Command(dlg.h, IDC_LEVEL_RESTART);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("from 0 to 1000000"), std::string::npos);
  EXPECT_FALSE(dlg.Ended());
  SetDlgItemTextA(dlg.h, 2203, "1000000");
  Command(dlg.h, IDC_LEVEL_RESTART);
  EXPECT_TRUE(dlg.Ended());
  EXPECT_EQ(g_GoalMgr.GetGoal(1)->GetTarget(), 100000000);
}

// Root ignores permission bits, so the folder is also made immutable where the system allows.
// True when the folder then refuses a new file.
bool LockFolder(const std::string& sFolder, bool bLock) {
  std::error_code e;
  const std::string sCmd = std::string("chattr ") + (bLock ? "+i" : "-i") + " '" + sFolder + "' 2>/dev/null";
  if (!bLock) (void)std::system(sCmd.c_str());
  std::filesystem::permissions(sFolder, std::filesystem::perms(bLock ? 0555 : 0755), e);
  if (!bLock) return true;
  (void)std::system(sCmd.c_str());
  const std::string sProbe = sFolder + "/probe";
  FILE* f = std::fopen(sProbe.c_str(), "wb");
  if (!f) return true;
  std::fclose(f);
  std::remove(sProbe.c_str());
  return false;
}

TEST_F(LevelGoals, AFailedWriteTellsTheDeveloperAndLeavesTheOldFile) {
  const std::string sFolder = std::filesystem::path(m_sFile).parent_path().string();
  const bool bLocked = LockFolder(sFolder, true);
  if (!bLocked) {
    LockFolder(sFolder, false);
    GTEST_SKIP() << "the folder cannot be made unwritable here";
  }
  ASSERT_TRUE(g_GoalMgr.SetGoalType(1, GOAL_SUPER));
  testing::internal::CaptureStderr();
  // Headless the dialog answers as confirmed: the running goals are written.
  const int nResult = CLevelEditor::Open();
  const std::string sShown = testing::internal::GetCapturedStderr();
  LockFolder(sFolder, false);
  EXPECT_EQ(nResult, IDOK);
  EXPECT_NE(sShown.find("[Level File Not Written]"), std::string::npos) << sShown;
  EXPECT_NE(sShown.find("is left as it was"), std::string::npos);
  EXPECT_EQ(TempFolder::Read(m_sFile), kLevel5);
  size_t nEntries = 0;
  for (const auto& e : std::filesystem::directory_iterator(sFolder)) nEntries += e.is_regular_file();
  EXPECT_EQ(nEntries, 1u);
  // The running goals keep the change.
  EXPECT_EQ(g_GoalMgr.GetGoalCount(), 2);
}

TEST_F(LevelGoals, AMissingFileIsCreatedOnYesAndCancelEndsTheEditor) {
  std::filesystem::remove(m_sFile);
  QelSetMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(CLevelEditor::Open(), IDCANCEL);
  EXPECT_FALSE(std::filesystem::exists(m_sFile));
  QelSetMessageBoxAnswer(IDYES);
  EXPECT_EQ(CLevelEditor::Open(), IDOK);
  StartLevel();
  EXPECT_EQ(g_LevelMgr.GetLevelTimeSecs(), 150);
  int nType = 0, nData1 = 0;
  g_LevelMgr.GetGoal(0, &nType, &nData1, nullptr, nullptr, nullptr);
  EXPECT_EQ(nType, GOAL_SALES);
  EXPECT_EQ(nData1, 5);
}

TEST_F(LevelGoals, DumpListsEveryLevelAndLeavesTheLevelAsItWas) {
  m_Rez.Add("MAPS/TRACKS/TRACK2/LEVELS/LEVEL01.QVF", "[Goals]\nLevelTimeSecs=75\nGoal1_Type=2\nGoal1_Data1=5\n");
  m_Rez.Add("MAPS/TRACKS/TRACK2/LEVELS/LEVEL03.QVF",
            "[Goals]\nGoal1_Type=2\nGoal1_Data1=5\nGoal2_Type=4\n[Triggers]\nTriggerGoal2_Type=1\n");
  m_Rez.Open();
  const std::string s = CLevelEditor::DumpAll();
  EXPECT_EQ(s.rfind("Level goals and resources for Vendaro!\r\n" + std::string(75, '=') + "\r\n\r\nLevel 01\r\n", 0), 0u)
      << s;
  EXPECT_NE(s.find("Normal Time:  01:15\r\n"), std::string::npos);
  EXPECT_NE(s.find("Level 03\r\n---------------------------------------\r\n\r\nNormal Time:  02:00\r\n\r\n\r\nGoal #1: "
                   "Not supported!\r\nGoal #2: Not supported! (Trigger: Not supported!)\r\n\r\n\r\n"),
            std::string::npos)
      << s;
  EXPECT_EQ(s.find("Level 02"), std::string::npos);
  EXPECT_EQ(g_LevelMgr.GetLevel(), 5);
  EXPECT_EQ(g_LevelMgr.GetLevelTimeSecs(), 150);
}

// The dialog on a display (sim_on_xvfb runs this under Xvfb): the developer clicks "Has Trigger"
// on the first page, "Add" on the second and "OK - Continue"; the level file read back through
// the level loader holds both changes. No engine: a real window's renderer would only slow it.
class GtkLevelGoals : public ::testing::Test {
 protected:
  SDevLevel m_Level;
};

void ClickTriggerAddAndOk(HWND hDlg) {
  if (const char* pShot = std::getenv("VENDARO_LEVEL_GOALS_SHOT"))
    std::system(("sleep 1; import -window root '" + std::string(pShot) + "'").c_str());
  std::string why;
  if (!ClickDialogItems(hDlg, "Goals & Info - Level 5, Track 2", {2109, 2255, IDOK}, &why)) {
    ADD_FAILURE() << why;
    EndDialog(hDlg, IDCANCEL);
  }
}

TEST_F(GtkLevelGoals, ClickedChangesAreSavedAndReadBack) {
  if (!QelCanShowDialogs()) GTEST_SKIP() << "no display: sim_on_xvfb runs this under Xvfb";
  QelSetDialogShownHook(ClickTriggerAddAndOk);
  const int nResult = CLevelEditor::Open();
  QelSetDialogShownHook(nullptr);
  EXPECT_EQ(nResult, IDOK);
  SDevLevel::Start();
  int nType = 0, nData1 = 0;
  g_LevelMgr.GetGoal(0, &nType, &nData1, nullptr, nullptr, nullptr);
  EXPECT_EQ(nType, GOAL_SALES);
  EXPECT_EQ(nData1, 5);
  SLevelTrigger t{};
  ASSERT_TRUE(g_LevelMgr.GetTrigger(0, &t));
  EXPECT_EQ(t.nType, GOAL_MONEY);
  g_LevelMgr.GetGoal(1, &nType, &nData1, nullptr, nullptr, nullptr);
  EXPECT_EQ(nType, GOAL_MONEY);
  EXPECT_EQ(nData1, 10000);
}

}  // namespace
