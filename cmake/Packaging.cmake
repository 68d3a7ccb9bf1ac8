# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, built by `cpack -G DEB` (scripts/package.sh). The library
# dependencies come from dpkg-shlibdeps; only the window-system plugins, which no
# library link reveals, are named by hand.

set(CPACK_PACKAGE_NAME parvelo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Parvelo developers")
set(CPACK_PACKAGE_CONTACT "The Parvelo developers <parvelo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "terminal for one serial port")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/parvelo/parvelo)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
# X11 is served by qt6-qpa-plugins; the Wayland plugin is wanted on most desktops but
# the program runs without it (through XWayland). lrzsz's sz and rz carry ZMODEM transfers;
# XMODEM and YMODEM need nothing beside the program.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, lrzsz")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# CPack puts the summary above this and indents the lines, but does not wrap them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Parvelo is a desktop terminal for one serial port: a USB-serial adapter, a
modem or an instrument. Commands are sent with tails and checksums, from the
console line, macro buttons, the history or command lists sent in sequence.
The traffic is shown as text and hex side by side, with time stamps, a message
filter, packet statistics and log files.")

set(CPACK_GENERATOR DEB)
include(CPack)
