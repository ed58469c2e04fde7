#!/usr/bin/env bash
# Fresh machine to test report: installs the dependencies, then builds and runs
# the whole suite twice under one virtual display: the Release build (build/),
# then the same code under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-sanitize/, cmake/ZelvaronSanitizers.cmake). Exits non-zero when a test
# fails or a sanitizer reports anything. Prints how long each half took.
# Last, it ends any program of the two builds still running and fails if there
# was one: the tests end what they start, so one left over is a fault.
set -euo pipefail
self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
cd "$(dirname "$0")/.."
# Other checkouts may build and test on this machine at the same time: only
# programs under this checkout's own build folders are ever looked at.
root="$(pwd -P)"

jobs="$(nproc)"

# Runs one build's suite; called by the outer run under the virtual display. A
# test that hangs fails after ten minutes (the slowest takes under a minute
# sanitized), and CTest ends it with everything it started.
run_suite() {
    ctest --test-dir "$1" --output-on-failure -j "$jobs" --timeout 600
}

# The processes whose program lies in build/ or build-sanitize/ of this checkout.
build_processes() {
    local folder program
    find /proc -mindepth 2 -maxdepth 2 -path '/proc/[0-9]*/exe' -printf '%h %l\n' 2>/dev/null |
        while read -r folder program; do
            case "$program" in
                "$root/build/"* | "$root/build-sanitize/"*) echo "${folder#/proc/}" ;;
            esac
        done
}

# Lists and ends what is left of the builds' programs (terminate, then kill
# after a grace); fails when anything was left.
end_left_processes() {
    local left
    left="$(build_processes)"
    [ -n "$left" ] || return 0

    echo "Programs of build/ or build-sanitize/ still running after the tests:"
    ps -o pid=,ppid=,pgid=,etime=,args= -p "$(echo $left | tr ' ' ',')" || true
    kill -TERM $left 2>/dev/null || true

    for _ in $(seq 20); do
        [ -n "$(build_processes)" ] || return 1
        sleep 0.1
    done

    left="$(build_processes)"
    [ -z "$left" ] || kill -KILL $left 2>/dev/null || true
    return 1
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

    end_left_processes || status=1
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
