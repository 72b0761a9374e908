// Info files in the XML form: the input is read as a plain file and, through an archive reader,
// as a meta file (with its aliases and text definitions) from which two blocks are loaded.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/QelInfo.h"
#include "engine/core/QelRez.h"

namespace {

// One item, whatever its name.
class COneItem : public CQelRez {
 public:
  explicit COneItem(const std::string& data) : m_data(data) {}
  bool ReadItem(const char*, void** ppBuffer, int* pSize, char**, int*) override {
    if (!ppBuffer) {
      *pSize = static_cast<int>(m_data.size());
      return true;
    }
    int n = *pSize < static_cast<int>(m_data.size()) ? *pSize : static_cast<int>(m_data.size());
    std::memcpy(*ppBuffer, m_data.data(), static_cast<size_t>(n));
    *pSize = n;
    return true;
  }

 private:
  const std::string& m_data;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (!CQelInfo::IsXml(text.data(), text.size())) text = "<?xml version=\"1.0\"?>" + text;
  CQelInfo plain;
  plain.LoadFromMemory(text.data(), text.size());
  plain.GetString("string", "ID", "A", "val", "", true);

  COneItem rez(text);
  CQelInfo meta;
  meta.Load("info\\lang-english.qvf", &rez, "meta.qvf");
  meta.Load("INFO/LANG-ENGLISH.QVF", &rez, "meta.qvf");
  meta.LoadFromMemory(nullptr, 0, "x");
  return 0;
}
