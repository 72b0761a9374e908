// Inside the platform layer only: the kit's decoders. Each fills an image from a block in
// memory or leaves it empty with a reason set.
#pragma once

#include "platform/QelKitImage.h"

bool QelKitDecodePng(CQelKitImage& img, const BYTE* pData, size_t nSize);
bool QelKitDecodeJpeg(CQelKitImage& img, const BYTE* pData, size_t nSize);
bool QelKitDecodeJp2(CQelKitImage& img, const BYTE* pData, size_t nSize);
bool QelKitDecodeTga(CQelKitImage& img, const BYTE* pData, size_t nSize);
bool QelKitDecodePcx(CQelKitImage& img, const BYTE* pData, size_t nSize);

// Stores one decoded row given top-down (row 0 = top) as RGB or RGBA bytes.
void QelKitStoreTopRow(CQelKitImage& img, DWORD nTopRow, const BYTE* pSrc, int nChannels);
