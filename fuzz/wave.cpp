// WAVE data into sound buffers: the RIFF parser, the conversion of compressed formats and the
// filling of the buffer. The clock stands still, so nothing is mixed.
#include <cstddef>
#include <cstdint>

#include "libs/DSndMgr/DirectSoundMgr.h"
#include "libs/DSndMgr/DirectSoundWave.h"
#include "platform/QelClock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  static CQelFakeClock s_clock;
  static CQelSoundCapture* s_pCapture = [] {
    QelSetClockSource(&s_clock);
    return new CQelSoundCapture();
  }();
  static CDirectSoundMgr* s_pMgr = [] {
    auto* p = new CDirectSoundMgr();
    p->Init(nullptr, DSSCL_PRIORITY, 0);
    return p;
  }();
  (void)s_pCapture;
  CWaveData wave;
  ParseWaveData(pData, nSize, &wave, nullptr);
  for (BOOL bReduce : {FALSE, TRUE}) {
    if (CDirectSoundBuffer* p = s_pMgr->CreateBufferFromWav(pData, static_cast<DWORD>(nSize), 0x100EA, bReduce)) {
      p->PlayInstance(100, 0, 0, FALSE);
      s_pMgr->ReleaseBuffer(p);
    }
  }
  return 0;
}
