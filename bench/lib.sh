# What the benchmark scripts share; sourced by them, after `cd` to the project folder.
# Sets $work, a scratch folder removed on exit with every process started here.
#
# Xvfb displays: a free one each, or the ones listed in TONVELA_BENCH_DISPLAYS (":14 :15").

build=build
work=$(mktemp -d)
bench_pids=()
bench_displays=(${TONVELA_BENCH_DISPLAYS:-})

bench_cleanup() {
    for pid in "${bench_pids[@]}"; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap bench_cleanup EXIT

# built NAME: the path of a built binary, or exit 2 with how to build it.
built() {
    local found
    found=$(find "$build" -name "$1" -type f -perm -u+x | head -n1)
    [ -n "$found" ] || { echo "missing $1: bash scripts/build.sh -DTONVELA_BUILD_BENCH=ON" >&2; exit 2; }
    echo "$found"
}

# start_service: the demo service, its catalogue generated afresh in $work/data; sets $url.
start_service() {
    local devserver
    devserver=$(built tonvela-devserver)
    "$devserver" --port 0 --data "$work/data" >"$work/server.log" 2>&1 &
    bench_pids+=($!)
    await_address "$work/server.log" 600 "the demo service"
}

# await_address LOG TENTHS WHAT: waits up to TENTHS tenths of a second for the address a
# server prints to LOG; sets $url, or exits 2 with the log.
await_address() {
    url=
    for _ in $(seq "$2"); do
        url=$(grep -o 'http://127.0.0.1:[0-9]*' "$1" | head -n1 || true)
        [ -n "$url" ] && return
        sleep 0.1
    done
    echo "$3 did not start:" >&2
    cat "$1" >&2
    exit 2
}

# start_display [XVFB ARGUMENT...]: an Xvfb of its own, 1400x900 (more screens with
# "-screen 1 WxHxD"); sets $display.
start_display() {
    command -v Xvfb >/dev/null || { echo "missing Xvfb" >&2; exit 2; }
    local pid log=$work/xvfb.${#bench_pids[@]}
    display=
    if [ ${#bench_displays[@]} -gt 0 ]; then
        display=${bench_displays[0]}
        bench_displays=("${bench_displays[@]:1}")
        Xvfb "$display" -screen 0 1400x900x24 "$@" -nolisten tcp >"$log" 2>&1 &
        pid=$!
    else
        Xvfb -displayfd 3 -screen 0 1400x900x24 "$@" -nolisten tcp 3>"$log.display" >"$log" 2>&1 &
        pid=$!
    fi
    bench_pids+=($pid)
    for _ in $(seq 100); do
        [ -z "$display" ] && [ -s "$log.display" ] && display=:$(head -n1 "$log.display")
        [ -n "$display" ] && [ -e "/tmp/.X11-unix/X${display#:}" ] && return
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "Xvfb did not start:" >&2
    cat "$log" >&2
    exit 2
}

# returning_home HOME [TITLE]: a returning user's home folder: onboarding seen, and the
# dashboard reply of the service at $url saved as the program saves it. With TITLE, the
# first of the latest items is given that title.
returning_home() {
    mkdir -p "$1/.config/Tonvela"
    python3 - "$url" "$1/.config/Tonvela/preferences.json" "${2:-}" <<'EOF'
import json, sys, time, urllib.request
url, path, title = sys.argv[1], sys.argv[2], sys.argv[3]
request = urllib.request.Request(url + "/tonvela/discover", method="POST",
                                 data=json.dumps({"data": {"email": "null", "version": "v2"}}).encode())
body = urllib.request.urlopen(request, timeout=10).read().decode()
if title:
    reply = json.loads(body)
    reply["latest_audios"][0]["title"] = title
    body = json.dumps(reply)
json.dump({
    "user_seen_onboarding_page": {"bool": True},
    "dashboardresponsesaved": {"text": body},
    "timedashboardresponsewassaved": {"int": int(time.time() * 1000)},
    "dashboardresponseserviceurl": {"text": url},
}, open(path, "w"))
EOF
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# cpu_ticks PID: the CPU time the process has used so far, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# sample SECONDS PID...: the share of one core each process used over the next SECONDS, in %.
sample() {
    local span=$1; shift
    local -a before=()
    local pid started ended
    for pid in "$@"; do before+=("$(cpu_ticks "$pid")"); done
    started=$(date +%s%N)
    sleep "$span"
    ended=$(date +%s%N)
    local i=0
    for pid in "$@"; do
        awk -v a="${before[$i]}" -v b="$(cpu_ticks "$pid")" -v hz="$(getconf CLK_TCK)" -v ns=$((ended - started)) \
            'BEGIN { printf "%.1f\n", (b - a) / hz / (ns / 1e9) * 100 }'
        i=$((i + 1))
    done
}
