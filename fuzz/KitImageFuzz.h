// The body of the image kit's fuzz targets: any input gives a valid picture or none, never a
// fault; a valid picture's rows are all readable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/QelKitImage.h"

inline int FuzzKitImage(const uint8_t* pData, size_t nSize, DWORD nFormat) {
  CQelKitImage img(pData, nSize, nFormat);
  if (img.IsValid()) {
    volatile BYTE nSum = 0;
    for (DWORD y = 0; y < img.GetHeight(); ++y) nSum = nSum + img.GetRow(y)[img.GetWidth() * 3 - 1];
  }
  return 0;
}
