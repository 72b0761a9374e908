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
# SDL's dummy driver, set for the headless tests, would keep the dialogs from being shown.
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" env SDL_VIDEODRIVER=x11 "$program" --gtest_filter="$filter"
