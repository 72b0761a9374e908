/*
 * Finds one archive item by exact name or by wildcard, then hands back its full name and its data.
 * The name is delivered before the data is read, so a later failure has to take back a name
 * allocated here. The item belongs to the archive manager; the caller gets a copy of its bytes.
 */
#include "engine/rez/QelRezWrapRezMgr.h"

#include <climits>
#include <cstring>
#include <new>
#include <string>

#include "engine/core/QelUtil.h"
#include "engine/rez/RezMgr.h"

namespace {

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace

bool CQelRezWrapRezMgr::ReadItem(const char* pName, void** ppBuffer, int* pSize,
                                 char** ppFullName, int* pFullNameSize) {
  if (!m_pRezMgr || !pName) return false;
  CRezItm* itm = nullptr;
  std::string fullName;
  if (std::strpbrk(pName, "*?")) {
    const char* last = nullptr;
    for (const char* p = pName; *p; ++p)
      if (*p == '/' || *p == '\\' || *p == ':') last = p;
    std::string dirPart = last ? std::string(pName, static_cast<size_t>(last - pName)) : "";
    std::string pattern = Upper(last ? last + 1 : pName);
    CRezDir* dir = dirPart.empty() ? m_pRezMgr->GetRootDir() : m_pRezMgr->GetDir(dirPart.c_str());
    if (!dir || pattern.empty()) return false;
    // The test of itm ends this loop too, since the break below leaves only the inner one.
    for (CRezType* type = dir->GetFirstType(); type && !itm; type = dir->GetNextType(type)) {
      char typeText[8];
      CRezMgr::TypeToString(type->GetType(), typeText);
      for (CRezItm* it = dir->GetFirstItem(type); it; it = dir->GetNextItem(it)) {
        std::string name = Upper(std::string(it->GetName()) + "." + typeText);
        if (WildcardMatch(pattern.c_str(), name.c_str())) {
          itm = it;
          fullName = dirPart.empty() ? name : dirPart + "/" + name;
          break;
        }
      }
    }
  } else {
    itm = m_pRezMgr->GetRezItemByFileName(pName);
    fullName = pName;
  }
  // Sizes travel through int from here on, so larger items are refused.
  if (!itm || itm->GetSize() > static_cast<DWORD>(INT_MAX)) return false;

  char* allocatedName = nullptr;
  if (ppFullName) {
    if (!*ppFullName) {
      allocatedName = new (std::nothrow) char[fullName.size() + 1];
      if (!allocatedName) return false;
      std::memcpy(allocatedName, fullName.c_str(), fullName.size() + 1);
      *ppFullName = allocatedName;
      if (pFullNameSize) *pFullNameSize = static_cast<int>(fullName.size() + 1);
    } else if (pFullNameSize && *pFullNameSize > 0) {
      // One byte is kept for the NUL: a capacity of 8 turns "INFO/GAME.QVF" into "INFO/GA".
      size_t n = fullName.size() < static_cast<size_t>(*pFullNameSize - 1)
                     ? fullName.size()
                     : static_cast<size_t>(*pFullNameSize - 1);
      std::memcpy(*ppFullName, fullName.data(), n);
      (*ppFullName)[n] = 0;
    }
  }
  auto fail = [&]() {
    if (allocatedName) {
      delete[] allocatedName;
      *ppFullName = nullptr;
    }
    return false;
  };

  const int size = static_cast<int>(itm->GetSize());
  // Without ppBuffer this is a size query. An empty item also succeeds here, and *ppBuffer stays
  // as it was.
  if (!ppBuffer || size == 0) {
    if (pSize) *pSize = size;
    return true;
  }
  int amount = size;
  if (pSize && *pSize >= 0 && *pSize < amount) amount = *pSize;
  char* buffer = static_cast<char*>(*ppBuffer);
  char* allocatedData = nullptr;
  if (!buffer) {
    // A limit of 0 still allocates one byte, so success gives a non-null pointer to free.
    allocatedData = new (std::nothrow) char[amount > 0 ? amount : 1];
    if (!allocatedData) return fail();
    buffer = allocatedData;
  } else if (!pSize || *pSize < 0) {
    // A caller's buffer of unknown capacity is never filled.
    return fail();
  }
  // Position 0 rewinds the item's cursor, which earlier reads may have moved.
  int got = amount > 0 ? static_cast<int>(itm->Read(buffer, static_cast<DWORD>(amount), 0)) : 0;
  if (got != amount) {
    delete[] allocatedData;
    return fail();
  }
  // The caller sees the new array only once it is completely filled.
  if (allocatedData) *ppBuffer = allocatedData;
  if (pSize) *pSize = got;
  return true;
}
