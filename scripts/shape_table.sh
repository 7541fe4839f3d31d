#!/usr/bin/env bash
# Reads a family of input shapes at every reader's size bound through the Release fuzz replayers and prints
# one table of reader x shape, each cell the seconds and peak memory (MB) of one load:
#
#   scripts/shape_table.sh [-t TIMEOUT] [-s SCALE] [READER...]     e.g.  scripts/shape_table.sh order_file
#
# The shapes (scripts/make_shapes.py) are many tiny records, many distinct names, one long line or value,
# deep nesting, many attributes on one element, CR LF and lone CR line ends, and two long fields of one
# record, each just under the bound tests/fuzz/reader_bounds.cpp prints for the reader (a reader that keeps
# no bound shows "unbounded" and is tried at the size given there). A cell over its limit is marked "!":
# more than 1 s (2 s for skins and skin files; SCALE multiplies these on a slower machine) or more than
# 512 MB. Each load is ended after TIMEOUT seconds (60 by default, shown as ">TIMEOUT") and may take no more
# than 4 GB of address space. A load that ends otherwise than normally shows why: "oom" (out of that
# memory), "check" (a promise of the reader the replayer checks was broken), "crash"; its output is kept in
# build/shapes/logs/. The exit code is 1 when any cell is over its limit. The shapes are made in
# build/shapes/ and removed once read.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

timeout_s=60
scale=1
while getopts "t:s:" option; do
    case "$option" in
        t) timeout_s="$OPTARG" ;;
        s) scale="$OPTARG" ;;
        *) echo "usage: scripts/shape_table.sh [-t TIMEOUT] [-s SCALE] [READER...]" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))

# shellcheck source=scripts/packages.sh
source "$here/scripts/packages.sh"
ensure_packages "${KR_BUILD_PACKAGES[@]}" python3 time

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
build="$here/build/release"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKR_SANITIZE=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target fuzz_targets reader_bounds >/dev/null

shapes=(tiny names long deep attrs crlf cr fields)
limit_mb=512
memory_cap_kb=$((4 * 1024 * 1024))
# One folder per run, so runs for different readers may go side by side.
scratch="$here/build/shapes/run-$$"
rm -rf "$scratch"
logs="$here/build/shapes/logs"
mkdir -p "$scratch" "$logs"
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen
# The replayers make their scratch folders here, with whatever the shapes unpack into them.
export TMPDIR="$scratch/tmp"

printf '%-15s %-20s' reader bound
printf ' %-13s' "${shapes[@]}"
echo
over_any=0
while read -r reader bound seconds kind; do
    if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qx "$reader"; then continue; fi
    limit_s=$(awk -v s="$seconds" -v k="$scale" 'BEGIN { print s * k }')
    folder="$scratch/$reader"
    mkdir -p "$folder"
    made=$(python3 "$here/scripts/make_shapes.py" "$reader" $((bound - 1)) "$folder")
    label="$bound"
    [ "${kind:-}" = unbounded ] && label="$bound unbounded"
    printf '%-15s %-20s' "$reader" "$label"
    for shape in "${shapes[@]}"; do
        if ! grep -qx "$shape" <<<"$made"; then
            printf ' %-13s' -
            continue
        fi
        rm -rf "$TMPDIR"
        mkdir -p "$TMPDIR"
        status=0
        (ulimit -v "$memory_cap_kb"
         /usr/bin/time -f "%e %M" -o "$folder/$shape.time" \
             timeout -k 5 "$timeout_s" "$build/fuzz/fuzz_$reader" "$folder/$shape") \
            >"$folder/$shape.log" 2>&1 || status=$?
        read -r elapsed peak_kb < <(tail -1 "$folder/$shape.time")
        peak_mb=$((peak_kb / 1024))
        mark=""
        if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
            cell=">${timeout_s}s"
            mark="!"
        elif [ "$status" -ne 0 ]; then
            if grep -q "FUZZ CHECK FAILED" "$folder/$shape.log"; then
                cell="check ${peak_mb}M"
            elif grep -qE "bad_alloc|out of memory|[Cc]annot allocate" "$folder/$shape.log"; then
                cell="oom ${peak_mb}M"
            else
                cell="crash ${peak_mb}M"
            fi
            cp "$folder/$shape.log" "$logs/$reader-$shape.log"
            mark="!"
        else
            cell="${elapsed}s ${peak_mb}M"
            awk -v e="$elapsed" -v l="$limit_s" 'BEGIN { exit !(e > l) }' && mark="!"
            [ "$peak_mb" -gt "$limit_mb" ] && mark="!"
        fi
        [ -n "$mark" ] && over_any=1
        printf ' %-13s' "$cell$mark"
        rm -f "$folder/$shape"
    done
    echo
    rm -rf "$folder"
done < <("$build/fuzz/reader_bounds")
echo
echo "! over its limit: more than 1 s (2 s for skin readers) x $scale, or more than $limit_mb MB"
exit "$over_any"
