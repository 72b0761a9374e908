// Decoding of a whole Ogg Vorbis sound item held in memory into PCM.
//
// Every Ogg item carries the Vorbis comment "ORIGSIZE": the size in bytes of the stream's full
// 16-bit PCM at its own rate and channel count. The output buffer is sized from it (whole
// frames); decoded audio beyond it is cut, and what the stream lacks is filled with silence.
#pragma once

#include <cstddef>

#include "platform/QelDirectSound.h"
#include "platform/QelTypes.h"

// Results of DecodeOggVorbisToPcm.
#define QEL_OGG_OK 0
#define QEL_OGG_NOT_VORBIS 1   // not an Ogg Vorbis stream, or its headers are damaged
#define QEL_OGG_NO_ORIGSIZE 4  // "ORIGSIZE" missing, zero or too large, or no memory

// Flag: 8-bit output (else 16-bit).
#define QEL_OGG_8BIT 0x1

// ORIGSIZE values above this are refused before anything is allocated.
const DWORD kQelOggMaxPcmSize = 64u << 20;

// Decodes the first logical stream of the data. With a rate limit (not -1) and a stream rate at
// or above it, the output is at half the rate: each channel's output sample is the average of
// two adjacent frames. On QEL_OGG_OK the caller owns *ppFormat (delete) and *ppPcm (delete[]);
// on failure nothing is handed over.
int DecodeOggVorbisToPcm(const void* pData, size_t nSize, WAVEFORMATEX** ppFormat, BYTE** ppPcm,
                         DWORD* pPcmSize, int nRateLimit, DWORD nFlags);
