#!/usr/bin/env bash
# Installs the Debian packages the suite needs to build, run and test.
# Runs as root (or through sudo); does nothing when everything is present.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache lld pkg-config clang-format clang
    qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
    libsqlite3-dev
    liburing-dev
    libusb-1.0-0-dev
    libfreexl-dev libzip-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    libfftw3-dev
    python3
    strace
    xvfb xauth
    fonts-liberation2
    poppler-utils
    libxlsxwriter-dev
    python3-openpyxl
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
