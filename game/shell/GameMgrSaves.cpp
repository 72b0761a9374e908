// The game manager's saved games: the save buffer to and from the current profile's file of the
// game mode, continuing a saved game, entering a saved mall area, and a fresh start at the
// profile's last level. A file is written whole or not at all (a temporary file beside it, flushed
// and renamed over it), so a save cut short leaves the previous one as it was.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/QelLog.h"
#include "engine/kiv/Kiv.h"
#include "game/shell/DialogBaseState.h"
#include "game/shell/GameMgr.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSimulation.h"
#include "game/shell/PlayRequests.h"
#include "game/shell/ProgramEntry.h"
#include "game/shell/StateMgr.h"
#include "game/shell/UserMgr.h"
#include "platform/QelDiskName.h"

namespace {

constexpr int kAreas = 8;
constexpr int kLastCareerAreaLevel = 51;
constexpr int kMinLevel = 1;
constexpr int kMaxLevel = 99;
constexpr int64_t kRestoreMoney = 2000;
constexpr int kProfileModesWithSaves[] = {GAMEMODE_CAREER, GAMEMODE_SANDBOX};

bool PlayStateExists() {
  IGameSimulation* pSim = GetGameSimulation();
  return pSim && pSim->HasPlayState();
}

}  // namespace

bool CGameMgr::SaveGameDataToMemory() {
  if (!PlayStateExists() || !IsKivRunning()) return false;
  if (!GetGameSimulation()->SavePlayState(g_SaveGameBuffer, sizeof g_SaveGameBuffer)) {
    g_Log.Printf("CGameMgr::SaveGameDataToMemory() - Call to g_pPlayState->Save() failed!!!\n");
    return false;
  }
  return true;
}

bool CGameMgr::WriteSaveBuffer(const char* pPath, int nMode) {
  g_SaveGameBuffer[kSaveVersionOffset] = BYTE(kSaveVersion);
  g_SaveGameBuffer[kSaveModeOffset] = BYTE(nMode);
  return QelWriteFileAtomic(pPath, g_SaveGameBuffer, sizeof g_SaveGameBuffer);
}

bool CGameMgr::SaveGameDataToFile(bool bRetry) {
  if (!PlayStateExists() || !IsKivRunning()) return false;
  // Play that has not been saved into the buffer yet (a new game left before its first save)
  // is saved now: a file is never given a buffer that holds no game, which would not load.
  if (!GetGameSimulation()->HoldsSavedGame(g_SaveGameBuffer) && !SaveGameDataToMemory()) {
    g_Log.Printf("CGameMgr::SaveGameDataToFile() - No game to save; the save file is left as it is\n");
    return false;
  }
  g_UserMgr.EnsureCurrentUser();
  char sPath[1024];
  if (!g_UserProfile.GetSaveFileName(sPath, sizeof sPath, g_nGameMode)) {
    g_Log.Printf("CGameMgr::SaveGameDataToFile() - Unable to get save file name!!!\n");
    return false;
  }
  errno = 0;
  if (WriteSaveBuffer(sPath, g_nGameMode)) {
    g_Log.Printf("CGameMgr::SaveGameDataToFile() - Success!\n");
    return true;
  }
  const int nError = errno;
  // The whole file goes to a temporary file first, so a failure never leaves a part written.
  g_Log.Printf("CGameMgr::SaveGameDataToFile() - Call to WriteFile() failed!!!\n");
  g_Log.Printf("CGameMgr::SaveGameDataToFile() - User = %s\n", g_UserProfile.m_szName);
  g_Log.Printf("CGameMgr::SaveGameDataToFile() - File = %s\n", sPath);
  g_Log.Printf("CGameMgr::SaveGameDataToFile() - Last Error = %lu\n", static_cast<unsigned long>(nError));
  if (!bRetry) return false;
  g_Log.Printf("CGameMgr::SaveGameDataToFile() - Incrementing retry-suffix for user and trying to save again!!!\n");
  g_UserProfile.SetRetryValue(g_nGameMode, g_UserProfile.GetRetryValue(g_nGameMode) + 1);
  if (CUserProfile* pStored = g_UserMgr.FindByGuid(g_UserProfile.m_szGuid)) pStored->CopyFrom(g_UserProfile);
  if (!g_sIniFile.empty()) g_UserMgr.SaveAll(g_sIniFile.c_str(), g_UserProfile.m_szGuid);
  return SaveGameDataToFile(false);
}

bool CGameMgr::ReadSaveFile(const char* pPath, int nMode, std::vector<unsigned char>* pData) {
  FILE* f = QelFopen(pPath, "rb");
  if (!f) {
    g_Log.Printf("CGameMgr::LoadGame_Internal() - Unable to open file (%s) for reading!\n", pPath);
    return false;
  }
  // Bytes beyond the buffer's size are not read.
  std::vector<unsigned char>& data = *pData;
  data.resize(kSaveGameBufferSize);
  data.resize(std::fread(data.data(), 1, data.size(), f));
  std::fclose(f);
  if (data.size() < kSaveGameBufferSize) {
    g_Log.Printf("CGameMgr::LoadGame_Internal() - Unable to read all the data from the save file!\n");
    return false;
  }
  const int nVersion = data[kSaveVersionOffset];
  const int nFileMode = data[kSaveModeOffset];
  if (nVersion != kSaveVersion) {
    g_Log.Printf("CGameMgr::LoadGame() - Save file version mismatch! (%i / %i)\n", nVersion, kSaveVersion);
    return false;
  }
  // The mode must be the one the file is named for: a career file never turns into a sandbox.
  if ((nFileMode != GAMEMODE_CAREER && nFileMode != GAMEMODE_SANDBOX) || nFileMode != nMode) {
    g_Log.Printf("CGameMgr::LoadGame() - Invalid game mode in save data!\n");
    return false;
  }
  return true;
}

bool CGameMgr::ReadSaveBuffer(const char* pPath, int nMode) {
  std::vector<unsigned char> data;
  if (!ReadSaveFile(pPath, nMode, &data)) return false;
  // Only a file that passed every check replaces the buffer.
  std::memcpy(g_SaveGameBuffer, data.data(), kSaveGameBufferSize);
  return true;
}

bool CGameMgr::LoadGame_Internal() {
  if (!IsKivRunning()) return false;
  g_UserMgr.EnsureCurrentUser();
  char sPath[1024];
  if (!g_UserProfile.GetSaveFileName(sPath, sizeof sPath, g_nGameMode)) {
    g_Log.Printf("CGameMgr::LoadGame_Internal() - Unable to get the save file name for the current user!\n");
    return false;
  }
  if (!ReadSaveBuffer(sPath, g_nGameMode)) return false;
  g_nGameMode = g_SaveGameBuffer[kSaveModeOffset];
  g_Log.Printf("CGameMgr::LoadGame_Internal() - Success!\n");
  return true;
}

bool CGameMgr::DeleteSaveGame(int nMode) {
  g_UserMgr.EnsureCurrentUser();
  char sPath[1024];
  return g_UserProfile.GetSaveFileName(sPath, sizeof sPath, nMode) && QelDeleteFile(sPath);
}

int CGameMgr::DeleteProfileSaves(const char* pGuid) {
  if (!CUserProfile::IsValidGuid(pGuid)) return 0;
  // Every mode's file under the plain name and under each retry name.
  int nDeleted = 0;
  for (int nMode : kProfileModesWithSaves) {
    char sPrefix[160];
    std::snprintf(sPrefix, sizeof sPrefix, "Vendaro_Track%i_%s", nMode, pGuid);
    const size_t nPrefix = std::strlen(sPrefix);
    for (const std::string& sName : QelListDirectory(g_sUserDataPath.c_str())) {
      if (sName.compare(0, nPrefix, sPrefix) != 0) continue;
      const std::string sRest = sName.substr(nPrefix);
      bool bOurs = sRest == ".sav";
      if (!bOurs && sRest.size() > 7 && sRest.compare(0, 3, "_rs") == 0 &&
          sRest.compare(sRest.size() - 4, 4, ".sav") == 0) {
        bOurs = std::all_of(sRest.begin() + 3, sRest.end() - 4,
                            [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
      }
      if (bOurs && QelDeleteFile((g_sUserDataPath + sName).c_str())) ++nDeleted;
    }
  }
  if (nDeleted) g_Log.Printf("Deleted %i save file(s) of the profile %s\n", nDeleted, pGuid);
  return nDeleted;
}

bool CGameMgr::ContinueGame() {
  if (!LoadGame_Internal()) return false;
  g_bContinueSaved = true;
  g_nAreaRequest = 0;
  return g_StateMgr.ChangeState(STATE_PLAY);
}

bool CGameMgr::LoadGameForArea(int nArea) {
  if (nArea < 1 || nArea > kAreas) return false;
  if (!LoadGame_Internal()) return false;
  g_bContinueSaved = false;
  g_nAreaRequest = nArea;
  g_nRequestedArea = nArea;
  g_StateMgr.ChangeState(STATE_PLAY);
  return true;
}

bool CGameMgr::RestoreLastLevel() {
  g_UserMgr.EnsureCurrentUser();
  const bool bCareer = g_nGameMode == GAMEMODE_CAREER;
  int nLevel = bCareer ? g_UserProfile.m_nLastCareerLevel : g_UserProfile.m_nLastSandboxLevel;
  int64_t nMoney = bCareer ? g_UserProfile.m_nLastCareerMoney : g_UserProfile.m_nLastSandboxMoney;
  const int nSales = bCareer ? g_UserProfile.m_nLastCareerSales : g_UserProfile.m_nLastSandboxSales;
  nLevel = std::clamp(nLevel, kMinLevel, kMaxLevel);
  if (nMoney < 0) nMoney = kRestoreMoney;
  IGameSimulation* pSim = GetGameSimulation();
  int nArea = pSim ? std::clamp(pSim->GetAreaOfLevel(nLevel), 1, kAreas) : 1;
  if (bCareer && pSim) {
    // Past the last area's opening the career starts over in the first area.
    if (nLevel > kLastCareerAreaLevel) nArea = 1;
    nLevel = std::clamp(pSim->GetLastAreaStartLevel(std::min(nLevel, kLastCareerAreaLevel)), kMinLevel, kMaxLevel);
    nMoney = int64_t(pSim->GetAreaStartMoney(nArea, nLevel));
  }
  g_nRequestedArea = nArea;
  g_nRequestedLevel = nLevel;
  g_nRequestedMoney = nMoney;
  g_nRequestedSales = nSales;
  g_bContinueSaved = false;
  g_nAreaRequest = 0;
  std::memset(g_SaveGameBuffer, 0, sizeof g_SaveGameBuffer);
  if (!g_StateMgr.ChangeState(STATE_PLAY)) return false;
  ShowOkDialog("ZRS_LOAD_GAME_USER_RESTORE", true, CMD_DIALOG_OK);
  return true;
}
