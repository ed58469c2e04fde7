#!/usr/bin/env bash
# Fresh machine to test report: installs the dependencies, then builds and runs
# the whole suite twice under one virtual display: the Release build (build/),
# then the same code under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-sanitize/, cmake/ZelvaronSanitizers.cmake). Exits non-zero when a test
# fails or a sanitizer reports anything. Prints how long each half took.
set -euo pipefail
self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
cd "$(dirname "$0")/.."

jobs="$(nproc)"

# Runs one build's suite; called by the outer run under the virtual display.
run_suite() {
    ctest --test-dir "$1" --output-on-failure -j "$jobs"
}

if [ "${1:-}" = "--suites" ]; then
    # One display for both suites; results of both are reported before failing.
    status=0
    start=$SECONDS
    run_suite build || status=1
    echo "Release suite: $((SECONDS - start)) s"

    start=$SECONDS
    run_suite build-sanitize || status=1
    echo "Sanitizer suite: $((SECONDS - start)) s"

    # Every sanitized program stops with a non-zero status at its first report
    # (cmake/sanitizer/SanitizerDefaults.cpp); this catches a report from a
    # program whose status a test did not look at.
    if grep -E -n "ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: [A-Za-z]+Sanitizer" \
            build-sanitize/Testing/Temporary/LastTest.log; then
        echo "Sanitizer reports in build-sanitize/Testing/Temporary/LastTest.log"
        status=1
    fi
    exit "$status"
fi

tools/install-dependencies.sh

start=$SECONDS
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
echo "Release build: $((SECONDS - start)) s"

start=$SECONDS
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVARON_SANITIZE=ON
cmake --build build-sanitize -j "$jobs"
echo "Sanitizer build: $((SECONDS - start)) s"

# A screen large enough for the editor at its full design size (3818 x 1835).
xvfb-run -a -s "-screen 0 3840x2160x24" "$self" --suites
