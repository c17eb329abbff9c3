#!/usr/bin/env bash
# Installs what Tonvela needs, builds it, starts the demo content service on a free port of
# 127.0.0.1 and then the program pointed at it; the service stops when the program exits.
# Arguments go to the program. Given --service-url URL (or with TONVELA_SERVICE_URL set), the
# program talks to that service instead and no demo service is started.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

program=./build/src/tonvela
for arg in "$@"; do
  case "$arg" in
    --service-url|--service-url=*) exec "$program" "$@" ;;
  esac
done
if [ -n "${TONVELA_SERVICE_URL:-}" ]; then exec "$program" "$@"; fi

# The demo catalogue is generated on the first start and kept here for the next ones.
data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/tonvela-devserver"
first_line="$(mktemp)"
./build/tools/devserver/tonvela-devserver --port 0 --data "$data_dir" >"$first_line" &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; rm -f "$first_line"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

url=""
for _ in $(seq 300); do
  url="$(sed -n '1s/^listening on //p' "$first_line")"
  [ -n "$url" ] && break
  kill -0 "$server_pid" 2>/dev/null || { echo "the demo content service did not start" >&2; exit 1; }
  sleep 0.1
done
[ -n "$url" ] || { echo "the demo content service did not say where it listens" >&2; exit 1; }
echo "demo content service: $url (data in $data_dir)" >&2

status=0
"$program" --service-url "$url" "$@" || status=$?
exit "$status"
