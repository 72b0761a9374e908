#!/usr/bin/env bash
# Builds the game and starts it on its default content.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ ! -x build/bin/vendaro ]; then
  echo "run.sh: the game cannot start yet: its program entry is not built (build/bin/vendaro is missing)." >&2
  exit 1
fi
exec build/bin/vendaro "$@"
