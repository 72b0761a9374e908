#!/usr/bin/env bash
# Builds the game and starts it on its default content.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec build/bin/vendaro "$@"
