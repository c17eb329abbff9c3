#!/usr/bin/env bash
# Runs a fuzz target for a given time with its seed corpus:
#
#   fuzz/run.sh TARGET SECONDS      TARGET: media, categories, dashboard, comments, lyrics, backup, playlistfile or all
#
# Builds the targets first when needed, in build-fuzz with clang and -DTONVELA_FUZZ=ON
# (another folder with TONVELA_FUZZ_BUILD). New inputs go to fuzz/work/TARGET, inputs that
# fail to fuzz/work/findings/, the fuzzer's output to fuzz/work/TARGET.log (fuzz/work is not
# kept in git). The seeds in fuzz/corpus/TARGET are only read. "all" runs the targets one
# after another. Exits non-zero when a target found something.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
all=(media categories dashboard comments lyrics backup playlistfile)
if [ $# -ne 2 ] || ! [[ $2 =~ ^[0-9]+$ ]]; then
    echo "usage: $0 {$(IFS='|'; echo "${all[*]}")|all} SECONDS" >&2
    exit 2
fi
if [ "$1" = all ]; then
    targets=("${all[@]}")
elif [[ " ${all[*]} " == *" $1 "* ]]; then
    targets=("$1")
else
    echo "unknown target: $1" >&2
    exit 2
fi
seconds=$2

build=${TONVELA_FUZZ_BUILD:-$root/build-fuzz}
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DTONVELA_FUZZ=ON -DTONVELA_BUILD_TESTS=OFF \
        "${launcher[@]}"
fi
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

work=$root/fuzz/work
mkdir -p "$work/findings"
status=0
for target in "${targets[@]}"; do
    mkdir -p "$work/$target"
    echo "== fuzz_$target for $seconds s (log: $work/$target.log)"
    dict=$root/fuzz/json.dict
    [ "$target" = lyrics ] && dict=$root/fuzz/lyrics.dict
    # A unit that runs 25 s is reported as a finding (a hang or a very slow decode).
    if ! "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 -dict="$dict" \
        -artifact_prefix="$work/findings/$target-" "$work/$target" "$root/fuzz/corpus/$target" \
        >"$work/$target.log" 2>&1; then
        status=1
        echo "   found something: see $work/$target.log and $work/findings/"
    fi
    grep -E '^(stat::|#[0-9]+ +DONE)' "$work/$target.log" || true
done
exit $status
