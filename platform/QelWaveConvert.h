// Conversion of compressed WAVE data to 16-bit PCM (in place of the Audio Compression Manager),
// through SDL's WAVE loader: MS and IMA ADPCM, IEEE float, A-law, mu-law and wide PCM.
#pragma once

#include <vector>

#include "platform/QelDirectSound.h"

// pFmtChunk is the whole "fmt " chunk body (with its extra bytes); the result has the source's
// channels and rate, 16 bits per sample. DSERR_BADFORMAT for what cannot be converted.
HRESULT QelConvertWaveToPcm16(const BYTE* pFmtChunk, DWORD nFmtBytes, const BYTE* pData, DWORD nDataBytes,
                              WAVEFORMATEX* pPcmFormat, std::vector<BYTE>* pPcm);
