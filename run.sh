#!/usr/bin/env bash
# Installs what is missing, builds Karvel into build/ and starts it.
# Arguments are passed to the program (./run.sh MIN starts it rolled up).
set -euo pipefail
cd "$(dirname "$0")"
. ./deps.sh
karvel_install_deps
karvel_build
exec ./build/karvel "$@"
