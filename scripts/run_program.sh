#!/usr/bin/env bash
# Starts the program set from a build's bin folder: the simulated processor on 127.0.0.1 and, once it is
# built, the GUI connected to it with a data folder of its own. Without the GUI the simulator runs in
# the foreground, logging the frames it receives, until Ctrl+C.
set -euo pipefail
bin="$(cd "$1" && pwd)"
shift
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
run_dir="$here/build/run"
mkdir -p "$run_dir"

echo "Built:"
ls -1 "$bin" | sed 's/^/  /'

if [ ! -x "$bin/kr770xmavo" ]; then
    echo "The GUI is not part of this build yet; starting the simulated processor (Ctrl+C ends it)."
    exec "$bin/kr770sim" --listen 127.0.0.1 --log-frames "$@"
fi

"$bin/kr770sim" --listen 127.0.0.1 > "$run_dir/kr770sim.log" 2>&1 &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    grep -q "listening" "$run_dir/kr770sim.log" 2>/dev/null && break
    sleep 0.1
done
cp -f "$bin/kr770hd_sgmap.bin" "$run_dir/" 2>/dev/null || true
cd "$run_dir"
# A home of its own keeps the user's real documents folder and data untouched.
HOME="$run_dir/home" XDG_CONFIG_HOME="$run_dir/home/.config" "$bin/kr770xmavo" -data KR770HD_sim "$@"
