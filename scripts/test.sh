#!/usr/bin/env bash
# Installs what is missing, checks the layout of the sources, builds everything with warnings
# as errors, checks that every source compiles on its own and runs every test.
# Each step says what it cost: its time and the processor time it used (the tests' own closing
# lines, last, give theirs).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
step() {
    local TIMEFORMAT="Step $1: %0R s, processor %0U s user + %0S s system"
    shift
    time "$@"
}
step install "$here/scripts/install-deps.sh"
step format "$here/scripts/check-format.sh"
step test-habits "$here/scripts/check-test-habits.sh"
step fuzz-table "$here/scripts/check-fuzz-table.sh"
step build "$here/scripts/build.sh" -DQUORVANE_WARNINGS_AS_ERRORS=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
build="${QUORVANE_BUILD:-$here/build}"
step sources-alone python3 "$here/scripts/check-sources-alone.py" "$build"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
