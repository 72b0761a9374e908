// Signal pieces shared by the sound tools: filters, a small stereo reverb, WAVE files in and out,
// and the measurements the content build checks every sound with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kSynthRate = 44100;

// Planar float audio, -1..1 full scale.
struct Audio {
  uint32_t rate = kSynthRate;
  std::vector<std::vector<float>> channels;
  size_t Frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

// State-variable filter (trapezoidal), stable under per-sample cutoff changes.
class SvFilter {
 public:
  enum Mode { kLowPass, kHighPass, kBandPass };
  void Set(double fCutoff, double fQ, uint32_t nRate);
  double Process(double x, Mode mode);

 private:
  double m_fG = 0, m_fK = 1, m_fA1 = 0, m_fA2 = 0, m_fA3 = 0;
  double m_fS1 = 0, m_fS2 = 0;
};

// Direct-form biquad (loudness weighting).
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double z1 = 0, z2 = 0;
  double Process(double x) {
    double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// Comb and all-pass reverb; room 0..1 sets the decay, damp 0..1 the darkening of the tail, wet
// the share of the reverberated signal mixed in. Mono input gives a mono result; stereo is
// reverberated with slightly different tunings per side.
void ApplyReverb(Audio& audio, double fRoom, double fDamp, double fWet);

// RIFF WAVE: 8/16-bit PCM or 32-bit float in, 16-bit PCM out. Read fails with a reason.
bool ReadWave(const std::string& path, Audio& out, std::string& why);
std::vector<uint8_t> WaveImage(const Audio& audio);

struct Measures {
  size_t frames = 0;
  double peakDb = -200;    // highest sample, dB of full scale
  size_t clipped = 0;      // samples at full scale
  double loudness = -200;  // gated, K-weighted mean power (LUFS-like)
  double rmsDb = -200;     // plain RMS of the whole sound
  // Loops only: how the last moments lead into the first.
  double seamLevelDb = 0;  // |level of the last 50 ms - level of the first 50 ms|
  double seamJump = 0;     // step across the join / typical step near it
  double seamSlope = 0;    // change of slope across the join / typical change near it
};

// bLoop measures the seam and weighs a loop as it plays, wrapped around.
Measures Measure(const Audio& audio, bool bLoop);

// Waveform strip above a log-frequency spectrogram, as 0xAARRGGBB pixels.
std::vector<uint32_t> Spectrogram(const Audio& audio, int nWidth, int nWaveHeight, int nSpecHeight);
