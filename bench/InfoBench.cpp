#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/QelInfo.h"

namespace {

// About 1 MB of localised texts, in the text form or the XML form.
std::string MakeInfo(bool xml) {
  std::string out = xml ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<qelinfo>\n" : "";
  for (int i = 0; out.size() < (1u << 20); ++i) {
    std::string id = "ZRS_TEXT_" + std::to_string(i);
    std::string text = "A message of a typical length, number " + std::to_string(i) + ", {$value}";
    out += xml ? "  <string ID=\"" + id + "\">" + text + "</string>\n"
               : "[string]\nID=" + id + "\nval=" + text + "\n";
  }
  if (xml) out += "</qelinfo>\n";
  return out;
}

}  // namespace

static void BM_InfoLoad1MB(benchmark::State& state) {
  const std::string text = MakeInfo(state.range(0) != 0);
  for (auto _ : state) {
    CQelInfo info;
    benchmark::DoNotOptimize(info.LoadFromMemory(text.data(), text.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_InfoLoad1MB)->ArgName("xml")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same amount as one entry of many keys (0) or as many sections of one pair each (1):
// loading stays linear in the size.
static void BM_InfoLoadWide(benchmark::State& state) {
  std::string text = state.range(0) ? "" : "[table]\n";
  for (int i = 0; text.size() < (1u << 20); ++i)
    text += state.range(0) ? "[section" + std::to_string(i) + "]\nkey=value\n"
                           : "key" + std::to_string(i) + "=value\n";
  for (auto _ : state) {
    CQelInfo info;
    benchmark::DoNotOptimize(info.LoadFromMemory(text.data(), text.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_InfoLoadWide)->ArgName("sections")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
