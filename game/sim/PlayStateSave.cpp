// The saved game in the save buffer: the game record from byte 0 (a start tag, then each play
// manager's section between two copies of its name tag, in a fixed order, with the play values
// after the player's and the top bar's sections) and eight area slots that keep the map of every
// mall area the player has left. Every count, index and name read is checked by its owner; a
// section whose tags do not match ends the load there.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/QelLog.h"
#include "game/shell/AmbientMgr.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/CheatMgr.h"
#include "game/sim/EndMgr.h"
#include "game/sim/EventMgr.h"
#include "game/sim/FeatureMgr.h"
#include "game/sim/GoalMgr.h"
#include "game/sim/LevelMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/PlayPresentation.h"
#include "game/sim/PlayState.h"
#include "game/sim/PlayValues.h"
#include "game/sim/RetryMgr.h"
#include "game/sim/Player.h"
#include "game/sim/SaveCursor.h"
#include "game/sim/SimMgr.h"
#include "game/sim/Stats.h"
#include "gui/QelGuiCtrlMgr.h"

namespace {

constexpr const char* kStartTag = "CPlayState - Start";
constexpr int kAreaCount = 8;
constexpr int kMaxLevel = 99;
// Ten 32-bit integers, matching the ten PutInt calls in Save and the indexes v[0] to v[9] in Load.
constexpr int kPlayValuesAfterPlayer = 10;
// Counted in 32-bit places: 0 to 11 are integers, 12 to 27 are the 64 bytes of the GUID text (16
// places of 4 bytes), and 28 to 39 are integers again. Load skips from index 11 to 28 for that
// reason.
constexpr int kPlayValuesAfterTopBar = 40;
constexpr int kReservedInts = 3;
// Commands a pending play command may be: the game's own ids.
constexpr int kFirstCommand = 40000;
constexpr int kLastCommand = 59999;

bool PutTag(CSaveWriter& out, const char* pName) { return out.PutText(pName, CPlayState::kTagSize); }

// Reads a tag and succeeds only if it equals the expected name. The extra byte in the array leaves
// room for the terminator that strcmp needs.
bool TakeTag(CSaveReader& in, const char* pName) {
  char sTag[CPlayState::kTagSize + 1];
  if (!in.GetText(sTag, sizeof sTag, CPlayState::kTagSize)) return false;
  return std::strcmp(sTag, pName) == 0;
}

// The sections the presentation owns: their bodies are its to write and read.
bool ViaPresentationSave(const char* pName, CSaveWriter& out) {
  IPlayPresentation* p = GetPlayPresentation();
  // With no presentation set the section still succeeds with an empty body, so its two tags stand
  // next to each other.
  return !p || p->SaveSection(pName, out);
}
bool ViaPresentationLoad(const char* pName, CSaveReader& in) {
  IPlayPresentation* p = GetPlayPresentation();
  // Without a presentation nothing is read here. If the record holds a body for this section,
  // LoadSection then fails to find the closing tag.
  return !p || p->LoadSection(pName, in);
}

bool SaveAmbient(CSaveWriter& out) {
  BYTE body[CAmbientMgr::kSaveSize] = {};
  // The ambient manager works on a plain byte block, not a cursor, and returns the end of what it
  // wrote. LoadAmbient takes exactly kSaveSize bytes, so Save has to fill the whole block or the
  // closing tag is read from the wrong place.
  const BYTE* pEnd = g_AmbientMgr.Save(body);
  return pEnd && out.PutBytes(body, size_t(pEnd - body));
}
bool LoadAmbient(CSaveReader& in) {
  BYTE body[CAmbientMgr::kSaveSize];
  return in.GetBytes(body, sizeof body) && g_AmbientMgr.Load(body) != nullptr;
}

// One section of the record: its owner's body, written and read by the simulation's manager or
// by the presentation.
struct SSection {
  const char* pName;
  bool (*pfnSave)(CSaveWriter& out);
  bool (*pfnLoad)(CSaveReader& in);
  // True sends the section to the presentation by its name, and the two function pointers are then
  // not used.
  bool bPresentation;
};

// The objects are globals, so the lambdas capture nothing and convert to the plain function
// pointers of SSection.
#define SIM_SECTION(name, object) \
  {name, [](CSaveWriter& out) { return object.Save(out); }, [](CSaveReader& in) { return object.Load(in); }, false}
#define VIEW_SECTION(name) {name, nullptr, nullptr, true}

// After "g_Player" come the ten play values; after "g_TopBar" the forty.
const SSection kSections[] = {
    SIM_SECTION("g_Player", g_Player),
    SIM_SECTION("g_AreaStats", g_AreaStats),
    SIM_SECTION("g_GameStats", g_GameStats),
    SIM_SECTION("g_GoalStats", g_GoalStats),
    SIM_SECTION("g_LevelMgr", g_LevelMgr),
    SIM_SECTION("g_MapMgr", g_MapMgr),
    SIM_SECTION("g_SimMgr", g_SimMgr),
    SIM_SECTION("g_ActionMgr", g_ActionMgr),
    SIM_SECTION("g_CheatMgr", g_CheatMgr),
    VIEW_SECTION("g_CornerMgr"),
    SIM_SECTION("g_EventMgr", g_EventMgr),
    SIM_SECTION("g_FeatureMgr", g_FeatureMgr),
    SIM_SECTION("g_GoalMgr", g_GoalMgr),
    VIEW_SECTION("g_MenuMgr"),
    VIEW_SECTION("g_PhoneMgr"),
    VIEW_SECTION("g_TalkMgr"),
    VIEW_SECTION("g_TipMgr"),
    VIEW_SECTION("g_WaldoMgr"),
    {"g_AmbientMgr", SaveAmbient, LoadAmbient, false},
    SIM_SECTION("g_EndMgr", g_EndMgr),
    SIM_SECTION("g_RetryMgr", g_RetryMgr),
    VIEW_SECTION("g_BottomBar"),
    VIEW_SECTION("g_Host"),
    VIEW_SECTION("g_TopBar"),
};

#undef SIM_SECTION
#undef VIEW_SECTION

bool SaveBody(const SSection& s, CSaveWriter& out) {
  if (s.bPresentation) return ViaPresentationSave(s.pName, out);
  return !s.pfnSave || s.pfnSave(out);
}

bool LoadBody(const SSection& s, CSaveReader& in) {
  if (s.bPresentation) return ViaPresentationLoad(s.pName, in);
  return !s.pfnLoad || s.pfnLoad(in);
}

bool SaveSection(const SSection& s, CSaveWriter& out) {
  return PutTag(out, s.pName) && SaveBody(s, out) && PutTag(out, s.pName) && out.IsOk();
}

bool LoadSection(const SSection& s, CSaveReader& in) {
  if (!TakeTag(in, s.pName)) {
    g_Log.Printf("CPlayState::Load() - the section %s does not begin with its tag\n", s.pName);
    return false;
  }
  // The cursor is checked as well as the owner's result, because an owner may report success
  // although the bytes ran out.
  if (!LoadBody(s, in) || !in.IsOk()) {
    g_Log.Printf("CPlayState::Load() - the section %s does not load\n", s.pName);
    return false;
  }
  // The closing tag shows that the owner read as many bytes as were written. A body read too short
  // or too long puts the cursor off the tag and ends the load here, before the next section takes
  // wrong bytes.
  if (!TakeTag(in, s.pName)) {
    g_Log.Printf("CPlayState::Load() - the section %s does not end with its tag\n", s.pName);
    return false;
  }
  return true;
}

bool IsFlag(int32_t n) { return n == 0 || n == 1; }

// The head of an area's slot: the written mark, the area's tag and its number.
bool TakeSlotHead(CSaveReader& in, int nArea) {
  char sTag[16];
  std::snprintf(sTag, sizeof sTag, "Area %i", nArea);
  // The && chain also fixes the reading order: mark, tag, number. For area 3 it expects 1, "Area
  // 3" and 3.
  return in.GetInt() == 1 && TakeTag(in, sTag) && in.GetInt() == nArea;
}

CSaveReader SlotReader(const uint8_t* pBuffer, int nArea) {
  // Areas count from 1 and slots from 0: area 1 starts at kFirstSlotOffset, area 3 two slot sizes
  // after it. The callers pass only 1 to 8, and the reader's bound is the one slot.
  return CSaveReader(pBuffer + CPlayState::kFirstSlotOffset + size_t(nArea - 1) * CPlayState::kAreaSlotSize,
                     CPlayState::kAreaSlotSize);
}

}  // namespace

// Returns the full number of sections, 24, however few names were copied. With nMax 10 it fills
// ten names and still returns 24; with a null pNames it only counts.
int CPlayState::GetSectionNames(const char** pNames, int nMax) {
  int n = 0;
  for (const SSection& s : kSections)
    if (n < nMax && pNames) pNames[n++] = s.pName;
  return int(sizeof kSections / sizeof kSections[0]);
}

// Writes the current area's map into its slot, then the whole record, and returns the end of the
// record, not of the slots. On null the buffer may already be partly overwritten.
const uint8_t* CPlayState::Save(uint8_t* pBuffer) {
  if (!pBuffer) return nullptr;
  if (!WriteAreaSlot(pBuffer, g_nCurrentArea)) return nullptr;
  // The record ends before the first area slot, which it must never overwrite.
  CSaveWriter out(pBuffer, kFirstSlotOffset);
  if (!PutTag(out, kStartTag)) return nullptr;
  for (const SSection& s : kSections) {
    if (!SaveSection(s, out)) {
      g_Log.Printf("CPlayState::Save() - the section %s does not fit or fails\n", s.pName);
      return nullptr;
    }
    // These ten values must keep the order in which Load indexes them. Their results are not
    // tested one by one; the next section's IsOk check covers them.
    if (std::strcmp(s.pName, "g_Player") == 0) {
      out.PutInt(int32_t(g_nGameClock));
      out.PutInt(int32_t(g_nTotalPlayTime));
      out.PutInt(g_nCurrentArea);
      out.PutInt(g_nCurrentLevel);
      // Place 4 is only kept: Load reads it and makes no use of it.
      out.PutInt(0);
      out.PutInt(g_nRequestedLevel);
      out.PutInt(g_nRequestedArea);
      out.PutInt(g_nGameMode);
      out.PutInt(g_nLevelFileCount);
      out.PutInt(g_bLeaveToMall ? 1 : 0);
    }
  }
  out.PutInt(0);
  out.PutInt(g_bPlayDevMode ? 1 : 0);
  out.PutInt(g_bGameOver ? 1 : 0);
  out.PutInt(0);
  out.PutInt(g_bLeftClickSeen ? 1 : 0);
  out.PutInt(g_bRightClickSeen ? 1 : 0);
  out.PutInt(g_bKeySeen ? 1 : 0);
  out.PutInt(0);
  out.PutInt(int32_t(g_nClickBlockDeadline));
  out.PutInt(g_bPlayDevDisplay ? 1 : 0);
  // The 64-bit start time goes out as two halves, low half first. A value of 0x0000000100000002 is
  // written as 2 and then 1.
  out.PutInt(int32_t(uint32_t(g_nPlayStartTime)));
  out.PutInt(int32_t(uint32_t(g_nPlayStartTime >> 32)));
  out.PutText(g_szPlayGuid, kPlayGuidSize);
  out.PutInt(int32_t(g_nLevelTime));
  // The music track is drawn anew on every entry; its place is kept.
  out.PutInt(0);
  out.PutInt(m_nSub);
  out.PutInt(m_nSubTime);
  out.PutInt(m_nRestartSub);
  out.PutInt(int32_t(m_nRestartDue));
  out.PutInt(m_nDelayedCmd);
  out.PutInt(int32_t(m_nDelayedCmdDue));
  for (int n : m_anReserved) out.PutInt(n);
  out.PutInt(m_bLevelComplete ? 1 : 0);
  if (!out.IsOk()) return nullptr;
  return pBuffer + out.GetPos();
}

// Sections load straight into the live managers, one after another. A null result from a later
// section therefore leaves the game partly replaced, and play must not go on from that state.
const uint8_t* CPlayState::Load(const uint8_t* pBuffer) {
  if (!pBuffer) return nullptr;
  CSaveReader in(pBuffer, kFirstSlotOffset);
  if (!TakeTag(in, kStartTag)) {
    g_Log.Printf("CPlayState::Load() - the buffer holds no saved game\n");
    return nullptr;
  }
  for (const SSection& s : kSections) {
    if (!LoadSection(s, in)) return nullptr;
    if (std::strcmp(s.pName, "g_Player") != 0) continue;
    int32_t v[kPlayValuesAfterPlayer];
    for (int32_t& n : v) n = in.GetInt();
    const int nArea = v[2], nLevel = v[3], nMode = v[7];
    // The ten values are tested together before the first is stored. Area and level must be in
    // range, while the requested level and area are merely clamped further down, where 0 is
    // allowed.
    if (!in.IsOk() || nArea < 1 || nArea > kAreaCount || nLevel < 0 || nLevel > kMaxLevel ||
        (nMode != GAMEMODE_CAREER && nMode != GAMEMODE_SANDBOX) || !IsFlag(v[9])) {
      g_Log.Printf("CPlayState::Load() - the play values after g_Player are out of range\n");
      return nullptr;
    }
    // The clock was saved as a signed number, and the cast restores its bits: 3000000000 is stored
    // as -1294967296 and comes back as 3000000000.
    g_nGameClock = DWORD(v[0]);
    g_nTotalPlayTime = DWORD(std::max(v[1], 0));
    g_nCurrentArea = nArea;
    // Replaces the level that the player's own Load has just mirrored here.
    g_nCurrentLevel = nLevel;
    g_nRequestedLevel = std::clamp(v[5], 0, kMaxLevel);
    g_nRequestedArea = std::clamp(v[6], 0, kAreaCount);
    g_nGameMode = nMode;
    g_nLevelFileCount = std::max(v[8], 0);
    g_bLeaveToMall = v[9] != 0;
  }
  int32_t v[kPlayValuesAfterTopBar];
  for (int i = 0; i < 12; ++i) v[i] = in.GetInt();
  char sGuid[kPlayGuidSize + 1];
  in.GetText(sGuid, sizeof sGuid, kPlayGuidSize);
  for (int i = 28; i < kPlayValuesAfterTopBar; ++i) v[i] = in.GetInt();
  if (!in.IsOk()) {
    g_Log.Printf("CPlayState::Load() - the play values after g_TopBar are cut short\n");
    return nullptr;
  }
  // 0 means that no command is pending; another value must lie in the command range, since it is
  // later kept as the delayed command.
  const int nCommand = v[34];
  if (!IsFlag(v[1]) || !IsFlag(v[2]) || !IsFlag(v[9]) || !IsFlag(v[39]) ||
      (nCommand != 0 && (nCommand < kFirstCommand || nCommand > kLastCommand))) {
    g_Log.Printf("CPlayState::Load() - the play values after g_TopBar are out of range\n");
    return nullptr;
  }
  g_bPlayDevMode = v[1] != 0;
  g_bGameOver = v[2] != 0;
  g_bLeftClickSeen = v[4] != 0;
  g_bRightClickSeen = v[5] != 0;
  g_bKeySeen = v[6] != 0;
  // A block of clicks belongs to the session that set it: a loaded game never blocks them.
  g_nClickBlockDeadline = 0;
  g_bPlayDevDisplay = v[9] != 0;
  // Each half becomes unsigned before it is widened. A low half with its top bit set would
  // otherwise extend its sign and overwrite the high half with ones.
  g_nPlayStartTime = uint64_t(uint32_t(v[11])) << 32 | uint32_t(v[10]);
  SafeStrNCpy(g_szPlayGuid, sGuid, sizeof g_szPlayGuid);
  g_nLevelTime = DWORD(std::max(v[28], 0));
  m_nSub = v[30];
  m_nSubTime = std::max(v[31], 0);
  m_nRestartSub = v[32];
  m_nRestartDue = DWORD(v[33]);
  m_nDelayedCmd = nCommand;
  m_nDelayedCmdDue = DWORD(v[35]);
  // The saved places 36 to 38 are passed over, so the reserved values are 0 after a load whatever
  // the record held.
  for (int& n : m_anReserved) n = 0;
  m_bLevelComplete = v[39] != 0;

  // The managers read the sub-state from this mirror, so it has to follow the restored m_nSub.
  g_nPlaySub = m_nSub;
  if (g_LevelMgr.IsTutorialLevel()) AddSkipTutorialButton();
  if (IPlayPresentation* p = GetPlayPresentation()) p->ReloadLevelTalks();
  g_PlayGuiCtrls.Update();
  return pBuffer + in.GetPos();
}

// Fills one area's slot with the live map, whichever area number is given, so it must run while
// the map of nArea is still loaded. On false the slot may be half written with its mark already
// set.
bool CPlayState::WriteAreaSlot(uint8_t* pBuffer, int nArea) {
  if (!pBuffer || nArea < 1 || nArea > kAreaCount) return false;
  CSaveWriter out(pBuffer + kFirstSlotOffset + size_t(nArea - 1) * kAreaSlotSize, kAreaSlotSize);
  char sTag[16];
  std::snprintf(sTag, sizeof sTag, "Area %i", nArea);
  out.PutInt(1);
  PutTag(out, sTag);
  out.PutInt(nArea);
  PutTag(out, "g_MapMgr");
  g_MapMgr.Save(out);
  PutTag(out, "g_MapMgr");
  return out.IsOk();
}

// Brings back a saved area's map, and usually the player as last saved, without loading the other
// sections of the record.
bool CPlayState::ReadAreaSlot(const uint8_t* pBuffer, int nArea) {
  if (!pBuffer || nArea < 1 || nArea > kAreaCount) return false;
  CSaveReader record(pBuffer, kFirstSlotOffset);
  if (!TakeTag(record, kStartTag)) return false;
  // In a career above level 50 the live player is kept. Otherwise, as at career level 50 or in
  // sandbox mode, the player comes from the record, which also resets g_nCurrentLevel.
  if (!(g_nGameMode == GAMEMODE_CAREER && g_nCurrentLevel > 50) && !LoadSection(kSections[0], record)) return false;
  // Set before the slot is read, so the area number stays changed even when the read then fails.
  g_nCurrentArea = nArea;
  CSaveReader in = SlotReader(pBuffer, nArea);
  // The slot must be the area's own.
  if (!TakeSlotHead(in, nArea)) {
    g_Log.Printf("CPlayState::ReadAreaSlot() - area %i was never saved\n", nArea);
    return false;
  }
  return TakeTag(in, "g_MapMgr") && g_MapMgr.Load(in) && TakeTag(in, "g_MapMgr") && in.IsOk();
}

// Looks only at tags, marks and area numbers and changes no game state. A true result does not
// mean that the section bodies will load.
bool CPlayState::CheckSavedRecord(const uint8_t* pBuffer) {
  if (!pBuffer) return false;
  CSaveReader record(pBuffer, kFirstSlotOffset);
  if (!TakeTag(record, kStartTag) || !TakeTag(record, kSections[0].pName)) return false;
  int nWritten = 0;
  for (int nArea = 1; nArea <= kAreaCount; ++nArea) {
    CSaveReader in = SlotReader(pBuffer, nArea);
    // A mark of 0 is an area not yet saved, so the slots must hold zeros before the first save.
    // With areas 1 and 3 written, the other six are skipped here and the count ends at 2.
    if (in.GetInt() == 0) continue;
    // A second reader starts the slot again, because TakeSlotHead reads the mark itself.
    CSaveReader head = SlotReader(pBuffer, nArea);
    if (!TakeSlotHead(head, nArea) || !TakeTag(head, "g_MapMgr")) return false;
    ++nWritten;
  }
  return nWritten > 0;
}
