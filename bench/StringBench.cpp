// String conversion and localised-text formatting: paths every shown text goes through.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/QelLocalizedText.h"
#include "engine/core/QelNamedVars.h"
#include "engine/core/QelString.h"
#include "engine/core/QelStringFormatter.h"

namespace {

// Mixes ASCII with a two-byte and two three-byte UTF-8 sequences, so the conversions do not run on
// single bytes alone.
const char kText[] =
    "Welcome to the mall! Caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 and the shoe shop open at nine; "
    "customers spend more when the shelves are full.";

void BM_Utf8ToQelString(benchmark::State& state) {
  for (auto _ : state) {
    // The string is made and destroyed in each pass, so both are timed.
    CQelString s(kText);
    benchmark::DoNotOptimize(s.GetBuffer());
  }
  // The - 1 leaves the terminating NUL out of the byte count.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (sizeof(kText) - 1));
}
BENCHMARK(BM_Utf8ToQelString);

void BM_QelStringToUtf8(benchmark::State& state) {
  CQelString s(kText);
  char sz[256];
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.ToUtf8(sz, sizeof(sz)));
    // Makes the compiler assume that sz is read, so the writes into it cannot be dropped.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (sizeof(kText) - 1));
}
BENCHMARK(BM_QelStringToUtf8);

void BM_FormatLocalizedTextTwoVariables(benchmark::State& state) {
  CQelNamedVars vars;
  vars.AddInt32("add", 250);
  CQelString sShop("Caf\xC3\xA9 Lun\xC3\xA9");
  vars.AddString("shopname", &sShop);
  // The doubled backslash reaches the formatter as two characters, a backslash and an n, not as a
  // line break.
  const char kFormat[] = "Earn {$add} more at {$shopname} before the mall closes.\\n";
  char sz[128];
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        FormatLocalizedTextFrom(kFormat, &vars, sz, sizeof(sz), &g_QelStringFormatter));
  }
}
BENCHMARK(BM_FormatLocalizedTextTwoVariables);

}  // namespace
