#!/usr/bin/env bash
# Checks a habit of the GoogleTest sources: no Qt Test QTRY_* macro in them. Such a macro fails as
# Qt Test fails (a message and a return), which GoogleTest never counts, so a wait that runs out
# passes; wait with ASSERT_TRUE(QTest::qWaitFor(...)) instead. Names each use as file:line and
# fails.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "check-test-habits.sh checks the files git tracks: run it in a git checkout" >&2
    exit 1
fi
# The GoogleTest sources: every C++ file of a tests folder or of the test support, and any other
# that includes GoogleTest.
tests=$(
    {
        git ls-files -- '*/tests/*.cpp' '*/tests/*.h' 'tools/testsupport/*.cpp' 'tools/testsupport/*.h'
        git grep -l -E '#include[[:space:]]*[<"]g(test|mock)/' -- '*.cpp' '*.h' || true
    } | sort -u
)
# A use is the name outside a line comment.
uses=$(git grep -n -E 'QTRY_[A-Z_]+' -- '*.cpp' '*.h' |
    awk -v list="$tests" 'BEGIN { n = split(list, files, "\n"); for (i = 1; i <= n; i++) test[files[i]] = 1 }
        { split($0, part, ":"); line = $0; sub(/^[^:]*:[0-9]+:/, "", line); sub(/\/\/.*/, "", line)
          if ((part[1] in test) && line ~ /QTRY_[A-Z_]+/) print part[1] ":" part[2] }' || true)
if [ -n "$uses" ]; then
    echo "Qt Test's QTRY_* macros in GoogleTest sources (wait with ASSERT_TRUE(QTest::qWaitFor(...))):" >&2
    sed 's/^/  /' <<<"$uses" >&2
    exit 1
fi
echo "Test habits: $(wc -l <<<"$tests") GoogleTest sources checked."
