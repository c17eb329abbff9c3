#!/usr/bin/env bash
# Start-up of the program, offscreen, with a saved dashboard reply: process start to the
# first frame that shows the dashboard, and peak memory; beside the floor on this machine
# (a minimal Material window with a lazy list of Material rows). Fails when the program takes
# more than 1.5x the floor's time or 1.6x its memory. The same window with bare Text rows is
# measured too and reported for comparison.
#
#   bash scripts/build.sh -DTONVELA_BUILD_BENCH=ON && bash bench/startup.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
build=build
for binary in tonvela tonvela-devserver bench/bench_floor; do
    found=$(find "$build" -name "$(basename "$binary")" -type f -perm -u+x | head -n1)
    [ -n "$found" ] || { echo "missing $binary: build with -DTONVELA_BUILD_BENCH=ON" >&2; exit 2; }
done
program=$build/src/tonvela
devserver=$(find "$build" -name tonvela-devserver -type f -perm -u+x | head -n1)
floor=$build/bench/bench_floor

work=$(mktemp -d)
trap 'kill "${server_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

# A dashboard reply from the demo service, saved as the program saves it.
"$devserver" --port 0 --data "$work/data" >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
    url=$(grep -o 'http://127.0.0.1:[0-9]*' "$work/server.log" | head -n1 || true)
    [ -n "$url" ] && break
    sleep 0.1
done
[ -n "$url" ] || { echo "the demo service did not start" >&2; exit 2; }
mkdir -p "$work/home/.config/Tonvela"
python3 - "$url" "$work/home/.config/Tonvela/preferences.json" <<'EOF'
import json, sys, time, urllib.request
url, path = sys.argv[1], sys.argv[2]
request = urllib.request.Request(url + "/tonvela/discover", method="POST",
                                 data=json.dumps({"data": {"email": "null", "version": "v2"}}).encode())
body = urllib.request.urlopen(request, timeout=10).read().decode()
json.dump({
    "user_seen_onboarding_page": {"bool": True},
    "dashboardresponsesaved": {"text": body},
    "timedashboardresponsewassaved": {"int": int(time.time() * 1000)},
}, open(path, "w"))
EOF
kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; unset server_pid

# One run: "<seconds from process start to the frame> <peak kB>". The binary prints the
# wall-clock time of the frame it waits for; the start is taken just before it is started.
measure() {
    local expect=$1; shift
    local started
    started=$(date +%s%6N)
    env HOME="$work/home" XDG_CONFIG_HOME= XDG_CACHE_HOME= XDG_DATA_HOME= QT_QPA_PLATFORM=offscreen \
        TONVELA_EXIT_ON_DASHBOARD_FRAME=1 QT_LOGGING_RULES='*.debug=false' \
        /usr/bin/time -f '%M' -o "$work/time" "$@" >"$work/out" 2>"$work/err" || true
    local shown
    shown=$(sed -n "s/^$expect at \([0-9]*\) us$/\1/p" "$work/out")
    [ -n "$shown" ] || { echo "no '$expect' from $1:" >&2; cat "$work/err" >&2; exit 1; }
    echo "$(( shown - started )) $(tail -n1 "$work/time")" | awk '{ printf "%.4f %d\n", $1 / 1e6, $2 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The program never reaches the service: the saved reply serves the dashboard.
for i in $(seq "$runs"); do measure "dashboard frame shown" "$program" --service-url http://127.0.0.1:9; done >"$work/program"
for i in $(seq "$runs"); do measure "first frame shown" "$floor"; done >"$work/floor"
for i in $(seq "$runs"); do measure "first frame shown" "$floor" text; done >"$work/text"

program_s=$(cut -d' ' -f1 "$work/program" | median)
program_kb=$(cut -d' ' -f2 "$work/program" | median)
floor_s=$(cut -d' ' -f1 "$work/floor" | median)
floor_kb=$(cut -d' ' -f2 "$work/floor" | median)
text_s=$(cut -d' ' -f1 "$work/text" | median)
text_kb=$(cut -d' ' -f2 "$work/text" | median)

awk -v ps="$program_s" -v pk="$program_kb" -v fs="$floor_s" -v fk="$floor_kb" \
    -v ts="$text_s" -v tk="$text_kb" 'BEGIN {
    time_ratio = ps / fs; memory_ratio = pk / fk
    printf "program: %.0f ms, %.0f MB peak\n", ps * 1000, pk / 1024
    printf "floor:   %.0f ms, %.0f MB peak (Material rows)\n", fs * 1000, fk / 1024
    printf "ratio:   %.2fx time (target 1.5x), %.2fx memory (target 1.6x)\n", time_ratio, memory_ratio
    printf "lighter: %.0f ms, %.0f MB peak with bare Text rows; the program is %.2fx and %.2fx of it\n",
           ts * 1000, tk / 1024, ps / ts, pk / tk
    exit (time_ratio > 1.5 || memory_ratio > 1.6) ? 1 : 0
}'
