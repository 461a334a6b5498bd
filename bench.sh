#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks optimised (-O2, no sanitizers) in
# build-bench/, runs each of them and ends with one table: every target with "met" or
# "missed". A missed target is a figure to read, not a failure; the script exits non-zero
# only when a benchmark could not measure. Arguments go to every benchmark (--quick for a
# short run).
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
cd "$TARVELL_TOP"

tarvell_install_missing
TARVELL_BUILD_TARGET=benchmarks tarvell_build build-bench \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELL_SANITIZE=OFF -DTARVELL_TESTS=OFF -DTARVELL_FUZZ=OFF

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
results=build-bench/bench-results
rm -rf "$results"
mkdir -p "$results"

failed=0
rows=()
for program in build-bench/bench/bench_*; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    name=$(basename "$program")
    echo
    echo "== $name"
    status=0
    "$program" "$@" 2>&1 | tee "$results/$name.txt" || status=$?
    if [ "$status" -ne 0 ]; then
        failed=1
        rows+=("$name|could not measure (exit $status)|")
        continue
    fi
    targets=$(sed -n 's/^target: //p' "$results/$name.txt")
    if [ -z "$targets" ]; then
        rows+=("$name|measured|no target")
    else
        while IFS= read -r target; do
            rows+=("$name|measured|$target")
        done <<<"$targets"
    fi
done

echo
echo "Summary (figures and ratios above; each output in $results/)"
printf '%-22s %-30s %s\n' "benchmark" "run" "target"
for row in "${rows[@]}"; do
    IFS='|' read -r name run target <<<"$row"
    printf '%-22s %-30s %s\n' "$name" "$run" "$target"
done
exit "$failed"
