// The text system: a 200-character paragraph wrapped, centred and shadowed in 16-pixel DejaVu
// Sans, laid out and drawn into a 320 x 160 texture; and the same paragraph only measured.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "render/QelD3DMgr.h"
#include "render/text/QelText.h"
#include "tests/support/render/RenderTestTextures.h"

namespace {

// Built once, on the first call. The sentences come to 196 characters, so resize adds four dots; a
// longer text would be cut at 200 instead.
const std::string& Paragraph() {
  static const std::string s = [] {
    std::string t =
        "Welcome to the mall! Open a shop on an empty plot, hire a clerk, set your prices and watch the shoppers "
        "stroll in. Happy customers buy more and tell their friends; long lines send them home again.";
    t.resize(200, '.');
    return t;
  }();
  return s;
}

// On failure the benchmark is already marked as skipped, so a caller only has to return.
bool LoadSans(CQelText& text, benchmark::State& state) {
  text.SetLog(nullptr);
  if (!text.AddFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Sans", false, 0, false, 3000)) {
    state.SkipWithError("DejaVu Sans is missing");
    return false;
  }
  return true;
}

void BM_TextParagraphToTexture(benchmark::State& state) {
  CQelD3DMgr mgr;
  if (!mgr.Init(nullptr, 320, 160, false, 0)) {
    state.SkipWithError("no device");
    return;
  }
  auto pTex = MakeSolid(mgr, 320, 160, 0xFF203040u);
  CQelText text;
  if (!pTex || !LoadSans(text, state)) return;
  int nLines = 0;
  for (auto _ : state) {
    // The rectangle goes in by address, so it is set afresh for each pass and no pass starts from
    // an earlier result. It leaves a margin of 4 pixels inside the 320 x 160 texture.
    int l = 4, t = 4, r = 315, b = 155;
    // Sizes are in 64ths of a pixel: 16 * 64 = 1024 stands for 16 pixels. The texture is not
    // cleared between passes, so each paragraph lands on top of the one before.
    if (!text.DrawToTexture(pTex.get(), Paragraph().c_str(), &l, &t, &r, &b, "Sans", 16 * 64, 16 * 64, 0xFFFFFF, 255,
                            1, 1, 0x000000, 160, 0, 0, 0)) {
      state.SkipWithError("draw failed");
      return;
    }
    nLines = text.GetLastLineCount();
  }
  state.SetLabel(std::to_string(nLines) + " lines, shadow, time per paragraph");
}
BENCHMARK(BM_TextParagraphToTexture)->Unit(benchmark::kMicrosecond);

// Needs no device: with QELTEXT_MEASURE_ONLY the two target pointers are null. Font, size,
// rectangle and shadow strength match the drawing benchmark, so the difference between the two
// times is roughly the cost of drawing.
void BM_TextParagraphMeasure(benchmark::State& state) {
  CQelText text;
  if (!LoadSans(text, state)) return;
  for (auto _ : state) {
    int l = 4, t = 4, r = 315, b = 155;
    text.Draw(nullptr, nullptr, Paragraph().c_str(), &l, &t, &r, &b, "Sans", 16 * 64, 16 * 64, 0, 255, 1, 1, 0, 160,
              0, QELTEXT_MEASURE_ONLY, 0);
    benchmark::DoNotOptimize(r);
  }
  state.SetLabel("layout only, time per paragraph");
}
BENCHMARK(BM_TextParagraphMeasure)->Unit(benchmark::kMicrosecond);

}  // namespace
