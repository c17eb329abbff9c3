#!/usr/bin/env bash
# Installs what Tonvela needs, builds it and starts it. Arguments go to the program
# (for example --service-url http://host:port).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec ./build/src/tonvela "$@"
