#!/usr/bin/env bash
# Installs what is missing, builds the suite and starts it on the bundled sample data.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
build="${QUORVANE_BUILD:-$here/build}"
exec "$here/scripts/demo.sh" "$build"
