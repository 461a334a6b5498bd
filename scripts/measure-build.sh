#!/usr/bin/env bash
# Measures the builds as the README's table gives them: a fresh clone of a commit of this
# checkout in a new temporary directory, a ccache directory of its own (empty unless given)
# and each step timed with /usr/bin/time on the given cores. Prints the machine's load
# before and after, and a summary of each build directory's .ninja_log (the slowest
# translation units and links).
#
# usage: scripts/measure-build.sh [--cpus LIST] [--ccache DIR] [--commit REV] [--keep] STEP...
#   STEP is, in the order given, in the same clone:
#     run    the build step of ./run.sh (installing what is missing, then building build/)
#     ci     .ci/run (./run.sh's build, then the sanitizer build with the fuzz targets, their runs and the whole suite)
#     bench  the build step of ./bench.sh (build-bench/)
#     start  on the tree built so far: the build step of ./run.sh again, then the time from
#            starting ./run.sh to its window being shown, on an Xvfb display of its own
#            (needs xwininfo, Debian package x11-utils)
#   --cpus LIST    taskset's CPU list (default: every CPU)
#   --ccache DIR   the ccache directory to use (a warm measurement); default a new empty one
#   --commit REV   the commit to measure (default HEAD)
#   --keep         keep the clone and the ccache directory (default: remove them)
# Example, the README's cold two-core CI figure: scripts/measure-build.sh --cpus 0,1 ci
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

cpus=$(taskset -pc $$ | sed 's/.*: //')
ccache_dir=""
commit=HEAD
keep=0
while [ $# -gt 0 ]; do
    case $1 in
        --cpus) cpus=$2; shift 2 ;;
        --ccache) ccache_dir=$2; shift 2 ;;
        --commit) commit=$2; shift 2 ;;
        --keep) keep=1; shift ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || { sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2; }

work=$(mktemp -d /tmp/tarvell-measure.XXXXXX)
clone=$work/tarvell
if [ -z "$ccache_dir" ]; then
    ccache_dir=$work/ccache
    mkdir -p "$ccache_dir"
fi
failed=0
cleanup() {
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
    if [ "$keep" -eq 0 ] && [ "$failed" -eq 0 ]; then rm -rf "$work"; else echo "kept $work"; fi
}
trap cleanup EXIT

git clone --quiet --no-hardlinks "$top" "$clone"
git -C "$clone" checkout --quiet --detach "$(git -C "$top" rev-parse "$commit")"
export CCACHE_DIR=$ccache_dir
echo "commit $(git -C "$clone" log -1 --format='%h %s')"
echo "clone $clone, ccache $CCACHE_DIR ($(ccache -s | sed -n 's/^ *Cache size[^:]*: *\([0-9.]*\) .*/\1 GB/p' | head -1)), cores $cpus"
echo "$(nproc --all) CPUs; load before: $(uptime | sed 's/.*load average/load average/')"

timed() {
    local name=$1; shift
    echo
    echo "== $name: $*"
    local status=0
    (cd "$clone" && /usr/bin/time -o "$work/$name.time" \
        -f "$name: %e s wall, %U s user, %S s system, exit %x" \
        taskset -c "$cpus" "$@") >"$work/$name.log" 2>&1 || status=$?
    grep -E '^(ninja: no work|[0-9]+% tests|Total Test)' "$work/$name.log" || true
    echo "$(grep -cE '^\[[0-9]+/[0-9]+\] ' "$work/$name.log") build steps"
    cat "$work/$name.time"
    echo "load after: $(uptime | sed 's/.*load average/load average/')"
    if [ "$status" -ne 0 ]; then
        failed=1
        echo "$name failed (exit $status): see $work/$name.log"
    fi
    return "$status"
}

summarise() {
    local dir
    for dir in "$clone"/build "$clone"/build-*; do
        [ -f "$dir/.ninja_log" ] && echo && "$top/scripts/ninja-log-summary.py" "$dir" 20
    done
    return 0
}

# The build step of ./run.sh as this commit has it.
run_build='source scripts/common.sh; tarvell_install_missing
if declare -F tarvell_build_desktop >/dev/null; then tarvell_build_desktop
else tarvell_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELL_SANITIZE=OFF -DTARVELL_TESTS=OFF -DTARVELL_FUZZ=OFF; fi'

measure_start() {
    command -v xwininfo >/dev/null || { echo "start: xwininfo is missing (apt-get install x11-utils)" >&2; return 1; }
    timed start-build bash -c "$run_build"
    local display=:$((100 + RANDOM % 400))
    Xvfb "$display" -screen 0 800x480x24 >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do xwininfo -display "$display" -root >/dev/null 2>&1 && break; sleep 0.1; done
    echo
    echo "== start: ./run.sh on $display until its 800x480 window is viewable"
    local started shown="" run_pid window
    started=$(date +%s.%N)
    (cd "$clone" && DISPLAY=$display exec setsid taskset -c "$cpus" ./run.sh) >"$work/start.log" 2>&1 &
    run_pid=$!
    while kill -0 "$run_pid" 2>/dev/null; do
        for window in $(xwininfo -display "$display" -root -children 2>/dev/null |
                        sed -n 's/^ *\(0x[0-9a-f]*\) .* 800x480+.*/\1/p'); do
            if xwininfo -display "$display" -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'; then
                shown=$(date +%s.%N)
                break 2
            fi
        done
        sleep 0.05
    done
    if [ -n "$shown" ]; then
        echo "start: window viewable $(awk "BEGIN { printf \"%.1f\", $shown - $started }") s after ./run.sh started"
    else
        echo "start: ./run.sh ended without a window (see $work/start.log)"
    fi
    # The program stores its preferences on SIGINT; then run.sh ends the rest.
    kill -INT -- "-$run_pid" 2>/dev/null || true
    wait "$run_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    [ -n "$shown" ]
}

for step in "$@"; do
    case $step in
        run) timed run-build bash -c "$run_build" ;;
        ci) timed ci .ci/run ;;
        bench) timed bench-build bash -c 'source scripts/common.sh; tarvell_install_missing
            TARVELL_BUILD_TARGET=benchmarks tarvell_build build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo \
                -DTARVELL_SANITIZE=OFF -DTARVELL_TESTS=OFF -DTARVELL_FUZZ=OFF' ;;
        start) measure_start ;;
        *) echo "unknown step $step" >&2; exit 2 ;;
    esac
done
summarise
echo
ccache -s | grep -iE 'hits|misses' | head -6
