#!/usr/bin/env bash
# The whole program on an X display (xvfb-run gives it one), driven with real input events by xdotool,
# against the simulated processor on a loopback address of its own:
#   1. it starts, goes on line and asks for meters; while the processor's report after the login is still on
#      its way (the simulator sends it 6 s late), the headphone knob turned with the wheel sends nothing and
#      the link display says the values are being read, until the report has come;
#   2. the headphone knob turned with the wheel reaches the processor as a device-wide settings message;
#   3. a flow button switches the page area to another page;
#   4. "Save..." on the Presets page, a name typed into the save dialog and Enter store the live settings
#      in a processor preset (the preset and its name reach the processor);
#   5. with the processor holding back its schedule, "Event scheduler..." on the System page opens with
#      the schedule being read, and Return uploads nothing over the processor's schedule;
#   6. SIGTERM ends the program in order (exit 0);
#   7. against a processor that asks for a password, SIGTERM at the start-up password prompt ends the
#      program with exit 0, its configuration written and the on-line mode left on.
# Screenshots of every step are left in the output folder.
#   whole_program_check.sh <bin folder> <default skin folder> <region_differs> <output folder>
set -uo pipefail
bin="$(cd "$1" && pwd)"
skin="$(cd "$2" && pwd)"
region_differs="$(realpath "$3")"
out="$(realpath -m "$4")"
address=127.0.0.241
prompt_address=127.0.0.253

for tool in xdotool xvfb-run; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/packages.sh lists it)"; exit 1; }
done
[ -n "${DISPLAY:-}" ] || { echo "FAIL: no X display; run under xvfb-run"; exit 1; }

rm -rf "$out"
mkdir -p "$out/run/fl_skins" "$out/run/skin_images" "$out/home"
cp -R "$skin" "$out/run/fl_skins/default"
cp -f "$skin.skin" "$out/run/fl_skins/"
cp -f "$bin/kr770hd_sgmap.bin" "$out/run/"
export HOME="$out/home" XDG_CONFIG_HOME="$out/home/.config"
"$bin/kr770seed" "$HOME/Documents/Pellmaston/whole" Simulator "$address" || { echo "FAIL: seeding"; exit 1; }

sim_log="$out/kr770sim.log"
program_log="$out/kr770xmavo.log"
"$bin/kr770sim" --listen "$address" --log-frames --fault withhold-events --fault slow-login-report=6000 \
    > "$sim_log" 2>&1 &
sim=$!
program=""
prompt_sim=""
finish() {
    [ -n "$program" ] && kill -TERM "$program" 2>/dev/null && wait "$program" 2>/dev/null
    kill "$sim" $prompt_sim 2>/dev/null
    wait "$sim" $prompt_sim 2>/dev/null
}
trap finish EXIT

fail() {
    echo "FAIL: $*"
    "$bin/kr770shot" "$out/failure.png" 2>/dev/null
    echo "--- program output"; tail -n 30 "$program_log"
    echo "--- simulator frames"; tail -n 30 "$sim_log"
    exit 1
}

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
    local tenths="$1"
    shift
    for _ in $(seq "$tenths"); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# Frames the simulator received with the given identifier since line $2 of its log.
frames_since() { tail -n +"$(($2 + 1))" "$sim_log" | grep -c "^RX $1 "; }
log_lines() { wc -l < "$sim_log"; }
frame_arrives() { [ "$(frames_since "$1" "$2")" -gt 0 ]; }

shot() { "$bin/kr770shot" "$out/$1.png" || fail "cannot take the screenshot $1"; }

# The first visible window whose title matches the pattern, or nothing.
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }

wait_for 100 grep -q "listening" "$sim_log" || fail "the simulator did not start"

cd "$out/run"
"$bin/kr770xmavo" -data whole > "$program_log" 2>&1 &
program=$!

window=""
find_window() { window="$(window_named '^KR770HD Mavo$')"; [ -n "$window" ]; }
wait_for 300 find_window || fail "the main window did not appear"
echo "main window $window"

# 1. On line: the login and the meter request reach the processor.
wait_for 300 frame_arrives 0014 0 || fail "no login reached the simulator"
# On line with the report after the login still on its way, the link display says the values are being read.
wait_for 300 grep -q "^Connection: Reading\.\." "$program_log" || fail "the program did not report going on line"

# Skin coordinates are the window's own at the default scale; the window is moved where we can see it all.
xdotool windowmove --sync "$window" 0 0
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
click_at() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
last_connection() { grep "^Connection:" "$program_log" | tail -n 1; }

# The report after the login is on its way: a turn of the headphone knob steps from no value of this
# processor's, so it sends nothing, and the link display keeps saying so.
mark="$(log_lines)"
xdotool mousemove --window "$window" 41 171
for _ in 1 2; do
    xdotool click 4
    sleep 0.15
done
sleep 0.5
[ "$(frames_since 3001 "$mark")" -eq 0 ] || fail "the headphone knob sent a value before the processor told its own"
[ "$(last_connection)" = "Connection: Reading.." ] || fail "the link display did not say the values are read: $(last_connection)"
shot 01-reading
wait_for 150 sh -c "grep '^Connection:' '$program_log' | tail -n 1 | grep -qx 'Connection: Online'" ||
    fail "the link display did not go back to on line once the report came"
[ "$(frames_since 3001 "$mark")" -eq 0 ] || fail "the refused turn was sent once the report came"
wait_for 300 frame_arrives 110. 0 || fail "no meter request reached the simulator"
sleep 1
shot 01-on-line

# 2. The headphone knob, turned with five wheel steps, sends the device-wide settings.
mark="$(log_lines)"
xdotool mousemove --window "$window" 41 171
for _ in 1 2 3 4 5; do
    xdotool click 4
    sleep 0.15
done
wait_for 50 frame_arrives 3001 "$mark" || fail "turning the headphone knob sent no device-wide settings"
shot 02-knob-turned

# 3. The flow buttons switch the page area (x 200-800, y 36-240 in the skin).
click_at 254 19
sleep 0.6
shot 03-input-page
click_at 352 19
sleep 0.6
shot 04-output-page
"$region_differs" "$out/03-input-page.png" "$out/04-output-page.png" 210 40 580 190 ||
    fail "the page area did not change between the Input and the Output page"

# 4. Presets page, "Save...", a name and Enter: the preset and its name go to the processor.
click_at 548 19
sleep 0.6
shot 05-presets-page
mark="$(log_lines)"
click_at 699 76
dialog=""
find_dialog() {
    dialog="$(window_named '^Save')"
    [ -n "$dialog" ]
}
wait_for 50 find_dialog || fail "\"Save...\" opened no dialog"
sleep 0.5
shot 06-save-dialog
xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 40 "Whole check"
xdotool key Return
wait_for 50 frame_arrives 2001 "$mark" || fail "saving sent no preset to the simulator"
wait_for 50 frame_arrives 2003 "$mark" || fail "saving sent no preset name to the simulator"
sleep 0.6
shot 07-saved

# 5. The schedule is held back: the scheduler says it is reading it, and Return uploads nothing.
click_at 646 19
sleep 0.6
mark="$(log_lines)"
click_at 507 140
scheduler=""
find_scheduler() {
    scheduler="$(window_named '^Event Scheduler$')"
    [ -n "$scheduler" ]
}
wait_for 50 find_scheduler || fail "\"Event scheduler...\" opened no dialog"
wait_for 50 frame_arrives 1201 "$mark" || fail "the scheduler did not ask for the schedule"
xdotool windowactivate --sync "$scheduler" 2>/dev/null || xdotool windowfocus --sync "$scheduler"
xdotool key Return
sleep 1
shot 08-schedule-not-read
[ "$(frames_since 1202 "$mark")" -eq 0 ] || fail "the scheduler uploaded a schedule it had not read"
find_scheduler || fail "Return closed the scheduler while its schedule was not read"
xdotool key Escape
scheduler_gone() { [ -z "$(window_named '^Event Scheduler$')" ]; }
wait_for 50 scheduler_gone || fail "Escape did not close the scheduler"

# 6. The program closes in order when asked.
end_program() {
    kill -TERM "$program"
    for _ in $(seq 200); do
        kill -0 "$program" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$program" 2>/dev/null && fail "the program did not end within 20 s of SIGTERM ($1)"
    wait "$program"
    code=$?
    program=""
    [ "$code" -eq 0 ] || fail "the program ended with exit code $code ($1)"
}
end_program "after the checks on line"

# 7. A processor that asks for a password: the program starts, is asked for it, and SIGTERM arrives while
#    the prompt is open. On a real display the prompt opens while the splash still waits, so this also
#    holds the termination handling to being in place before the splash.
prompt_log="$out/kr770sim-prompt.log"
"$bin/kr770sim" --listen "$prompt_address" --password secret > "$prompt_log" 2>&1 &
prompt_sim=$!
wait_for 100 grep -q "listening" "$prompt_log" || fail "the second simulator did not start"
data="$HOME/Documents/Pellmaston/prompt"
"$bin/kr770seed" "$data" Simulator "$prompt_address" || fail "seeding the second data folder"
"$bin/kr770xmavo" -data prompt >> "$program_log" 2>&1 &
program=$!
find_prompt() { [ -n "$(window_named '^Login Password$')" ]; }
wait_for 300 find_prompt || fail "the program did not ask for the password"
shot 09-password-prompt
end_program "at the password prompt"
ini="$data/kr770xmavo.ini"
[ -f "$ini" ] || fail "no configuration was written at the end"
grep -q 'ONLINE="1"' "$ini" || fail "the end at the password prompt left the on-line mode off: $(cat "$ini")"
grep -q 'CONTROL=' "$ini" || fail "the configuration was not written in full at the end: $(cat "$ini")"
echo "PASS: on line, knob, page switch, preset save, unread schedule, ends on line and at the password"
echo "prompt checked; screenshots in $out"
