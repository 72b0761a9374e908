#!/usr/bin/env bash
# Builds and runs every test: the normal build, an AddressSanitizer + UndefinedBehaviorSanitizer
# build, the threaded tests under ThreadSanitizer, a short run of every fuzz target, and one
# quick pass of the benchmarks. Exits non-zero on any failure.
#   FUZZ_SECONDS=20   time per fuzz target
#   SKIP_FUZZ=1 SKIP_TSAN=1 SKIP_ASAN=1   leave a stage out (for local iteration only)
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fuzz_seconds=${FUZZ_SECONDS:-20}
# Test programs that hold threaded tests (named *Threaded*), built and run under TSan.
TSAN_TARGETS=(test_core test_sound test_online)

stage() { printf '\n=== %s ===\n' "$*"; }

stage "set-up and normal build"
tools/setup.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
stage "tests (normal build)"
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 300

# The names the code asks for live in content.names files beside the code.
if [ -x build/bin/contentcheck ]; then
  stage "content check"
  build/bin/contentcheck build/bin/VENDARO.rez
fi

# Every level of the career and the sandbox, loaded through the game's own loaders.
if [ -x build/bin/levelcheck ]; then
  stage "level check"
  build/bin/levelcheck build/bin/VENDARO.rez
fi

if [ -x build/bin/vendaro_bench ]; then
  stage "benchmarks (one quick pass)"
  build/bin/vendaro_bench --benchmark_min_time=0.01 >build/bench-smoke.txt
  tail -n 5 build/bench-smoke.txt
fi

if [ -z "${SKIP_ASAN:-}" ]; then
  stage "AddressSanitizer + UndefinedBehaviorSanitizer build"
  export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
  tools/setup.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DVENDARO_SANITIZE=ON -DVENDARO_BENCH=OFF
  ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 600
fi

if [ -z "${SKIP_TSAN:-}" ]; then
  stage "ThreadSanitizer (threaded tests)"
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVENDARO_TSAN=ON -DVENDARO_BENCH=OFF >/dev/null
  targets=()
  for t in "${TSAN_TARGETS[@]}"; do [ -d "tests/${t#test_}" ] && targets+=("$t"); done
  if ((${#targets[@]})); then
    cmake --build build-tsan -j "$jobs" --target "${targets[@]}"
    TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan -R Threaded --output-on-failure --timeout 600 --no-tests=ignore
  fi
fi

if [ -z "${SKIP_FUZZ:-}" ]; then
  stage "fuzz targets (${fuzz_seconds}s each)"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVENDARO_FUZZ=ON -DVENDARO_TESTS=OFF -DVENDARO_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs"
  shopt -s nullglob
  for target in build-fuzz/bin/fuzz_*; do
    name=${target##*/fuzz_}
    work=$(mktemp -d)
    [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/"
    echo "fuzz_$name"
    ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 "$target" -max_total_time="$fuzz_seconds" \
      -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 -artifact_prefix=build-fuzz/ "$work" \
      >"build-fuzz/fuzz_$name.log" 2>&1 || { tail -n 40 "build-fuzz/fuzz_$name.log"; rm -rf "$work"; exit 1; }
    rm -rf "$work"
  done
fi

stage "all stages passed"
