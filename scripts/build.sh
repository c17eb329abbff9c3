#!/usr/bin/env bash
# Configures and builds Tonvela into ./build (extra arguments go to the CMake configure step).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja "$@"
cmake --build build
