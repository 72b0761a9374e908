// sndcheck: measures sounds for the content build, draws their pictures, and cuts rendered
// music into loops.
//
//   sndcheck measure [--loop] [--picture OUT.png] IN.wav|IN.ogg
//       prints one line: frames rate channels peak (dBFS) clipped (samples at full scale)
//       loudness (gated, K-weighted, LUFS-like) rms (dBFS), and for a loop how its end leads
//       into its start: seamlevel (dB), seamjump and seamslope (the step and the change of
//       slope across the join against those near it; about 1 for a seamless loop). An Ogg
//       item is measured as the game's decoder turns it into PCM.
//   sndcheck loop IN.wav OUT.wav FROM FRAMES ROOM WET LOUDNESS CEILING
//       reverberates a rendering that plays its loop twice (room 0 for none), keeps FRAMES
//       frames from FROM (the second time round, so tails of the end carry into the start),
//       and levels it to LOUDNESS, or lower so its peak stays under CEILING dBFS
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/sound/QelOggVorbis.h"
#include "platform/QelDiskName.h"
#include "platform/QelPngWriter.h"
#include "tools/sndsynth/SoundDsp.h"

namespace {

int Fail(const std::string& text) {
  std::fprintf(stderr, "sndcheck: %s\n", text.c_str());
  return 1;
}

// An Ogg item is decoded as the game decodes it, so the measures are of what it will play.
bool LoadOgg(const std::vector<unsigned char>& data, Audio& audio, std::string& why) {
  WAVEFORMATEX* pFormat = nullptr;
  BYTE* pPcm = nullptr;
  DWORD nBytes = 0;
  int nResult = DecodeOggVorbisToPcm(data.data(), data.size(), &pFormat, &pPcm, &nBytes, -1, 0);
  if (nResult != QEL_OGG_OK) {
    why = "the game's decoder refuses it (" + std::to_string(nResult) + ")";
    return false;
  }
  size_t nChannels = pFormat->nChannels;
  size_t nFrames = nBytes / (2 * nChannels);
  audio.rate = pFormat->nSamplesPerSec;
  audio.channels.assign(nChannels, std::vector<float>(nFrames));
  const int16_t* pSamples = reinterpret_cast<const int16_t*>(pPcm);
  for (size_t i = 0; i < nFrames; ++i) {
    for (size_t c = 0; c < nChannels; ++c) audio.channels[c][i] = pSamples[i * nChannels + c] / 32768.f;
  }
  delete pFormat;
  delete[] pPcm;
  return true;
}

bool Load(const char* path, Audio& audio) {
  std::string why;
  std::vector<unsigned char> head;
  bool bOk;
  if (QelReadWholeFile(path, head, 256u << 20) && head.size() >= 4 && std::memcmp(head.data(), "OggS", 4) == 0) {
    bOk = LoadOgg(head, audio, why);
  } else {
    bOk = ReadWave(path, audio, why);
  }
  if (!bOk) Fail(std::string(path) + ": " + why);
  return bOk;
}

void Print(const Audio& a, const Measures& m, bool bLoop) {
  std::printf("frames=%zu rate=%u channels=%zu peak=%.2f clipped=%zu loudness=%.2f rms=%.2f", m.frames, a.rate,
              a.channels.size(), m.peakDb, m.clipped, m.loudness, m.rmsDb);
  if (bLoop) std::printf(" seamlevel=%.2f seamjump=%.2f seamslope=%.2f", m.seamLevelDb, m.seamJump, m.seamSlope);
  std::printf("\n");
}

int MeasureCommand(int argc, char** argv) {
  bool bLoop = false;
  const char* pPicture = nullptr;
  int i = 2;
  for (; i < argc - 1; ++i) {
    std::string arg = argv[i];
    if (arg == "--loop") bLoop = true;
    else if (arg == "--picture" && i + 1 < argc - 1) pPicture = argv[++i];
    else return Fail("unknown option " + arg);
  }
  if (i != argc - 1) return Fail("usage: sndcheck measure [--loop] [--picture OUT.png] IN.wav");
  Audio audio;
  if (!Load(argv[i], audio)) return 1;
  Print(audio, Measure(audio, bLoop), bLoop);
  if (pPicture) {
    const int kWidth = 560, kWave = 48, kSpec = 112;
    std::vector<uint32_t> px = Spectrogram(audio, kWidth, kWave, kSpec);
    if (!QelWritePng(pPicture, px.data(), kWidth, kWave + kSpec, kWidth)) return Fail(std::string("cannot write ") + pPicture);
  }
  return 0;
}

int LoopCommand(int argc, char** argv) {
  if (argc != 10) return Fail("usage: sndcheck loop IN.wav OUT.wav FROM FRAMES ROOM WET LOUDNESS CEILING");
  char* end = nullptr;
  long nFrom = std::strtol(argv[4], &end, 10);
  long nFrames = std::strtol(argv[5], &end, 10);
  double fRoom = std::atof(argv[6]), fWet = std::atof(argv[7]);
  double fTarget = std::atof(argv[8]), fCeiling = std::atof(argv[9]);
  Audio audio;
  if (!Load(argv[2], audio)) return 1;
  if (nFrom < 0 || nFrames <= 0 || static_cast<size_t>(nFrom + nFrames) > audio.Frames()) {
    return Fail(std::string(argv[2]) + ": the rendering holds " + std::to_string(audio.Frames()) +
                " frames, too few for a loop of " + std::to_string(nFrames) + " from " + std::to_string(nFrom));
  }
  if (fRoom > 0) ApplyReverb(audio, fRoom, 0.5, fWet);
  for (auto& ch : audio.channels) {
    ch.erase(ch.begin() + nFrom + nFrames, ch.end());
    ch.erase(ch.begin(), ch.begin() + nFrom);
  }
  Measures m = Measure(audio, true);
  if (m.loudness < -70) return Fail(std::string(argv[2]) + ": the rendering is silent");
  double fGainDb = std::min(fTarget - m.loudness, fCeiling - m.peakDb);
  double fGain = std::pow(10.0, fGainDb / 20);
  for (auto& ch : audio.channels) {
    for (float& s : ch) s = static_cast<float>(s * fGain);
  }
  std::vector<uint8_t> image = WaveImage(audio);
  if (!QelWriteFileAtomic(argv[3], image.data(), image.size())) return Fail(std::string("cannot write ") + argv[3]);
  std::printf("gain=%.2f\n", fGainDb);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (command == "measure") return MeasureCommand(argc, argv);
  if (command == "loop") return LoopCommand(argc, argv);
  std::fprintf(stderr, "usage: sndcheck measure|loop ...\n");
  return 2;
}
