#!/usr/bin/env bash
# A long fuzzing campaign, outside CI: runs the libFuzzer targets of a fuzzing build
# (./test.sh builds them in build-test/) side by side, each for a given time, each in a working
# corpus of its own under <build>/campaign/<target>/ that starts from the target's seed
# corpus. Crashes, leaks and time-outs are kept in <build>/campaign/<target>/crashes/ and
# the run goes on past them. At the end the working corpus is merged into the seed corpus:
# only inputs that reach something the seeds do not are added, the smallest first, and the
# seed folder is kept modest (SEED_FILES files, SEED_KB kilobytes).
#
#   scripts/fuzz-campaign.sh [-t seconds] [-b build-dir] [-n] [target...]
#     -t  time for each target (default 3600)
#     -b  the fuzzing build (default build-test)
#     -n  no merge: leave the seed corpora as they are
#     target  fuzz_<subject> names (default: every target of the build)
#
# Give it the machine's spare cores and little priority, e.g.
#   nice -n 19 taskset -c 2-7 scripts/fuzz-campaign.sh
set -uo pipefail
TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

seconds=3600
build=build-test
merge=1
while getopts "t:b:n" option; do
    case $option in
    t) seconds=$OPTARG ;;
    b) build=$OPTARG ;;
    n) merge=0 ;;
    *) sed -n '9,13p' "$0"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
case $build in /*) ;; *) build=$TOP/$build ;; esac
SEED_FILES=${SEED_FILES:-200}
SEED_KB=${SEED_KB:-1024}

# The sanitizer and leak options of CI's fuzz runs (cmake/TarvellTesting.cmake).
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$TOP/tools/testsupport/lsan.supp

executable() {
    find "$build" -type f -name "$1" -perm -u+x -not -path '*/campaign/*' | head -n 1
}

seeds_of() {
    find "$TOP" -type d -path "*/tests/corpus/$1" -not -path "$build/*" -not -path "$TOP/build*" | head -n 1
}

if [ $# -eq 0 ]; then
    mapfile -t targets < <(find "$build" -type f -name 'fuzz_*' -perm -u+x -not -path '*/campaign/*' \
        -printf '%f\n' | sort -u)
else
    targets=("$@")
fi
[ ${#targets[@]} -gt 0 ] || { echo "No fuzz targets in $build: build them first (./test.sh)"; exit 2; }

campaign=$build/campaign
mkdir -p "$campaign"

run_one() {
    local name=$1 exe seeds work
    exe=$(executable "$name")
    seeds=$(seeds_of "$name")
    work=$campaign/$name
    [ -n "$exe" ] || { echo "$name: not built" >"$work.missing"; return 1; }
    mkdir -p "$work/corpus" "$work/crashes"
    rm -f "$work/added"
    # Fork mode keeps the campaign going past a crash, a leak or a time-out; each is
    # written to crashes/ with the input that caused it.
    "$exe" -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
        -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -artifact_prefix="$work/crashes/" "$work/corpus" ${seeds:+"$seeds"} >"$work/fuzz.log" 2>&1
}

count_files() {
    find "$1" -maxdepth 1 -type f 2>/dev/null | wc -l
}

# Adds to the seed folder the working corpus' inputs that reach new code, smallest first,
# while the folder stays within its caps. Existing seeds (named ones and kept crash
# inputs among them) always stay.
merge_one() {
    local name=$1 exe seeds work added file size files kb
    exe=$(executable "$name")
    seeds=$(seeds_of "$name")
    work=$campaign/$name
    if [ -z "$seeds" ]; then
        seeds=$(find "$TOP" -type f -name "fuzz_${name#fuzz_}.cpp" -path '*/tests/*' -not -path "$TOP/build*" \
            -printf '%h\n' | head -n 1)/corpus/$name
        mkdir -p "$seeds"
    fi
    rm -rf "$work/merged" "$work/merge.log"
    mkdir -p "$work/merged"
    cp -p "$seeds"/* "$work/merged/" 2>/dev/null
    "$exe" -merge=1 -rss_limit_mb=2048 -timeout=10 "$work/merged" "$work/corpus" >"$work/merge.log" 2>&1 || {
        echo "$name: merge failed (see $work/merge.log)"
        return 1
    }
    added=0
    files=$(count_files "$seeds")
    kb=$(du -sk "$seeds" | cut -f1)
    while read -r size file; do
        [ -e "$seeds/$(basename "$file")" ] && continue
        [ "$files" -ge "$SEED_FILES" ] && break
        [ $((kb + (size + 1023) / 1024)) -gt "$SEED_KB" ] && break
        cp "$file" "$seeds/"
        files=$((files + 1))
        kb=$((kb + (size + 1023) / 1024))
        added=$((added + 1))
    done < <(find "$work/merged" -maxdepth 1 -type f -printf '%s %p\n' | sort -n)
    echo "$added" >"$work/added"
}

declare -A before
for name in "${targets[@]}"; do
    seeds=$(seeds_of "$name")
    before[$name]=$( [ -n "$seeds" ] && count_files "$seeds" || echo 0)
done

echo "Fuzzing ${#targets[@]} targets for ${seconds}s each; logs in $campaign/<target>/fuzz.log"
started=$(date +%s)
pids=()
for name in "${targets[@]}"; do
    run_one "$name" &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid"
done
elapsed=$(($(date +%s) - started))

summary=$campaign/summary-$(date +%Y%m%d-%H%M%S).txt
{
    printf '%-28s %8s %12s %8s %8s %8s %8s\n' target seconds executions seeds corpus seeds+ crashes
    for name in "${targets[@]}"; do
        work=$campaign/$name
        [ -d "$work" ] || { printf '%-28s not built\n' "$name"; continue; }
        if [ "$merge" -eq 1 ]; then
            merge_one "$name"
        fi
        # The fork mode's last progress line: "#<executions>: cov: ... time: <s>s ...".
        line=$(grep -E '^#[0-9]+:' "$work/fuzz.log" | tail -n 1)
        execs=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$line")
        secs=$(sed -nE 's/^INFO: exiting: .* time: ([0-9]+)s.*/\1/p' "$work/fuzz.log" | tail -n 1)
        [ -n "$secs" ] || secs=$(sed -nE 's/.* time: ([0-9]+)s.*/\1/p' <<<"$line")
        printf '%-28s %8s %12s %8s %8s %8s %8s\n' "$name" "${secs:-?}" "${execs:-?}" "${before[$name]}" \
            "$(count_files "$work/corpus")" "$(cat "$work/added" 2>/dev/null || echo -)" \
            "$(count_files "$work/crashes")"
    done
    echo "wall time ${elapsed}s"
} | tee "$summary"

findings=()
for name in "${targets[@]}"; do
    for file in "$campaign/$name"/crashes/*; do
        [ -e "$file" ] && findings+=("$file")
    done
done
if [ ${#findings[@]} -gt 0 ]; then
    echo "Findings (reproduce with: <target> <file>):"
    printf '%s\n' "${findings[@]}"
    exit 1
fi
exit 0
