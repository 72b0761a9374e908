// The text log of the engine and the game: printf-style lines appended to a file, plus an
// optional copy of the last message in memory. Lines carry exactly the caller's text (no
// timestamps, no added line feed). Any thread may write to it.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/QelCriticalSection.h"

#if defined(__GNUC__)
#define QEL_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define QEL_PRINTF_FORMAT(fmt, args)
#endif

class CQelLog {
 public:
  static constexpr int kMaxFileName = 255;
  static constexpr int kMessageBufferSize = 10240;

  CQelLog();
  ~CQelLog();
  CQelLog(const CQelLog&) = delete;
  CQelLog& operator=(const CQelLog&) = delete;

  // Opens the log; a null name keeps no file, and a file that cannot be opened leaves the log
  // open without one. False when already open.
  bool Open(const char* pFileName, bool bFlushEachWrite, bool bKeepLastMessage);
  // Appends the formatted text. False when the log is closed or formatting fails.
  bool Printf(const char* pFormat, ...) QEL_PRINTF_FORMAT(2, 3);
  // Puts the formatted text into the message buffer (also while closed), then writes it to the
  // file as Printf does when open. False when closed or formatting fails.
  bool PrintfKeepLast(const char* pFormat, ...) QEL_PRINTF_FORMAT(2, 3);
  void Close();

  bool IsOpen();
  // A copy of the message buffer (empty when there is none).
  std::string GetLastMessage();
  const char* GetFileName() const { return m_szFileName; }

 private:
  void WriteToFileLocked(const char* pFormat, va_list args);
  static bool FormatInto(char* pBuffer, const char* pFormat, va_list args);

  // The lock lives as long as the object, so that a writer never meets a deleted lock, and every
  // operation (the open flag test included) runs under it.
  CRITICAL_SECTION m_lock;
  bool m_bOpen = false;
  FILE* m_pFile = nullptr;
  bool m_bFlushEachWrite = false;
  char m_szFileName[kMaxFileName + 1] = {};
  bool m_bKeepLastMessage = false;
  std::unique_ptr<char[]> m_pMessage;
};

extern CQelLog g_Log;
