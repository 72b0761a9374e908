/*
 * Turns a WAVE format chunk and its sample data into 16-bit PCM by building a RIFF file image in
 * memory, letting SDL decode it and converting the decoded samples when they are not yet 16-bit.
 * The caller's two outputs are written at the end, so a returned error leaves both untouched.
 */
#include "platform/QelWaveConvert.h"

#include <SDL.h>

#include <cstring>
#include <new>

namespace {

// Writes the lowest byte first whatever the host's byte order: 16 becomes 10 00 00 00 in hex.
void PutLe32(std::vector<BYTE>& out, uint32_t n) {
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<BYTE>(n >> (8 * i)));
  }
}

void PutTag(std::vector<BYTE>& out, const char* pTag) { out.insert(out.end(), pTag, pTag + 4); }

// SDL's loader frees what it returns with SDL_free.
struct SdlWaveBuffer {
  Uint8* p = nullptr;
  ~SdlWaveBuffer() { SDL_free(p); }
};

}  // namespace

HRESULT QelConvertWaveToPcm16(const BYTE* pFmtChunk, DWORD nFmtBytes, const BYTE* pData, DWORD nDataBytes,
                              WAVEFORMATEX* pPcmFormat, std::vector<BYTE>* pPcm) {
  if (!pFmtChunk || nFmtBytes < 16 || !pData || nDataBytes == 0 || !pPcmFormat || !pPcm) {
    return DSERR_INVALIDPARAM;
  }
  // The loader reads a whole RIFF image, so the two chunks are put back into one.
  std::vector<BYTE> image;
  try {
    // The RIFF size leaves out its own 8-byte header. A format of 50 bytes and data of 1001 give
    // 4+8+50+0+8+1001+1 = 1072, and an image of 1080.
    size_t nRiff = 4 + 8 + nFmtBytes + (nFmtBytes & 1) + 8 + static_cast<size_t>(nDataBytes) + (nDataBytes & 1);
    if (nRiff > 0x7FFFFFF0u) {
      return DSERR_BADFORMAT;
    }
    image.reserve(nRiff + 8);
    PutTag(image, "RIFF");
    PutLe32(image, static_cast<uint32_t>(nRiff));
    PutTag(image, "WAVE");
    PutTag(image, "fmt ");
    PutLe32(image, nFmtBytes);
    image.insert(image.end(), pFmtChunk, pFmtChunk + nFmtBytes);
    // RIFF chunks start at even offsets; the pad byte is not counted in the chunk's length.
    if (nFmtBytes & 1) {
      image.push_back(0);
    }
    PutTag(image, "data");
    PutLe32(image, nDataBytes);
    image.insert(image.end(), pData, pData + nDataBytes);
    if (nDataBytes & 1) {
      image.push_back(0);
    }
  } catch (const std::bad_alloc&) {
    return DSERR_OUTOFMEMORY;
  }

  SDL_RWops* pRw = SDL_RWFromConstMem(image.data(), static_cast<int>(image.size()));
  if (!pRw) {
    return DSERR_GENERIC;
  }
  SDL_AudioSpec audioSpec = {};
  SdlWaveBuffer wave;
  Uint32 nWaveBytes = 0;
  // The argument 1 makes SDL close pRw, on failure too.
  if (!SDL_LoadWAV_RW(pRw, 1, &audioSpec, &wave.p, &nWaveBytes) || nWaveBytes == 0 || audioSpec.channels == 0 ||
      audioSpec.freq <= 0) {
    return DSERR_BADFORMAT;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, audioSpec.format, audioSpec.channels, audioSpec.freq, AUDIO_S16LSB, audioSpec.channels, audioSpec.freq) < 0) {
    return DSERR_BADFORMAT;
  }
  try {
    // SDL converts in place, so the buffer needs room for the largest intermediate form: 8-bit
    // samples need at least twice their size.
    std::vector<BYTE> work(static_cast<size_t>(nWaveBytes) * (cvt.len_mult > 0 ? cvt.len_mult : 1));
    std::memcpy(work.data(), wave.p, nWaveBytes);
    size_t nOut = nWaveBytes;
    if (cvt.needed) {
      cvt.buf = work.data();
      cvt.len = static_cast<int>(nWaveBytes);
      if (SDL_ConvertAudio(&cvt) != 0) {
        return DSERR_BADFORMAT;
      }
      nOut = static_cast<size_t>(cvt.len_cvt);
    }
    work.resize(nOut);
    pPcm->swap(work);
  } catch (const std::bad_alloc&) {
    return DSERR_OUTOFMEMORY;
  }
  // Stereo at 22050 Hz gives a block of 4 bytes and 88200 bytes per second.
  WORD nBlock = static_cast<WORD>(audioSpec.channels * 2);
  *pPcmFormat = WAVEFORMATEX{WAVE_FORMAT_PCM, audioSpec.channels, static_cast<DWORD>(audioSpec.freq),
                             static_cast<DWORD>(audioSpec.freq) * nBlock, nBlock, 16, 0};
  return DS_OK;
}
