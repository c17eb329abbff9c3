#!/usr/bin/env bash
# Start-up of the program against the floor on this machine (a minimal Material window with a
# lazy list of Material rows): process start to the moment the first frame that shows the
# dashboard is on screen, and peak memory. Four paths, each against the floor drawn the same
# way:
#   offscreen, and under Xvfb (an X display, drawn with OpenGL);
#   a returning user (the dashboard reply saved, the image cache warm), and a first start
#   (no saved reply: the dashboard comes from the demo service; an empty image cache).
# Every run starts afresh except for the toolkit's own caches (compiled shaders, fonts), which
# the floor keeps too. Runs take turns (floor, lighter floor, returning user, first start, on
# each display), so that a busy moment of the machine falls on all of them; the medians are
# compared. Fails when the program takes more than 1.3x the floor's time or memory on any
# path. The same window with bare Text rows is measured too and reported for comparison.
#
#   bash scripts/build.sh -DTONVELA_BUILD_BENCH=ON && bash bench/startup.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
runs=${1:-7}
program=$(built tonvela)
floor=$(built bench_floor)

start_service
start_display

# The returning user's home; each first start gets a home with nothing of the program's.
returning_home "$work/saved"
first_home() {
    rm -rf "$work/first/.config/Tonvela" "$work/first/.local/share/Tonvela" "$work/first/.cache/Tonvela" \
        "$work/first/Documents"
    mkdir -p "$work/first/.config/Tonvela"
    echo '{"user_seen_onboarding_page": {"bool": true}}' >"$work/first/.config/Tonvela/preferences.json"
}

# One run: "<seconds from process start to the frame> <peak kB>". The binary prints the
# wall-clock time at which the frame it waits for was on screen; the start is taken just
# before it is started. The XDG folders are unset rather than empty: with an empty
# XDG_CACHE_HOME, Mesa keeps no shader cache and every start compiles every shader again.
# measure PLATFORM HOME EXPECTED COMMAND...
measure() {
    local platform=$1 home=$2 expect=$3; shift 3
    local -a screen=(QT_QPA_PLATFORM=offscreen)
    [ "$platform" = xvfb ] && screen=(QT_QPA_PLATFORM=xcb "DISPLAY=$display")
    local started shown
    started=$(date +%s%6N)
    env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME HOME="$home" "${screen[@]}" \
        TONVELA_EXIT_ON_DASHBOARD_FRAME=1 QT_LOGGING_RULES='*.debug=false' \
        /usr/bin/time -f '%M' -o "$work/time" "$@" >"$work/out" 2>"$work/err" || true
    shown=$(sed -n "s/^$expect at \([0-9]*\) us$/\1/p" "$work/out" | head -n1)
    [ -n "$shown" ] || { echo "no '$expect' from $* ($platform):" >&2; cat "$work/err" >&2; exit 1; }
    echo "$(( shown - started )) $(tail -n1 "$work/time")" | awk '{ printf "%.4f %d\n", $1 / 1e6, $2 }'
}

run() {
    local platform=$1 kind=$2
    case $kind in
    floor) measure "$platform" "$work/saved" "first frame shown" "$floor" ;;
    text) measure "$platform" "$work/saved" "first frame shown" "$floor" text ;;
    saved) measure "$platform" "$work/saved" "dashboard frame shown" "$program" --service-url "$url" ;;
    first)
        first_home
        measure "$platform" "$work/first" "dashboard frame shown" "$program" --service-url "$url"
        ;;
    esac
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
# One untimed run of each kind fills the toolkit's caches and the returning user's image cache.
for platform in offscreen xvfb; do
    for kind in floor text saved first; do run "$platform" "$kind" >/dev/null; done
done
for i in $(seq "$runs"); do
    for platform in offscreen xvfb; do
        for kind in floor text saved first; do run "$platform" "$kind" >>"$work/$platform.$kind"; done
    done
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

# figures FILE: "<median seconds> <median kB>"
figures() { echo "$(cut -d' ' -f1 "$1" | median) $(cut -d' ' -f2 "$1" | median)"; }

failed=0
for platform in offscreen xvfb; do
    read -r floor_s floor_kb < <(figures "$work/$platform.floor")
    read -r text_s text_kb < <(figures "$work/$platform.text")
    read -r saved_s saved_kb < <(figures "$work/$platform.saved")
    read -r first_s first_kb < <(figures "$work/$platform.first")
    awk -v platform="$platform" -v fs="$floor_s" -v fk="$floor_kb" -v ts="$text_s" -v tk="$text_kb" \
        -v ss="$saved_s" -v sk="$saved_kb" -v ps="$first_s" -v pk="$first_kb" 'BEGIN {
        printf "%s:\n", platform
        printf "  floor (Material rows)       %5.0f ms        %4.0f MB peak\n", fs * 1000, fk / 1024
        printf "  program, returning user     %5.0f ms %.2fx  %4.0f MB %.2fx\n", ss * 1000, ss / fs, sk / 1024, sk / fk
        printf "  program, first start        %5.0f ms %.2fx  %4.0f MB %.2fx\n", ps * 1000, ps / fs, pk / 1024, pk / fk
        printf "  lighter floor (Text rows)   %5.0f ms        %4.0f MB\n", ts * 1000, tk / 1024
        exit (ss / fs > 1.3 || sk / fk > 1.3 || ps / fs > 1.3 || pk / fk > 1.3) ? 1 : 0
    }' || failed=1
    for kind in floor saved first text; do
        echo "    $kind, each run (ms): $(cut -d' ' -f1 "$work/$platform.$kind" | awk '{ printf "%.0f ", $1 * 1000 }')"
    done
done
echo "medians of $runs runs of each, taking turns; target: within 1.3x the floor in time and memory"
echo "load average before: $load_before; after: $load_after ($(nproc) cores)"
[ "$failed" = 0 ] && echo "within the target" || echo "over the target"
exit "$failed"
