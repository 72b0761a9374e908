// One running copy per user: an exclusive lock (flock) on a lock file in the user data folder,
// held for the object's life. The system drops it when the process ends, however it ends.
#pragma once

enum class QelLockResult { Acquired, HeldElsewhere, Failed };

class CQelInstanceLock {
 public:
  CQelInstanceLock() = default;
  ~CQelInstanceLock();
  CQelInstanceLock(const CQelInstanceLock&) = delete;
  CQelInstanceLock& operator=(const CQelInstanceLock&) = delete;

  // HeldElsewhere while another holder (this process included) has the file locked; Failed when
  // the file cannot be opened or locked for another reason.
  QelLockResult Acquire(const char* pFileName);
  void Release();
  bool IsHeld() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};
