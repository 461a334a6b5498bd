# Shared by run.sh and test.sh: install what is missing, then configure and build.
# shellcheck shell=bash

TARVELL_TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

tarvell_install_missing() {
    local wanted missing=() pkg
    wanted=$(grep -vE '^\s*(#|$)' "$TARVELL_TOP/scripts/debian-packages.txt")
    for pkg in $wanted; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

# tarvell_build <build-dir> [extra cmake arguments...]: configures and builds everything.
# ccache keys on paths relative to the checkout, so a fresh clone reuses the cache.
tarvell_build() {
    local dir=$1; shift
    export CCACHE_BASEDIR="$TARVELL_TOP"
    export CCACHE_NOHASHDIR=1
    cmake -S "$TARVELL_TOP" -B "$dir" -G Ninja \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache "$@"
    # AUTOMOC/AUTOUIC of an existing build do not always notice a header or form added
    # since: their stamps go, so that each target's code generation runs again (it only
    # redoes what changed).
    find "$dir" -path '*_autogen/timestamp' -delete 2>/dev/null || true
    cmake --build "$dir" --parallel "${TARVELL_JOBS:-$(nproc)}" --target "${TARVELL_BUILD_TARGET:-all}"
}

# tarvell_prepare_root <build-dir>: makes the instrument root named by TARVELL_ROOT what
# the program finds on an instrument: what the kernel provides (the backlight) and what
# the factory leaves (the accelerometer calibrated, so that tilt and roll show at once).
tarvell_prepare_root() {
    local dir=$1
    mkdir -p "$TARVELL_ROOT/sys/class/backlight/lcd-bl" "$TARVELL_ROOT/var/run"
    "$dir/tools/factorycalibration/tarvell-factory-calibration"
}

# tarvell_receiver_simulator <build-dir> [lifetime in seconds]: becomes the receiver
# simulator of the desktop run, on a free loopback port that it prints as "listening on
# 127.0.0.1:<port>": the desktop scenario, its antenna swinging slowly across the
# scenario's heading, the host's clock, a week at most unless told.
tarvell_receiver_simulator() {
    exec "$1/tools/receiversim/tarvell-receiver-sim" --moving --lifetime "${2:-604800}" \
        --scenario "$TARVELL_TOP/tools/receiversim/scenarios/default.scenario" 0
}
