#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UBSan and the fuzzing
# instrumentation (clang), runs each fuzz target for twenty seconds, then the whole test
# suite. Exits non-zero on any failure.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
cd "$TARVELL_TOP"

tarvell_install_missing

# One build for both: the tests and the fuzz targets on the same instrumented libraries
# (clang, which compiles the tests in half the time GCC takes). Line tables are the debug
# information a sanitizer's report and a backtrace need (function, file and line, inlined
# calls among them); the variables' descriptions that a debugger shows cost a tenth of a
# compile more. Configure a folder of your own with -g to step through a test.
CC=clang CXX=clang++ tarvell_build build-test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
    -DTARVELL_SANITIZE=ON -DTARVELL_TESTS=ON -DTARVELL_FUZZ=ON

# First the parsers of outside input get their short libFuzzer run, one per core.
(cd build-test && ctest --output-on-failure --parallel "$(nproc)" --label-regex '^fuzz$')

# Then the whole test suite. Two tests more than there are cores: many of them mostly
# wait, on timers and on the processes they start (tst_tarvellapplication takes 61 s, 13 s
# of them on a core).
(cd build-test && ctest --output-on-failure --parallel "$(( $(nproc) + 2 ))" --timeout 300 --label-exclude '^fuzz$')
