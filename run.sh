#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tarvell on this desktop with the simulated
# devices: the receiver simulator on loopback as the dual-antenna GNSS receiver, and a
# local instrument root (./.tarvell-root) for the data partition, sysfs and the rest.
# Without a display the program runs under Xvfb. The REST server, once started from the
# administrator screen, listens on 127.0.0.1:18081 (TARVELL_REST_LISTEN, when set, names
# another address). Ends when the program ends: close its window, press Ctrl-C, or send
# this script SIGINT, SIGTERM or SIGHUP; the program then gets one SIGINT, stores the
# technician's preferences and ends, and the simulator and any Xvfb started here end with
# it. Exits with the program's status. The stop is bounded: a program that has not
# finished starting 120 s after its start (TARVELL_RUN_START_BOUND), or has not ended 60 s
# after its SIGINT (TARVELL_RUN_END_BOUND), gets SIGTERM, and 10 s later SIGKILL
# (TARVELL_RUN_KILL_BOUND); a second Ctrl-C takes the next of these steps at once.
#
# TARVELL_RUN_BUILD=<build directory> runs the programs of that existing build as they
# are, without installing or building anything.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
cd "$TARVELL_TOP"

program_pid=""
program_started=0
simulator_pid=""
xvfb_pid=""
simulator_output=""
display_output=""
stop_requests=0

# How long the stop waits at each step before it takes the next, in seconds. The start-up
# installs the program's SIGINT handler last. Measured on a machine loaded with builds on
# every core (load 30 to 40 on 8 cores), from ./run.sh's start: the handler came after 10 s
# (12 s with an old database of 20,000 measurements to upgrade), 14 to 24 s with the
# sanitizer build; the program ended 2 s after its SIGINT, but after that upgrade it is busy
# for 9 s more (20 s with the sanitizers) before it takes the SIGINT, and ended 11 s (26 to
# 28 s) after it.
start_bound=${TARVELL_RUN_START_BOUND:-120}  # from the program's start to its SIGINT handler
end_bound=${TARVELL_RUN_END_BOUND:-60}       # from its SIGINT to its end
kill_bound=${TARVELL_RUN_KILL_BOUND:-10}     # from SIGTERM to SIGKILL

# Whether a process of this script still runs (one that ended stays a zombie until it is
# waited for).
runs() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    [ "${stat%% *}" != Z ]
}

# Whether the program has its SIGINT handler (Linux tells in /proc; elsewhere it is
# assumed): until its start-up has installed it, the program, started in the background,
# ignores SIGINT.
takes_interrupts() {
    local caught
    caught=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$program_pid/status" 2>/dev/null) || return 0
    [ -n "$caught" ] || return 0
    (((0x$caught >> 1) & 1))
}

# Ends the program as the technician's Ctrl-C does: one SIGINT as soon as its start-up has
# installed the handler, whereupon it stores the preferences and ends by itself. Each step
# is bounded: a program that has not installed the handler within start_bound seconds of
# its start, or has not ended within end_bound seconds of its SIGINT, gets SIGTERM, and
# kill_bound seconds after that SIGKILL. A further stop request takes the next step at
# once. Returns once the program has ended.
end_program() {
    local step=starting since=$program_started handled=$stop_requests reason
    local left=$((start_bound - (SECONDS - since)))
    if [ "$left" -gt 0 ] && runs "$program_pid" && ! takes_interrupts; then
        echo "The program ends once it has finished starting (SIGTERM ${left} s from now at the latest);" \
            "a further Ctrl-C ends it at once." >&2
    fi
    while runs "$program_pid"; do
        reason=""
        if [ "$stop_requests" -gt "$handled" ]; then
            handled=$stop_requests
            reason="at a further stop request"
        elif [ "$step" = starting ] && takes_interrupts; then
            kill -INT "$program_pid" 2>/dev/null || true
            step=interrupted since=$SECONDS
            continue
        elif [ "$step" = starting ] && [ $((SECONDS - since)) -ge "$start_bound" ]; then
            reason="as it has not finished starting ${start_bound} s after its start"
        elif [ "$step" = interrupted ] && [ $((SECONDS - since)) -ge "$end_bound" ]; then
            reason="as it has not ended ${end_bound} s after its SIGINT"
        elif [ "$step" = terminated ] && [ $((SECONDS - since)) -ge "$kill_bound" ]; then
            reason="as it has not ended ${kill_bound} s after its SIGTERM"
        fi
        if [ -n "$reason" ]; then
            case $step in
                starting | interrupted)
                    echo "Ending the program with SIGTERM $reason." >&2
                    kill -TERM "$program_pid" 2>/dev/null || true
                    step=terminated since=$SECONDS ;;
                terminated)
                    echo "Ending the program with SIGKILL $reason." >&2
                    kill -KILL "$program_pid" 2>/dev/null || true
                    step=killed ;;
            esac
        fi
        sleep 0.1
    done
}

# end_process <pid>: ends a helper started here (the simulator, Xvfb) with SIGTERM, and
# with SIGKILL when it is still there kill_bound seconds later; waits for it.
end_process() {
    kill -TERM "$1" 2>/dev/null || true
    local since=$SECONDS
    while runs "$1" && [ $((SECONDS - since)) -lt "$kill_bound" ]; do
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# Ends whatever of this run still runs: the program first, then the simulator and Xvfb.
end_the_rest() {
    if [ -n "$program_pid" ] && runs "$program_pid"; then
        end_program
    fi
    local pid
    for pid in "$simulator_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && end_process "$pid"
    done
    rm -f "$simulator_output" "$display_output"
}
trap end_the_rest EXIT

# SIGINT, SIGTERM and SIGHUP to this script: before the program runs, the script ends
# at once; once it runs, they ask it to end (end_program), a further one without delay.
on_stop_request() {
    stop_requests=$((stop_requests + 1))
    if [ -z "$program_pid" ]; then
        trap - EXIT
        end_the_rest
        exit $((128 + $1))
    fi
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

# The program paints with QPainter alone: without the X11 platform's OpenGL integration it
# loads no OpenGL driver (under Xvfb Mesa's software renderer, which a sanitizer build's
# leak check at exit would find leaking, unloaded and so beyond a suppression's reach).
export QT_XCB_GL_INTEGRATION="${QT_XCB_GL_INTEGRATION:-none}"

# The program too in a session of its own: whatever ends this script reaches it as one
# SIGINT, which it takes as the technician's request to end (it stores the preferences).
setsid "$build/Tarvell/tarvell" "$@" &
program_pid=$!
program_started=$SECONDS

while :; do
    requests=$stop_requests
    status=0
    wait "$program_pid" || status=$?
    # A stop request cuts the wait short: the program is ended, and its status comes from
    # a later wait.
    if [ "$status" -gt 128 ] && [ "$stop_requests" -ne "$requests" ]; then
        end_program
        continue
    fi
    break
done
exit "$status"
