// sndsynth RECIPES OUTDIR [NAME...]: writes OUTDIR/<name>.wav for the named recipes of the recipe
// file (all of them when no name is given).
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/QelDiskName.h"
#include "tools/sndsynth/SoundRecipe.h"

// The whole recipe file is parsed before any sound is made, so a bad line ends the run with
// nothing written. After that each chosen recipe is synthesised and written in turn, and the first
// failed write stops the run, leaving earlier files in place. Exit codes are 2 for wrong usage and
// 1 for a failure.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: sndsynth RECIPES OUTDIR [NAME...]\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "sndsynth: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<SoundRecipe> recipes;
  std::string error;
  if (!ParseRecipes(text.str(), &recipes, &error)) {
    std::fprintf(stderr, "sndsynth: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::set<std::string> wanted(argv + 3, argv + argc);
  for (const SoundRecipe& r : recipes) {
    if (!wanted.empty() && !wanted.erase(r.name)) continue;
    std::vector<uint8_t> image = WaveImage(Synthesise(r));
    std::string path = std::string(argv[2]) + "/" + r.name + ".wav";
    if (!QelWriteFileAtomic(path.c_str(), image.data(), image.size())) {
      std::fprintf(stderr, "sndsynth: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  // Names still in the set matched no recipe; only the first in sorted order is reported.
  if (!wanted.empty()) {
    std::fprintf(stderr, "sndsynth: %s: no recipe for %s\n", argv[1], wanted.begin()->c_str());
    return 1;
  }
  return 0;
}
