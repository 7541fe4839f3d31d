#!/usr/bin/env bash
# Makes the README's screenshots of the running program: the simulated processor on 127.0.0.2 and the
# program on line with it, on a virtual display, in a run folder of their own; the pictures go to
# docs/screenshots/. Needs a build's bin folder (default build/release/bin, as "./dev run" builds it).
#   scripts/make_screenshots.sh [BIN FOLDER]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="$(cd "${1:-$here/build/release/bin}" && pwd)"
out="$here/docs/screenshots"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; rm -rf "$work"' EXIT

mkdir -p "$work/fl_skins" "$work/skin_images"
cp -R "$(dirname "$bin")/fl_skins/default" "$work/fl_skins/"
cp "$(dirname "$bin")/fl_skins/default.skin" "$bin/kr770hd_sgmap.bin" "$work/"
mv "$work/default.skin" "$work/fl_skins/"
"$bin/kr770sim" --listen 127.0.0.2 > "$work/kr770sim.log" 2>&1 &
sim=$!
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
data="$HOME/Documents/Pellmaston/KR770HD"
"$bin/kr770seed" "$data" Simulator 127.0.0.2 > /dev/null

# One picture for each page given: [OPTIONS] CONTROL selects the page shown at start.
shoot() {  # page kind, picture name
    "$bin/kr770seed" "$data" Simulator 127.0.0.2 > /dev/null
    sed -i "s/CONTROL=\"[0-9]*\"//" "$data/kr770xmavo.ini"
    sed -i "s|<OPTIONS|<OPTIONS\n    CONTROL=\"$1\"|" "$data/kr770xmavo.ini"
    xvfb-run -a -s "-screen 0 800x760x24" bash -c '
        cd "$1" && "$2/kr770xmavo" > "$1/kr770xmavo.log" 2>&1 &
        program=$!
        for _ in $(seq 100); do grep -q "^Connection: Online" "$1/kr770xmavo.log" 2>/dev/null && break; sleep 0.1; done
        sleep 3
        "$2/kr770shot" "$3"
        kill -TERM "$program"; wait "$program"' _ "$work" "$bin" "$out/$2.png" || true
    if [ -s "$out/$2.png" ]; then echo "Saved $out/$2.png"; else echo "No picture for $2" >&2; exit 1; fi
}
rm -f "$out"/*_page.png
shoot 0 input_page
shoot 5 sound_page
