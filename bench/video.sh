#!/usr/bin/env bash
# Opening the video page on the MP4 item of the demo content service until its first picture is
# on screen, against a minimal window with a bare MediaPlayer and VideoOutput playing the same
# address, taking turns in one process under Xvfb (bench_video_start). Fails when the page takes
# more than 1.5 times as long.
#
#   bash scripts/build.sh -DTONVELA_BUILD_BENCH=ON && bash bench/video.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
runs=${1:-7}
bench=$(built bench_video_start)

start_service
start_display
video="$url/media/video/demo.mp4"
curl -sfI "$video" >/dev/null || { echo "the demo service has no MP4 video (no GStreamer tools?)" >&2; exit 2; }
QT_QPA_PLATFORM=xcb DISPLAY=$display QT_LOGGING_RULES='*.debug=false;*.warning=false' \
    "$bench" "$url" "$video" "$runs" 2>"$work/err" || { status=$?; tail -n 20 "$work/err" >&2; exit "$status"; }
