#!/usr/bin/env bash
# Installs what is missing, builds Karvel, runs every test headless, then each fuzzer briefly.
set -euo pipefail
cd "$(dirname "$0")"
. ./deps.sh
karvel_install_deps
karvel_build
export QT_QPA_PLATFORM=offscreen
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    chmod 700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
fi
ctest --test-dir "${KARVEL_BUILD_DIR:-build}" --output-on-failure -j2 "$@"
# A few seconds per fuzzer finds a regression quickly; fuzz/run.sh runs them longer.
fuzz/run.sh "${KARVEL_FUZZ_SECONDS:-5}"
