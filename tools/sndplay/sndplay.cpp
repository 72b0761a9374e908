// sndplay NAME [ARCHIVE]: plays one sound of the content archive (the sounds of GAME\SOUNDS,
// named as the game names them, e.g. GAME_BAR_GOALCHECK) and exits when it has ended. The
// archive defaults to VENDARO.rez beside the program. Plays on the SDL audio device (the dummy
// driver when SDL_AUDIODRIVER=dummy), or silently when there is none.
#include <cstdio>
#include <string>

#include "platform/QelClock.h"
#include "engine/sound/QelOggVorbisDecoderKiv32.h"
#include "platform/QelProgramFolder.h"
#include "engine/rez/RezMgr.h"
#include "engine/sound/SoundMgr.h"

namespace {

bool AnyPlaying(CSound* pSound) {
  for (CDirectSoundBufferInst* pInst : pSound->GetBuffer()->GetInstances()) {
    if (pInst->IsPlaying()) {
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: sndplay NAME [ARCHIVE]\n");
    return 2;
  }
  std::string folder = QelGetProgramFolder();
  if (!folder.empty() && folder.back() != '/') {
    folder += '/';
  }
  std::string archive = argc == 3 ? argv[2] : folder + "VENDARO.rez";
  CRezMgr rez;
  if (!rez.Open(archive.c_str())) {
    std::fprintf(stderr, "sndplay: cannot open the archive %s\n", archive.c_str());
    return 1;
  }
  CDirectSoundMgrStreamRez ds;
  ds.Init(nullptr, DSSCL_PRIORITY, 0);
  CSoundMgr sounds;
  sounds.Attach(&ds, TRUE);
  CQelOggVorbisDecoderKiv32 ogg;
  sounds.RegisterDecoder(&ogg);
  int nLoaded = sounds.LoadSoundDir(rez.GetDir("GAME_SOUNDS"), "GAME", "_");
  CSound* pSound = sounds.GetSound(argv[1]);
  if (!pSound) {
    std::fprintf(stderr, "sndplay: no sound named %s among the %d loaded from %s\n", argv[1], nLoaded,
                 archive.c_str());
    for (CSound* p = sounds.GetFirstSound(); p; p = sounds.GetNextSound(p)) {
      std::fprintf(stderr, "  %s\n", p->GetName().c_str());
    }
    return 1;
  }
  const char* pDevice = ds.GetDeviceName();
  std::printf("sndplay: %s on %s\n", argv[1], pDevice ? pDevice : "the default device (or silence)");
  sounds.SetPrimaryFormatFromSound(pSound, TRUE, TRUE);
  if (!pSound->Play()) {
    std::fprintf(stderr, "sndplay: %s did not start\n", argv[1]);
    return 1;
  }
  // Wait for the end, with a safety limit of a minute.
  DWORD nStart = timeGetTime();
  while (AnyPlaying(pSound) && timeGetTime() - nStart < 60000) {
    Sleep(10);
    ds.UpdateEffects();
  }
  // Let the device's own buffer drain before closing it.
  Sleep(100);
  sounds.Free();
  return 0;
}
