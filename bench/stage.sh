#!/usr/bin/env bash
# What the stage window costs while a song plays: the program under an Xvfb with two screens
# plays the first of the latest items of the demo service on its player page, and the CPU time
# of the program (and of the X server, which takes the stage's pictures) is read over the same
# number of seconds with the player page alone and with the stage full screen on the second
# screen, turn by turn. Fails when the medians with the stage are above 1.3x those without.
# The buttons are pressed with xdotool at their places in the 420 px window.
#
#   bash scripts/build.sh -DTONVELA_BUILD_BENCH=ON && bash bench/stage.sh [rounds] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
rounds=${1:-3}
seconds=${2:-5}
settle=2
program=$(built tonvela)
command -v xdotool >/dev/null || { echo "missing xdotool" >&2; exit 2; }

start_service
start_display -screen 1 1280x720x24
xvfb_pid=${bench_pids[-1]}
returning_home "$work/home"

env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME HOME="$work/home" QT_QPA_PLATFORM=xcb \
    DISPLAY="$display" "$program" --service-url "$url" >"$work/program.log" 2>&1 &
program_pid=$!
bench_pids+=($program_pid)
sleep 6

press() { DISPLAY="$display" xdotool mousemove "$1" "$2" click 1; sleep "${3:-1}"; }
press 99 530 4   # the first card of "Últimos Adicionados": the player page, playing
press 351 814    # repeat: the song goes on for as long as the rounds take
# stage_shown: whether the stage window is there.
stage_shown() { DISPLAY="$display" xdotool search --name "Tonvela · Palco" >/dev/null 2>&1; }
stage_open() {  # "Palco", then "Tela 2"
    press 396 35; press 250 175 "$settle"
    stage_shown || { echo "the stage did not open" >&2; exit 1; }
}
stage_close() {  # "Palco", then "Fechar o palco"
    press 396 35; press 250 340 "$settle"
    ! stage_shown || { echo "the stage did not close" >&2; exit 1; }
}

alone=() staged=() alone_x=() staged_x=()
for round in $(seq "$rounds"); do
    read -r -d '' p x < <(sample "$seconds" "$program_pid" "$xvfb_pid") || true
    alone+=("$p") alone_x+=("$(awk -v p="$p" -v x="$x" 'BEGIN { print p + x }')")
    stage_open
    read -r -d '' p x < <(sample "$seconds" "$program_pid" "$xvfb_pid") || true
    staged+=("$p") staged_x+=("$(awk -v p="$p" -v x="$x" 'BEGIN { print p + x }')")
    stage_close
done
kill -0 "$program_pid" 2>/dev/null || { echo "the program stopped:" >&2; cat "$work/program.log" >&2; exit 1; }

a=$(printf '%s\n' "${alone[@]}" | median)
s=$(printf '%s\n' "${staged[@]}" | median)
ax=$(printf '%s\n' "${alone_x[@]}" | median)
sx=$(printf '%s\n' "${staged_x[@]}" | median)
echo "rounds (player alone / with the stage), share of one core: ${alone[*]} / ${staged[*]}"
awk -v a="$a" -v s="$s" -v ax="$ax" -v sx="$sx" -v n="$rounds" -v t="$seconds" 'BEGIN {
    printf "medians of %d rounds of %d s, share of one core:\n", n, t
    printf "  program, player page alone              %5.1f %%\n", a
    printf "  program, player page and stage          %5.1f %%  %.2fx (target 1.3x)\n", s, s / a
    printf "  program and X server, player alone      %5.1f %%\n", ax
    printf "  program and X server, with the stage    %5.1f %%  %.2fx\n", sx, sx / ax
    exit (s > 1.3 * a) ? 1 : 0
}' && echo "within the target" || { echo "over the target"; exit 1; }
