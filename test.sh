#!/usr/bin/env bash
# Installs what is missing, runs each fuzz target for twenty seconds, then builds with
# AddressSanitizer and UBSan and runs the whole test suite. Exits non-zero on any failure.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
cd "$TARVELL_TOP"

tarvell_install_missing

# First the parsers of outside input get a short libFuzzer run (clang).
CC=clang CXX=clang++ TARVELL_BUILD_TARGET=fuzzers tarvell_build build-fuzz \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DTARVELL_FUZZ=ON -DTARVELL_TESTS=OFF
(cd build-fuzz && ctest --output-on-failure --parallel "$(nproc)" --no-tests=ignore)

# Then the whole test suite, with AddressSanitizer and UBSan (clang, which compiles the
# tests in half the time GCC takes).
CC=clang CXX=clang++ tarvell_build build-test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
    -DTARVELL_SANITIZE=ON -DTARVELL_TESTS=ON -DTARVELL_FUZZ=OFF
# Two tests more than there are cores: many of them mostly wait, on timers and on the
# processes they start (tst_tarvellapplication takes 61 s, 13 s of them on a core).
(cd build-test && ctest --output-on-failure --parallel "$(( $(nproc) + 2 ))" --timeout 300)
