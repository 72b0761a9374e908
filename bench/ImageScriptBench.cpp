// Image scripts at load time: a typical button script (canvas, shapes, mask, outline, resample)
// and the outline effect alone on a 256 x 256 image.
#include <benchmark/benchmark.h>

#include <string>

#include "render/QelImageRGBA32.h"
#include "render/script/QelImageScript.h"

namespace {

const char kButtonScript[] =
    "QVM 1.0\n"
    "startsize 256 64\n"
    "fill 40 90 160\n"
    "fill 60 120 200 4 4 251 59\n"
    "setifcolorandonedge 40 90 160 0 0 0\n"
    "createmask\n"
    "fillmask 0 0 0 255 3\n"
    "grayscale 0 40 255 63 255 255 255 0 3 4 20\n"
    "filter3\n"
    "outline 3000 255 255 255 200\n"
    "maketransparent 0 0 0 255 0 0 255 2\n"
    "resamplepercent 750 750 BILINEAR\n";

void BM_ImageScriptButton(benchmark::State& state) {
  for (auto _ : state) {
    CQelKitImage img;
    const int n = CQelImageScript::Run(nullptr, reinterpret_cast<const BYTE*>(kButtonScript),
                                       int(sizeof(kButtonScript) - 1), &img, 9, 26, nullptr, 0);
    if (n != 11) state.SkipWithError("script failed");
    benchmark::DoNotOptimize(img.GetRow(0));
  }
}
BENCHMARK(BM_ImageScriptButton)->Unit(benchmark::kMillisecond);

// A 256 x 256 image holding an opaque disc of radius 96 on transparency, outlined with the
// script defaults (radius 5.5, factor 4, gamma 2.2).
void BM_OutlineImage32(benchmark::State& state) {
  CQelImageRGBA32Generic src(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      if ((x - 128) * (x - 128) + (y - 128) * (y - 128) < 96 * 96) src.GetPixels32()[y * 256 + x] = 0xFF3060C0u;
  CQelImageRGBA32Generic dst(256, 256);
  for (auto _ : state) {
    dst.CopyImage32(&src);
    if (!dst.OutlineImage32(&dst, 5.5f, 0xFFFFFFFFu, 0xFFFFFF, true, 4, 2.2f, false))
      state.SkipWithError("outline failed");
    benchmark::DoNotOptimize(dst.GetPixels32()[0]);
  }
}
BENCHMARK(BM_OutlineImage32)->Unit(benchmark::kMillisecond);

}  // namespace
