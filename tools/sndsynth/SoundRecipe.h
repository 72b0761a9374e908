// Sound recipes: a "sound" line names a sound and its whole, the "voice" lines under it are
// the layers mixed into it. Fields are key=value; blank lines and lines starting with '#' are
// skipped.
//
//   sound NAME ms=LENGTH [loop] [type=wav|ogg] [channels=1|2] [gain=DB] [reverb=ROOM] [damp=D]
//         [wet=W]
//     ms       length; a loop's length is its period and it wraps without a seam
//     gain     dB added to the whole mix (-40..12)
//     reverb   room size 0..1 of a short reverb (0: none), damp 0..1 darkens its tail, wet 0..1
//   voice wave=KIND [key=value...]
//     wave     sine, tri, saw, square, noise (white), fm (a sine carrier and modulator)
//     f, to    start and end frequency in Hz (to defaults to f); glide: ms to reach it
//              (default the voice's length), gliding on a musical (exponential) scale
//     at, dur  start and length in ms (dur defaults to the rest of the sound)
//     a, d, s, r  attack ms; decay time constant ms towards sustain level s (0..1, default 1);
//              release ms at the end
//     vol      level in dB (0 = full scale, default -12); pan -1..1 (stereo sounds)
//     filter   lp, hp or bp; cut, cutto Hz and cutglide ms move the cutoff; q resonance
//     vowel    a, e, i, o or u: formant filters that make a buzz sound like a voice
//     ratio, index, indexto   fm: modulator frequency ratio and modulation index (gliding)
//     vib=RATE,SEMITONES  vibrato; trem=RATE,DEPTH  tremolo; jit=RATE,DEPTH  random swell
//     rep=COUNT,EVERY     the voice again every EVERY ms
//     scatter=COUNT,SPREAD  COUNT copies at random starts within SPREAD ms after at, each
//              detuned by up to detune semitones, panned by up to panrand, and softer by up
//              to volrand dB; seed picks the random numbers
// A loop's voices that start at 0 and run the whole length play on without a break (their
// frequencies and modulation rates are rounded to whole cycles of the loop); its other voices
// and reverb tails wrap from the end into the start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sndsynth/SoundDsp.h"

struct SoundVoice {
  std::string wave;
  double f = 440, to = -1, glideMs = -1;
  double atMs = 0, durMs = -1;
  double attackMs = 0, decayMs = 0, sustain = 1, releaseMs = 0;
  double volDb = -12, pan = 0;
  std::string filter;
  double cut = 1000, cutTo = -1, cutGlideMs = -1, q = 0.707;
  char vowel = 0;
  double ratio = 1, index = 0, indexTo = -1;
  double vibRate = 0, vibDepth = 0, tremRate = 0, tremDepth = 0, jitRate = 0, jitDepth = 0;
  int repCount = 1;
  double repEveryMs = 0;
  int scatterCount = 0;
  double scatterMs = 0, detune = 0, panRand = 0, volRand = 0;
  uint32_t seed = 1;
  int line = 0;
};

struct SoundRecipe {
  std::string name;
  int lengthMs = 0;
  bool loop = false;
  std::string type = "wav";
  int channels = 1;
  double gainDb = 0, reverb = 0, damp = 0.5, wet = 0.25;
  std::vector<SoundVoice> voices;
  int line = 0;
};

// Parses the recipe text; false with a message naming the line on the first bad one.
bool ParseRecipes(const std::string& text, std::vector<SoundRecipe>* pRecipes, std::string* pError);
Audio Synthesise(const SoundRecipe& recipe);
