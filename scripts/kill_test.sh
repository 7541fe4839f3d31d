#!/usr/bin/env bash
# The kill test's long form: kills the writer of the configuration, device, preset and package files the
# given number of times (the test run does 20) and checks every file after every kill.
#
#   scripts/kill_test.sh [KILLS [SEED]]      e.g.  scripts/kill_test.sh 500
#
# The seed decides the delays; a failure prints it, and the same seed repeats the same delays.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

# shellcheck source=scripts/packages.sh
source "$here/scripts/packages.sh"
ensure_packages "${KR_BUILD_PACKAGES[@]}"

kills="${1:-300}"
seed="${2:-$(( (RANDOM << 15 | RANDOM) % 2000000000 + 1 ))}"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$here/build/runtime}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKR_SANITIZE=ON >/dev/null
cmake --build build/test -j "$(nproc 2>/dev/null || echo 2)" --target test_kill_writes
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0"
KR_KILL_ROUNDS="$kills" KR_KILL_SEED="$seed" build/test/tests/test_kill_writes
