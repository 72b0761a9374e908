// Deletion by name prefix for the engine's name maps (image sets, anis).
#pragma once

#include <map>
#include <string>

// Deletes every entry whose name begins with the prefix followed by the separator; the count.
template <class T>
int DeleteByNamePrefix(std::map<std::string, T*>& map, const char* sPrefix, const char* sSeparator) {
  if (!sPrefix) return 0;
  const std::string sStart = std::string(sPrefix) + (sSeparator ? sSeparator : "");
  int nDeleted = 0;
  for (auto it = map.begin(); it != map.end();) {
    if (it->first.compare(0, sStart.size(), sStart) == 0) {
      delete it->second;
      it = map.erase(it);
      ++nDeleted;
    } else {
      ++it;
    }
  }
  return nDeleted;
}
