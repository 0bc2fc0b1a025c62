#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the main job need (run as root).
set -euo pipefail
packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libpugixml-dev libfreetype-dev libfontconfig-dev libpng-dev libjpeg-dev zlib1g-dev
  libx11-dev libasound2-dev libspdlog-dev
  fonts-wqy-microhei fonts-wqy-zenhei fonts-dejavu-core xvfb
  python3-xlrd libreoffice-calc-nogui
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
