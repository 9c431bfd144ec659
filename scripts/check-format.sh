#!/usr/bin/env bash
# Checks that every tracked C++ source is laid out as .clang-format says; lists the files
# that are not and fails. `scripts/check-format.sh --fix` rewrites them instead.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
if ! command -v clang-format >/dev/null; then
    echo "clang-format is missing: run scripts/install-deps.sh" >&2
    exit 1
fi
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "check-format.sh checks the files git tracks: run it in a git checkout" >&2
    exit 1
fi
if [ "${1:-}" = "--fix" ]; then
    git ls-files -z -- '*.cpp' '*.h' | xargs -0 -n 50 clang-format -i
    exit 0
fi
count=$(git ls-files -- '*.cpp' '*.h' | wc -l)
if ! report=$(git ls-files -z -- '*.cpp' '*.h' | xargs -0 -n 50 clang-format --dry-run --Werror 2>&1); then
    echo "Not formatted as .clang-format says (fix with scripts/check-format.sh --fix):" >&2
    grep -o '^[^:]*\.\(cpp\|h\):' <<<"$report" | sort -u | sed 's/:$//; s/^/  /' >&2
    exit 1
fi
echo "Formatting: $count files checked."
