/*
 * Works on float audio held in memory: filters and reverberates it, converts it to and from WAVE
 * bytes, and derives level figures, loop-join figures and a picture from it. Length is taken from
 * the first channel alone, so the channels of one Audio must be equally long. ApplyReverb changes
 * its argument in place, while Measure and Spectrogram only read theirs. An SvFilter needs Set
 * before Process, as its coefficients start at zero.
 */
#include "tools/sndsynth/SoundDsp.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

const double kPi = 3.14159265358979323846;

// The floor sits where the formula itself reaches -200, so there is no step, and zero never
// reaches the logarithm.
double Db(double v) { return v > 1e-10 ? 20.0 * std::log10(v) : -200.0; }

// Reads n bytes, lowest first: 44 AC 00 00 gives 44100. n may be at most 4, and the caller checks
// that the bytes exist.
uint32_t Le(const uint8_t* p, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// Freeverb-style comb with a damped feedback path.
struct Comb {
  // Its length is the delay in samples. It must not be empty, because the position wraps by a
  // remainder.
  std::vector<float> buf;
  size_t at = 0;
  double store = 0;
  double Process(double x, double fFeedback, double fDamp) {
    double y = buf[at];
    // A one-pole low-pass inside the loop, so the echoes lose treble on each trip round; fDamp 0
    // feeds them back unchanged.
    store = y * (1 - fDamp) + store * fDamp;
    buf[at] = static_cast<float>(x + store * fFeedback);
    at = (at + 1) % buf.size();
    return y;
  }
};

// A single 1 comes out at once as -1, then as 1, 0.5, 0.25 and so on, one buffer length apart.
struct AllPass {
  std::vector<float> buf;
  size_t at = 0;
  double Process(double x) {
    double b = buf[at];
    buf[at] = static_cast<float>(x + b * 0.5);
    at = (at + 1) % buf.size();
    return b - x;
  }
};

// K weighting of the loudness measure (a high shelf near 1.5 kHz and a low cut near 38 Hz).
void KWeighting(uint32_t nRate, Biquad& shelf, Biquad& lowCut) {
  double w = 2 * kPi * 1500.0 / nRate, c = std::cos(w), alpha = std::sin(w) / (2 * std::sqrt(0.5));
  // The shelf raises the top by 4 dB. Every coefficient is divided by a0 because Biquad::Process
  // takes that term as 1.
  double A = std::pow(10.0, 4.0 / 40.0), sa = 2 * std::sqrt(A) * alpha;
  double a0 = (A + 1) - (A - 1) * c + sa;
  shelf.b0 = A * ((A + 1) + (A - 1) * c + sa) / a0;
  shelf.b1 = -2 * A * ((A - 1) + (A + 1) * c) / a0;
  shelf.b2 = A * ((A + 1) + (A - 1) * c - sa) / a0;
  shelf.a1 = 2 * ((A - 1) - (A + 1) * c) / a0;
  shelf.a2 = ((A + 1) - (A - 1) * c - sa) / a0;
  w = 2 * kPi * 38.0 / nRate;
  c = std::cos(w);
  alpha = std::sin(w) / (2 * 0.5);
  a0 = 1 + alpha;
  lowCut.b0 = (1 + c) / 2 / a0;
  lowCut.b1 = -(1 + c) / a0;
  lowCut.b2 = (1 + c) / 2 / a0;
  lowCut.a1 = -2 * c / a0;
  lowCut.a2 = (1 - alpha) / a0;
}

double BlockLoudness(double fPower) { return fPower > 0 ? -0.691 + 10 * std::log10(fPower) : -200.0; }

// In-place radix-2 transform without scaling. The size must be a power of two, as the steps below
// rely on halving it.
void Fft(std::vector<std::complex<double>>& a) {
  size_t n = a.size();
  // j counts in bit-reversed order. Swapping only when i < j moves each pair once: for n = 8, 1
  // and 4 trade places at i = 1 and stay put at i = 4.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    std::complex<double> wl = std::polar(1.0, -2 * kPi / len);
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w = 1;
      for (size_t k = 0; k < len / 2; ++k, w *= wl) {
        std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

uint32_t HeatColour(double t) {
  // Dark blue through purple and orange to pale yellow.
  static const double kStops[][3] = {{12, 10, 40}, {70, 30, 120}, {190, 50, 110}, {250, 140, 40}, {255, 245, 180}};
  t = std::clamp(t, 0.0, 1.0) * 4;
  // At t = 1 the scaled value is 4; the limit of 3 keeps i + 1 inside the table, and f = 1 gives
  // the last colour.
  int i = std::min(3, static_cast<int>(t));
  double f = t - i;
  uint32_t rgb = 0;
  for (int c = 0; c < 3; ++c) {
    rgb = (rgb << 8) | static_cast<uint32_t>(kStops[i][c] + (kStops[i + 1][c] - kStops[i][c]) * f);
  }
  return 0xFF000000u | rgb;
}

}  // namespace

// Changes only the coefficients and leaves the two states alone, so the cutoff can move in the
// middle of a sound.
void SvFilter::Set(double fCutoff, double fQ, uint32_t nRate) {
  fCutoff = std::clamp(fCutoff, 10.0, nRate * 0.45);
  m_fG = std::tan(kPi * fCutoff / nRate);
  m_fK = 1.0 / std::max(0.3, fQ);
  m_fA1 = 1.0 / (1.0 + m_fG * (m_fG + m_fK));
  m_fA2 = m_fG * m_fA1;
  m_fA3 = m_fG * m_fA2;
}

double SvFilter::Process(double x, Mode mode) {
  // v1 becomes the band-pass and v2 the low-pass output; the high-pass is what they leave of the
  // input.
  double v3 = x - m_fS2;
  double v1 = m_fA1 * m_fS1 + m_fA2 * v3;
  double v2 = m_fS2 + m_fA2 * m_fS1 + m_fA3 * v3;
  m_fS1 = 2 * v1 - m_fS1;
  m_fS2 = 2 * v2 - m_fS2;
  switch (mode) {
    case kLowPass: return v2;
    case kBandPass: return v1 * m_fK;  // unity gain at the centre
    default: return x - m_fK * v1 - v2;
  }
}

void ApplyReverb(Audio& audio, double fRoom, double fDamp, double fWet) {
  static const int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static const int kPasses[] = {556, 441, 341, 225};
  const int kSpread = 23;
  // Also keeps an empty channel list from reaching the division by the channel count below.
  if (fWet <= 0 || audio.channels.empty()) return;
  double fScale = audio.rate / 44100.0;
  // Runs from 0.7 to 0.98. It must stay below 1, or the combs would never die away.
  double fFeedback = 0.7 + 0.28 * std::clamp(fRoom, 0.0, 1.0);
  double fDamping = 0.4 * std::clamp(fDamp, 0.0, 1.0);
  size_t nChannels = std::min<size_t>(2, audio.channels.size());
  std::vector<std::vector<Comb>> combs(nChannels);
  std::vector<std::vector<AllPass>> passes(nChannels);
  for (size_t c = 0; c < nChannels; ++c) {
    // Delays are given for 44100 Hz and scaled: 1116 becomes 558 at 22050. The second side is 23
    // samples longer before scaling, and the minimum of 1 keeps a buffer from being empty.
    for (int d : kCombs) combs[c].push_back({std::vector<float>(std::max(1L, std::lround((d + kSpread * c) * fScale)))});
    for (int d : kPasses) passes[c].push_back({std::vector<float>(std::max(1L, std::lround((d + kSpread * c) * fScale)))});
  }
  size_t n = audio.Frames();
  for (size_t i = 0; i < n; ++i) {
    // The channels are summed before this frame is written, so the combs hear the dry signal only.
    // No frames are added for the tail.
    double fIn = 0;
    for (const auto& ch : audio.channels) fIn += ch[i];
    fIn *= 0.015 * 2 / audio.channels.size();
    for (size_t c = 0; c < nChannels; ++c) {
      double y = 0;
      for (Comb& comb : combs[c]) y += comb.Process(fIn, fFeedback, fDamping);
      for (AllPass& pass : passes[c]) y = pass.Process(y);
      audio.channels[c][i] += static_cast<float>(y * fWet * 3);
    }
  }
}

// Fills out only once the format has been accepted, so a failed read leaves it as it was.
bool ReadWave(const std::string& path, Audio& out, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Buffer iterators do not touch the stream's flags, so this catches a file that could not be
  // opened.
  if (!in.eof() && !in) {
    why = "cannot read the file";
    return false;
  }
  if (f.size() < 12 || std::memcmp(f.data(), "RIFF", 4) != 0 || std::memcmp(f.data() + 8, "WAVE", 4) != 0) {
    why = "not a RIFF WAVE file";
    return false;
  }
  int nFormat = 0, nChannels = 0, nBits = 0;
  uint32_t nRate = 0;
  const uint8_t* pData = nullptr;
  size_t nBytes = 0;
  for (size_t at = 12; at + 8 <= f.size();) {
    // A chunk that claims more than the file holds is cut to what is left.
    size_t nSize = std::min<size_t>(Le(&f[at + 4], 4), f.size() - at - 8);
    const uint8_t* p = &f[at + 8];
    if (std::memcmp(&f[at], "fmt ", 4) == 0 && nSize >= 16) {
      nFormat = static_cast<int>(Le(p, 2));
      nChannels = static_cast<int>(Le(p + 2, 2));
      nRate = Le(p + 4, 4);
      nBits = static_cast<int>(Le(p + 14, 2));
      // The extensible format keeps the real format code in the first two bytes of its sub-format
      // field, at offset 24.
      if (nFormat == 0xFFFE && nSize >= 26) nFormat = static_cast<int>(Le(p + 24, 2));
    } else if (std::memcmp(&f[at], "data", 4) == 0) {
      pData = p;
      nBytes = nSize;
    }
    // Chunks are padded to an even length: a size of 5 advances by 8 + 5 + 1 = 14.
    at += 8 + nSize + (nSize & 1);
  }
  bool bPcm = nFormat == 1 && (nBits == 8 || nBits == 16);
  bool bFloat = nFormat == 3 && nBits == 32;
  // Checked after the whole walk, so the fmt and data chunks may come in either order.
  if (!pData || nChannels < 1 || nChannels > 8 || nRate < 1000 || (!bPcm && !bFloat)) {
    why = "unsupported WAVE format (8/16-bit PCM or 32-bit float, 1-8 channels)";
    return false;
  }
  size_t nStep = static_cast<size_t>(nBits / 8) * nChannels;
  size_t nFrames = nBytes / nStep;
  out.rate = nRate;
  out.channels.assign(nChannels, std::vector<float>(nFrames));
  for (size_t i = 0; i < nFrames; ++i) {
    for (int c = 0; c < nChannels; ++c) {
      const uint8_t* s = pData + i * nStep + c * (nBits / 8);
      float v;
      if (bFloat) {
        uint32_t u = Le(s, 4);
        std::memcpy(&v, &u, 4);
      } else if (nBits == 16) {
        v = static_cast<int16_t>(Le(s, 2)) / 32768.f;
      } else {
        v = (s[0] - 128) / 128.f;
      }
      out.channels[c][i] = v;
    }
  }
  return true;
}

std::vector<uint8_t> WaveImage(const Audio& audio) {
  std::vector<uint8_t> out;
  auto put = [&out](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto tag = [&out](const char* p) { out.insert(out.end(), p, p + 4); };
  uint32_t nChannels = static_cast<uint32_t>(audio.channels.size());
  uint32_t nData = static_cast<uint32_t>(audio.Frames() * nChannels * 2);
  tag("RIFF");
  // Counts the bytes after this field. One second of 44100 Hz mono has 88200 bytes of samples and
  // gives 88236.
  put(4 + 24 + 8 + nData, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);
  put(nChannels, 2);
  put(audio.rate, 4);
  put(audio.rate * nChannels * 2, 4);
  put(nChannels * 2, 2);
  put(16, 2);
  tag("data");
  put(nData, 4);
  for (size_t i = 0; i < audio.Frames(); ++i) {
    for (const auto& ch : audio.channels) {
      // Clamping first keeps loud samples from wrapping round in 16 bits. Full scale reads back as
      // 32767/32768, which Measure still counts as clipped.
      long v = std::lround(std::clamp(static_cast<double>(ch[i]), -1.0, 1.0) * 32767.0);
      put(static_cast<uint16_t>(static_cast<int16_t>(v)), 2);
    }
  }
  return out;
}

Measures Measure(const Audio& audio, bool bLoop) {
  Measures m;
  size_t n = audio.Frames();
  m.frames = n;
  if (n == 0) return m;
  // Peak, clipping and plain RMS.
  double fPeak = 0, fSum = 0;
  for (const auto& ch : audio.channels) {
    for (float v : ch) {
      double a = std::fabs(v);
      fPeak = std::max(fPeak, a);
      if (a >= 32767.0 / 32768.0) ++m.clipped;
      fSum += static_cast<double>(v) * v;
    }
  }
  m.peakDb = Db(fPeak);
  m.rmsDb = Db(std::sqrt(fSum / (n * audio.channels.size())));

  // K-weighted power per frame, summed over channels; a mono sound counts as heard on both
  // speakers. A loop's filters run over it once first, so its start is weighed as it plays.
  std::vector<double> power(n, 0.0);
  double fChannelWeight = audio.channels.size() == 1 ? 2.0 : 1.0;
  for (const auto& ch : audio.channels) {
    Biquad shelf, lowCut;
    KWeighting(audio.rate, shelf, lowCut);
    if (bLoop) {
      for (float v : ch) lowCut.Process(shelf.Process(v));
    }
    for (size_t i = 0; i < n; ++i) {
      double y = lowCut.Process(shelf.Process(ch[i]));
      power[i] += fChannelWeight * y * y;
    }
  }
  // Gated blocks of 400 ms (or the whole of a shorter sound), a quarter block apart.
  size_t nBlock = std::min<size_t>(n, audio.rate * 4 / 10);
  size_t nHop = std::max<size_t>(1, nBlock / 4);
  std::vector<double> prefix(n + 1, 0.0);
  for (size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + power[i];
  auto blockPower = [&](size_t start) {
    if (start + nBlock <= n) return (prefix[start + nBlock] - prefix[start]) / nBlock;
    // For n = 100, nBlock = 40 and start = 80 this adds frames 80..99 and 0..19.
    return (prefix[n] - prefix[start] + prefix[start + nBlock - n]) / nBlock;  // wrapped
  };
  std::vector<double> blocks;
  // In a loop a block may start anywhere; otherwise only where a whole block still fits.
  size_t nLast = bLoop ? n : n - nBlock + 1;
  for (size_t s = 0; s < nLast; s += nHop) blocks.push_back(blockPower(s));
  double fGated = 0;
  size_t nGated = 0;
  for (double z : blocks) {
    // Blocks at or below -70 count as silence. If none is louder, m.loudness keeps its default.
    if (BlockLoudness(z) > -70) fGated += z, ++nGated;
  }
  if (nGated) {
    // The second gate lies 10 below the loudness of the mean power, so pauses do not pull the
    // result down. The loudest block passes it, so nKept is not zero.
    double fRelative = BlockLoudness(fGated / nGated) - 10;
    double fKept = 0;
    size_t nKept = 0;
    for (double z : blocks) {
      if (BlockLoudness(z) > -70 && BlockLoudness(z) > fRelative) fKept += z, ++nKept;
    }
    m.loudness = BlockLoudness(fKept / nKept);
  }

  if (bLoop && n > audio.rate / 5) {
    size_t nLevel = audio.rate / 4;
    double fHead = 0, fTail = 0;
    for (const auto& ch : audio.channels) {
      for (size_t i = 0; i < nLevel; ++i) {
        fHead += static_cast<double>(ch[i]) * ch[i];
        fTail += static_cast<double>(ch[n - 1 - i]) * ch[n - 1 - i];
      }
    }
    m.seamLevelDb = std::fabs(10 * std::log10((fHead + 1e-12) / (fTail + 1e-12)));
    // Steps and slope changes across the join against those of the 10 ms on either side.
    size_t nNear = audio.rate / 100;
    for (const auto& ch : audio.channels) {
      auto at = [&](long i) { return static_cast<double>(ch[(i + static_cast<long>(n)) % n]); };
      double fStep = 0, fBend = 0;
      for (long i = -static_cast<long>(nNear); i < static_cast<long>(nNear); ++i) {
        // The step at -1 and the bends at -1 and 0 cross the join itself. Leaving both positions
        // out gives the count of 2 * nNear - 2.
        if (i == -1 || i == 0) continue;
        double d = at(i + 1) - at(i);
        double d2 = at(i + 1) - 2 * at(i) + at(i - 1);
        fStep += d * d;
        fBend += d2 * d2;
      }
      fStep = std::max(std::sqrt(fStep / (2 * nNear - 2)), 1e-4);
      fBend = std::max(std::sqrt(fBend / (2 * nNear - 2)), 1e-4);
      // About 1 means the join steps like its surroundings. The worst channel is kept.
      m.seamJump = std::max(m.seamJump, std::fabs(at(0) - at(-1)) / fStep);
      double fBendIn = std::fabs(at(0) - 2 * at(-1) + at(-2));
      double fBendOut = std::fabs(at(1) - 2 * at(0) + at(-1));
      m.seamSlope = std::max(m.seamSlope, std::max(fBendIn, fBendOut) / fBend);
    }
  }
  return m;
}

std::vector<uint32_t> Spectrogram(const Audio& audio, int nWidth, int nWaveHeight, int nSpecHeight) {
  int nHeight = nWaveHeight + nSpecHeight;
  std::vector<uint32_t> px(static_cast<size_t>(nWidth) * nHeight, 0xFFF4F2EAu);
  size_t n = audio.Frames();
  if (n == 0 || nWidth <= 0) return px;
  std::vector<double> mono(n, 0.0);
  for (const auto& ch : audio.channels) {
    for (size_t i = 0; i < n; ++i) mono[i] += ch[i] / audio.channels.size();
  }
  // Waveform: the range of each column's samples around the centre line.
  int nMid = nWaveHeight / 2;
  for (int x = 0; x < nWidth; ++x) {
    // With fewer samples than columns, b is still at least a + 1, so each column shows a sample.
    size_t a = n * x / nWidth, b = std::max(a + 1, n * (x + 1) / nWidth);
    double lo = 0, hi = 0;
    for (size_t i = a; i < b && i < n; ++i) lo = std::min(lo, mono[i]), hi = std::max(hi, mono[i]);
    int y0 = nMid - static_cast<int>(hi * (nMid - 1)), y1 = nMid - static_cast<int>(lo * (nMid - 1));
    for (int y = 0; y < nWaveHeight; ++y) {
      uint32_t& p = px[static_cast<size_t>(y) * nWidth + x];
      if (y >= y0 && y <= y1) p = 0xFF3A2E5Cu;
      else if (y == nMid) p = 0xFFB9B7C9u;
    }
  }
  // Spectrogram: one Hann-windowed transform per column, rows on a log scale 40 Hz..Nyquist.
  const size_t kSize = 2048;
  std::vector<double> window(kSize);
  for (size_t i = 0; i < kSize; ++i) window[i] = 0.5 - 0.5 * std::cos(2 * kPi * i / (kSize - 1));
  double fLow = std::log(40.0), fHigh = std::log(audio.rate / 2.0);
  std::vector<std::complex<double>> buf(kSize);
  for (int x = 0; x < nWidth; ++x) {
    long centre = static_cast<long>((x + 0.5) * n / nWidth);
    for (size_t i = 0; i < kSize; ++i) {
      long s = centre - static_cast<long>(kSize / 2) + static_cast<long>(i);
      buf[i] = (s >= 0 && s < static_cast<long>(n)) ? mono[s] * window[i] : 0.0;
    }
    Fft(buf);
    for (int y = 0; y < nSpecHeight; ++y) {
      double f0 = std::exp(fLow + (fHigh - fLow) * (nSpecHeight - 1 - y + 0.0) / nSpecHeight);
      double f1 = std::exp(fLow + (fHigh - fLow) * (nSpecHeight - y + 0.0) / nSpecHeight);
      size_t k0 = static_cast<size_t>(f0 * kSize / audio.rate), k1 = static_cast<size_t>(f1 * kSize / audio.rate);
      // Low rows are narrower than one bin (about 21.5 Hz at 44100), so k1 is held to at least k0.
      k1 = std::clamp<size_t>(k1, k0, kSize / 2 - 1);
      double mag = 0;
      for (size_t k = k0; k <= k1; ++k) mag = std::max(mag, std::abs(buf[k]));
      // A full-scale sine peaks at kSize / 4, as the window halves it and the mirrored bin takes
      // half of the rest. The factor brings it to 0 dB.
      double db = Db(mag * 4 / kSize);
      px[static_cast<size_t>(nWaveHeight + y) * nWidth + x] = HeatColour((db + 90) / 90);
    }
  }
  return px;
}
