// Win32 critical sections on the standard library. Like the originals they are recursive:
// the owning thread may enter again.
#pragma once

#include <mutex>

struct CRITICAL_SECTION {
  std::recursive_mutex mutex;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

inline void InitializeCriticalSection(CRITICAL_SECTION*) {}
inline void DeleteCriticalSection(CRITICAL_SECTION*) {}
inline void EnterCriticalSection(CRITICAL_SECTION* pSection) { pSection->mutex.lock(); }
inline void LeaveCriticalSection(CRITICAL_SECTION* pSection) { pSection->mutex.unlock(); }
inline bool TryEnterCriticalSection(CRITICAL_SECTION* pSection) { return pSection->mutex.try_lock(); }

// Scope guard for a critical section.
class CQelCriticalSectionLock {
 public:
  explicit CQelCriticalSectionLock(CRITICAL_SECTION* pSection) : m_pSection(pSection) {
    EnterCriticalSection(m_pSection);
  }
  ~CQelCriticalSectionLock() { LeaveCriticalSection(m_pSection); }
  CQelCriticalSectionLock(const CQelCriticalSectionLock&) = delete;
  CQelCriticalSectionLock& operator=(const CQelCriticalSectionLock&) = delete;

 private:
  CRITICAL_SECTION* m_pSection;
};
