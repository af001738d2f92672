#!/usr/bin/env bash
# Installs the Debian packages Lumora needs to build and test, when any is missing.
set -euo pipefail
pkgs=(qt6-base-dev qt6-serialport-dev qt6-svg-dev libgtest-dev libgmock-dev libbenchmark-dev
      cmake ninja-build g++ clang libclang-rt-14-dev clang-tidy-14 clang-format-14 pkg-config xvfb xauth x11-utils socat
      poppler-utils fonts-dejavu-core qt6-translations-l10n
      desktop-file-utils libxml2-utils shared-mime-info dpkg-dev file lintian python3
      openbox xdotool wmctrl)
missing=()
for p in "${pkgs[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
line="DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Lumora needs these packages. Run as root:" >&2
  echo "  apt-get update && $line" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
