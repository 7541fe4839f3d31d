#!/usr/bin/env bash
# "./dev run" with the simulated processor's port taken by someone else: the run stops with the
# simulator's error on stderr and a non-zero status, and neither the program nor its data seeding starts.
#   run_program_port_taken.sh <run_program.sh> <kr770sim> <loopback address of this test>
set -uo pipefail
script="$1"
sim="$2"
address="$3"
work="$(mktemp -d)"
blocker=""
cleanup() {
    [ -n "$blocker" ] && kill "$blocker" 2>/dev/null && wait "$blocker" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Someone else listens there first, on a port of its own choice.
"$sim" --listen "$address" --port 0 > "$work/other.log" 2>&1 &
blocker=$!
for _ in $(seq 300); do
    grep -q "listening" "$work/other.log" && break
    sleep 0.05
done
port="$(grep -oE '[0-9]+$' "$work/other.log")"
if [ -z "$port" ]; then
    echo "FAIL: the listener in the way did not start"
    cat "$work/other.log"
    exit 1
fi

# The real simulator; the program and the seeding are stand-ins that only note that they were started.
bin="$work/bin"
mkdir -p "$bin"
ln -s "$sim" "$bin/kr770sim"
for program in kr770xmavo kr770seed; do
    printf '#!/bin/sh\ntouch "%s/%s.started"\n' "$work" "$program" > "$bin/$program"
    chmod +x "$bin/$program"
done

# A display is claimed so a started program would run at once instead of on a virtual display.
DISPLAY=:0 KR_RUN_ADDRESS="$address" KR_RUN_PORT="$port" KR_RUN_DIR="$work/run" \
    timeout 60 bash "$script" "$bin" > "$work/stdout" 2> "$work/stderr"
status=$?

failed=0
fail() {
    echo "FAIL: $1"
    failed=1
}
[ "$status" -ne 0 ] || fail "the run ended with status 0"
grep -q "Address already in use" "$work/stderr" || fail "the simulator's error is not on stderr"
grep -q "could not listen on $address:$port" "$work/stderr" || fail "stderr does not say where it could not listen"
[ ! -e "$work/kr770xmavo.started" ] || fail "the program was started"
[ ! -e "$work/kr770seed.started" ] || fail "the data folder was seeded"
if [ "$failed" != 0 ]; then
    echo "--- status $status; stdout:"
    cat "$work/stdout"
    echo "--- stderr:"
    cat "$work/stderr"
    exit 1
fi
echo "PASS"
