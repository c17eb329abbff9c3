#!/usr/bin/env bash
# Downloading into the media folder against curl on this machine: five files of 50 MB, all
# at once, from an HTTP server on 127.0.0.1 (bench_downloads serve), by DownloadPool in one
# process (bench_downloads fetch) and by five curl processes. Runs take turns, each side going
# first in every other run, so that a busy moment of the machine falls on both; the medians of
# the combined throughput are compared. Also the peak memory of the downloading process
# against the same process that only starts its pool. Starting up is left out on both sides:
# the pool's time runs from its first download() to its last Finished, after a round of small
# downloads in which each worker made its first request (as in the program, where the workers
# live for the whole run); curl's from the start of its first transfer (the end of a curl
# process less the time it reports, %{time_total}) to the end of its last. The wall-clock time
# of the five curl processes, starting them included, is shown too.
# Fails when DownloadPool reaches less than 0.8x curl's throughput or its peak memory is more
# than 32 MB above the idle process.
#
#   bash scripts/build.sh -DTONVELA_BUILD_BENCH=ON && bash bench/downloads.sh [runs] [megabytes]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
runs=${1:-7}
megabytes=${2:-50}
files=5
bench=$(built bench_downloads)

"$bench" serve "$megabytes" >"$work/server.log" 2>&1 &
bench_pids+=($!)
await_address "$work/server.log" 300 "the file server"
urls=()
for i in $(seq 0 $((files - 1))); do urls+=("$url/file/$i"); done
bytes=$((files * megabytes * 1024 * 1024))

# pool_run prints "<seconds> <peak kB>", curl_run "<seconds> <wall-clock seconds>"; the
# files land in a fresh media folder.
pool_run() {
    rm -rf "$work/media" && mkdir -p "$work/media"
    QT_LOGGING_RULES='*.debug=false' /usr/bin/time -f '%M' -o "$work/time" \
        "$bench" fetch "$work/media" "$url/small" "${urls[@]}" >"$work/out"
    local got seconds
    read -r _ got _ _ seconds _ <"$work/out"
    [ "$got" = "$bytes" ] || { echo "DownloadPool got $got bytes of $bytes" >&2; exit 1; }
    echo "$seconds $(tail -n1 "$work/time")"
}
curl_run() {
    rm -rf "$work/media" && mkdir -p "$work/media"
    local started ended i got=0
    started=$(date +%s%N)
    local -a pids=()
    for i in $(seq 0 $((files - 1))); do
        # "<seconds curl took> <when it ended>"
        { curl -s -o "$work/media/$i" -w '%{time_total}' "${urls[$i]}" && echo " $EPOCHREALTIME"; } >"$work/curl.$i" &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid"; done
    ended=$(date +%s%N)
    for i in $(seq 0 $((files - 1))); do got=$((got + $(stat -c %s "$work/media/$i"))); done
    [ "$got" = "$bytes" ] || { echo "curl got $got bytes of $bytes" >&2; exit 1; }
    cat "$work"/curl.? | awk -v wall=$((ended - started)) '
        { start = $2 - $1; if (NR == 1 || start < first) first = start; if (NR == 1 || $2 > last) last = $2 }
        END { printf "%.4f %.4f\n", last - first, wall / 1e9 }'
}
idle_run() {
    QT_LOGGING_RULES='*.debug=false' /usr/bin/time -f '%M' -o "$work/time" "$bench" fetch "$work/media" >/dev/null
    tail -n1 "$work/time"
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
pool_run >/dev/null # warms the page cache and the server
curl_run >/dev/null
for i in $(seq "$runs"); do
    if [ $((i % 2)) = 1 ]; then
        pool_run >>"$work/pool"
        curl_run >>"$work/curl"
    else
        curl_run >>"$work/curl"
        pool_run >>"$work/pool"
    fi
    idle_run >>"$work/idle"
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

pool_s=$(cut -d' ' -f1 "$work/pool" | median)
pool_kb=$(cut -d' ' -f2 "$work/pool" | median)
curl_s=$(cut -d' ' -f1 "$work/curl" | median)
curl_wall=$(cut -d' ' -f2 "$work/curl" | median)
idle_kb=$(median <"$work/idle")
failed=0
awk -v files="$files" -v mb="$megabytes" -v ps="$pool_s" -v cs="$curl_s" -v cw="$curl_wall" -v pk="$pool_kb" -v ik="$idle_kb" 'BEGIN {
    total = files * mb
    printf "%d files of %d MB at once from 127.0.0.1:\n", files, mb
    printf "  DownloadPool       %6.0f MB/s  (%.3f s)\n", total / ps, ps
    printf "  curl, %d processes  %6.0f MB/s  (%.3f s; %.3f s with starting them)\n", files, total / cs, cs, cw
    printf "  ratio %.2fx curl (target: at least 0.8x)\n", cs / ps
    printf "peak memory: downloading %.0f MB, idle %.0f MB: +%.1f MB (target: at most +32 MB)\n", pk / 1024, ik / 1024, (pk - ik) / 1024
    exit (cs / ps < 0.8 || pk - ik > 32 * 1024) ? 1 : 0
}' || failed=1
echo "  DownloadPool, each run (s): $(cut -d' ' -f1 "$work/pool" | tr '\n' ' ')"
echo "  curl, each run (s):         $(cut -d' ' -f1 "$work/curl" | tr '\n' ' ')"
echo "medians of $runs runs of each, taking turns"
echo "load average before: $load_before; after: $load_after ($(nproc) cores)"
[ "$failed" = 0 ] && echo "within the target" || echo "over the target"
exit "$failed"
