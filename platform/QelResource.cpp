/*
 * Finds data blobs by name and type in one process-wide list. The public calls take the same mutex
 * and search the list from the front; only the pointer and size of a blob are stored, never its
 * bytes.
 */
#include "platform/QelResource.h"

#include <strings.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

struct Blob {
  std::string name;
  std::string type;
  const void* pData;
  size_t nSize;
};

// The lock and the table are built at first use, so static initializers elsewhere can register
// blobs in any order.
std::mutex& TableLock() {
  static std::mutex lock;
  return lock;
}

std::vector<Blob>& Table() {
  static std::vector<Blob> table;
  return table;
}

// Call with TableLock held. The pointer leads into the vector and holds only until the table
// changes.
Blob* Find(const char* pName, const char* pType) {
  for (Blob& blob : Table()) {
    if (::strcasecmp(blob.name.c_str(), pName) == 0 && ::strcasecmp(blob.type.c_str(), pType) == 0)
      return &blob;
  }
  return nullptr;
}

}  // namespace

bool QelAddResource(const char* pName, const char* pType, const void* pData, size_t nSize) {
  if (!pName || !pType || !pData) return false;
  std::lock_guard<std::mutex> hold(TableLock());
  // Replacing in place keeps at most one entry for each name and type, so removing one is enough.
  if (Blob* blob = Find(pName, pType)) {
    blob->pData = pData;
    blob->nSize = nSize;
    return true;
  }
  Table().push_back(Blob{pName, pType, pData, nSize});
  return true;
}

bool QelRemoveResource(const char* pName, const char* pType) {
  if (!pName || !pType) return false;
  std::lock_guard<std::mutex> hold(TableLock());
  std::vector<Blob>& table = Table();
  for (size_t i = 0; i < table.size(); ++i) {
    if (::strcasecmp(table[i].name.c_str(), pName) == 0 &&
        ::strcasecmp(table[i].type.c_str(), pType) == 0) {
      table.erase(table.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  }
  return false;
}

bool QelFindResource(HMODULE /*hModule*/, const char* pName, const char* pType, const void** ppData,
                     size_t* pSize) {
  if (!pName || !pType) return false;
  std::lock_guard<std::mutex> hold(TableLock());
  const Blob* blob = Find(pName, pType);
  if (!blob) return false;
  // Either output may be null when the caller does not need it.
  if (ppData) *ppData = blob->pData;
  if (pSize) *pSize = blob->nSize;
  return true;
}
