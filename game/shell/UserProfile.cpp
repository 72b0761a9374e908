/*
 * Turns one player profile into a section of the options file and back, and answers questions
 * about its levels, retry values and save file names. Text passes through CopyProfileText on the
 * way in and lists through FormatList on the way out, so that stored values read back unchanged.
 * Save and SaveLastGame write separate sets of keys, while Load reads both. Level statuses are
 * held for several tracks, but only those of kStoredTrack are written. The GUID links a profile to
 * its save files and is checked before it goes into a path.
 */
#include "game/shell/UserProfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/shell/GameHelpers.h"
#include "game/shell/OptionsFile.h"
#include "game/shell/ProgramEntry.h"
#include "engine/core/QelLog.h"

namespace {

// The level statuses stored: those of track 2, one digit per level.
const int kStoredTrack = 2;
const char kTipsKey[] = "AllTips";
const char kLevelKey[] = "AllLevelStatus_Track2";
// What a missing list reads as.
const std::string kZeros(1023, '0');

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// A fixed-width list: values held to what the width can carry, so that one value never
// shifts the ones after it.
std::string FormatList(const int* pInts, int nCount, int nWidth) {
  // At width 1 the values 3, 12 and -1 become 3, 9 and 0.
  int limit = nWidth == 1 ? 9 : 99;
  int held[kProfileLevels > kProfileTips ? kProfileLevels : kProfileTips];
  for (int i = 0; i < nCount; ++i) held[i] = std::max(0, std::min(limit, pInts[i]));
  // Must hold the count times the width plus the terminator; check this when the number of tips or
  // levels grows.
  char buffer[128];
  FormatIntList(buffer, sizeof buffer, held, nCount, nWidth);
  return buffer;
}

}  // namespace

void CopyProfileText(char* pField, size_t nSize, const char* pText) {
  if (!pField || nSize == 0) return;
  std::string text;
  // The unsigned cast matters: where char is signed, UTF-8 bytes from 0x80 up would be negative
  // and be dropped as control characters.
  for (const char* p = pText ? pText : ""; *p; ++p)
    if (static_cast<unsigned char>(*p) >= 0x20 && *p != 0x7F) text += *p;
  // The options file drops surrounding blanks and one pair of matching quotes from a value, so a
  // name keeps neither: what is stored is what reads back.
  for (;;) {
    // Each change can expose another: a cut can leave a trailing blank, and removed quotes can
    // uncover blanks or more quotes. So the steps repeat until no pair is left: "' Ann '" in
    // double quotes loses these, then the single ones, then the blanks, and ends as Ann. Each
    // repeat takes two characters away, so the loop ends.
    CutUtf8(text, nSize - 1);
    size_t first = text.find_first_not_of(' ');
    size_t last = text.find_last_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    // The size test stops a lone quote character from matching itself as a pair.
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front()) {
      text = text.substr(1, text.size() - 2);
      continue;
    }
    break;
  }
  // Fits with its terminator, as the text was cut to nSize - 1 bytes.
  std::memcpy(pField, text.c_str(), text.size() + 1);
}

void CUserProfile::Reset() {
  m_szName[0] = m_szDisplayName[0] = m_szSubmitName[0] = m_szGuid[0] = 0;
  m_nNumPlays = 0;
  std::fill(std::begin(m_anTips), std::end(m_anTips), 0);
  m_bMusicMute = false;
  for (auto& track : m_anLevelStatus) std::fill(std::begin(track), std::end(track), 0);
  m_nLastCareerMoney = m_nLastSandboxMoney = 0;
  m_nLastCareerLevel = m_nLastCareerSales = m_nLastSandboxLevel = m_nLastSandboxSales = 0;
  m_bForceCasualUnlock = m_bCareerCompleted = false;
  std::fill(std::begin(m_anRetryValues), std::end(m_anRetryValues), 0);
}

bool CUserProfile::InitNamed(const char* pName) {
  if (!pName) return false;
  Reset();
  CopyProfileText(m_szName, sizeof m_szName, pName);
  CopyProfileText(m_szDisplayName, sizeof m_szDisplayName, pName);
  CopyProfileText(m_szSubmitName, sizeof m_szSubmitName, pName);
  // On failure the names are already filled in, so the caller must reset the profile, as
  // CUserMgr::AddUser does.
  if (!CreateGuidString(m_szGuid, sizeof m_szGuid, true)) {
    g_Log.Printf("No GUID could be made for the new profile\n");
    return false;
  }
  return true;
}

// The GUID is copied too, and by it CUserMgr::SaveUser finds the stored profile that belongs to
// the one being played.
void CUserProfile::CopyFrom(const CUserProfile& other) { *this = other; }

bool CUserProfile::Save(const char* pSection, COptionsFile* pFile) const {
  if (!pSection || !pFile) return false;
  COptionsFile& f = *pFile;
  // The results are joined with &=, which does not short-circuit: later keys are still written
  // after one fails. The display name is not stored, so a loaded profile has an empty one.
  bool ok = f.SetString(pSection, "Name", m_szName);
  ok &= f.SetString(pSection, "SubmitName", m_szSubmitName);
  ok &= f.SetString(pSection, "Guid", m_szGuid);
  ok &= f.SetInt(pSection, "NumPlays", m_nNumPlays);
  ok &= f.SetString(pSection, kTipsKey, FormatList(m_anTips, kProfileTips, 2).c_str());
  ok &= f.SetBool(pSection, "MusicMute", m_bMusicMute);
  ok &= f.SetString(pSection, kLevelKey,
                    FormatList(m_anLevelStatus[kStoredTrack], kProfileLevels, 1).c_str());
  ok &= f.SetBool(pSection, "ForceCasualUnlock", m_bForceCasualUnlock);
  ok &= f.SetBool(pSection, "CareerModeCompleted", m_bCareerCompleted);
  for (int mode = 0; mode < kProfileModes; ++mode) {
    char key[32];
    std::snprintf(key, sizeof key, "Track%iRetryValue", mode);
    ok &= f.SetInt(pSection, key, m_anRetryValues[mode]);
  }
  return ok;
}

// Separate from Save so that CUserMgr::SaveUser can update the last game without writing the rest
// of the profile.
bool CUserProfile::SaveLastGame(const char* pSection, COptionsFile* pFile) const {
  if (!pSection || !pFile) return false;
  COptionsFile& f = *pFile;
  // The money is written whole: values of 2^31 and more read back as they were.
  bool ok = f.SetInt(pSection, "LML", m_nLastCareerLevel);
  ok &= f.SetInt64(pSection, "LMM", m_nLastCareerMoney);
  ok &= f.SetInt(pSection, "LMS", m_nLastCareerSales);
  ok &= f.SetInt(pSection, "LSL", m_nLastSandboxLevel);
  ok &= f.SetInt64(pSection, "LSM", m_nLastSandboxMoney);
  ok &= f.SetInt(pSection, "LSS", m_nLastSandboxSales);
  return ok;
}

bool CUserProfile::Load(const char* pSection, const COptionsFile* pFile) {
  if (!pSection || !pFile) return false;
  const COptionsFile& f = *pFile;
  Reset();
  std::string name = f.GetString(pSection, "Name", "", 1024);
  CopyProfileText(m_szName, sizeof m_szName, name.c_str());
  // Starts true so that an empty name counts as blank. The false result makes CUserMgr::LoadAll
  // mark the section as unread and leave it in the file.
  bool blank = true;
  for (const char* p = m_szName; *p; ++p) blank = blank && *p == ' ';
  if (blank) {
    g_Log.Printf("Profile [%s] has no name; it is not loaded\n", pSection);
    Reset();
    return false;
  }
  CopyProfileText(m_szSubmitName, sizeof m_szSubmitName,
                  f.GetString(pSection, "SubmitName", "", 1024).c_str());
  std::string guid = f.GetString(pSection, "Guid", "", 1024);
  if (IsValidGuid(guid.c_str())) {
    SafeStrNCpy(m_szGuid, guid.c_str(), sizeof m_szGuid);
  } else {
    // The GUID names the profile's save files; anything else is never used in a file name.
    CreateGuidString(m_szGuid, sizeof m_szGuid, true);
    g_Log.Printf("Profile [%s] has no usable GUID; it gets the new GUID %s\n", pSection, m_szGuid);
  }
  m_nNumPlays = f.GetInt(pSection, "NumPlays", 0);
  ParseIntList(f.GetString(pSection, kTipsKey, kZeros.c_str(), kZeros.size()).c_str(), m_anTips,
               kProfileTips, 2);
  m_bMusicMute = f.GetBool(pSection, "MusicMute", false);
  // The other tracks keep the zeros from Reset.
  ParseIntList(f.GetString(pSection, kLevelKey, kZeros.c_str(), kZeros.size()).c_str(),
               m_anLevelStatus[kStoredTrack], kProfileLevels, 1);
  m_nLastCareerLevel = f.GetInt(pSection, "LML", 0);
  m_nLastCareerMoney = f.GetInt64(pSection, "LMM", 0);
  m_nLastCareerSales = f.GetInt(pSection, "LMS", 0);
  m_nLastSandboxLevel = f.GetInt(pSection, "LSL", 0);
  m_nLastSandboxMoney = f.GetInt64(pSection, "LSM", 0);
  m_nLastSandboxSales = f.GetInt(pSection, "LSS", 0);
  m_bForceCasualUnlock = f.GetBool(pSection, "ForceCasualUnlock", false);
  m_bCareerCompleted = f.GetBool(pSection, "CareerModeCompleted", false);
  for (int mode = 0; mode < kProfileModes; ++mode) {
    char key[32];
    std::snprintf(key, sizeof key, "Track%iRetryValue", mode);
    m_anRetryValues[mode] = f.GetInt(pSection, key, 0);
  }
  return true;
}

int CUserProfile::GetLevelStatus(int nTrack, int nLevel) const {
  if (nTrack < 1 || nTrack > 5 || nLevel < 1 || nLevel > 49) return 0;
  int status = m_anLevelStatus[nTrack][nLevel];
  // The first level is open from the beginning: in a fresh profile level 1 reads as 1 while level
  // 2 reads as 0. The stored value stays 0.
  return nLevel == 1 && status == 0 ? 1 : status;
}

bool CUserProfile::SetLevelStatus(int nTrack, int nLevel, int nStatus) {
  if (nTrack < 1 || nTrack > 5 || nLevel < 1 || nLevel > 49) return false;
  // Kept as given, but Save holds it to 0..9, so a status above 9 comes back as 9.
  m_anLevelStatus[nTrack][nLevel] = nStatus;
  return true;
}

bool CUserProfile::RaiseLevelStatus(int nTrack, int nLevel, int nStatus) {
  if (nLevel < 1 || nLevel > 49) return false;
  // Compares with the value as read, so raising an untouched level 1 to status 1 succeeds without
  // storing anything.
  if (GetLevelStatus(nTrack, nLevel) < nStatus) return SetLevelStatus(nTrack, nLevel, nStatus);
  return true;
}

int CUserProfile::GetHighestUnlockedLevel(int nTrack) const {
  int highest = 1;
  // Stops at the first locked level: with 2, 3 and 5 open and 4 locked the result is 3. A track
  // out of range gives 1.
  for (int level = 2; level <= 49 && GetLevelStatus(nTrack, level) != 0; ++level) highest = level;
  return highest;
}

void CUserProfile::NoteLevelStart(int, int) {}

int CUserProfile::GetRetryValue(int nMode) const {
  return nMode >= 0 && nMode < kProfileModes ? m_anRetryValues[nMode] : 0;
}

bool CUserProfile::SetRetryValue(int nMode, int nValue) {
  if (nMode < 0 || nMode >= kProfileModes) return false;
  m_anRetryValues[nMode] = nValue;
  return true;
}

bool CUserProfile::GetSaveFileName(char* pBuffer, size_t nSize, int nMode) const {
  if (!pBuffer || nSize == 0) return false;
  // Emptied first, so a failure leaves an empty string and not an old path.
  pBuffer[0] = 0;
  if (!IsValidGuid(m_szGuid)) {
    g_Log.Printf("The profile \"%s\" has no usable GUID; no save file is named for it\n", m_szName);
    return false;
  }
  // A retry value of 0 gives the plain name; any other adds a suffix, such as _rs3 for 3, so each
  // retry value has its own save file.
  int retry = GetRetryValue(nMode);
  int n = retry != 0 ? std::snprintf(pBuffer, nSize, "%sVendaro_Track%i_%s_rs%i.sav",
                                     g_sUserDataPath.c_str(), nMode, m_szGuid, retry)
                     : std::snprintf(pBuffer, nSize, "%sVendaro_Track%i_%s.sav",
                                     g_sUserDataPath.c_str(), nMode, m_szGuid);
  // snprintf returns the length it needed, so a result of nSize or more means the path was cut. A
  // cut path would name another file and is discarded.
  if (n < 0 || static_cast<size_t>(n) >= nSize) {
    pBuffer[0] = 0;
    return false;
  }
  return true;
}

bool CUserProfile::IsValidGuid(const char* pText) {
  if (!pText) return false;
  // The most hex digits each dash-separated field may have; one digit is enough. This is the
  // grouping with single bytes at the end, not the common 8-4-4-4-12 form, which fails at the
  // fourth field.
  static const int kWidths[11] = {8, 4, 4, 2, 2, 2, 2, 2, 2, 2, 2};
  const char* p = pText;
  for (int field = 0; field < 11; ++field) {
    // At the end of a short text this reads the terminator, finds no dash and returns, so p never
    // runs past the string.
    if (field > 0 && *p++ != '-') return false;
    int digits = 0;
    while (IsHex(*p)) ++p, ++digits;
    if (digits < 1 || digits > kWidths[field]) return false;
  }
  // Rejects trailing text, so nothing but hex digits and dashes can reach a file name.
  return *p == 0;
}
