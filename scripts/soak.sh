#!/usr/bin/env bash
# The link soak's long form: the protocol object against the simulated processor, every fault in turn and
# then mixed, for about the given number of seconds (60 by default; the test run does a short form), from a
# Release build in build/release.
#
#   scripts/soak.sh [SECONDS [SEED]]      e.g.  scripts/soak.sh 300   (SEED from 1 to 999999)
#
# Prints rounds, changes made and found on the processor, and the live heap after the first and the last
# round. The seed decides the changes and faults; a failure prints it, and the same seed repeats the run.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

# shellcheck source=scripts/packages.sh
source "$here/scripts/packages.sh"
ensure_packages "${KR_BUILD_PACKAGES[@]}"

seconds="${1:-60}"
# The soak takes seeds from 1 to 999999 (it would run its fixed one for any other), so the script draws from those.
seed="${2:-$(( (RANDOM << 15 | RANDOM) % 999999 + 1 ))}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ] || ! [[ "$seed" =~ ^[1-9][0-9]{0,5}$ ]]; then
    echo "usage: scripts/soak.sh [SECONDS [SEED]]" >&2
    exit 2
fi
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$here/build/runtime}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKR_SANITIZE=OFF >/dev/null
cmake --build build/release -j "$(nproc 2>/dev/null || echo 2)" --target test_link_soak
echo "link soak: about $seconds s, seed $seed"
KR_SOAK_SECONDS="$seconds" KR_SOAK_SEED="$seed" build/release/tests/test_link_soak
