#include "tools/sndsynth/SoundRecipe.h"

#include <algorithm>
#include <cmath>
#include <sstream>

bool ParseRecipes(const std::string& text, std::vector<SoundRecipe>* pRecipes, std::string* pError) {
  std::istringstream in(text);
  std::string line;
  int nLine = 0;
  while (std::getline(in, line)) {
    ++nLine;
    size_t nFirst = line.find_first_not_of(" \t\r");
    if (nFirst == std::string::npos || line[nFirst] == '#') {
      continue;
    }
    std::istringstream fields(line);
    SoundRecipe r;
    std::string loop;
    if (!(fields >> r.name >> r.kind >> r.f0 >> r.f1 >> r.lengthMs >> r.attackMs >> r.releaseMs >> r.volume >> loop)) {
      *pError = "line " + std::to_string(nLine) + ": expected name kind f0 f1 ms attack release volume loop";
      return false;
    }
    bool bKind = r.kind == "tone" || r.kind == "chirp" || r.kind == "square" || r.kind == "noise";
    if (!bKind || r.f0 <= 0 || r.f1 <= 0 || r.f0 >= kSynthRate / 2 || r.f1 >= kSynthRate / 2 || r.lengthMs <= 0 ||
        r.lengthMs > 60000 || r.attackMs < 0 || r.releaseMs < 0 || r.volume <= 0 || r.volume > 100 ||
        (loop != "true" && loop != "false")) {
      *pError = "line " + std::to_string(nLine) + ": a value is out of range";
      return false;
    }
    r.loop = loop == "true";
    std::string type;
    if (fields >> type) {
      if (type != "wav" && type != "ogg") {
        *pError = "line " + std::to_string(nLine) + ": type must be wav or ogg";
        return false;
      }
      r.type = type;
    }
    pRecipes->push_back(r);
  }
  return true;
}

std::vector<int16_t> Synthesise(const SoundRecipe& r) {
  size_t n = static_cast<size_t>(r.lengthMs) * kSynthRate / 1000;
  if (r.loop) {
    // A whole number of cycles of f0.
    double fPeriod = kSynthRate / r.f0;
    size_t nCycles = std::max<size_t>(1, static_cast<size_t>(std::lround(n / fPeriod)));
    n = static_cast<size_t>(std::lround(nCycles * fPeriod));
  }
  std::vector<int16_t> out(n);
  const double kTwoPi = 6.283185307179586;
  double fPhase = 0;
  double fLow = 0;
  uint32_t nSeed = 12345;
  double fCutoff = 1.0 - std::exp(-kTwoPi * r.f0 / kSynthRate);
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / n;
    double fFreq = r.kind == "chirp" ? r.f0 * std::pow(r.f1 / r.f0, t) : r.f0 + (r.f1 - r.f0) * t;
    if (r.loop) {
      fFreq = r.f0;
    }
    double s;
    if (r.kind == "noise") {
      nSeed = nSeed * 214013u + 2531011u;
      double fWhite = ((nSeed >> 16) & 0x7FFF) / 16383.5 - 1.0;
      fLow += (fWhite - fLow) * fCutoff;
      s = std::clamp(fLow * 2.0, -1.0, 1.0);
    } else {
      s = std::sin(fPhase);
      if (r.kind == "square") {
        s = s >= 0 ? 0.7 : -0.7;
      }
      fPhase = std::fmod(fPhase + kTwoPi * fFreq / kSynthRate, kTwoPi);
    }
    double fEnv = 1.0;
    if (!r.loop) {
      double fMs = i * 1000.0 / kSynthRate;
      double fLeft = (n - i) * 1000.0 / kSynthRate;
      if (r.attackMs > 0 && fMs < r.attackMs) {
        fEnv = fMs / r.attackMs;
      }
      if (r.releaseMs > 0 && fLeft < r.releaseMs) {
        fEnv = std::min(fEnv, fLeft / r.releaseMs);
      }
    }
    out[i] = static_cast<int16_t>(std::lround(s * fEnv * r.volume / 100.0 * 32767.0));
  }
  return out;
}

std::vector<uint8_t> WaveImage(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  auto put32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&out](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&out](const char* p) { out.insert(out.end(), p, p + 4); };
  uint32_t nData = static_cast<uint32_t>(samples.size() * 2);
  tag("RIFF");
  put32(4 + 24 + 8 + nData);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);
  put16(1);
  put32(kSynthRate);
  put32(kSynthRate * 2);
  put16(2);
  put16(16);
  tag("data");
  put32(nData);
  for (int16_t s : samples) put16(static_cast<uint16_t>(s));
  return out;
}
