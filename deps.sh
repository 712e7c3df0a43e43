#!/usr/bin/env bash
# Installs the Debian packages Karvel needs to build and test, when any is missing.
# Sourced by run.sh and test.sh; `bash deps.sh` on its own installs them and stops.
# As a user without sudo it prints the apt-get line to run as root and fails.

# One package a line, so that adding one never touches another's line.
KARVEL_PACKAGES=(
    build-essential
    cmake
    ninja-build
    pkg-config
    qt6-base-dev
    qt6-svg-dev
    qt6-multimedia-dev
    qt6-qpa-plugins
    libpugixml-dev
    libbenchmark-dev
    qt6-wayland
    weston
    xwayland
    desktop-file-utils
    appstream
    groff-base
    dpkg-dev
    file
    dbus-daemon
    xvfb
    at-spi2-core
    python3-pyatspi
    clang
    libclang-rt-14-dev
    libical-dev
    radicale
    python3-caldav
    qtkeychain-qt6-dev
    libexpat1-dev
    qt6-l10n-tools
    qt6-tools-dev
    qt6-tools-dev-tools
    xandikos
    qt6-translations-l10n
)

karvel_install_deps() {
    local missing=()
    for p in "${KARVEL_PACKAGES[@]}" "$@"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local install=(apt-get install -y --no-install-recommends "${missing[@]}")
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "Karvel needs these packages: ${missing[*]}" >&2
            echo "Run as root, then start again:" >&2
            echo "    apt-get update && ${install[*]}" >&2
            return 1
        fi
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" "${install[@]}" -qq
}

# One configuration for run.sh and test.sh, so running one after the other builds nothing
# twice. The benchmarks are built only on request (-DKARVEL_BUILD_BENCH=ON).
karvel_build() {
    local dir=${KARVEL_BUILD_DIR:-build}
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${KARVEL_BUILD_TYPE:-RelWithDebInfo}" \
        -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@" >/dev/null
    cmake --build "$dir"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    karvel_install_deps "$@"
fi
