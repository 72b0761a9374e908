// One player's profile: name, the GUID that names the profile's save files, counters, tip values,
// progress through the career's levels, the last game of each mode and the save retry values.
// Stored in the options file in a section "User%i".
#pragma once

#include <cstddef>
#include <cstdint>

class COptionsFile;

constexpr int kProfileTips = 36;
constexpr int kProfileTracks = 8;
constexpr int kProfileLevels = 50;
constexpr int kProfileModes = 8;

class CUserProfile {
 public:
  CUserProfile() { Reset(); }

  // Every field empty or 0.
  void Reset();
  // A new profile of that name (control characters taken out, cut to the fields) with a new
  // GUID; false for a null name or when no GUID can be made.
  bool InitNamed(const char* pName);
  void CopyFrom(const CUserProfile& other);

  // Every key of the section but the six last-game values; false for a null argument.
  bool Save(const char* pSection, COptionsFile* pFile) const;
  // The six last-game values.
  bool SaveLastGame(const char* pSection, COptionsFile* pFile) const;
  // Every key of the section (missing ones 0 or empty). False for a null argument or a section
  // without a usable name. A GUID that is not one is replaced by a new one, so that the options
  // file can never name a save file outside the data folder.
  bool Load(const char* pSection, const COptionsFile* pFile);

  // 0 for a track outside 1..5 or a level outside 1..49; the first level always reads as open.
  int GetLevelStatus(int nTrack, int nLevel) const;
  bool SetLevelStatus(int nTrack, int nLevel, int nStatus);
  // Statuses only rise: a lower one is kept (and true returned).
  bool RaiseLevelStatus(int nTrack, int nLevel, int nStatus);
  // The last level of the run 2, 3, ... (up to 49) that is open; 1 when level 2 is not.
  int GetHighestUnlockedLevel(int nTrack) const;
  void NoteLevelStart(int nTrack, int nLevel);
  // 0 for a mode outside 0..7.
  int GetRetryValue(int nMode) const;
  bool SetRetryValue(int nMode, int nValue);
  // The save file's path in the user data folder for that game mode; false when the GUID is not
  // one or the path does not fit.
  bool GetSaveFileName(char* pBuffer, size_t nSize, int nMode) const;

  // Eleven hexadecimal fields of at most 8, 4, 4 and eight times 2 digits, separated by "-".
  static bool IsValidGuid(const char* pText);

  char m_szName[26];
  char m_szDisplayName[32];
  char m_szSubmitName[32];
  char m_szGuid[80];
  int m_nNumPlays;
  int m_anTips[kProfileTips];
  bool m_bMusicMute;
  int m_anLevelStatus[kProfileTracks][kProfileLevels];
  int64_t m_nLastCareerMoney;
  int m_nLastCareerLevel;
  int m_nLastCareerSales;
  int64_t m_nLastSandboxMoney;
  int m_nLastSandboxLevel;
  int m_nLastSandboxSales;
  bool m_bForceCasualUnlock;
  bool m_bCareerCompleted;
  int m_anRetryValues[kProfileModes];
};

// Copies a text into a fixed field: control characters left out, cut to the field without
// splitting a UTF-8 character, always terminated.
void CopyProfileText(char* pField, size_t nSize, const char* pText);
