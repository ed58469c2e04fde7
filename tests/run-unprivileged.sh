#!/bin/sh
# Runs a test program as the unprivileged user "nobody" when the tests run as root,
# for whom permission bits stop nothing. Exits 77 (CTest's skip code here) when the
# tests do not run as root, or when no unprivileged run is possible on this machine.

[ "$(id -u)" = 0 ] || exit 77
command -v setpriv >/dev/null 2>&1 || exit 77
user=$(id -u nobody 2>/dev/null) || exit 77
group=$(id -g nobody 2>/dev/null) || exit 77

run_as_nobody() {
    setpriv --reuid="$user" --regid="$group" --clear-groups "$@"
}

# The build folder may lie where that user cannot reach it.
run_as_nobody test -x "$1" || exit 77
run_as_nobody "$@"
