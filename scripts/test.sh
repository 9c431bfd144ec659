#!/usr/bin/env bash
# Installs what is missing, checks the layout of the sources, builds everything with warnings
# as errors, checks that every source compiles on its own and runs every test.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/check-format.sh"
"$here/scripts/check-test-habits.sh"
"$here/scripts/check-fuzz-table.sh"
"$here/scripts/build.sh" -DQUORVANE_WARNINGS_AS_ERRORS=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
build="${QUORVANE_BUILD:-$here/build}"
python3 "$here/scripts/check-sources-alone.py" "$build"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
