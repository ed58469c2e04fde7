#!/usr/bin/env bash
# Fresh machine to test report: installs the dependencies, builds everything
# and runs the whole suite under a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-dependencies.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build

xvfb-run -a ctest --test-dir build --output-on-failure -j "$(nproc)"
