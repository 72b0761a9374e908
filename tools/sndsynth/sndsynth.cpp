// sndsynth RECIPES OUTDIR: writes OUTDIR/<name>.wav for every recipe of the recipe file.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/sndsynth/SoundRecipe.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sndsynth RECIPES OUTDIR\n");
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
  for (const SoundRecipe& r : recipes) {
    std::vector<uint8_t> image = WaveImage(Synthesise(r));
    std::string path = std::string(argv[2]) + "/" + r.name + ".wav";
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!out) {
      std::fprintf(stderr, "sndsynth: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
