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

# The program looks for its skins in "fl_skins" and for shared skin images in "skin_images" of its working
# folder. The build's default skin, both as a folder and packed, replaces the copy of an earlier run; other
# skins the user made or unpacked there stay.
skins="$(dirname "$bin")/fl_skins"
mkdir -p "$run_dir/fl_skins" "$run_dir/skin_images"
if [ -d "$skins/default" ]; then
    rm -rf "$run_dir/fl_skins/default"
    cp -R "$skins/default" "$run_dir/fl_skins/default"
    cp -f "$skins/default.skin" "$run_dir/fl_skins/"
fi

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
