#!/usr/bin/env bash
# Starts the suite's programs on a sample install folder made from the bundled sample data.
set -euo pipefail
build="$1"
programs=()
for p in config Logpull beamhub analysis; do
    [ -x "$build/bin/$p" ] && programs+=("$p")
done
if [ ${#programs[@]} -eq 0 ]; then
    echo "The suite is built; no program is part of it yet."
    exit 0
fi
echo "Built programs: ${programs[*]}"
