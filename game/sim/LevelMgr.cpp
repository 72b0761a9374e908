/*
 * Fills the values of one level from built-in defaults, then from a level file or a saved game. A
 * 0 read from either source stands for "not given", which is why LoadLevel and Load both finish
 * with ApplyDefaults. SetLevel comes first on both paths, since it wipes the goals, trigger goals
 * and numbers of the level before. File values pass through CInfoCheck, whose rising problem count
 * tells ReadValues which goals to drop. The shared g_LevelMgr also carries the developer folder,
 * which the next LoadLevel uses up.
 */
#include "game/sim/LevelMgr.h"

#include <cstdio>
#include <cstring>

#include "engine/core/QelInfo.h"
#include "engine/core/QelUtil.h"
#include "game/shell/GameHelpers.h"
#include "engine/core/QelRez.h"
#include "game/shell/GameServices.h"
#include "game/sim/InfoCheck.h"
#include "game/sim/SaveCursor.h"
#include "game/sim/ShopMgr.h"

CLevelMgr g_LevelMgr;

namespace {


// Data1 to Data4 land in anData[0] to anData[3], so the kind that MaxKind limits is anData[2] and
// the shop ID is anData[1].
const char* const kDataKeys[4] = {"Data1", "Data2", "Data3", "Data4"};

// The largest kind (Data3) a goal type allows; -1 when the type has no kind.
int MaxKind(int nType) {
  switch (nType) {
    case 7: return 3;   // flair item
    case 8: return 50;  // rating
    case 9: return 4;   // ad kind
    case 10: return 4;  // employee kind
    default: return -1;
  }
}

}  // namespace

// A level out of range is pulled to the nearer end, so -5 becomes 0 and 120 becomes 99. The values
// must be zeroed before ApplyDefaults, which fills only zeros; otherwise the time and bonuses of
// the level before would carry over.
void CLevelMgr::SetLevel(int nLevel, int nTrack) {
  m_nLevel = nLevel < 0 ? 0 : nLevel > kMaxLevel ? kMaxLevel : nLevel;
  if (nTrack != 2 && nTrack != 3) {
    DebugLog("CLevelMgr::SetLevel() - track %i is none of the level tracks; track 2 taken\n", nTrack);
    nTrack = 2;
  }
  m_nTrack = nTrack;
  m_nReserved = 0;
  m_nContractPerson = m_nBonusGreen = m_nBonusYellow = m_nBonusRed = m_nLevelTimeSecs = 0;
  std::memset(m_aGoals, 0, sizeof m_aGoals);
  std::memset(m_aTriggers, 0, sizeof m_aTriggers);
  ApplyDefaults();
}

// Red has to be settled first, because yellow and green are worked out from it: 105 and 110
// percent of red + 12, so of 2012 when red is the default 2000. A value that is already nonzero
// stays as it is.
void CLevelMgr::ApplyDefaults() {
  if (!m_nContractPerson) m_nContractPerson = RandomRange(1, kMaxContractPerson);
  if (!m_nBonusRed) m_nBonusRed = 2000;
  if (!m_nBonusYellow) m_nBonusYellow = PercentOf(m_nBonusRed + 12, 105, 25);
  if (!m_nBonusGreen) m_nBonusGreen = PercentOf(m_nBonusRed + 12, 110, 25);
  if (!m_nLevelTimeSecs) m_nLevelTimeSecs = 120;
}

// Level 7 of track 2 gives MAPS\TRACKS\TRACK2\LEVELS\LEVEL07.QVF; the level is padded to two
// digits.
std::string CLevelMgr::GetLevelFileName(int nLevel, int nTrack) {
  char sName[80];
  std::snprintf(sName, sizeof sName, "MAPS\\TRACKS\\TRACK%i\\LEVELS\\LEVEL%02i.QVF", nTrack, nLevel);
  return sName;
}

// A file that loads but holds no section counts as unread.
bool CLevelMgr::ReadLevelFile(int nLevel, int nTrack, CQelInfo* pInfo) {
  if (!pInfo || !g_pRez) return false;
  return pInfo->Load(GetLevelFileName(nLevel, nTrack).c_str(), g_pRez) && pInfo->GetFirstSection();
}

// ReadItem gets no buffer, only a place for the size, so this just asks whether the file is there.
// Counting stops at the first gap: files for levels 1, 2 and 4 give 2.
int CLevelMgr::CountLevels(int nTrack) {
  if (!g_pRez) return 0;
  int n = 0;
  while (n < kMaxLevel) {
    int nSize = 0;
    if (!g_pRez->ReadItem(GetLevelFileName(n + 1, nTrack).c_str(), nullptr, &nSize, nullptr, nullptr)) break;
    ++n;
  }
  return n;
}

// A null or empty folder leaves the read unarmed, since LoadLevel goes by whether the string is
// empty.
void CLevelMgr::ArmDeveloperRead(const char* pFolder) { m_sDeveloperFolder = pFolder ? pFolder : ""; }

bool CLevelMgr::LoadLevel(int nLevel, int nTrack) {
  SetLevel(nLevel, nTrack);
  CQelInfo info;
  // Built from the members, not the arguments, because SetLevel may have corrected both.
  std::string sName = GetLevelFileName(m_nLevel, m_nTrack);
  bool bRead;
  if (!m_sDeveloperFolder.empty()) {
    char sPath[600];
    std::snprintf(sPath, sizeof sPath, "%s/TRACK%i/LEVELS/LEVEL%02i.qvf", m_sDeveloperFolder.c_str(), m_nTrack,
                  m_nLevel);
    // Cleared before the read, so the folder serves one load even if its file is missing; sPath
    // already holds the full path. The archive is not tried afterwards.
    m_sDeveloperFolder.clear();
    sName = sPath;
    bRead = info.Load(sPath) && info.GetFirstSection();
  } else {
    bRead = ReadLevelFile(m_nLevel, m_nTrack, &info);
  }
  if (bRead) ReadValues(info, sName.c_str());
  else DebugLog("CLevelMgr::LoadLevel() - %s not found; the level runs with the defaults\n", sName.c_str());
  // Fills what the file set to 0. A key the file leaves out still has its value from SetLevel, so
  // a file giving only a red bonus keeps the yellow and green based on 2000.
  ApplyDefaults();
  return true;
}

void CLevelMgr::ReadValues(const CQelInfo& info, const char* pName) {
  CInfoCheck goals(pName, "Goals", info.FindEntry("Goals", nullptr, nullptr));
  if (!goals.HasSection()) goals.Problem(nullptr, "missing; the level runs with the defaults");
  // Absent keys keep what is held; a value out of range counts as 0 and is filled again.
  m_nLevelTimeSecs = goals.Int("LevelTimeSecs", m_nLevelTimeSecs, 0, kMaxLevelTimeSecs);
  // A level with no time could never be played; it gets the default time.
  if (goals.Has("LevelTimeSecs") && m_nLevelTimeSecs == 0)
    goals.Problem("LevelTimeSecs", "a time of 0 seconds; the level runs with the default time");
  m_nContractPerson = goals.Int("ContractPerson", m_nContractPerson, 0, kMaxContractPerson);
  m_nBonusGreen = goals.Int("ContractBonusGreen", m_nBonusGreen, 0, kMaxLevelAmount);
  m_nBonusYellow = goals.Int("ContractBonusYellow", m_nBonusYellow, 0, kMaxLevelAmount);
  m_nBonusRed = goals.Int("ContractBonusRed", m_nBonusRed, 0, kMaxLevelAmount);
  for (int i = 0; i < kLevelGoals; ++i) {
    char sKey[32];
    SLevelGoal& goal = m_aGoals[i];
    std::snprintf(sKey, sizeof sKey, "Goal%i_Type", i + 1);
    // The count before this goal's keys is the mark to compare with: if it has risen once
    // CheckGoal is done, one of this goal's own values was bad and the whole goal is emptied.
    const int nProblems = goals.GetProblems();
    goal.nType = goals.Int(sKey, goal.nType, 0, kMaxGoalType);
    for (int d = 0; d < 4; ++d) {
      std::snprintf(sKey, sizeof sKey, "Goal%i_%s", i + 1, kDataKeys[d]);
      goal.anData[d] = goals.Int(sKey, goal.anData[d], 0, kMaxLevelAmount);
    }
    CheckGoal(i, goals);
    if (goals.GetProblems() != nProblems && goal.nType) {
      goals.Problem(nullptr, "goal %i is left out", i + 1);
      goal = SLevelGoal{};
    }
  }

  CInfoCheck triggers(pName, "Triggers", info.FindEntry("Triggers", nullptr, nullptr));
  for (int i = 0; i < kLevelGoals; ++i) {
    char sKey[40];
    SLevelTrigger t{};
    std::snprintf(sKey, sizeof sKey, "TriggerGoal%i_Type", i + 1);
    const int nProblems = triggers.GetProblems();
    t.nType = triggers.Int(sKey, 0, 0, kMaxGoalType);
    for (int d = 0; d < 4; ++d) {
      std::snprintf(sKey, sizeof sKey, "TriggerGoal%i_%s", i + 1, kDataKeys[d]);
      t.anData[d] = triggers.Int(sKey, 0, 0, kMaxLevelAmount);
    }
    std::snprintf(sKey, sizeof sKey, "TriggerGoal%i_RevealTimer", i + 1);
    t.nRevealTimer = triggers.Int(sKey, 0, 0, kMaxRevealTimer);
    if (triggers.GetProblems() != nProblems && t.nType) {
      triggers.Problem(nullptr, "trigger goal %i is left out", i + 1);
      t = SLevelTrigger{};
    }
    m_aTriggers[i] = t;
  }
  // A trigger goal attaches to the goal at its place among the goals the level has.
  const int nGoals = CountGoals();
  // The goals were counted after the bad ones were emptied, so if the fourth of five was left out,
  // nGoals is 4 and trigger goal 5 goes as well.
  for (int i = nGoals; i < kLevelGoals; ++i) {
    if (!m_aTriggers[i].nType) continue;
    char sKey[40];
    std::snprintf(sKey, sizeof sKey, "TriggerGoal%i_Type", i + 1);
    triggers.Problem(sKey, "names goal %i, but the level has %i goals; it is left out", i + 1, nGoals);
    m_aTriggers[i] = SLevelTrigger{};
  }
}

// Only reports; ReadValues does the dropping. Type 8 with a Data3 of 60 is reported, as its limit
// is 50, while types without a limit skip that test. The shop test waits until the shop catalog
// has entries, since an empty one would reject every shop ID.
void CLevelMgr::CheckGoal(int nIndex, CInfoCheck& check) {
  const SLevelGoal& goal = m_aGoals[nIndex];
  if (!goal.nType) return;
  char sKey[32];
  const int nMaxKind = MaxKind(goal.nType);
  if (nMaxKind >= 0 && goal.anData[2] > nMaxKind) {
    std::snprintf(sKey, sizeof sKey, "Goal%i_Data3", nIndex + 1);
    check.Problem(sKey, "kind %d is outside 0..%d for goal type %d", goal.anData[2], nMaxKind, goal.nType);
  }
  // A goal on a shop kind that no shop type has could never be met.
  if (goal.anData[1] && g_ShopMgr.GetCount() > 0 && !g_ShopMgr.FindById(goal.anData[1])) {
    std::snprintf(sKey, sizeof sKey, "Goal%i_Data2", nIndex + 1);
    check.Problem(sKey, "no shop kind has the ID %d", goal.anData[1]);
  }
}

// Values out of range move to the nearest limit, so a time of 5000 becomes 3600. The time starts
// at 1, but a person or bonus of 0 stays 0, because ApplyDefaults is not called here.
void CLevelMgr::SetValues(int nLevelTimeSecs, int nContractPerson, int nBonusRed, int nBonusYellow,
                          int nBonusGreen) {
  auto Within = [](int n, int nMin, int nMax) { return n < nMin ? nMin : n > nMax ? nMax : n; };
  m_nLevelTimeSecs = Within(nLevelTimeSecs, 1, kMaxLevelTimeSecs);
  m_nContractPerson = Within(nContractPerson, 0, kMaxContractPerson);
  m_nBonusRed = Within(nBonusRed, 0, kMaxLevelAmount);
  m_nBonusYellow = Within(nBonusYellow, 0, kMaxLevelAmount);
  m_nBonusGreen = Within(nBonusGreen, 0, kMaxLevelAmount);
}

int CLevelMgr::GetBonus(int nTier) const {
  switch (nTier) {
    case 1: return m_nBonusGreen;
    case 2: return m_nBonusYellow;
    case 3: return m_nBonusRed;
    default: return 100;
  }
}

// Null pointers are skipped, so a caller can ask for just some of the values. An empty slot still
// returns true, with type 0.
bool CLevelMgr::GetGoal(int nIndex, int* pType, int* pData1, int* pData2, int* pData3, int* pData4) const {
  if (nIndex < 0 || nIndex >= kLevelGoals) return false;
  const SLevelGoal& g = m_aGoals[nIndex];
  if (pType) *pType = g.nType;
  if (pData1) *pData1 = g.anData[0];
  if (pData2) *pData2 = g.anData[1];
  if (pData3) *pData3 = g.anData[2];
  if (pData4) *pData4 = g.anData[3];
  return true;
}

bool CLevelMgr::GetTrigger(int nIndex, SLevelTrigger* pTrigger) const {
  if (nIndex < 0 || nIndex >= kLevelGoals || m_aTriggers[nIndex].nType <= 0) return false;
  if (pTrigger) *pTrigger = m_aTriggers[nIndex];
  return true;
}

// Empty slots may lie between goals, so the result is not the index after the last goal.
int CLevelMgr::CountGoals() const {
  int n = 0;
  for (const SLevelGoal& g : m_aGoals)
    if (g.nType) ++n;
  return n;
}

// Writes 8 values and then 5 goals of 5 values, 33 in all, which at four bytes each is kSaveSize
// (132). Load reads them in this same order, so the two must change together.
bool CLevelMgr::Save(CSaveWriter& out) const {
  out.PutInt(m_nLevel);
  out.PutInt(m_nTrack);
  out.PutInt(m_nReserved);
  out.PutInt(m_nContractPerson);
  out.PutInt(m_nBonusGreen);
  out.PutInt(m_nBonusYellow);
  out.PutInt(m_nBonusRed);
  out.PutInt(m_nLevelTimeSecs);
  for (const SLevelGoal& g : m_aGoals) {
    out.PutInt(g.nType);
    for (int d : g.anData) out.PutInt(d);
  }
  return out.IsOk();
}

// Everything is read into locals and tested before SetLevel runs, so a short body or a wrong track
// leaves the running level untouched.
bool CLevelMgr::Load(CSaveReader& in) {
  const int nLevel = in.GetInt();
  const int nTrack = in.GetInt();
  in.GetInt();  // reserved
  int an[5];
  for (int& n : an) n = in.GetInt();
  SLevelGoal goals[kLevelGoals];
  for (SLevelGoal& g : goals) {
    g.nType = in.GetInt();
    for (int& d : g.anData) d = in.GetInt();
  }
  if (!in.IsOk()) return false;
  if (nTrack != 2 && nTrack != 3) {
    DebugLog("CLevelMgr::Load() - track %i is none of the level tracks\n", nTrack);
    return false;
  }
  SetLevel(nLevel, nTrack);
  // Unlike SetValues, a value out of range becomes 0 instead of the nearest limit, so
  // ApplyDefaults replaces it: a saved time of 5000 ends up as 120.
  auto Within = [](int n, int nMax) { return n >= 0 && n <= nMax ? n : 0; };
  m_nContractPerson = Within(an[0], kMaxContractPerson);
  m_nBonusGreen = Within(an[1], kMaxLevelAmount);
  m_nBonusYellow = Within(an[2], kMaxLevelAmount);
  m_nBonusRed = Within(an[3], kMaxLevelAmount);
  m_nLevelTimeSecs = Within(an[4], kMaxLevelTimeSecs);
  for (int i = 0; i < kLevelGoals; ++i) {
    SLevelGoal g = goals[i];
    // One bad number empties the whole goal, so no goal runs with a mix of saved and replaced
    // data.
    bool bOk = g.nType >= 0 && g.nType <= kMaxGoalType;
    for (int d : g.anData) bOk = bOk && d >= 0 && d <= kMaxLevelAmount;
    m_aGoals[i] = bOk ? g : SLevelGoal{};
  }
  ApplyDefaults();
  return true;
}
