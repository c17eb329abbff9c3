#!/usr/bin/env bash
# What the program costs while it sits idle on the dashboard with a marquee running, against
# the floor on this machine: the program under Xvfb shows the dashboard of the demo service
# with one card title too long for its box (so that its marquee scrolls), and on another Xvfb
# a minimal window scrolls one line of text for ever (bench_idle_floor). Once both have
# settled, the CPU time of both processes is read over the same seconds. Then the program's
# window is minimised, as a window manager does it, and its CPU time read again. Fails when
# the dashboard takes more than 1.5x the floor's CPU, or any CPU while minimised.
#
#   bash scripts/build.sh -DTONVELA_BUILD_BENCH=ON && bash bench/idle.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
seconds=${1:-20}
settle=10
program=$(built tonvela)
floor=$(built bench_idle_floor)

start_service
start_display
program_display=$display
start_display
floor_display=$display
returning_home "$work/home" "Outra Vez, na versão longa gravada ao vivo no estúdio"

env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME HOME="$work/home" QT_QPA_PLATFORM=xcb \
    DISPLAY="$program_display" "$program" --service-url "$url" >"$work/program.log" 2>&1 &
program_pid=$!
bench_pids+=($program_pid)
env QT_QPA_PLATFORM=xcb DISPLAY="$floor_display" "$floor" >"$work/floor.log" 2>&1 &
floor_pid=$!
bench_pids+=($floor_pid)
sleep "$settle"

# minimise DISPLAY TITLE: what a window manager does when the user minimises the window: the
# window's WM_STATE becomes Iconic and the window is unmapped.
minimise() {
    local id
    id=$(xwininfo -display "$1" -name "$2" | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p')
    [ -n "$id" ] || { echo "no window \"$2\" on $1" >&2; exit 1; }
    python3 - "$1" "$id" <<'EOF'
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
x11.XUnmapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(sys.argv[1].encode())
window = int(sys.argv[2], 16)
wm_state = x11.XInternAtom(display, b"WM_STATE", 0)
iconic = (ctypes.c_long * 2)(3, 0)  # IconicState, no icon window
x11.XChangeProperty(display, window, wm_state, wm_state, 32, 0, iconic, 2)
x11.XUnmapWindow(display, window)
x11.XFlush(display)
x11.XCloseDisplay(display)
EOF
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
read -r -d '' program_cpu floor_cpu < <(sample "$seconds" "$program_pid" "$floor_pid") || true
minimise "$program_display" Tonvela
sleep 2
minimised_cpu=$(sample "$seconds" "$program_pid")
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
kill -0 "$program_pid" 2>/dev/null || { echo "the program stopped:" >&2; cat "$work/program.log" >&2; exit 1; }

awk -v p="$program_cpu" -v f="$floor_cpu" -v m="$minimised_cpu" -v s="$seconds" 'BEGIN {
    printf "idle over %d s, share of one core:\n", s
    printf "  floor (one line of text scrolling)        %5.1f %%\n", f
    printf "  dashboard with a marquee running          %5.1f %%  %.2fx the floor (target 1.5x)\n", p, p / f
    printf "  dashboard, window minimised               %5.1f %%  (target 0)\n", m
    if (p < 1) {
        print "the dashboard hardly used the CPU: is its marquee running at all?"
        exit 1
    }
    exit (p > 1.5 * f || m > 0) ? 1 : 0
}' && failed=0 || failed=1
echo "load average before: $load_before; after: $load_after ($(nproc) cores)"
[ "$failed" = 0 ] && echo "within the target" || echo "over the target"
exit "$failed"
