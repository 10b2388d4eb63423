#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need; only the missing ones. Packages named
# as arguments are wanted too (the benchmarks name theirs).
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-webengine-dev libqt6webenginewidgets6 qt6-qpa-plugins
  libssl-dev qtkeychain-qt6-dev gnome-keyring dbus-daemon
  php-cgi php-cli
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-pyftpdlib python3-openssl openssl
  poppler-utils fonts-dejavu-core fonts-liberation2 curl
  xvfb xauth xdotool x11-apps
  clang-14 libclang-rt-14-dev ccache
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
