/*
 * Turns recipe text into sound samples. ParseRecipes reads it line by line, passes the key=value
 * fields to a table of setters and puts each voice under the sound before it. Synthesise then
 * expands every voice into instances, renders each one alone through RenderVoice and mixes them,
 * with pan applied per instance and reverb and gain on the whole. All randomness comes from seeds
 * in the recipe, so the number and order of the draws are part of the result: adding one in the
 * middle changes the sound.
 */
#include "tools/sndsynth/SoundRecipe.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>

namespace {

const double kTwoPi = 6.283185307179586;

// Small deterministic generator: the same recipe always gives the same samples.
struct Random {
  uint32_t state;
  // Default seeds are neighbours such as 1, 2 and 3; the multiplication spreads them over the 32
  // bits before the first step.
  explicit Random(uint32_t seed) : state(seed * 2654435761u + 0x9E3779B9u) { Next(); }
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  // The top 24 bits divided by 2^24, so 1 itself is not reached.
  double Unit() { return (Next() >> 8) / 16777216.0; }  // 0..1
  double Signed() { return Unit() * 2 - 1; }
};

bool Number(const std::string& text, double* pOut) {
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // The whole text must be a finite number: "12x", "inf" and empty text fail and leave *pOut
  // alone.
  if (text.empty() || *end != '\0' || !std::isfinite(v)) return false;
  *pOut = v;
  return true;
}

bool Pair(const std::string& text, double* pA, double* pB) {
  size_t comma = text.find(',');
  return comma != std::string::npos && Number(text.substr(0, comma), pA) && Number(text.substr(comma + 1), pB);
}

// key=value setters; each returns false for a value it cannot take.
using Setter = std::function<bool(const std::string&)>;

Setter Range(double* p, double lo, double hi) {
  // The value is stored before it is checked, so after a failure the field holds the rejected
  // number; parsing ends there.
  return [=](const std::string& v) { return Number(v, p) && *p >= lo && *p <= hi; };
}

// The setters hold references and pointers into v, so the map must not be used once v is gone.
std::map<std::string, Setter> VoiceKeys(SoundVoice& v) {
  const double kNyquist = kSynthRate / 2.0 - 1;
  return {
      {"wave", [&v](const std::string& s) {
         v.wave = s;
         return s == "sine" || s == "tri" || s == "saw" || s == "square" || s == "noise" || s == "fm";
       }},
      {"f", Range(&v.f, 1, kNyquist)},
      {"to", Range(&v.to, 1, kNyquist)},
      {"glide", Range(&v.glideMs, 0.1, 60000)},
      {"at", Range(&v.atMs, 0, 60000)},
      {"dur", Range(&v.durMs, 0.5, 120000)},
      {"a", Range(&v.attackMs, 0, 60000)},
      {"d", Range(&v.decayMs, 0, 60000)},
      {"s", Range(&v.sustain, 0, 1)},
      {"r", Range(&v.releaseMs, 0, 60000)},
      {"vol", Range(&v.volDb, -90, 0)},
      {"pan", Range(&v.pan, -1, 1)},
      {"filter", [&v](const std::string& s) {
         v.filter = s;
         return s == "lp" || s == "hp" || s == "bp";
       }},
      {"cut", Range(&v.cut, 10, kNyquist)},
      {"cutto", Range(&v.cutTo, 10, kNyquist)},
      {"cutglide", Range(&v.cutGlideMs, 0.1, 60000)},
      {"q", Range(&v.q, 0.3, 30)},
      {"vowel", [&v](const std::string& s) {
         v.vowel = s.size() == 1 ? s[0] : 0;
         return std::string("aeiou").find(v.vowel) != std::string::npos && v.vowel;
       }},
      {"ratio", Range(&v.ratio, 0.01, 32)},
      {"index", Range(&v.index, 0, 50)},
      {"indexto", Range(&v.indexTo, 0, 50)},
      {"vib", [&v](const std::string& s) { return Pair(s, &v.vibRate, &v.vibDepth) && v.vibRate > 0 && v.vibRate < 100 && std::fabs(v.vibDepth) <= 12; }},
      {"trem", [&v](const std::string& s) { return Pair(s, &v.tremRate, &v.tremDepth) && v.tremRate > 0 && v.tremRate < 500 && v.tremDepth >= 0 && v.tremDepth <= 1; }},
      {"jit", [&v](const std::string& s) { return Pair(s, &v.jitRate, &v.jitDepth) && v.jitRate > 0 && v.jitRate < 200 && v.jitDepth >= 0 && v.jitDepth <= 1; }},
      {"rep", [&v](const std::string& s) {
         double c = 0;
         // Comparing the truncated count with c rejects fractions: 2.5 becomes 2 and fails.
         return Pair(s, &c, &v.repEveryMs) && c >= 1 && c <= 1000 && v.repEveryMs >= 0 && (v.repCount = static_cast<int>(c)) == c;
       }},
      {"scatter", [&v](const std::string& s) {
         double c = 0;
         return Pair(s, &c, &v.scatterMs) && c >= 1 && c <= 2000 && v.scatterMs >= 0 && (v.scatterCount = static_cast<int>(c)) == c;
       }},
      {"detune", Range(&v.detune, 0, 24)},
      {"panrand", Range(&v.panRand, 0, 2)},
      {"volrand", Range(&v.volRand, 0, 60)},
      {"seed", [&v](const std::string& s) {
         double d = 0;
         return Number(s, &d) && d >= 0 && d < 4294967296.0 && (v.seed = static_cast<uint32_t>(d)) == d;
       }},
  };
}

std::map<std::string, Setter> SoundKeys(SoundRecipe& r) {
  return {
      {"ms", [&r](const std::string& s) {
         double d = 0;
         return Number(s, &d) && d >= 1 && d <= 120000 && (r.lengthMs = static_cast<int>(d)) == d;
       }},
      {"type", [&r](const std::string& s) { return (r.type = s) == "wav" || s == "ogg"; }},
      {"channels", [&r](const std::string& s) { return (s == "1" || s == "2") && (r.channels = s[0] - '0'); }},
      {"gain", Range(&r.gainDb, -40, 12)},
      {"reverb", Range(&r.reverb, 0, 1)},
      {"damp", Range(&r.damp, 0, 1)},
      {"wet", Range(&r.wet, 0, 1)},
  };
}

bool ApplyFields(std::istringstream& fields, std::map<std::string, Setter> keys, const std::string& where,
                 std::string* pError, bool* pLoop) {
  std::string field;
  while (fields >> field) {
    // Voice lines pass no pLoop, so "loop" on them ends up as an unknown field.
    if (pLoop && field == "loop") {
      *pLoop = true;
      continue;
    }
    size_t eq = field.find('=');
    auto it = keys.find(field.substr(0, eq));
    if (eq == std::string::npos || it == keys.end()) {
      *pError = where + ": unknown field \"" + field + "\"";
      return false;
    }
    if (!it->second(field.substr(eq + 1))) {
      *pError = where + ": " + field + " is out of range";
      return false;
    }
  }
  return true;
}

// Formants (Hz) of the vowels and their levels.
void VowelFormants(char vowel, double f[3]) {
  switch (vowel) {
    case 'a': f[0] = 730, f[1] = 1090, f[2] = 2440; break;
    case 'e': f[0] = 530, f[1] = 1840, f[2] = 2480; break;
    case 'i': f[0] = 300, f[1] = 2200, f[2] = 3000; break;
    case 'o': f[0] = 570, f[1] = 840, f[2] = 2410; break;
    default: f[0] = 300, f[1] = 870, f[2] = 2240; break;
  }
}

// Rounds off the jump of a saw or square over one sample on either side, which lowers aliasing. t
// is the phase and dt its step. Right at the wrap it returns -1, so the saw's -1 becomes 0, the
// middle of the jump.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// Smooth random swell between 0 and 1 through random knots `rate` times a second; with a
// period (in knots) it repeats exactly, for loops.
struct Swell {
  std::vector<double> knots;
  double Value(double fPos) const {
    // There must be at least one knot. The index wraps, so the last knot leads back into the
    // first.
    size_t n = knots.size();
    double fFloor = std::floor(fPos);
    size_t i = static_cast<size_t>(fFloor) % n;
    double f = fPos - fFloor;
    double w = 0.5 - 0.5 * std::cos(f * 3.141592653589793);
    return knots[i] * (1 - w) + knots[(i + 1) % n] * w;
  }
};

// One sounding of a voice: where it starts, its detune, pan, level and random seed.
struct Instance {
  double startMs, semitones, pan, volDb;
  uint32_t seed;
};

// Renders one instance of a voice into `out` (mono) from frame `nFrom` for `nFrames` frames.
// bContinuous: a loop layer that runs without a break; fLoopSeconds rounds its rates.
void RenderVoice(const SoundVoice& v, const Instance& inst, size_t nFrames, bool bContinuous,
                 double fLoopSeconds, const std::vector<float>* pLoopNoise, std::vector<float>& out) {
  const double fRate = kSynthRate;
  // Rounds a rate to whole cycles per loop, at least one, so that it meets itself at the join:
  // 100.5 Hz over 1.5 s is 150.75 cycles, which becomes 151, or about 100.67 Hz.
  auto whole = [&](double fHz) {
    return bContinuous ? std::max(1.0, std::round(fHz * fLoopSeconds)) / fLoopSeconds : fHz;
  };
  double fDur = nFrames / fRate;
  double fDetune = std::pow(2.0, inst.semitones / 12.0);
  double f0 = whole(v.f * fDetune);
  double f1 = bContinuous ? f0 : (v.to > 0 ? v.to : v.f) * fDetune;
  double fGlide = v.glideMs > 0 ? v.glideMs / 1000 : fDur;
  double fCut1 = v.cutTo > 0 ? v.cutTo : v.cut;
  double fCutGlide = v.cutGlideMs > 0 ? v.cutGlideMs / 1000 : fDur;
  // 0 is a valid target, so only a negative indexTo means that the index stays put.
  double fIndexTo = v.indexTo >= 0 ? v.indexTo : v.index;
  double fVibRate = whole(v.vibRate), fTremRate = whole(v.tremRate);
  double fGain = std::pow(10.0, inst.volDb / 20.0);
  // Other instances get at least 0.2 ms of attack and 2 ms of release against clicks; these
  // minimums also keep the envelope's divisions away from zero.
  double fAttack = std::max(v.attackMs / 1000, bContinuous ? 0.0 : 0.0002);
  double fRelease = std::max(v.releaseMs / 1000, bContinuous ? 0.0 : 0.002);

  Random rnd(inst.seed);
  Swell swell;
  double fKnotRate = 0;
  if (v.jitRate > 0) {
    // A continuous layer gets a whole number of knots per loop. Otherwise two extra knots cover
    // the end: 0.5 s at 5 a second gives 4, and the last position, just under 2.5, reads knots 2
    // and 3.
    size_t nKnots = bContinuous ? static_cast<size_t>(std::max(1.0, std::round(v.jitRate * fLoopSeconds)))
                                : static_cast<size_t>(fDur * v.jitRate) + 2;
    for (size_t i = 0; i < nKnots; ++i) swell.knots.push_back(rnd.Unit());
    fKnotRate = bContinuous ? nKnots / fLoopSeconds : v.jitRate;
  }
  SvFilter filter, formants[3];
  SvFilter::Mode mode = v.filter == "lp" ? SvFilter::kLowPass : v.filter == "hp" ? SvFilter::kHighPass : SvFilter::kBandPass;
  double fFormant[3] = {0, 0, 0};
  if (v.vowel) {
    VowelFormants(v.vowel, fFormant);
    // Q is frequency over bandwidth, so the three formants are 70, 110 and 150 Hz wide.
    for (int k = 0; k < 3; ++k) formants[k].Set(fFormant[k], fFormant[k] / (70.0 + 40 * k), kSynthRate);
  }
  double fPhase = 0, fModPhase = 0;
  for (size_t i = 0; i < nFrames; ++i) {
    double t = i / fRate;
    // Glides evenly in pitch, not in hertz: 200 to 800 passes 400 halfway, and the end value holds
    // after fGlide.
    double fFreq = f1 == f0 ? f0 : f0 * std::pow(f1 / f0, std::min(1.0, t / fGlide));
    if (v.vibRate > 0) fFreq *= std::pow(2.0, v.vibDepth * std::sin(kTwoPi * fVibRate * t) / 12.0);
    double dt = fFreq / fRate;
    double s;
    if (v.wave == "noise") {
      // Reading round the stored noise repeats the same samples in the second pass, so the noise
      // itself runs on across the join.
      s = pLoopNoise ? (*pLoopNoise)[i % pLoopNoise->size()] : rnd.Signed();
    } else if (v.wave == "sine") {
      s = std::sin(kTwoPi * fPhase);
    } else if (v.wave == "tri") {
      s = 4 * std::fabs(fPhase - 0.5) - 1;
    } else if (v.wave == "saw") {
      s = 2 * fPhase - 1 - PolyBlep(fPhase, dt);
    } else if (v.wave == "square") {
      s = (fPhase < 0.5 ? 1 : -1) + PolyBlep(fPhase, dt) - PolyBlep(std::fmod(fPhase + 0.5, 1.0), dt);
      s *= 0.7;
    } else {  // fm
      double fIndex = v.index + (fIndexTo - v.index) * std::min(1.0, t / fDur);
      s = std::sin(kTwoPi * fPhase + fIndex * std::sin(kTwoPi * fModPhase));
      fModPhase = std::fmod(fModPhase + dt * v.ratio, 1.0);
    }
    fPhase = std::fmod(fPhase + dt, 1.0);
    if (v.vowel) {
      double y = 0;
      for (int k = 0; k < 3; ++k) y += formants[k].Process(s, SvFilter::kBandPass) * (k == 0 ? 1.0 : k == 1 ? 0.6 : 0.3);
      s = y * 1.6;
    }
    if (!v.filter.empty()) {
      // The cutoff sweeps evenly in pitch too. Setting it on every eighth sample saves most of the
      // power and tangent work.
      if (i % 8 == 0) filter.Set(v.cut * std::pow(fCut1 / v.cut, std::min(1.0, t / fCutGlide)), v.q, kSynthRate);
      s = filter.Process(s, mode);
    }
    double fEnv = 1;
    if (!bContinuous) {
      if (t < fAttack) fEnv = t / fAttack;
      else if (v.decayMs > 0) fEnv = v.sustain + (1 - v.sustain) * std::exp(-(t - fAttack) * 1000 / v.decayMs);
      // The release lies inside the duration, not after it: with 100 ms and a release of 20 it
      // runs from 80 to 100. It multiplies, so it also fades an unfinished attack or decay.
      double fLeft = fDur - t;
      if (fLeft < fRelease) fEnv *= fLeft / fRelease;
    }
    if (v.tremRate > 0) fEnv *= 1 - v.tremDepth * (0.5 - 0.5 * std::cos(kTwoPi * fTremRate * t));
    if (v.jitRate > 0) fEnv *= 1 - v.jitDepth * (1 - swell.Value(t * fKnotRate));
    out[i] = static_cast<float>(s * fEnv * fGain);
  }
}

}  // namespace

// Appends to *pRecipes. On failure the recipes read before the error stay in it, and *pError gets
// the line and the reason.
bool ParseRecipes(const std::string& text, std::vector<SoundRecipe>* pRecipes, std::string* pError) {
  std::istringstream in(text);
  std::string line;
  int nLine = 0;
  while (std::getline(in, line)) {
    ++nLine;
    std::istringstream fields(line);
    std::string word;
    // Skipped lines are still counted, so the reported numbers match the text.
    if (!(fields >> word) || word[0] == '#') continue;
    std::string where = "line " + std::to_string(nLine);
    if (word == "sound") {
      SoundRecipe r;
      r.line = nLine;
      // A word with "=" here means the name was left out, as in "sound ms=500".
      if (!(fields >> r.name) || r.name.find('=') != std::string::npos) {
        *pError = where + ": a sound line starts with the sound's name";
        return false;
      }
      if (!ApplyFields(fields, SoundKeys(r), where, pError, &r.loop)) return false;
      if (r.lengthMs <= 0) {
        *pError = where + ": " + r.name + " needs its length (ms=)";
        return false;
      }
      pRecipes->push_back(r);
    } else if (word == "voice") {
      if (pRecipes->empty()) {
        *pError = where + ": a voice line belongs under a sound line";
        return false;
      }
      SoundRecipe& r = pRecipes->back();
      SoundVoice v;
      v.line = nLine;
      // Default seeds follow the order of the voices, so moving a voice without its own seed= can
      // change its sound.
      v.seed = static_cast<uint32_t>(r.voices.size() + 1);
      if (!ApplyFields(fields, VoiceKeys(v), where, pError, nullptr)) return false;
      if (v.wave.empty()) {
        *pError = where + ": a voice needs its wave=";
        return false;
      }
      if (v.atMs >= r.lengthMs) {
        *pError = where + ": the voice starts after the end of " + r.name;
        return false;
      }
      r.voices.push_back(v);
    } else {
      *pError = where + ": expected a sound or voice line";
      return false;
    }
  }
  // Voices come after their sound line, so this can only be checked once the text has ended.
  for (const SoundRecipe& r : *pRecipes) {
    if (r.voices.empty()) {
      *pError = "line " + std::to_string(r.line) + ": " + r.name + " has no voice";
      return false;
    }
  }
  return true;
}

Audio Synthesise(const SoundRecipe& r) {
  const size_t n = static_cast<size_t>(r.lengthMs) * kSynthRate / 1000;
  const int nPasses = r.loop ? 2 : 1;  // a loop is played twice and the second time kept
  // The first pass leaves voices and reverb ringing into the second. In a 1000 ms loop an instance
  // at 800 lasting 400 ends at 1200, so its last 200 ms open the kept pass.
  const size_t nTotal = n * nPasses;
  const double fLoopSeconds = static_cast<double>(n) / kSynthRate;
  Audio mix;
  mix.channels.assign(r.channels, std::vector<float>(nTotal, 0.f));
  std::vector<float> voice;
  for (size_t vi = 0; vi < r.voices.size(); ++vi) {
    const SoundVoice& v = r.voices[vi];
    // Only a voice that starts at 0 with no length, repeats or scatter runs unbroken. The dur key
    // takes nothing below 0.5, so a negative durMs means that none was given.
    bool bContinuous = r.loop && v.atMs == 0 && v.durMs < 0 && v.repCount == 1 && v.scatterCount == 0;
    std::vector<Instance> instances;
    Random rnd(v.seed * 7919u + static_cast<uint32_t>(vi));
    for (int k = 0; k < v.repCount; ++k) {
      for (int j = 0; j < std::max(1, v.scatterCount); ++j) {
        // The seed is drawn even for an instance that is dropped below, so the later ones keep
        // theirs.
        Instance inst{v.atMs + k * v.repEveryMs, 0, v.pan, v.volDb, rnd.Next()};
        if (v.scatterCount) {
          inst.startMs += rnd.Unit() * v.scatterMs;
          inst.semitones = rnd.Signed() * v.detune;
          inst.pan = std::clamp(v.pan + rnd.Signed() * v.panRand, -1.0, 1.0);
          inst.volDb -= rnd.Unit() * v.volRand;
        }
        // In a loop a late start wraps round: 1200 in 1000 ms becomes 200. Otherwise such an
        // instance is dropped.
        if (r.loop) inst.startMs = std::fmod(inst.startMs, r.lengthMs);
        if (inst.startMs < r.lengthMs) instances.push_back(inst);
      }
    }
    std::vector<float> loopNoise;
    if (bContinuous && v.wave == "noise") {
      Random noise(v.seed * 31u + 7u);
      loopNoise.resize(n);
      for (float& s : loopNoise) s = static_cast<float>(noise.Signed());
    }
    for (const Instance& inst : instances) {
      double fDurMs = v.durMs > 0 ? v.durMs : r.lengthMs - v.atMs;
      size_t nStart = static_cast<size_t>(inst.startMs * kSynthRate / 1000);
      size_t nFrames = bContinuous ? nTotal : static_cast<size_t>(fDurMs * kSynthRate / 1000);
      voice.assign(nFrames, 0.f);
      RenderVoice(v, inst, nFrames, bContinuous, fLoopSeconds, loopNoise.empty() ? nullptr : &loopNoise, voice);
      double fAngle = (inst.pan + 1) * 0.7853981633974483;
      // Equal-power pan scaled by the root of two: the centre gives 1 on both sides, hard left
      // about 1.41 and 0.
      double fGains[2] = {std::cos(fAngle) * 1.4142135623730951, std::sin(fAngle) * 1.4142135623730951};
      // A continuous layer already fills both passes; the others are placed once in each.
      for (int p = 0; p < (bContinuous ? 1 : nPasses); ++p) {
        size_t nAt = nStart + p * n;
        for (int c = 0; c < r.channels; ++c) {
          double g = r.channels == 1 ? 1.0 : fGains[c];
          std::vector<float>& ch = mix.channels[c];
          for (size_t i = 0; i < nFrames && nAt + i < nTotal; ++i) ch[nAt + i] += static_cast<float>(voice[i] * g);
        }
      }
    }
  }
  // Must run before the first pass is erased, so that the kept one carries its tail.
  if (r.reverb > 0) ApplyReverb(mix, r.reverb, r.damp, r.wet);
  float fGain = static_cast<float>(std::pow(10.0, r.gainDb / 20));
  for (auto& ch : mix.channels) {
    for (float& s : ch) s *= fGain;
  }
  if (r.loop) {
    for (auto& ch : mix.channels) ch.erase(ch.begin(), ch.begin() + static_cast<long>(n));
  } else {
    // The last 3 ms fade out, so a cut tail ends without a click.
    size_t nFade = std::min<size_t>(n, kSynthRate * 3 / 1000);
    // At 44100 Hz the fade covers 132 frames, and the very last sample is multiplied by 0.
    for (auto& ch : mix.channels) {
      for (size_t i = 0; i < nFade; ++i) ch[n - 1 - i] *= static_cast<float>(i) / nFade;
    }
  }
  return mix;
}
