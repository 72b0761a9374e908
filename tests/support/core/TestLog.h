// A log of its own for renderer and text tests, in a temporary file the test can read.
#pragma once

#include <cstddef>
#include <string>

#include "engine/core/QelLog.h"

// Flushed on each write, keeping the last message.
class CQelTestLog {
 public:
  CQelTestLog();
  ~CQelTestLog();
  CQelTestLog(const CQelTestLog&) = delete;
  CQelTestLog& operator=(const CQelTestLog&) = delete;
  CQelLog* Get() { return &m_log; }
  // Everything written so far.
  std::string Text() const;
  // Lines written since the last call (or since the start).
  std::string TakeNew();

 private:
  CQelLog m_log;
  std::string m_path;
  size_t m_nTaken = 0;
};
