#!/usr/bin/env bash
# Starts the program set from a build's bin folder: the simulated processor on 127.0.0.1 and the GUI
# connected to it with a data folder of its own. Without a display the GUI runs on a virtual one, its
# connection states printed and its screen saved every few seconds, until Ctrl+C.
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
export HOME="$run_dir/home" XDG_CONFIG_HOME="$run_dir/home/.config"
data_name="KR770HD_sim"
# A new user sees the program go on line with the simulated processor: the device, its selection and the
# on-line mode are added where absent; what was changed in the program since stays.
"$bin/kr770seed" "$HOME/Documents/Pellmaston/$data_name" Simulator 127.0.0.1

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    "$bin/kr770xmavo" -data "$data_name" "$@"
    exit $?
fi

echo "No display here (neither DISPLAY nor WAYLAND_DISPLAY is set): running the program on a virtual display."
echo "Connection states follow; a screenshot of the screen is saved every few seconds as"
echo "  $run_dir/screenshots/ (the newest also as $run_dir/screen.png). Ctrl+C ends it."
# The virtual display runs in a session of its own, so Ctrl+C reaches only this script, which asks the
# program to close (it writes its configuration back) before the display goes.
setsid xvfb-run -a -s "-screen 0 1280x1024x24" "$here/scripts/run_headless.sh" "$bin" "$run_dir" \
    -data "$data_name" "$@" &
display_run=$!
close_program() {
    [ -f "$run_dir/kr770xmavo.pid" ] && kill -TERM "$(cat "$run_dir/kr770xmavo.pid")" 2>/dev/null
}
trap close_program INT TERM
# wait returns early when a signal arrives; the program's end ends the display run.
while kill -0 "$display_run" 2>/dev/null; do
    wait "$display_run" || true
done
