// The list of up to five stored profiles, kept in the options file, and the profile being
// played, a separate copy that is copied back into its slot (found by GUID) before saving.
#pragma once

#include "game/shell/UserProfile.h"

constexpr int kMaxUsers = 5;

class CUserMgr {
 public:
  CUserMgr() { Reset(); }

  void Init() { Reset(); }
  void Clear() { Reset(); }
  // Every slot reset, count 0.
  void Reset();
  int GetCount() const { return m_nCount; }

  // Null outside 0..count-1.
  CUserProfile* GetUser(int nIndex);
  // The first profile whose name equals it ignoring ASCII case.
  CUserProfile* FindByName(const char* pName);
  // The profile whose GUID equals it exactly.
  CUserProfile* FindByGuid(const char* pGuid);
  // Removes that profile; the later ones move down a slot. False when none matches.
  bool RemoveByGuid(const char* pGuid);
  // A new profile in the next slot (copied into g_UserProfile with bSelect); false for a null or
  // empty name, when five profiles exist, or when the file's sections that could not be read
  // leave no section for it.
  bool AddUser(const char* pName, bool bSelect);
  // Not empty and not only blanks.
  static bool IsValidName(const char* pText);

  // Writes the count, the default profile's GUID ("None" for null) and every profile, in one
  // whole-file write; returns the count written, 0 when the file could not be written.
  int SaveAll(const char* pFileName, const char* pCurrentGuid);
  // Writes the profile's six last-game values into the section of the stored profile with the
  // same GUID (and into that stored profile); false when none matches.
  bool SaveUser(const char* pFileName, const CUserProfile* pProfile);
  // Loads the profiles of the sections "User0".."User4" that are there, whatever NumUsers says,
  // and selects the default one into g_UserProfile; returns the count loaded. A section that
  // cannot be loaded is kept in the file as it is and never written over.
  int LoadAll(const char* pFileName);
  // Makes sure there is a current profile: the login name's, else the guest's.
  void EnsureCurrentUser();

 private:
  // Adds a profile named after the login (else the guest text) and selects it.
  void AddDefaultUser();

  // The section that profile slot nIndex is written to: the nIndex-th of "User0".."User4" that
  // is not an unread one; -1 when there is none.
  int SectionIndex(int nIndex) const;

  CUserProfile m_aUsers[kMaxUsers];
  int m_nCount;
  // Sections of the file that are there but could not be loaded (bit i for "User%i").
  unsigned m_nUnreadSections;
};

extern CUserProfile g_UserProfile;
extern CUserMgr g_UserMgr;
