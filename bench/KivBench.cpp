// Loading images: decoding a full-screen PNG and JPEG into textures, and loading a directory
// tree of 500 archive items as image sets.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "tests/support/ImageEncoders.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/Kiv.h"
#include "tests/support/RenderTestSupport.h"
#include "render/QelD3DLoadMgr.h"
#include "render/QelD3DMgr.h"
#include "platform/QelWindow.h"
#include "engine/rez/RezMgr.h"

namespace {

namespace fs = std::filesystem;

// A value already in the environment wins, because the last argument of setenv is 0: the dummy
// drivers are only a default. Both are set before the window is asked for, since SDL reads them
// when it starts its video and audio.
HWND BenchWindow() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return SharedTestWindow();
}

// nType picks both the encoder here and the loader in the timed call, so the two agree; a type
// other than PNG gets JPEG data. The encoding happens once, ahead of the loop.
void DecodeToTexture(benchmark::State& state, int nType) {
  const testimg::Picture pic = testimg::MakeGradient(1024, 768);
  const testimg::Bytes data =
      nType == QEL_LOADER_TYPE_PNG ? testimg::EncodePng(pic, testimg::PngKind::Rgb) : testimg::EncodeJpeg(pic, 90);
  CQelD3DMgr d3d;
  d3d.Init(BenchWindow(), 1024, 768, false, 0);
  for (auto _ : state) {
    // The texture is released at the end of each pass, so textures do not pile up, and the release
    // is part of the measured time.
    std::unique_ptr<CQelD3DTexture> p(
        d3d.LoadTextureFromData(data.data(), DWORD(data.size()), nType, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
    if (!p) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(p.get());
  }
  // The rate counts compressed bytes, not pixels, so the PNG and JPEG rates cannot be compared
  // directly; the times per pass can.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_DecodePng1024x768(benchmark::State& state) { DecodeToTexture(state, QEL_LOADER_TYPE_PNG); }
void BM_DecodeJpeg1024x768(benchmark::State& state) { DecodeToTexture(state, QEL_LOADER_TYPE_JPG); }
BENCHMARK(BM_DecodePng1024x768)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpeg1024x768)->Unit(benchmark::kMillisecond);

// 50 directories of 10 small pictures each.
void BM_LoadDirTree500(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("vendaro-kivbench-" + std::to_string(std::random_device{}()));
  const testimg::Bytes png = testimg::EncodePng(testimg::MakePattern(32, 32, true), testimg::PngKind::Rgba);
  for (int d = 0; d < 50; ++d) {
    // Two letters keep the 50 names distinct past Z: d = 25 gives SETAZ, d = 27 gives SETBB.
    const fs::path dir = root / "IMAGES" / ("SET" + std::string(1, char('A' + d / 26)) + char('A' + d % 26));
    fs::create_directories(dir);
    for (int f = 0; f < 10; ++f) testimg::WriteFile((dir / ("F" + std::to_string(f) + ".PNG")).string(), png);
  }
  {
    // This inner block destroys kiv and then rez before the folder tree below them is removed.
    CRezMgr rez;
    CKiv kiv;
    if (!rez.Open(root.string().c_str()) ||
        !kiv.Init(BenchWindow(), 1024, 768, 32, KIVFLAG_WINDOWED | KIVFLAG_SOUND_OFF, nullptr, nullptr)) {
      state.SkipWithError("set-up failed");
    } else {
      for (auto _ : state) {
        // The result is the number of sets, one per directory, hence 50 and not 500. DeleteAll
        // lets the next pass load the same names again, and its cost is included in the time.
        if (kiv.m_pImageMgr->LoadDirTree(rez.GetDir("IMAGES"), "GAME", "_") != 50) state.SkipWithError("sets");
        kiv.m_pImageMgr->DeleteAll();
      }
    }
  }
  std::error_code ec;
  // The error_code overload reports a failed removal without throwing.
  fs::remove_all(root, ec);
}
BENCHMARK(BM_LoadDirTree500)->Unit(benchmark::kMillisecond);

}  // namespace
