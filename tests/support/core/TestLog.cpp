/*
 * Keeps a log in a temporary file, closed before it is removed, and reads it back whole or only
 * from where the last TakeNew stopped.
 */
#include "tests/support/core/TestLog.h"

#include <cstdio>

#include "tests/support/TempFolder.h"

CQelTestLog::CQelTestLog() : m_path(MakeTempFile("vendaro-render-log")) { m_log.Open(m_path.c_str(), true, true); }

CQelTestLog::~CQelTestLog() {
  m_log.Close();
  std::remove(m_path.c_str());
}

std::string CQelTestLog::Text() const { return TempFolder::Read(m_path); }

std::string CQelTestLog::TakeNew() {
  std::string all = Text();
  std::string fresh = m_nTaken < all.size() ? all.substr(m_nTaken) : std::string();
  m_nTaken = all.size();
  return fresh;
}
