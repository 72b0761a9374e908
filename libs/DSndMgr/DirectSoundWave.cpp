/*
 * Walks the chunks of a RIFF WAVE block and notes the format and where the samples lie, without
 * copying them. ParseWaveData checks the header, steps from chunk to chunk until it meets the
 * samples, then checks the format; failures leave through Fail with a reason. Numbers are put
 * together byte by byte, so alignment and host byte order do not matter. The results point into
 * the caller's block, which must outlive them.
 */
#include "libs/DSndMgr/DirectSoundWave.h"

#include <cstring>

namespace {

DWORD Le32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}

WORD Le16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

bool Fail(const char** pReason, const char* pText) {
  if (pReason) {
    *pReason = pText;
  }
  return false;
}

}  // namespace

bool ParseWaveData(const void* pData, size_t nSize, CWaveData* pWave, const char** pReason) {
  const BYTE* p = static_cast<const BYTE*>(pData);
  if (!p || !pWave || nSize < 12) {
    return Fail(pReason, "the data is shorter than a RIFF header");
  }
  if (std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
    return Fail(pReason, "it is not RIFF WAVE data");
  }
  // The RIFF chunk ends where its size says, but never past the block.
  size_t nEnd = 8 + static_cast<size_t>(Le32(p + 4));
  if (nEnd > nSize) {
    nEnd = nSize;
  }
  *pWave = CWaveData();
  bool bHaveFormat = false;
  size_t nPos = 12;
  // Leaves room for a whole chunk header, so nEnd - nBody below cannot wrap.
  while (nEnd >= 8 && nPos <= nEnd - 8) {
    const BYTE* pChunk = p + nPos;
    DWORD nChunkSize = Le32(pChunk + 4);
    size_t nBody = nPos + 8;
    bool bInside = nChunkSize <= nEnd - nBody;
    if (std::memcmp(pChunk, "fmt ", 4) == 0) {
      if (!bInside) {
        return Fail(pReason, "its \"fmt \" chunk runs past the end of the data");
      }
      if (nChunkSize < 16) {
        return Fail(pReason, "its \"fmt \" chunk is too short");
      }
      const BYTE* f = p + nBody;
      WAVEFORMATEX& fmt = pWave->format;
      fmt.wFormatTag = Le16(f);
      fmt.nChannels = Le16(f + 2);
      fmt.nSamplesPerSec = Le32(f + 4);
      fmt.nAvgBytesPerSec = Le32(f + 8);
      fmt.nBlockAlign = Le16(f + 12);
      fmt.wBitsPerSample = Le16(f + 14);
      // The 16-byte form of the chunk ends before this field.
      fmt.cbSize = nChunkSize >= 18 ? Le16(f + 16) : 0;
      pWave->pFmtChunk = f;
      pWave->nFmtBytes = nChunkSize;
      bHaveFormat = true;
    } else if (std::memcmp(pChunk, "data", 4) == 0) {
      if (!bHaveFormat) {
        return Fail(pReason, "its \"data\" chunk comes before the \"fmt \" chunk");
      }
      if (!bInside) {
        return Fail(pReason, "its \"data\" chunk runs past the end of the data");
      }
      pWave->pSamples = p + nBody;
      pWave->nSampleBytes = nChunkSize;
      break;
    } else if (!bInside) {
      // An unknown chunk that overruns ends the walk without its own error; the missing samples
      // are reported below.
      break;
    }
    // Chunks start at even offsets: a body of 5 bytes is followed by one filler byte that its size
    // does not count.
    nPos = nBody + nChunkSize + (nChunkSize & 1);
  }
  // An empty "data" chunk passes, with a byte count of 0 for the caller to handle.
  if (!pWave->pSamples) {
    return Fail(pReason, "it has no \"data\" chunk");
  }
  const WAVEFORMATEX& fmt = pWave->format;
  if (fmt.nChannels == 0 || fmt.nSamplesPerSec == 0) {
    return Fail(pReason, "its format has no channels or no sample rate");
  }
  // Other format tags pass unchecked, since their bit count need not describe plain samples.
  if (fmt.wFormatTag == WAVE_FORMAT_PCM && fmt.wBitsPerSample != 8 && fmt.wBitsPerSample != 16 &&
      fmt.wBitsPerSample != 24 && fmt.wBitsPerSample != 32) {
    return Fail(pReason, "its PCM samples are not 8, 16, 24 or 32 bits");
  }
  return true;
}
