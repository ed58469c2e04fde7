#!/usr/bin/env bash
# Installs everything the build and the tests need on Debian 12.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    juce-modules-source nlohmann-json3-dev
    libgtest-dev libbenchmark-dev
    xvfb xauth
    libasound2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev
    libxinerama-dev libxrandr-dev libxrender-dev
    libpng-dev libjpeg-dev zlib1g-dev
    fonts-dejavu-core
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${packages[@]}"
