#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tarvell on this desktop with the
# simulated devices, on a local instrument root (./.tarvell-root).
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
cd "$TARVELL_TOP"

tarvell_install_missing
tarvell_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELL_SANITIZE=OFF -DTARVELL_TESTS=OFF -DTARVELL_FUZZ=OFF

export TARVELL_ROOT="${TARVELL_ROOT:-$TARVELL_TOP/.tarvell-root}"
mkdir -p "$TARVELL_ROOT"
if [ -x build/Tarvell/tarvell ]; then
    exec build/Tarvell/tarvell "$@"
fi
echo "Built the libraries. The Tarvell program itself is not built yet, so there is nothing to start."
