#!/usr/bin/env bash
# Installs everything the build and the tests need on Debian 12. On a machine
# that already has every package it asks apt nothing, so that the everyday
# build and test loop does not wait for a package index update.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    juce-modules-source nlohmann-json3-dev
    libgtest-dev libbenchmark-dev
    xvfb xauth xdotool imagemagick
    libasound2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev
    libxinerama-dev libxrandr-dev libxrender-dev
    libpng-dev libjpeg-dev zlib1g-dev
    fonts-dejavu-core
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    if [ "$status" != "installed" ]; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "All ${#packages[@]} packages are installed."
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
