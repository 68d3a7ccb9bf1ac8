#!/bin/sh
# Installs the Debian packages that building, running, testing and packaging Parvelo need.
# Packages already present are left alone; apt is only touched when something is missing.
set -eu

PACKAGES="build-essential cmake pkg-config git iproute2
qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-declarative-dev qt6-qpa-plugins qt6-wayland libgl-dev
googletest libgtest-dev ser2net lrzsz avahi-daemon dbus-daemon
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
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "install-deps: missing:$missing" >&2
        echo "install-deps: install them as root: su -c 'apt-get install$missing'" >&2
        exit 1
    fi
    SUDO="sudo"
fi
echo "install-deps: installing$missing"
$SUDO apt-get update -qq
# Through env: sudo resets the environment, and apt would ask its questions.
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
# ser2net is here for the tests, which start their own server on loopback. Debian's
# package enables a system service whose default configuration serves ttyS0 and ttyS1 to
# every local user, past the dialout group: a machine that installs it for us does not.
case " $missing " in
    *" ser2net "*)
        if command -v systemctl >/dev/null && [ -d /run/systemd/system ]; then
            $SUDO systemctl disable --now ser2net >/dev/null 2>&1 || true
        fi ;;
esac
# avahi-daemon and dbus-daemon are here for the tests too, which start their own bus and
# Avahi in a network of their own. A machine that had no Avahi gets no service announcing
# it on the network because of us.
case " $missing " in
    *" avahi-daemon "*)
        if command -v systemctl >/dev/null && [ -d /run/systemd/system ]; then
            $SUDO systemctl disable --now avahi-daemon.service avahi-daemon.socket \
                >/dev/null 2>&1 || true
        fi ;;
esac
