#!/usr/bin/env bash
# Set-up on Debian 12: installs the packages the build needs when they are missing, then
# configures and builds one build tree.
#   tools/setup.sh --deps-only                  only the packages
#   tools/setup.sh <build-dir> [cmake args...]  packages, configure and build
#   JOBS=n                                      parallel build jobs (default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev python3
  libsdl2-dev zlib1g-dev libpng-dev libjpeg62-turbo-dev libopenjp2-7-dev
  libfreetype-dev libogg-dev libvorbis-dev libtinyxml2-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  librsvg2-bin fonts-dejavu-core fluidsynth fluid-soundfont-gm
  libgtk-3-dev xvfb xauth xdotool
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
if ((${#missing[@]})); then
  if [ "$(id -u)" -eq 0 ]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "setup: these Debian packages are missing: ${missing[*]}" >&2
    echo "setup: install them as root: apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi

[ "${1:-}" = "--deps-only" ] && exit 0

build_dir=${1:-build}
shift || true
jobs=${JOBS:-$(nproc)}
cmake -S . -B "$build_dir" -G Ninja "$@" >/dev/null
cmake --build "$build_dir" -j "$jobs"
