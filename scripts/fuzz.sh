#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (address and undefined-behaviour sanitizers) into
# build/fuzz, then runs each target for a bounded time on its seed corpus:
#
#   scripts/fuzz.sh SECONDS [TARGET...]     e.g.  scripts/fuzz.sh 60   or   scripts/fuzz.sh 300 frames
#
# Targets are the folders of tests/fuzz/corpus (frames, meter, preset_file, ...); all of them by default.
# Inputs that reach new code go to build/fuzz/corpus/<target>; an input that crashes, hangs, leaks, runs
# past its time limit or takes more memory than allowed goes to build/fuzz/findings/<target>/ and ends that
# target's run. Copy a finding into tests/fuzz/corpus/<target>
# once it is fixed, so every test run replays it. Prints executions and findings per target; the exit code
# is 1 when anything was found.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

# shellcheck source=scripts/packages.sh
source "$here/scripts/packages.sh"

if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]] || [ "$1" -eq 0 ]; then
    echo "usage: scripts/fuzz.sh SECONDS [TARGET...]" >&2
    exit 2
fi
seconds="$1"
shift
if [ $# -gt 0 ]; then
    targets=("$@")
else
    targets=()
    for dir in tests/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi
for t in "${targets[@]}"; do
    [ -d "tests/fuzz/corpus/$t" ] || { echo "no fuzz target named $t" >&2; exit 2; }
done

ensure_packages "${KR_BUILD_PACKAGES[@]}" clang libclang-rt-dev

build="$here/build/fuzz"
jobs="$(nproc 2>/dev/null || echo 2)"
# Debug keeps the toolkit's inline range checks; -O1 keeps the runs fast.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-g -O1" \
    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DKR_SANITIZE=ON -DKR_FUZZ=ON -DKR_BUILD_TESTS=OFF -DKR_BUILD_BENCH=OFF \
    >/dev/null
build_targets=()
for t in "${targets[@]}"; do build_targets+=("fuzz_$t"); done
cmake --build "$build" -j "$jobs" --target "${build_targets[@]}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The targets make their scratch folders here, never in the user's own folders: in memory when there is
# room, since the writers under test sync every file they replace.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    TMPDIR="$(mktemp -d /dev/shm/kr770-fuzz.XXXXXX)"
    trap 'rm -rf "$TMPDIR"' EXIT
else
    TMPDIR="$build/tmp"
    mkdir -p "$TMPDIR"
fi
export TMPDIR
mkdir -p "$build/logs"

summary=()
found_any=0
for t in "${targets[@]}"; do
    corpus="$build/corpus/$t"
    findings="$build/findings/$t"
    log="$build/logs/$t.log"
    mkdir -p "$corpus" "$findings"
    before=$(find "$findings" -type f | wc -l)
    echo "== fuzz_$t for ${seconds}s"
    # The words of the XML formats help the mutations past the parser.
    case "$t" in
        ini_xml | device_file) dict="$here/tests/fuzz/dict/config_xml.dict" ;;
        skin_entity) dict="$here/tests/fuzz/dict/skin_document.dict" ;;
        *) dict="$here/tests/fuzz/dict/$t.dict" ;;
    esac
    # Every input runs under a time and a memory limit, so an input that costs too much is found as a fault,
    # not as a slow run. The program ends each input within 1 s (2 s for skins and skin files) and 512 MB in
    # Release; this build carries the sanitizers at -O1, which take about three times as long, so an input
    # gets three times that time. No single allocation may pass 512 MB; the process as a whole may take
    # 2048 MB, as the sanitizers' shadow and quarantine and the fuzzer's corpus grow over a long run (a
    # skin run reaches some 800 MB in its first minute).
    case "$t" in
        skin_document | skin_entity | skin_picture | skin_file) timeout=6 ;;
        *) timeout=3 ;;
    esac
    options=(-max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -malloc_limit_mb=512
             -print_final_stats=1 -artifact_prefix="$findings/")
    [ -f "$dict" ] && options+=(-dict="$dict")
    status=0
    # New inputs are written to the first corpus folder; the committed seeds are only read.
    "$build/fuzz/fuzz_$t" "${options[@]}" "$corpus" "$here/tests/fuzz/corpus/$t" >"$log" 2>&1 || status=$?
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    after=$(find "$findings" -type f | wc -l)
    new=$((after - before))
    if [ "$status" -ne 0 ] || [ "$new" -gt 0 ]; then
        found_any=1
        grep -m1 -E "ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error|FUZZ CHECK FAILED" "$log" || true
    fi
    summary+=("$(printf '%-16s %12s executions  %d finding(s)  (log: %s)' "$t" "${executions:-?}" "$new" "$log")")
done

echo
printf '%s\n' "${summary[@]}"
exit "$found_any"
