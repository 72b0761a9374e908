// Sound recipes: one line per sound, synthesised into 16-bit mono PCM.
//   name  kind  f0  f1  ms  attack  release  volume  loop  [type]
// kind: tone (sine, gliding linearly from f0 to f1), chirp (sine sweeping exponentially from f0
// to f1), square, noise (white noise through a one-pole low-pass at f0, f1 unused).
// attack and release are envelope ramps in ms; volume is percent of full scale; loop is
// "true" or "false" (a loop has no envelope and a whole number of f0 cycles, so it wraps
// without a seam); type, "wav" unless given, is the item type the content build files the
// sound as ("ogg" is encoded from the WAV). Blank lines and lines starting with '#' are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SoundRecipe {
  std::string name;
  std::string kind;
  double f0 = 0;
  double f1 = 0;
  int lengthMs = 0;
  int attackMs = 0;
  int releaseMs = 0;
  int volume = 0;
  bool loop = false;
  std::string type = "wav";
};

constexpr uint32_t kSynthRate = 22050;

// Parses the recipe text; false with a message naming the line on the first bad one.
bool ParseRecipes(const std::string& text, std::vector<SoundRecipe>* pRecipes, std::string* pError);
std::vector<int16_t> Synthesise(const SoundRecipe& recipe);
// A RIFF WAVE image of 16-bit mono PCM at kSynthRate.
std::vector<uint8_t> WaveImage(const std::vector<int16_t>& samples);
