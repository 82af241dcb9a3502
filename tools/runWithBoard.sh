#!/bin/sh
# runWithBoard.sh: `make run-board`. As runWithArm.sh, with the arm's firmware
# on the emulated board in place of the simulated controller: the board's
# view shows where the servo pulses put the arm, and its log (each change of
# a pulse width) is shown prefixed "board: " and kept in demo/board.log.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
demo=$root/demo
log=$demo/board.log
startWaitSteps=100 # of 50 ms

mkdir -p "$demo/bin" "$demo/Programs"
: >"$log"
"$build/tallomir-board" --view >"$log" &
board=$!
trap 'kill "$board" 2>/dev/null || true; wait "$board" 2>/dev/null || true' EXIT
trap 'exit 130' INT TERM

steps=0
until [ -n "$(head -n 1 "$log")" ]; do
    steps=$((steps + 1))
    if [ "$steps" -gt "$startWaitSteps" ] || ! kill -0 "$board" 2>/dev/null; then
        echo "runWithBoard.sh: the emulated board did not start" >&2
        exit 1
    fi
    sleep 0.05
done
device=$(head -n 1 "$log")
echo "runWithBoard.sh: emulated board on $device (log: demo/board.log)"
tail -n +2 -f --pid="$board" "$log" | sed -u 's/^/board: /' &

cd "$demo/bin"
status=0
"$root/tools/comPort.sh" "$device" "$build/tallomir" || status=$?
exit "$status"
