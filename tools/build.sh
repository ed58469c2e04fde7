#!/usr/bin/env bash
# Fresh machine to working plug-in: installs the dependencies, builds the VST3
# (the build copies it into ~/.vst3) and renders a short demo through it.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-dependencies.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target Zelvaron_VST3 ZelvaronTestHost

host=build/tools/testhost/ZelvaronTestHost
bundle="$HOME/.vst3/Zelvaron.vst3"
mkdir -p build/demo

"$host" signal build/demo/demo-input.wav --kind music --seconds 8
"$host" render "$bundle" build/demo/demo-input.wav build/demo/demo-zelvaron.wav \
    --set drive=8 --set driveModel=1 --set thrust=3 --set tone=4 --set toneMode=0

echo "Installed $bundle"
echo "Demo: build/demo/demo-input.wav -> build/demo/demo-zelvaron.wav"
