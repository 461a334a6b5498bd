#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tarvell on this desktop with the simulated
# devices: the receiver simulator on loopback as the dual-antenna GNSS receiver, and a
# local instrument root (./.tarvell-root) for the data partition, sysfs and the rest.
# Without a display the program runs under Xvfb. Ends when the program ends (close its
# window or press Ctrl-C).
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
cd "$TARVELL_TOP"

tarvell_install_missing
tarvell_build_desktop

export TARVELL_ROOT="${TARVELL_ROOT:-$TARVELL_TOP/.tarvell-root}"
# The root as an instrument from the factory has it, with its accelerometer calibrated.
tarvell_prepare_root build

simulator_output=$(mktemp)
cleanup() {
    [ -n "${simulator_pid:-}" ] && kill "$simulator_pid" 2>/dev/null || true
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -f "$simulator_output"
}
trap cleanup EXIT

# The receiver simulator on a free loopback port, its antenna swinging slowly across the
# heading of its scenario and its clock the host's, for a week at most.
tarvell_receiver_simulator build >"$simulator_output" &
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
    Xvfb :57 -screen 0 800x480x24 >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=:57
    sleep 1
    echo "No display: the program runs under Xvfb on $DISPLAY"
fi

build/Tarvell/tarvell "$@"
