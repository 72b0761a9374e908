#include "engine/core/QelLog.h"

#include <cstring>

#include "platform/QelDiskName.h"

CQelLog g_Log;

CQelLog::CQelLog() { InitializeCriticalSection(&m_lock); }

CQelLog::~CQelLog() {
  Close();
  m_pMessage.reset();  // a buffer PrintfKeepLast filled while closed
  DeleteCriticalSection(&m_lock);
}

bool CQelLog::Open(const char* pFileName, bool bFlushEachWrite, bool bKeepLastMessage) {
  CQelCriticalSectionLock lock(&m_lock);
  if (m_bOpen) return false;
  m_bFlushEachWrite = bFlushEachWrite;
  m_bKeepLastMessage = bKeepLastMessage;
  m_szFileName[0] = '\0';
  if (pFileName) {
    std::strncpy(m_szFileName, pFileName, kMaxFileName);
    m_szFileName[kMaxFileName] = '\0';
  }
  if (m_bKeepLastMessage && !m_pMessage) {
    m_pMessage.reset(new char[kMessageBufferSize]);
    m_pMessage[0] = '\0';
  }
  m_pFile = pFileName ? QelFopenPrivateAppend(m_szFileName) : nullptr;
  m_bOpen = true;
  return true;
}

bool CQelLog::FormatInto(char* pBuffer, const char* pFormat, va_list args) {
  // vsnprintf cuts a longer message to size - 1 characters and terminates it.
  int n = std::vsnprintf(pBuffer, kMessageBufferSize, pFormat, args);
  if (n < 0) {
    pBuffer[0] = '\0';
    return false;
  }
  return true;
}

void CQelLog::WriteToFileLocked(const char* pFormat, va_list args) {
  if (!m_pFile) return;
  std::vfprintf(m_pFile, pFormat, args);
  if (m_bFlushEachWrite) {
    // Close and reopen so that every line is complete on disk even if the program dies.
    std::fflush(m_pFile);
    std::fclose(m_pFile);
    m_pFile = QelFopenPrivateAppend(m_szFileName);
    if (m_pFile) std::fseek(m_pFile, 0, SEEK_END);
  }
}

bool CQelLog::Printf(const char* pFormat, ...) {
  if (!pFormat) return false;
  CQelCriticalSectionLock lock(&m_lock);
  if (!m_bOpen) return false;
  bool bOk = true;
  va_list args;
  va_start(args, pFormat);
  if (m_pFile) {
    va_list copy;
    va_copy(copy, args);
    WriteToFileLocked(pFormat, copy);
    va_end(copy);
  }
  if (m_bKeepLastMessage && m_pMessage) bOk = FormatInto(m_pMessage.get(), pFormat, args);
  else {
    // Only to learn whether the format is good, as the runtime's print would tell.
    va_list copy;
    va_copy(copy, args);
    bOk = std::vsnprintf(nullptr, 0, pFormat, copy) >= 0;
    va_end(copy);
  }
  va_end(args);
  return bOk;
}

bool CQelLog::PrintfKeepLast(const char* pFormat, ...) {
  if (!pFormat) return false;
  // The buffer is shared with Printf from other threads, so it is filled under the lock too.
  CQelCriticalSectionLock lock(&m_lock);
  if (!m_pMessage) {
    m_pMessage.reset(new char[kMessageBufferSize]);
    m_pMessage[0] = '\0';
  }
  va_list args;
  va_start(args, pFormat);
  va_list copy;
  va_copy(copy, args);
  bool bOk = FormatInto(m_pMessage.get(), pFormat, copy);
  va_end(copy);
  if (m_bOpen) WriteToFileLocked(pFormat, args);
  va_end(args);
  return m_bOpen && bOk;
}

void CQelLog::Close() {
  CQelCriticalSectionLock lock(&m_lock);
  if (!m_bOpen) return;
  m_bOpen = false;
  if (m_pFile) {
    std::fclose(m_pFile);
    m_pFile = nullptr;
  }
  m_pMessage.reset();
}

bool CQelLog::IsOpen() {
  CQelCriticalSectionLock lock(&m_lock);
  return m_bOpen;
}

std::string CQelLog::GetLastMessage() {
  CQelCriticalSectionLock lock(&m_lock);
  return m_pMessage ? std::string(m_pMessage.get()) : std::string();
}
