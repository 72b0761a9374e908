// Ogg Vorbis items: decoded at full and half rate, 16 and 8 bits (chosen by the first byte).
#include <cstddef>
#include <cstdint>

#include "engine/sound/QelOggVorbis.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int mode = data[0];
  WAVEFORMATEX* format = nullptr;
  BYTE* pcm = nullptr;
  DWORD pcmSize = 0;
  int result = DecodeOggVorbisToPcm(data + 1, size - 1, &format, &pcm, &pcmSize,
                                    (mode & 2) ? 22050 : -1, (mode & 1) ? QEL_OGG_8BIT : 0);
  if (result == QEL_OGG_OK) {
    if (!format || !pcm || pcmSize == 0 || pcmSize % format->nBlockAlign) __builtin_trap();
    delete format;
    delete[] pcm;
  }
  return 0;
}
