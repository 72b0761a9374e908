// Image scripts: the line and token reader, the parameter readers and every command, run on
// arbitrary text. The archive holds a small PNG with alpha, a nested script and the input itself
// (so a script can draw itself), under names the seeds use.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "render/script/QelImageScript.h"
#include "engine/core/QelRez.h"
#include "render/text/QelText.h"

namespace {

const uint8_t kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x06, 0x00, 0x00, 0x00, 0xa9, 0xf1, 0x9e,
    0x7e, 0x00, 0x00, 0x00, 0x31, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x15, 0xca, 0x41, 0x01, 0x00,
    0x30, 0x0c, 0x02, 0x31, 0x84, 0x21, 0xa7, 0x22, 0x10, 0x86, 0x88, 0xba, 0xea, 0x6e, 0xaf, 0x7c,
    0x22, 0x69, 0xc7, 0xda, 0x0b, 0x16, 0x25, 0xef, 0xd9, 0x3b, 0xc1, 0xa2, 0x14, 0x46, 0x18, 0xd8,
    0xfc, 0x51, 0x46, 0x19, 0x58, 0x7c, 0x33, 0x1c, 0x22, 0xd9, 0x5c, 0x71, 0xf6, 0xdc, 0x00, 0x00,
    0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
const char kNested[] = "QVM 1.0\nstartsize 3 2\nfill 255 0 0\ncreatemask\n";

bool Same(const char* a, const char* b) { return CQelImageScript::SameWord(a, b); }

class CFuzzRez : public CQelRez {
 public:
  CFuzzRez(const uint8_t* pSelf, size_t nSelf) : m_pSelf(pSelf), m_nSelf(nSelf) {}

  bool ReadItem(const char* pName, void** ppBuffer, int* pSize, char** ppFullName, int* pFullNameSize) override {
    const uint8_t* p = nullptr;
    size_t n = 0;
    const char* sFull = nullptr;
    if (Same(pName, "A.PNG") || Same(pName, "A.*")) {
      p = kPng, n = sizeof(kPng), sFull = "A.PNG";
    } else if (Same(pName, "N.QVM") || Same(pName, "N.*")) {
      p = reinterpret_cast<const uint8_t*>(kNested), n = sizeof(kNested) - 1, sFull = "N.QVM";
    } else if (Same(pName, "SELF.QVM")) {
      p = m_pSelf, n = m_nSelf, sFull = "SELF.QVM";
    } else {
      return false;
    }
    if (!ppBuffer) {
      *pSize = int(n);
      return true;
    }
    if (!*ppBuffer || *pSize < int(n)) return false;
    std::memcpy(*ppBuffer, p, n);
    *pSize = int(n);
    if (ppFullName && *ppFullName && pFullNameSize && *pFullNameSize > 0) {
      std::strncpy(*ppFullName, sFull, size_t(*pFullNameSize) - 1);
      (*ppFullName)[*pFullNameSize - 1] = 0;
    }
    return true;
  }

 private:
  const uint8_t* m_pSelf;
  size_t m_nSelf;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  CFuzzRez rez(data, size);
  CQelKitImage img;
  // A text system without fonts: the text commands read all their parameters, then fail.
  static CQelText text;
  const int n = CQelImageScript::Run(&rez, data, int(size), &img, 9, 26, &text, 0);
  if (n < CQelImageScript::RESULT_OVER_BUDGET) __builtin_trap();
  // A run stopped for its cost (which keeps every input within the time a fuzz run allows)
  // leaves no canvas.
  if (n == CQelImageScript::RESULT_OVER_BUDGET && img.IsValid()) __builtin_trap();
  if (img.IsValid() && img.GetPixelColor(0, 0).rgbReserved > 255) __builtin_trap();
  return 0;
}
