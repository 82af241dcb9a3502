#!/bin/bash
# runWithArm.sh: `make run`. Starts the simulated arm with its 3D view
# (which stays above the panel and leaves it the keyboard), runs the panel from
# demo/bin (so its "../Programs/" is demo/Programs) with "COM5" leading to
# the simulator, and stops the simulator when the panel exits. The
# simulator's log is shown on the terminal, prefixed "armsim: ", and kept in
# demo/armsim.log (its first line the device, then one line per event, as
# docs/simulator.md describes). ARMSIM_OPTIONS adds options of the simulator, for example
# ARMSIM_OPTIONS="--limits shoulder=15-165 --camera side" make run.
#
# The panel's console is shown through tools/consoleView.py, which folds a
# run of repeated lines into "(repeated N times)"; the simulator's lines
# never pass through it, so none is folded away or held back, and on a
# terminal its `limit` lines are shown in red. The panel runs only with a
# private /dev (tools/comPort.sh): where none can be made, nothing starts.
#
# With --board (`make run-board`) the arm's firmware on the emulated board
# takes the simulator's place: its view shows where the servo pulses put the
# arm, and its log (one line per motion: from, to, time) is shown prefixed
# "board: " and kept in demo/board.log. Its EEPROM is kept in
# build/board-eeprom.bin, so stopping and starting it is a power cycle.
# BOARD_OPTIONS adds options of the
# board, for example BOARD_OPTIONS=--pulses for each change of a pulse width.
#
# With --port DEVICE (`make run PORT=/dev/ttyACM0`) no simulator starts:
# COM5 leads to DEVICE, a real arm's controller, in the same private /dev;
# with --port none the panel has no COM5 at all (the panel alone).
# A missing device, one the user may not open or one another program holds
# is refused in one line (tools/portCheck.py) before anything starts.
#
# TALLOMIR_BUILD and TALLOMIR_DEMO stand for build/ and demo/ (for tests).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${TALLOMIR_BUILD:-$root/build}
demo=${TALLOMIR_DEMO:-$root/demo}
arm=armsim
what="simulated arm"
# shellcheck disable=SC2206 # the options are words
controller=("$build/tallomir-armsim" --view ${ARMSIM_OPTIONS:-})
port=
case "${1:-}" in
--board)
    arm=board
    what="emulated board"
    # shellcheck disable=SC2206 # the options are words
    controller=("$build/tallomir-board" --view --eeprom "$build/board-eeprom.bin" ${BOARD_OPTIONS:-})
    ;;
--port)
    port=${2:?runWithArm.sh: --port needs a device, e.g. /dev/ttyACM0}
    ;;
esac
log=$demo/$arm.log
startWaitSteps=100 # of 50 ms

# Before anything starts: each check says why and what to do.
if ! command -v python3 >/dev/null; then
    echo "runWithArm.sh: the panel's console view needs Python 3; install it" >&2
    exit 1
fi
if [ -n "$port" ] && [ "$port" != none ]; then
    python3 "$root/tools/portCheck.py" "make run PORT=$port" "$port" || exit
fi
"$root/tools/comPort.sh" --check "$build/tallomir" || exit

programsNote=
if [ ! -d "$demo/Programs" ]; then
    programsNote="runWithArm.sh: the panel's programs are kept in ${demo#"$root"/}/Programs/"
fi
mkdir -p "$demo/bin" "$demo/Programs"

# The panel's console, its standard output line-buffered so that it comes
# as it would on the terminal, each line in its place among the error lines.
runPanel() {
    cd "$demo/bin"
    local status=0
    stdbuf -oL "$root/tools/comPort.sh" "$1" "$build/tallomir" 2>&1 |
        python3 "$root/tools/consoleView.py" || status=$?
    return "$status"
}

if [ "$port" = none ]; then
    echo "runWithArm.sh: the panel alone, with no COM5"
elif [ -n "$port" ]; then
    echo "runWithArm.sh: COM5 is $port; an Uno restarts as the panel opens it, so give it two" \
        "seconds before the first command"
fi
if [ -n "$port" ]; then
    [ -z "$programsNote" ] || echo "$programsNote"
    status=0
    runPanel "$port" || status=$?
    exit "$status"
fi
: >"$log"
"${controller[@]}" >"$log" &
sim=$!
viewer=
# The simulator's last lines are shown before the script ends.
# shellcheck disable=SC2317 # called by the trap
stopAll() {
    kill "$sim" 2>/dev/null || true
    wait "$sim" 2>/dev/null || true
    [ -z "$viewer" ] || wait "$viewer" 2>/dev/null || true
}
trap stopAll EXIT
trap 'exit 130' INT TERM

steps=0
until [ -n "$(head -n 1 "$log")" ]; do
    steps=$((steps + 1))
    if [ "$steps" -gt "$startWaitSteps" ] || ! kill -0 "$sim" 2>/dev/null; then
        echo "runWithArm.sh: the $what did not start" >&2
        exit 1
    fi
    sleep 0.05
done
device=$(head -n 1 "$log")
echo "runWithArm.sh: $what on $device (log: ${log#"$root"/})"
[ -z "$programsNote" ] || echo "$programsNote"
red=''
plain=''
if [ -t 1 ]; then
    red=$'\033[1;31m'
    plain=$'\033[0m'
fi
tail -n +2 -s 0.2 -f --pid="$sim" "$log" |
    sed -u -e "s/^limit .*/$red&$plain/" -e "s/^/$arm: /" &
viewer=$!

status=0
runPanel "$device" || status=$?
exit "$status"
