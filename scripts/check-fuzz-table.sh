#!/usr/bin/env bash
# Checks that the README's fuzz table names every fuzz target the build adds
# (quorvane_add_fuzz_target in a CMakeLists.txt) and no target that is not there, each with the
# folder of its fuzz/. Names each difference and fails.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "check-fuzz-table.sh checks the files git tracks: run it in a git checkout" >&2
    exit 1
fi
# "name folder" for every target the build adds, the folder the one holding its first source.
built=$(git ls-files -- '*CMakeLists.txt' 'CMakeLists.txt' | python3 -c '
import os, re, sys
for cmake in sys.stdin.read().split():
    text = open(cmake, encoding="utf-8").read()
    for name, args in re.findall(r"quorvane_add_fuzz_target\(\s*(\w+)([^)]*)\)", text):
        source = re.search(r"SOURCES\s+(\S+)", args)
        folder = os.path.dirname(os.path.normpath(os.path.join(os.path.dirname(cmake), source.group(1)))) if source else "?"
        print(name, folder)
' | sort -u)
# The same from the README's table: the rows between the "## Fuzz targets" heading and the next.
listed=$(awk '/^## Fuzz targets/ { on = 1; next } /^## / { on = 0 } on && /^\| `[A-Za-z0-9_]+` \|/' README.md |
    sed -E 's/^\| `([A-Za-z0-9_]+)` \|.*\| `([^`]+)` \|$/\1 \2/' | sort -u)
missing=$(comm -23 <(echo "$built") <(echo "$listed"))
extra=$(comm -13 <(echo "$built") <(echo "$listed"))
if [ -n "$missing" ] || [ -n "$extra" ]; then
    if [ -n "$missing" ]; then
        echo "Fuzz targets the README's fuzz table does not name (as \`name\` and its folder):" >&2
        sed 's/^/  /' <<<"$missing" >&2
    fi
    if [ -n "$extra" ]; then
        echo "Rows of the README's fuzz table that name no fuzz target of the build:" >&2
        sed 's/^/  /' <<<"$extra" >&2
    fi
    exit 1
fi
echo "Fuzz table: $(wc -l <<<"$built") fuzz targets, each named in the README."
