/*
 * Answers questions about a file through stat on the resolved name, following links; the out
 * values are written only on success.
 */
#include "platform/QelFileInfo.h"

#include <sys/stat.h>

#include "platform/QelDiskName.h"

bool QelGetFileInfo(const char* pName, uint64_t* pSize, uint32_t* pWriteTime) {
  if (!pName) return false;
  struct stat st;
  if (::stat(QelResolveDiskName(pName).c_str(), &st) != 0) return false;
  // Folders and other non-regular files report size 0, since their st_size is no content length.
  if (pSize) *pSize = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
  if (pWriteTime) *pWriteTime = static_cast<uint32_t>(st.st_mtime);
  return true;
}

bool QelGetFileId(const char* pName, uint64_t* pDevice, uint64_t* pInode) {
  if (!pName) return false;
  struct stat st;
  if (::stat(QelResolveDiskName(pName).c_str(), &st) != 0) return false;
  if (pDevice) *pDevice = static_cast<uint64_t>(st.st_dev);
  if (pInode) *pInode = static_cast<uint64_t>(st.st_ino);
  return true;
}
