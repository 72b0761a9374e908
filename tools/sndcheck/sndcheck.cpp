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
//       frames from FROM (a later time round, so tails of the end carry into the start),
//       levels it to LOUDNESS and holds its peaks under CEILING dBFS with a gentle limiter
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

// Holds a loop's peaks under the ceiling: the gain falls just before a peak (2 ms ahead) and
// comes back over about 80 ms. It runs round the loop twice, so the join is treated like any
// other moment.
void Limit(Audio& audio, double fCeiling) {
  size_t n = audio.Frames();
  size_t nAhead = audio.rate / 500;
  if (n < 4 * nAhead) return;
  std::vector<double> need(n, 1.0);
  for (const auto& ch : audio.channels) {
    for (size_t i = 0; i < n; ++i) {
      double a = std::fabs(ch[i]);
      if (a > fCeiling) need[i] = std::min(need[i], fCeiling / a);
    }
  }
  // Least need within the look-ahead on either side, then averaged over the look-ahead:
  // never above what any sample near it needs.
  std::vector<double> low(n, 1.0), gain(n, 1.0);
  for (size_t i = 0; i < n; ++i) {
    if (need[i] >= 1.0) continue;
    for (size_t k = 0; k <= 2 * nAhead; ++k) {
      size_t j = (i + n + k - nAhead) % n;
      low[j] = std::min(low[j], need[i]);
    }
  }
  double fSum = 0;
  for (size_t k = 0; k < nAhead; ++k) fSum += low[(n - nAhead / 2 + k) % n];
  for (size_t i = 0; i < n; ++i) {
    gain[i] = fSum / nAhead;
    fSum += low[(i + nAhead - nAhead / 2) % n] - low[(i + n - nAhead / 2) % n];
  }
  double fRelease = std::exp(-1.0 / (0.08 * audio.rate)), g = 1.0;
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < n; ++i) {
      g = std::min(gain[i], 1.0 - (1.0 - g) * fRelease);
      if (pass == 1) {
        for (auto& ch : audio.channels) ch[i] = static_cast<float>(ch[i] * g);
      }
    }
  }
}

void Scale(Audio& audio, double fGainDb) {
  float fGain = static_cast<float>(std::pow(10.0, fGainDb / 20));
  for (auto& ch : audio.channels) {
    for (float& s : ch) s *= fGain;
  }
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
  // Level to the target, holding the peaks under the ceiling; a second round makes up for
  // what the limiting took off.
  double fTotalDb = 0;
  for (int round = 0; round < 2; ++round) {
    Measures m = Measure(audio, true);
    if (m.loudness < -70) return Fail(std::string(argv[2]) + ": the rendering is silent");
    double fGainDb = std::min(fTarget - m.loudness, 12.0);
    Scale(audio, fGainDb);
    fTotalDb += fGainDb;
    Limit(audio, std::pow(10.0, fCeiling / 20));
  }
  std::vector<uint8_t> image = WaveImage(audio);
  if (!QelWriteFileAtomic(argv[3], image.data(), image.size())) return Fail(std::string("cannot write ") + argv[3]);
  std::printf("gain=%.2f\n", fTotalDb);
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
