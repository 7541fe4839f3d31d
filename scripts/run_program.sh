#!/usr/bin/env bash
# Starts the program set from a build's bin folder: the simulated processor on 127.0.0.1 and the GUI
# connected to it with a data folder of its own. Without a display the GUI runs on a virtual one, its
# connection states printed and its screen saved every few seconds, until Ctrl+C. When the simulated
# processor cannot listen (its port is taken), its error goes to stderr and nothing else is started.
#   KR_RUN_ADDRESS, KR_RUN_PORT  where the simulated processor listens (127.0.0.1, 55900); the program
#                                always connects to port 55900, so another port serves only a test
#   KR_RUN_DIR                   the run folder (build/run)
set -euo pipefail
bin="$(cd "$1" && pwd)"
shift
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
address="${KR_RUN_ADDRESS:-127.0.0.1}"
port="${KR_RUN_PORT:-55900}"
run_dir="${KR_RUN_DIR:-$here/build/run}"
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
    exec "$bin/kr770sim" --listen "$address" --port "$port" --log-frames "$@"
fi

sim_log="$run_dir/kr770sim.log"
"$bin/kr770sim" --listen "$address" --port "$port" > "$sim_log" 2>&1 &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true' EXIT
# The program logs in to whatever listens on its port: it starts only once our simulated processor does.
listening=0
for _ in $(seq 100); do
    if grep -q "listening" "$sim_log" 2>/dev/null; then
        listening=1
        break
    fi
    kill -0 "$sim" 2>/dev/null || break
    sleep 0.1
done
if [ "$listening" != 1 ]; then
    {
        echo "The simulated processor could not listen on $address:$port; the program was not started."
        sed 's/^/  /' "$sim_log"
    } >&2
    exit 1
fi
cp -f "$bin/kr770hd_sgmap.bin" "$run_dir/" 2>/dev/null || true
cd "$run_dir"
# A home of its own keeps the user's real documents folder and data untouched.
export HOME="$run_dir/home" XDG_CONFIG_HOME="$run_dir/home/.config"
data_name="KR770HD_sim"
# A new user sees the program go on line with the simulated processor: the device, its selection and the
# on-line mode are added where absent; what was changed in the program since stays.
"$bin/kr770seed" "$HOME/Documents/Pellmaston/$data_name" Simulator "$address"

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
