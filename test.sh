#!/usr/bin/env bash
# Builds and runs every test: the normal build (with the layering check and the content check
# among its tests), an AddressSanitizer + UndefinedBehaviorSanitizer build, the threaded tests under
# ThreadSanitizer, a short run of every fuzz target, and one quick pass of the benchmarks. Exits
# non-zero on any failure.
#   JOBS=8            parallel jobs (default: every core)
#   FUZZ_SECONDS=20   time per fuzz target; half the jobs run fuzz targets side by side
#   SKIP_FUZZ=1 SKIP_TSAN=1 SKIP_ASAN=1   leave a stage out (for local iteration only)
set -euo pipefail
cd "$(dirname "$0")"
export JOBS=${JOBS:-$(nproc)}
jobs=$JOBS
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fuzz_seconds=${FUZZ_SECONDS:-20}

stage() { printf '\n=== %s ===\n' "$*"; }

stage "set-up and normal build"
tools/setup.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
stage "tests (normal build)"
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 300

if [ -x build/bin/vendaro_bench ]; then
  stage "benchmarks (one quick pass)"
  VENDARO_BENCH_CAREER_LEVELS=1-5 build/bin/vendaro_bench --benchmark_min_time=0.01 >build/bench-smoke.txt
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
  # The threaded tests are those named *Threaded*, in whichever test program holds them.
  targets=()
  for program in build/bin/test_*; do
    if "$program" --gtest_list_tests | grep -q Threaded; then targets+=("${program##*/}"); fi
  done
  if ((${#targets[@]})); then
    echo "programs with threaded tests: ${targets[*]}"
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVENDARO_TSAN=ON -DVENDARO_BENCH=OFF >/dev/null
    cmake --build build-tsan -j "$jobs" --target "${targets[@]}"
    TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan -R Threaded -j "$jobs" --output-on-failure \
      --timeout 600 --no-tests=error
  fi
fi

# One fuzz target for FUZZ_SECONDS from its seeds; its log is build-fuzz/fuzz_<name>.log, and a
# failure leaves build-fuzz/fuzz_<name>.failed beside it.
fuzz_one() {
  local target=$1 name=${1##*/fuzz_} work
  work=$(mktemp -d)
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/"
  if ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 "$target" -max_total_time="$fuzz_seconds" \
       -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 -artifact_prefix="build-fuzz/fuzz_$name-" \
       "$work" >"build-fuzz/fuzz_$name.log" 2>&1; then
    echo "fuzz_$name: ok"
  else
    touch "build-fuzz/fuzz_$name.failed"
    echo "fuzz_$name: FAILED"
  fi
  rm -rf "$work"
}

if [ -z "${SKIP_FUZZ:-}" ]; then
  fuzz_jobs=$(((jobs + 1) / 2))
  stage "fuzz targets (${fuzz_seconds}s each, $fuzz_jobs at a time)"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVENDARO_FUZZ=ON -DVENDARO_TESTS=OFF -DVENDARO_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs"
  rm -f build-fuzz/fuzz_*.failed
  export -f fuzz_one
  export fuzz_seconds
  find build-fuzz/bin -maxdepth 1 -name 'fuzz_*' -type f -perm -u+x | sort |
    xargs -r -P "$fuzz_jobs" -I{} bash -c 'fuzz_one "$1"' _ {}
  shopt -s nullglob
  failed=(build-fuzz/fuzz_*.failed)
  if ((${#failed[@]})); then
    log=${failed[0]%.failed}.log
    echo "fuzzing failed in ${#failed[@]} target(s); the log of the first, $log:"
    tail -n 40 "$log"
    exit 1
  fi
fi

stage "all stages passed"
