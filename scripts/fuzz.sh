#!/usr/bin/env bash
# Real fuzzing of every reader of outside files and messages with libFuzzer, under clang with
# the address and undefined-behaviour sanitizers. Installs clang from Debian when missing
# (this script only: the build and the tests do not need it), builds the fuzz targets into
# ./build-fuzz, writes each target's seed corpus and fuzzes it.
#
#   scripts/fuzz.sh [seconds per target] [target ...]
#
# Targets: every quorvane_add_fuzz_target of the source tree by default, 30 s each. Every
# target runs even when an earlier one found a fault; the run fails at the end, naming the
# targets that did. Inputs found are added to build-fuzz/corpus/<target>; a crash, a leak or
# an input that runs longer than the per-input time-out is written to
# build-fuzz/crashes/<target>/. Replay one with
#   build-fuzz/bin/fuzz_<target> <file>
#
# Environment: QUORVANE_FUZZ_BUILD (build folder), QUORVANE_FUZZ_JOBS (build jobs, 4),
# QUORVANE_FUZZ_TIMEOUT (seconds one input may take, 10; libFuzzer's own 1,200 hides hangs).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${QUORVANE_FUZZ_BUILD:-$here/build-fuzz}"
timeout="${QUORVANE_FUZZ_TIMEOUT:-10}"
seconds="${1:-30}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    mapfile -t targets < <(grep -rhoE --include=CMakeLists.txt 'quorvane_add_fuzz_target\([a-z0-9_]+' \
        --exclude-dir='build*' "$here" | sed 's/.*(//' | sort -u)
fi
started=$SECONDS

"$here/scripts/install-deps.sh"
missing=()
for p in clang libclang-rt-dev; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    echo "Installing: ${missing[*]}"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The whole tree is configured as for the programs (the workbook reader of ".xlsx" needs Qt
# Core); only the fuzz targets and what they link are built. The tests are not configured:
# the fuzz targets' seed writers need only the test-data writers, which fuzzing builds too.
sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
sanitizers+=" -fno-omit-frame-pointer"
cmake -S "$here" -B "$out" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$sanitizers" -DCMAKE_CXX_FLAGS="$sanitizers" \
    -DQUORVANE_FUZZING=ON -DQUORVANE_BUILD_GUI=ON -DBUILD_TESTING=OFF
build_targets=()
for t in "${targets[@]}"; do build_targets+=("fuzz_$t" "fuzz_${t}_seeds"); done
cmake --build "$out" --parallel "${QUORVANE_FUZZ_JOBS:-4}" --target "${build_targets[@]}"
built=$SECONDS

failed=()
for t in "${targets[@]}"; do
    corpus="$out/corpus/$t"
    crashes="$out/crashes/$t"
    mkdir -p "$corpus" "$crashes"
    "$out/bin/fuzz_${t}_seeds" "$corpus"
    echo "Fuzzing $t for $seconds s"
    # A data file is a 16 KB header and its samples: let inputs grow to 64 KB.
    if ! "$out/bin/fuzz_$t" -max_total_time="$seconds" -timeout="$timeout" -max_len=65536 \
        -rss_limit_mb=2048 -malloc_limit_mb=512 \
        -artifact_prefix="$crashes/" -print_final_stats=1 "$corpus"; then
        failed+=("$t")
    fi
done
echo "Built in $((built - started)) s, fuzzed ${#targets[@]} targets in $((SECONDS - built)) s."
if [ ${#failed[@]} -gt 0 ]; then
    echo "Faults found by: ${failed[*]} (inputs in $out/crashes/)" >&2
    exit 1
fi
