# Shared by run.sh and test.sh: install what is missing, then configure and build.
# shellcheck shell=bash

TARVELL_TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

tarvell_install_missing() {
    local wanted missing=() pkg status
    local -A installed=()
    wanted=$(grep -vE '^\s*(#|$)' "$TARVELL_TOP/scripts/debian-packages.txt")
    # One query for all of them (dpkg-query names each unknown package on standard error).
    # shellcheck disable=SC2086
    while read -r pkg status; do
        [ "$status" = "install ok installed" ] && installed[$pkg]=1
    done < <(dpkg-query -W -f='${Package} ${Status}\n' $wanted 2>/dev/null || true)
    for pkg in $wanted; do
        [ -n "${installed[$pkg]:-}" ] || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

# tarvell_build <build-dir> [extra cmake arguments...]: configures <build-dir> (when it is
# new or the arguments differ from last time) and builds $TARVELL_BUILD_TARGET (default
# all). With nothing changed it compiles and links nothing.
# ccache keys on paths relative to the checkout, so a fresh clone reuses the cache; it may
# ignore the macros and time stamps of precompiled headers, so that it caches them and what
# is compiled with them, and it takes the checksum beside a precompiled header in its place
# (written without the clone's paths, cmake/TarvellCompile.cmake).
tarvell_build() {
    local dir=$1; shift
    export CCACHE_BASEDIR="$TARVELL_TOP"
    export CCACHE_NOHASHDIR=1
    export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    export CCACHE_PCH_EXTSUM=1
    local arguments=(-S "$TARVELL_TOP" -B "$dir" -G Ninja
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache "$@")
    # CMake keeps the compiler that a folder was first configured with: a folder made with
    # another compiler than CXX names (default c++) is configured anew.
    local cached
    cached=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$dir/CMakeCache.txt" 2>/dev/null || true)
    if [ -n "$cached" ] && [ "$cached" != "$(command -v "${CXX:-c++}")" ]; then
        echo "$dir was configured with $cached: configuring it anew with ${CXX:-c++}"
        rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles" "$dir/build.ninja"
    fi
    local configured
    configured=$(printf '%s\n' "${arguments[@]}")
    if [ ! -f "$dir/build.ninja" ] || [ "$configured" != "$(cat "$dir/.tarvell-configured" 2>/dev/null)" ]; then
        cmake "${arguments[@]}" || return
        printf '%s\n' "$configured" >"$dir/.tarvell-configured"
    fi
    # AUTOMOC/AUTOUIC of an existing build do not always notice a header or form added
    # since: when the set of headers and forms differs from the last build's, their stamps
    # go, so that each target's code generation runs again (it only redoes what changed).
    local inputs
    inputs=$(cd "$TARVELL_TOP" && find . \( -path ./.git -o -path ./build -o -path './build-*' -o -path ./.tarvell-root \) -prune \
        -o \( -name '*.h' -o -name '*.ui' \) -print | LC_ALL=C sort | cksum)
    if [ "$inputs" != "$(cat "$dir/.tarvell-autogen-inputs" 2>/dev/null)" ]; then
        find "$dir" -path '*_autogen/timestamp' -delete 2>/dev/null || true
        printf '%s\n' "$inputs" >"$dir/.tarvell-autogen-inputs"
    fi
    # The compilers and the linker take their memory from the C library's allocator in
    # transparent huge pages where the kernel gives them on request (glibc 2.35 and later;
    # an older one ignores the setting): a clang compile faults in a fourth to a sixth of
    # the pages and takes some 14 % less time. GCC maps its own memory and is unchanged.
    # For the build's commands alone: the program and the tests keep the allocator as is.
    GLIBC_TUNABLES=${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1 \
        cmake --build "$dir" --parallel "${TARVELL_JOBS:-$(nproc)}" --target "${TARVELL_BUILD_TARGET:-all}"
}

# tarvell_build_desktop: builds in build/ what ./run.sh starts (the target "desktop": the
# program, the receiver simulator, the factory's calibration and the help manual),
# optimised without sanitizers. With GCC's minimal debug information (-g1: functions and
# line tables, what a backtrace names, without the variables a debugger shows), which
# takes some 15 % less time to compile than -g.
tarvell_build_desktop() {
    TARVELL_BUILD_TARGET=desktop tarvell_build "$TARVELL_TOP/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
        -DTARVELL_SANITIZE=OFF -DTARVELL_TESTS=OFF -DTARVELL_FUZZ=OFF
}

# tarvell_prepare_root <build-dir>: makes the instrument root named by TARVELL_ROOT a whole
# instrument as it leaves the factory: what the kernel provides (board revision 8, the
# backlight, a charged battery's fuel gauge, the power button's GPIO line, not pressed) and
# what the factory installs (the serial receiver's configuration file, the help manual
# built from tools/manual, and the accelerometer calibrated, so that tilt and roll show at
# once). Device files already there keep what they hold, as a device's state would. A root
# does not make the program treat the desktop as an instrument: with a root, every
# hardware effect stays simulated, whatever the revision file says.
tarvell_prepare_root() {
    local dir=$1 root
    # Never the host's own /proc, /sys and /etc.
    if [ -z "${TARVELL_ROOT:-}" ] || ! mkdir -p "$TARVELL_ROOT" \
        || [ "$(cd "$TARVELL_ROOT" && pwd -P)" = / ]; then
        echo "tarvell_prepare_root: TARVELL_ROOT names no instrument root of its own" >&2
        return 1
    fi
    root=$TARVELL_ROOT
    mkdir -p "$root/proc/device-tree" "$root/sys/class/backlight/lcd-bl" \
        "$root/sys/class/power_supply/ds2780-battery.0" "$root/sys/class/gpio/gpio7" \
        "$root/etc/Tarvell" "$root/var/run" "$root/dev"
    _tarvell_device_file "$root/proc/device-tree/hardware,revision" 8
    # Microvolts: 4.1 V, a full battery.
    _tarvell_device_file "$root/sys/class/power_supply/ds2780-battery.0/voltage_now" 4100000
    # The power button's line, exported by the program, reads 0 while the button is up.
    [ -e "$root/sys/class/gpio/export" ] || : >"$root/sys/class/gpio/export"
    _tarvell_device_file "$root/sys/class/gpio/gpio7/value" 0
    # The kernel's node of the plugged-in camera: the camera device preference names it
    # (not stored: "/dev/video0" at every start, and the node the desktop camera's reset
    # names), and Calibration Lite's camera check looks for it. An empty file stands for
    # it: the desktop's picture is the test pattern, which never opens the node.
    [ -e "$root/dev/video0" ] || : >"$root/dev/video0"
    [ -e "$root/etc/gnss_config_desktop" ] || cp "$TARVELL_TOP/tools/factorycalibration/gnss_config_desktop" "$root/etc/"
    cp "$dir/tools/manual/tarvell_manual.pdf" "$root/etc/Tarvell/tarvell_manual.pdf"
    "$dir/tools/factorycalibration/tarvell-factory-calibration"
}

# _tarvell_device_file <path> <value>: a sysfs-like file holding the value and a newline,
# unless it exists already.
_tarvell_device_file() {
    [ -e "$1" ] || printf '%s\n' "$2" >"$1"
}

# tarvell_receiver_simulator <build-dir> [lifetime in seconds]: becomes the receiver
# simulator of the desktop run, on a free loopback port that it prints as "listening on
# 127.0.0.1:<port>": the desktop scenario, its antenna swinging slowly across the
# scenario's heading, the host's clock, a week at most unless told.
tarvell_receiver_simulator() {
    exec "$1/tools/receiversim/tarvell-receiver-sim" --moving --lifetime "${2:-604800}" \
        --scenario "$TARVELL_TOP/tools/receiversim/scenarios/default.scenario" 0
}
