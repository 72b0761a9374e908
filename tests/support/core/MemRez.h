// An archive source from memory for image tests: items by name (any case); a name ending in
// ".*" matches any type of that base name. A caller's buffer is filled, as the archive reader does.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "tests/support/ImageEncoders.h"
#include "engine/core/QelRez.h"

namespace testimg {

class CMemRez : public CQelRez {
 public:
  void Add(const std::string& sName, const Bytes& data) { m_Items[sName] = data; }
  void Add(const std::string& sName, const std::string& text) { m_Items[sName] = Bytes(text.begin(), text.end()); }

  bool ReadItem(const char* pName, void** ppBuffer, int* pSize, char** ppFullName, int* pFullNameSize) override {
    std::string sName(pName);
    auto it = m_Items.end();
    for (auto i = m_Items.begin(); i != m_Items.end(); ++i) {
      const std::string& k = i->first;
      const bool bAny = sName.size() > 2 && sName.compare(sName.size() - 2, 2, ".*") == 0;
      const std::string sBase = bAny ? sName.substr(0, sName.size() - 1) : sName;
      if (bAny ? Lower(k).compare(0, sBase.size(), Lower(sBase)) == 0 : Lower(k) == Lower(sName)) it = i;
    }
    if (it == m_Items.end()) return false;
    const int n = int(it->second.size());
    if (!ppBuffer) {
      *pSize = n;
      return true;
    }
    if (!*ppBuffer) {
      *ppBuffer = new char[size_t(n) + 1];  // the caller's, freed with delete[]
    } else if (*pSize < n) {
      return false;
    }
    std::copy(it->second.begin(), it->second.end(), static_cast<uint8_t*>(*ppBuffer));
    *pSize = n;
    if (ppFullName && *ppFullName && pFullNameSize) snprintf(*ppFullName, size_t(*pFullNameSize), "%s", it->first.c_str());
    return true;
  }

 private:
  static std::string Lower(std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
  }
  std::map<std::string, Bytes> m_Items;
};

}  // namespace testimg
