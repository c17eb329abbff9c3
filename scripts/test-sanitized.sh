#!/usr/bin/env bash
# Builds Tonvela with AddressSanitizer and UndefinedBehaviorSanitizer into ./build-sanitize
# and runs every test there, headless. Any finding fails the test that met it. Expects the
# packages of scripts/install-deps.sh to be installed.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-sanitize -G Ninja -DTONVELA_SANITIZE=ON "$@"
cmake --build build-sanitize
supp=$PWD/tests/sanitizers
# Qt WebEngine's Chromium (a system library, not built with the sanitizer) frees some objects
# with a sized delete of another size than it allocated them with; that check is left off.
export ASAN_OPTIONS="detect_stack_use_after_return=1:check_initialization_order=1:abort_on_error=1:new_delete_type_mismatch=0"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-sanitize --output-on-failure --timeout 600
