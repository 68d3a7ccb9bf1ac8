#!/bin/sh
# Checks the desktop integration: the menu entry, the AppStream metadata, that both name
# the same application as the program does, and the Debian package built from an existing
# build directory.
#   scripts/check-desktop.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."
id=io.github.parvelo.Parvelo

desktop-file-validate "data/$id.desktop"
appstreamcli validate --no-net --no-color "data/$id.metainfo.xml"

# The window's desktop name, the menu entry, the icon and the AppStream id must agree, or
# the desktop shows the running program apart from its menu entry.
grep -q "kDesktopId = \"$id\"" src/core/AppInfo.h || { echo "check-desktop: AppInfo id differs" >&2; exit 1; }
grep -qx "Icon=$id" "data/$id.desktop" || { echo "check-desktop: Icon= differs" >&2; exit 1; }
grep -q "<id>$id</id>" "data/$id.metainfo.xml" || { echo "check-desktop: metainfo id differs" >&2; exit 1; }
# One place to report problems: the about window's, the metadata's, the README's and the
# manual page's address agree.
issues=$(sed -n 's/.*kIssuesUrl = "\([^"]*\)".*/\1/p' src/core/AppInfo.h)
[ -n "$issues" ] || { echo "check-desktop: AppInfo names no issue tracker" >&2; exit 1; }
grep -q "<url type=\"bugtracker\">$issues</url>" "data/$id.metainfo.xml" ||
  { echo "check-desktop: metainfo bugtracker differs from $issues" >&2; exit 1; }
grep -q "$issues" README.md || { echo "check-desktop: README lacks $issues" >&2; exit 1; }
grep -q "^.UR $issues" data/man/parvelo.1 || { echo "check-desktop: manual page lacks $issues" >&2; exit 1; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "data/$id.metainfo.xml" ||
  { echo "check-desktop: launchable differs" >&2; exit 1; }

deb=$(./scripts/package.sh "$build")
./scripts/check-package.sh "$deb"
