#!/bin/sh
# Runs the tests of a test program that need a display inside an X server of their own.
#   run-on-xvfb.sh <test program> <gtest filter>
# Exits 77 (CTest's skip) when xvfb-run is missing; tools/setup.sh installs it.
program=$1
filter=$2
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is missing (tools/setup.sh installs it): the display tests of ${program##*/} are skipped"
  exit 77
fi
# Under AddressSanitizer: GLib's own slice allocator would hide leaked objects from the leak
# check, and GTK's libraries keep no frame pointers, so the full unwinder is needed for the leak
# suppressions to see which library a leak comes from.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0" G_SLICE=always-malloc G_DEBUG=gc-friendly
fi
# SDL's dummy driver, set for the headless tests, would keep the dialogs from being shown.
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" env SDL_VIDEODRIVER=x11 "$program" --gtest_filter="$filter"
