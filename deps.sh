#!/usr/bin/env bash
# Installs the Debian packages Karvel needs to build and test, when any is missing.
# Sourced by run.sh and test.sh.
KARVEL_PACKAGES=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-svg-dev
    qt6-multimedia-dev qt6-qpa-plugins libpugixml-dev libbenchmark-dev
    qt6-wayland weston xwayland)

karvel_install_deps() {
    local missing=()
    for p in "${KARVEL_PACKAGES[@]}" "$@"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

karvel_build() {
    local dir=${KARVEL_BUILD_DIR:-build}
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${KARVEL_BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
    cmake --build "$dir"
}
