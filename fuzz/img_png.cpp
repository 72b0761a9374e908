// Fuzzes the image kit's PNG decoder.
#include "fuzz/KitImageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  return FuzzKitImage(pData, nSize, CXIMAGE_FORMAT_PNG);
}
