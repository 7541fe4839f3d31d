#!/usr/bin/env bash
# Runs inside xvfb-run: the program on the virtual display, its connection states printed as they change
# (its whole output goes to kr770xmavo.log of the run folder) and the screen saved every few seconds, until
# the program ends (run_program.sh closes it on Ctrl+C).
#   run_headless.sh <bin folder> <run folder> <program arguments...>
set -uo pipefail
bin="$1"
run_dir="$2"
shift 2
shots="$run_dir/screenshots"
mkdir -p "$shots"
log="$run_dir/kr770xmavo.log"
: > "$log"

"$bin/kr770xmavo" "$@" > "$log" 2>&1 &
program=$!
echo "$program" > "$run_dir/kr770xmavo.pid"
tail -n +1 -F --pid="$program" "$log" 2>/dev/null | grep --line-buffered '^Connection:' &
printer=$!

n=0
while kill -0 "$program" 2>/dev/null; do
    sleep 5
    kill -0 "$program" 2>/dev/null || break
    n=$((n + 1))
    shot="$shots/screen-$(printf '%04d' "$n").png"
    if "$bin/kr770shot" "$shot" 2>/dev/null; then
        cp -f "$shot" "$run_dir/screen.png"
        # The last twenty are kept.
        ls -1 "$shots"/screen-*.png | head -n -20 | xargs -r rm -f
    fi
done
wait "$program"
code=$?
rm -f "$run_dir/kr770xmavo.pid"
sleep 0.2
kill "$printer" 2>/dev/null
echo "The program ended (exit code $code); its output is in $log"
exit "$code"
