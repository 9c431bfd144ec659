#!/usr/bin/env bash
# Real fuzzing of every reader of outside files and messages with libFuzzer, under clang with
# the address and undefined-behaviour sanitizers. Installs clang from Debian when missing
# (this script only: the build and the tests do not need it), builds the fuzz targets into
# ./build-fuzz, writes each target's seed corpus and fuzzes it.
#
#   scripts/fuzz.sh [seconds per target] [target ...]
#
# Targets: every quorvane_add_fuzz_target of the source tree by default. Inputs found are
# added to build-fuzz/corpus/<target>; a crash is written to build-fuzz/crashes/<target>/ and
# stops the run. Replay one with
#   build-fuzz/bin/fuzz_<target> <file>
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${QUORVANE_FUZZ_BUILD:-$here/build-fuzz}"
seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    mapfile -t targets < <(grep -rhoE --include=CMakeLists.txt 'quorvane_add_fuzz_target\([a-z_]+' "$here" \
        | sed 's/.*(//' | sort -u)
fi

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

sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
sanitizers+=" -fno-omit-frame-pointer"
cmake -S "$here" -B "$out" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$sanitizers" -DCMAKE_CXX_FLAGS="$sanitizers" \
    -DQUORVANE_FUZZING=ON -DQUORVANE_BUILD_GUI=OFF -DBUILD_TESTING=OFF
build_targets=()
for t in "${targets[@]}"; do build_targets+=("fuzz_$t" "fuzz_${t}_seeds"); done
cmake --build "$out" --parallel "${QUORVANE_FUZZ_JOBS:-3}" --target "${build_targets[@]}"

for t in "${targets[@]}"; do
    corpus="$out/corpus/$t"
    crashes="$out/crashes/$t"
    mkdir -p "$corpus" "$crashes"
    "$out/bin/fuzz_${t}_seeds" "$corpus"
    echo "Fuzzing $t for $seconds s"
    # A data file is a 16 KB header and its samples: let inputs grow to 64 KB.
    "$out/bin/fuzz_$t" -max_total_time="$seconds" -max_len=65536 \
        -rss_limit_mb=2048 -malloc_limit_mb=512 \
        -artifact_prefix="$crashes/" -print_final_stats=1 "$corpus"
done
