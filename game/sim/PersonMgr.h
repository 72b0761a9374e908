// The catalog of person types: five groups (cashiers, assistants, managers, executives,
// customers) loaded once at start-up from the archive folder "PEOPLE".
#pragma once

#include "game/sim/PersonGroup.h"

enum : int {
  PERSONGROUP_CASHIERS = 0,
  PERSONGROUP_ASSISTANTS,
  PERSONGROUP_MANAGERS,
  PERSONGROUP_EXECUTIVES,
  PERSONGROUP_CUSTOMERS,
  PERSONGROUP_COUNT,
};

class CPersonMgr {
 public:
  // Releases all groups, then loads the five in order; false as soon as one fails.
  bool Init();
  void Term();
  // In the five groups in order, ignoring case; null for a null or empty name or none.
  CPersonType* FindType(const char* pName);
  CPersonGroup& GetGroup(int nGroup) { return m_aGroups[nGroup]; }
  static const char* GetGroupName(int nGroup);

 private:
  CPersonGroup m_aGroups[PERSONGROUP_COUNT];
};

extern CPersonMgr g_PersonMgr;
