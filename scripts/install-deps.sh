#!/bin/sh
# Installs the Debian packages that building, running, testing and packaging Parvelo need.
# Packages already present are left alone; apt is only touched when something is missing.
set -eu

PACKAGES="build-essential cmake pkg-config git
qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-qpa-plugins qt6-wayland libgl-dev
googletest libgtest-dev ser2net
clang libclang-rt-14-dev
xvfb xauth fonts-dejavu-core
desktop-file-utils appstream dpkg-dev file"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -z "$missing" ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
