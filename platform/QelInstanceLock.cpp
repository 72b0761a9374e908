/*
 * Holds an exclusive flock on a file until Release or destruction. Acquire first drops any lock
 * already held, then tries once without waiting.
 */
#include "platform/QelInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/QelDiskName.h"

CQelInstanceLock::~CQelInstanceLock() { Release(); }

QelLockResult CQelInstanceLock::Acquire(const char* pFileName) {
  Release();
  if (!pFileName || !*pFileName) return QelLockResult::Failed;
  std::string path = QelResolveDiskName(pFileName);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return QelLockResult::Failed;
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // errno is read before close, which may overwrite it.
    bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return held ? QelLockResult::HeldElsewhere : QelLockResult::Failed;
  }
  m_fd = fd;
  return QelLockResult::Acquired;
}

void CQelInstanceLock::Release() {
  // A negative m_fd means no lock is held, so repeated calls do nothing.
  if (m_fd < 0) return;
  ::flock(m_fd, LOCK_UN);
  ::close(m_fd);
  m_fd = -1;
}
