/*
 * Keeps the stored profiles in a packed array and maps them to numbered sections of the options
 * file. LoadAll fills the slots in section order and marks sections that fail to load;
 * SectionIndex then steers later writes around those marks. The profile being played is a separate
 * copy in g_UserProfile, tied to its slot by GUID. EnsureCurrentUser belongs after LoadAll, since
 * it fills in a current profile when loading selected none.
 */
#include "game/shell/UserMgr.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "game/shell/GameHelpers.h"
#include "game/shell/OptionsFile.h"
#include "engine/core/QelLog.h"
#include "platform/QelSystemInfo.h"

CUserProfile g_UserProfile;
CUserMgr g_UserMgr;

namespace {

const char kMisc[] = "Misc";
const char kNone[] = "None";

std::string SectionName(int nIndex) {
  char name[16];
  // 16 bytes hold "User", the longest int (11 characters with its sign) and the terminator.
  std::snprintf(name, sizeof name, "User%i", nIndex);
  return name;
}

// ASCII letters compared without case; other bytes (UTF-8) exactly.
bool EqualsNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a - 'A' + 'a') : *a;
    char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b - 'A' + 'a') : *b;
    if (x != y) return false;
    if (!x) return true;
  }
}

}  // namespace

void CUserMgr::Reset() {
  for (CUserProfile& user : m_aUsers) user.Reset();
  m_nCount = 0;
  m_nUnreadSections = 0;
}

int CUserMgr::SectionIndex(int nIndex) const {
  // Counts nIndex down over the readable sections. If only User1 is unread, slots 0 to 3 map to
  // sections 0, 2, 3 and 4, and slot 4 gets -1.
  for (int section = 0; section < kMaxUsers; ++section)
    if (!(m_nUnreadSections & (1u << section)) && nIndex-- == 0) return section;
  return -1;
}

CUserProfile* CUserMgr::GetUser(int nIndex) {
  return nIndex >= 0 && nIndex < m_nCount ? &m_aUsers[nIndex] : nullptr;
}

CUserProfile* CUserMgr::FindByName(const char* pName) {
  if (!pName) return nullptr;
  for (int i = 0; i < m_nCount; ++i)
    if (EqualsNoCase(m_aUsers[i].m_szName, pName)) return &m_aUsers[i];
  return nullptr;
}

CUserProfile* CUserMgr::FindByGuid(const char* pGuid) {
  if (!pGuid) return nullptr;
  for (int i = 0; i < m_nCount; ++i)
    if (std::strcmp(m_aUsers[i].m_szGuid, pGuid) == 0) return &m_aUsers[i];
  return nullptr;
}

bool CUserMgr::RemoveByGuid(const char* pGuid) {
  CUserProfile* pUser = FindByGuid(pGuid);
  if (!pUser) return false;
  // Closes the gap by copying, so a pointer got earlier from GetUser or a find may now refer to a
  // different profile. g_UserProfile is not changed.
  for (int i = static_cast<int>(pUser - m_aUsers); i + 1 < m_nCount; ++i)
    m_aUsers[i].CopyFrom(m_aUsers[i + 1]);
  m_aUsers[--m_nCount].Reset();
  return true;
}

bool CUserMgr::AddUser(const char* pName, bool bSelect) {
  if (!pName || !*pName || m_nCount >= kMaxUsers) return false;
  // Asks for the slot the new profile would take. This keeps the count within the readable
  // sections, which SaveAll and SaveUser rely on.
  if (SectionIndex(m_nCount) < 0) {
    g_Log.Printf("No profile section is free: the options file holds sections that cannot be read\n");
    return false;
  }
  // Built in place just past the count, where lookups do not see it; the count rises only once it
  // is complete.
  CUserProfile& user = m_aUsers[m_nCount];
  // A name of control characters alone is no name once they are left out.
  if (!user.InitNamed(pName) || !user.m_szName[0]) {
    user.Reset();
    return false;
  }
  if (bSelect) g_UserProfile.CopyFrom(user);
  ++m_nCount;
  return true;
}

bool CUserMgr::IsValidName(const char* pText) {
  if (!pText) return false;
  for (const char* p = pText; *p; ++p)
    if (*p != ' ' && *p != '\t') return true;
  return false;
}

int CUserMgr::SaveAll(const char* pFileName, const char* pCurrentGuid) {
  COptionsFile file;
  // The existing file is loaded first so that the whole-file write keeps the unread sections.
  if (!file.Load(pFileName)) return 0;
  file.SetInt(kMisc, "NumUsers", m_nCount);
  file.SetString(kMisc, "DefaultUserGuid", pCurrentGuid ? pCurrentGuid : kNone);
  for (int i = 0; i < kMaxUsers; ++i) {
    int index = SectionIndex(i);
    // Happens only past the last profile, because the count never exceeds the number of readable
    // sections.
    if (index < 0) break;
    std::string section = SectionName(index);
    if (i >= m_nCount) {
      // A section left over from a removed profile would load again.
      file.RemoveSection(section.c_str());
      continue;
    }
    m_aUsers[i].Save(section.c_str(), &file);
    // The last-game values go with the profile too: after a profile is removed the later ones
    // move up a section, and the section must not keep the removed profile's last game.
    m_aUsers[i].SaveLastGame(section.c_str(), &file);
  }
  return file.Save(pFileName) ? m_nCount : 0;
}

bool CUserMgr::SaveUser(const char* pFileName, const CUserProfile* pProfile) {
  if (!pProfile) return false;
  CUserProfile* pStored = FindByGuid(pProfile->m_szGuid);
  if (!pStored) return false;
  // Only these six values are taken over; other changes in pProfile do not reach the list here.
  pStored->m_nLastCareerMoney = pProfile->m_nLastCareerMoney;
  pStored->m_nLastCareerLevel = pProfile->m_nLastCareerLevel;
  pStored->m_nLastCareerSales = pProfile->m_nLastCareerSales;
  pStored->m_nLastSandboxMoney = pProfile->m_nLastSandboxMoney;
  pStored->m_nLastSandboxLevel = pProfile->m_nLastSandboxLevel;
  pStored->m_nLastSandboxSales = pProfile->m_nLastSandboxSales;
  COptionsFile file;
  if (!file.Load(pFileName)) return false;
  std::string section = SectionName(SectionIndex(static_cast<int>(pStored - m_aUsers)));
  pProfile->SaveLastGame(section.c_str(), &file);
  return file.Save(pFileName);
}

int CUserMgr::LoadAll(const char* pFileName) {
  Reset();
  g_UserProfile.Reset();
  COptionsFile file;
  file.Load(pFileName);
  // The count is not trusted to say which sections hold profiles: with an unreadable count the
  // profiles would be dropped, and the first one written over by a new default profile.
  for (int i = 0; i < kMaxUsers; ++i) {
    std::string section = SectionName(i);
    if (!file.Text().HasSection(section.c_str())) continue;
    // A failed load does not advance the count, so the next section reuses the slot. If User1 of
    // User0 to User2 fails, slots 0 and 1 hold User0 and User2.
    if (m_aUsers[m_nCount].Load(section.c_str(), &file))
      ++m_nCount;
    else
      m_nUnreadSections |= 1u << i;
  }
  int count = file.GetInt(kMisc, "NumUsers", m_nCount);
  if (count != m_nCount)
    g_Log.Printf("NumUsers = %i in the options file, but %i profiles are there and loaded\n", count, m_nCount);
  std::string guid = file.GetString(kMisc, "DefaultUserGuid", kNone, 79);
  // Without a match g_UserProfile stays blank, which EnsureCurrentUser detects by its empty name.
  if (CUserProfile* pDefault = FindByGuid(guid.c_str())) g_UserProfile.CopyFrom(*pDefault);
  return m_nCount;
}

void CUserMgr::AddDefaultUser() {
  std::string login;
  bool guest = !QelGetUserName(login);
  char name[26] = {};
  if (!guest) {
    CopyProfileText(name, 25, login.c_str());  // at most 24 characters
    // Cleaning can leave nothing of the login name, and then the guest name is used.
    guest = !IsValidName(name);
  }
  if (guest) {
    char text[26] = {};
    GetLocalizedText("ZRS_USER_GUEST", text, sizeof text, "Guest");
    CopyProfileText(name, sizeof name, text[0] ? text : "Guest");
  }
  if (!AddUser(name, false)) return;
  CUserProfile& user = m_aUsers[m_nCount - 1];
  if (guest) user.m_szDisplayName[0] = 0;
  // Selected here and not through AddUser, so that the copy also has the guest's cleared display
  // name.
  g_UserProfile.CopyFrom(user);
}

void CUserMgr::EnsureCurrentUser() {
  if (m_nCount == 0) AddDefaultUser();
  if (g_UserProfile.m_szName[0]) return;
  if (m_nCount > 0) {
    m_aUsers[0].m_szDisplayName[0] = 0;
    g_UserProfile.CopyFrom(m_aUsers[0]);
    return;
  }
  AddDefaultUser();
}
