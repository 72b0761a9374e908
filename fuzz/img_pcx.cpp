// Fuzzes the image kit's PCX decoder: any input gives a valid picture or none, never a fault.
#include <cstddef>
#include <cstdint>

#include "QelKitImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  CQelKitImage img(pData, nSize, CXIMAGE_FORMAT_PCX);
  if (img.IsValid()) {
    volatile BYTE nSum = 0;  // touch every seventh row
    for (DWORD y = 0; y < img.GetHeight(); y += 7) nSum = nSum + img.GetRow(y)[0];
  }
  return 0;
}
