// Fuzzes the image kit's JPEG-2000 decoder.
#include "fuzz/KitImageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  return FuzzKitImage(pData, nSize, CXIMAGE_FORMAT_JP2);
}
