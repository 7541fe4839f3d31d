#!/usr/bin/env bash
# Times the packing tool's pack and unpack against tar -cf / tar -xf on generated folders, in one run, and
# reports the ratios and the tool's peak memory.
#
#   bench/packer_vs_tar.sh [path to Vellomat]    (default: build/release/bin/Vellomat)
#
# Targets: pack and unpack take at most 1.5 times tar's time on the skin-like folder and on the two large
# files, at most twice on the 20,000 small files, and the tool's peak memory stays under 30 MB.
# Exits 1 when a target is missed. Needs only bash, tar, GNU coreutils and /usr/bin/time.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tool="$(realpath "${1:-$here/build/release/bin/Vellomat}")"
[ -x "$tool" ] || { echo "no Vellomat at $tool (build the Release build first)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (Debian package 'time')" >&2; exit 2; }
runs="${RUNS:-5}"

work="$(mktemp -d /tmp/packer_bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT

now_ns() { date +%s%N; }

# Runs a command once; prints "<elapsed ns> <peak KiB>".
timed() {
    local t0 t1
    t0=$(now_ns)
    /usr/bin/time -o "$work/time.txt" -f "%M" "$@" >/dev/null
    t1=$(now_ns)
    echo "$((t1 - t0)) $(tail -n 1 "$work/time.txt")"
}

# Best of $runs; prints "<best ns> <highest peak KiB>". $1 is run before each timing, outside the clock.
best_of() {
    local prepare="$1"
    shift
    local best=0 peak=0 ns kb
    for ((r = 0; r < runs; r++)); do
        eval "$prepare"
        read -r ns kb < <(timed "$@")
        if [ "$best" -eq 0 ] || [ "$ns" -lt "$best" ]; then best=$ns; fi
        if [ "$kb" -gt "$peak" ]; then peak=$kb; fi
    done
    echo "$best $peak"
}

fail=0
tool_peak=0

# Compares one folder; $1 name, $2 folder, $3 allowed ratio (as a decimal).
compare() {
    local name="$1" dir="$2" limit="$3"
    local tar_pack tar_unpack vm_pack vm_unpack kb
    read -r tar_pack kb < <(best_of "rm -f '$work/out.tar'" tar -cf "$work/out.tar" -C "$dir" .)
    read -r vm_pack kb < <(best_of "rm -f '$work/out.skin'" "$tool" -p -d "$dir" -f "$work/out.skin")
    ((kb > tool_peak)) && tool_peak=$kb
    local peak_pack=$kb
    read -r tar_unpack kb < <(best_of "rm -rf '$work/x'; mkdir '$work/x'" tar -xf "$work/out.tar" -C "$work/x")
    read -r vm_unpack kb < <(best_of "rm -rf '$work/x'" "$tool" -u -d "$work/x" -f "$work/out.skin")
    ((kb > tool_peak)) && tool_peak=$kb
    local peak_unpack=$kb
    rm -rf "$work/x" "$work/out.tar" "$work/out.skin"

    local line
    line=$(awk -v n="$name" -v tp="$tar_pack" -v vp="$vm_pack" -v tu="$tar_unpack" -v vu="$vm_unpack" \
        -v lim="$limit" -v pp="$peak_pack" -v pu="$peak_unpack" 'BEGIN {
            rp = vp / tp; ru = vu / tu;
            ok = (rp <= lim && ru <= lim) ? "ok" : "MISSED";
            printf "%-22s pack %8.1f ms vs tar %8.1f ms = %4.2fx | unpack %8.1f ms vs tar %8.1f ms = %4.2fx " \
                   "| limit %.1fx %s | peak %5.1f / %5.1f MB\n",
                   n, vp / 1e6, tp / 1e6, rp, vu / 1e6, tu / 1e6, ru, lim, ok, pp / 1024, pu / 1024 }')
    echo "$line"
    [[ "$line" == *MISSED* ]] && fail=1
    return 0
}

# A skin-like folder: 150 files from 2 KB to 2 MB, spread evenly on a log scale.
make_skin_like() {
    local dir="$1" i size ext
    mkdir -p "$dir"
    for ((i = 0; i < 150; i++)); do
        size=$(awk -v i="$i" 'BEGIN { printf "%d", 2000 * exp(log(1000) * i / 149) }')
        case $((i % 5)) in 0) ext=xml ;; 1) ext=bmp ;; *) ext=png ;; esac
        head -c "$size" /dev/urandom >"$dir/file_$i.$ext"
    done
}

# 20,000 files of 1 KiB.
make_small_files() {
    local dir="$1"
    mkdir -p "$dir"
    head -c $((20000 * 1024)) /dev/urandom >"$work/small.bin"
    (cd "$dir" && split -b 1024 -a 5 -d --additional-suffix=.png "$work/small.bin" s_)
    rm -f "$work/small.bin"
}

# Two files of 256 MiB.
make_large_files() {
    local dir="$1"
    mkdir -p "$dir"
    head -c $((256 * 1024 * 1024)) /dev/urandom >"$dir/large_1.bmp"
    head -c $((256 * 1024 * 1024)) /dev/urandom >"$dir/large_2.png"
}

echo "Vellomat: $tool"
echo "best of $runs runs each; peak = the tool's highest resident set, pack / unpack"

make_skin_like "$work/skin"
compare "skin-like (150 files)" "$work/skin" 1.5
rm -rf "$work/skin"

make_small_files "$work/small"
compare "20000 x 1 KiB" "$work/small" 2.0
rm -rf "$work/small"

# Sources, skin file, tar file and one unpacked copy live at once: 2 GiB, plus room to spare.
avail_kb=$(df -Pk "$work" | awk 'NR == 2 { print $4 }')
if ((avail_kb > 3 * 1024 * 1024)); then
    make_large_files "$work/large"
    compare "2 x 256 MiB" "$work/large" 1.5
    rm -rf "$work/large"
else
    echo "2 x 256 MiB: skipped, only $((avail_kb / 1024)) MB free under /tmp"
fi

awk -v kb="$tool_peak" 'BEGIN { printf "Vellomat peak memory: %.1f MB (limit 30 MB)\n", kb / 1024 }'
((tool_peak < 30 * 1024)) || fail=1
if ((fail)); then
    echo "RESULT: target missed"
    exit 1
fi
echo "RESULT: all targets met"
