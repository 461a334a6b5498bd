#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tarvell on this desktop with the simulated
# devices: the receiver simulator on loopback as the dual-antenna GNSS receiver, and a
# local instrument root (./.tarvell-root) for the data partition, sysfs and the rest.
# Without a display the program runs under Xvfb. The REST server, once started from the
# administrator screen, listens on 127.0.0.1:18081 (TARVELL_REST_LISTEN, when set, names
# another address). Ends when the program ends: close its window, press Ctrl-C, or send
# this script SIGINT, SIGTERM or SIGHUP; the program then stores the technician's
# preferences, and the simulator and any Xvfb started here end with it. Exits with the
# program's status.
#
# TARVELL_RUN_BUILD=<build directory> runs the programs of that existing build as they
# are, without installing or building anything.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
cd "$TARVELL_TOP"

program_pid=""
simulator_pid=""
xvfb_pid=""
simulator_output=""
display_output=""
stop_requests=0
interrupt_sent=0

# Whether the program has its SIGINT handler (Linux tells in /proc; elsewhere it is
# assumed): until its start-up has installed it, the program, started in the background,
# ignores SIGINT.
takes_interrupts() {
    local caught
    caught=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$program_pid/status" 2>/dev/null) || return 0
    [ -n "$caught" ] || return 0
    (((0x$caught >> 1) & 1))
}

# Asks the program to end as the technician's Ctrl-C does: one SIGINT, as soon as it can
# take it. It then stores the preferences and ends by itself.
interrupt_program() {
    [ "$interrupt_sent" -eq 0 ] || return 0
    while kill -0 "$program_pid" 2>/dev/null && ! takes_interrupts; do
        sleep 0.1
    done
    kill -INT "$program_pid" 2>/dev/null || true
    interrupt_sent=1
}

# Ends whatever of this run still runs: the program first, then the simulator and Xvfb,
# each waited for.
end_the_rest() {
    if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
        interrupt_program
        wait "$program_pid" 2>/dev/null || true
    fi
    local pid
    for pid in "$simulator_pid" "$xvfb_pid"; do
        [ -n "$pid" ] || continue
        kill -TERM "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -f "$simulator_output" "$display_output"
}
trap end_the_rest EXIT

# SIGINT, SIGTERM and SIGHUP to this script: before the program runs, the script ends
# at once; once it runs, they go on to the program as its SIGINT.
on_stop_request() {
    stop_requests=$((stop_requests + 1))
    if [ -z "$program_pid" ]; then
        trap - EXIT
        end_the_rest
        exit $((128 + $1))
    fi
    interrupt_program
}
trap 'on_stop_request 2' INT
trap 'on_stop_request 15' TERM
trap 'on_stop_request 1' HUP

if [ -n "${TARVELL_RUN_BUILD:-}" ]; then
    build=$TARVELL_RUN_BUILD
else
    build=build
    tarvell_install_missing
    tarvell_build_desktop
fi

export TARVELL_ROOT="${TARVELL_ROOT:-$TARVELL_TOP/.tarvell-root}"
# The root as an instrument from the factory has it, with its accelerometer calibrated.
tarvell_prepare_root "$build"
# Only this machine reaches the REST server.
export TARVELL_REST_LISTEN="${TARVELL_REST_LISTEN:-127.0.0.1:18081}"

# The receiver simulator on a free loopback port, its antenna swinging slowly across the
# heading of its scenario and its clock the host's, for a week at most. In a session of
# its own, as Xvfb below: a Ctrl-C in the terminal reaches this script alone, which ends
# them in their turn.
simulator_output=$(mktemp)
# shellcheck disable=SC2016 # the inner shell expands its own arguments
setsid bash -c 'source "$0/scripts/common.sh" && tarvell_receiver_simulator "$1"' \
    "$TARVELL_TOP" "$build" >"$simulator_output" &
simulator_pid=$!
for _ in $(seq 50); do
    grep -q 'listening on' "$simulator_output" && break
    sleep 0.1
done
address=$(sed -n 's/^listening on //p' "$simulator_output")
if [ -z "$address" ]; then
    echo "The receiver simulator did not start." >&2
    exit 1
fi
export TARVELL_RECEIVER_ADDRESS="$address"
echo "Receiver simulator at $address; instrument root $TARVELL_ROOT"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    # Xvfb takes the first free display and writes its number once it accepts clients.
    display_output=$(mktemp)
    setsid Xvfb -displayfd 3 -screen 0 800x480x24 3>"$display_output" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$display_output" ] && break
        sleep 0.1
    done
    if [ ! -s "$display_output" ]; then
        echo "Xvfb did not start." >&2
        exit 1
    fi
    DISPLAY=":$(head -n 1 "$display_output")"
    export DISPLAY
    echo "No display: the program runs under Xvfb on $DISPLAY"
fi

# The program too in a session of its own: whatever ends this script reaches it as one
# SIGINT, which it takes as the technician's request to end (it stores the preferences).
setsid "$build/Tarvell/tarvell" "$@" &
program_pid=$!

while :; do
    requests=$stop_requests
    status=0
    wait "$program_pid" || status=$?
    # A stop request cuts the wait short and leaves the program's status to a later wait.
    if [ "$status" -gt 128 ] && [ "$stop_requests" -ne "$requests" ]; then
        continue
    fi
    break
done
exit "$status"
