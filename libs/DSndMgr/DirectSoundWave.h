// Reading RIFF WAVE data: the format and the samples, bounded by the size of the block.
#pragma once

#include "platform/QelDirectSound.h"

struct CWaveData {
  WAVEFORMATEX format = {};
  const BYTE* pFmtChunk = nullptr;  // the "fmt " chunk body, extra bytes included
  DWORD nFmtBytes = 0;
  const BYTE* pSamples = nullptr;
  DWORD nSampleBytes = 0;
};

// Parses a RIFF WAVE block of nSize bytes. On failure returns false and points pReason at a
// short text saying why. Nothing is read outside the block.
bool ParseWaveData(const void* pData, size_t nSize, CWaveData* pWave, const char** pReason);
