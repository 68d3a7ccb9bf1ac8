#!/bin/sh
# Checks a built Debian package: its name, version and section, that its dependencies were
# found by dpkg-shlibdeps, and that every file the desktop needs is in it.
#   scripts/check-package.sh parvelo_<version>_<arch>.deb
set -eu
deb=$1
fail=0
say() { echo "check-package: $*" >&2; fail=1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = parvelo ] || say "package name is $(field Package)"
version=$(sed -n 's/^project(Parvelo VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt")
[ "$(field Version)" = "$version" ] || say "version is $(field Version), not $version"
case "$(field Section)" in electronics|comm) ;; *) say "section is $(field Section)" ;; esac
# Library dependencies come from the binary, so the Qt libraries must be among them.
case "$(field Depends)" in *libqt6widgets6*) ;; *) say "Depends lacks the Qt libraries: $(field Depends)" ;; esac

files=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
# Every entry is root's and readable by every user (a directory also searchable): the
# program is started by ordinary users.
dpkg-deb -c "$deb" | awk '$2 != "root/root" || $1 !~ /^.r..r..r/ || ($1 ~ /^d/ && $1 !~ /^d..x..x..x/) {print}' |
  while read -r line; do echo "check-package: not root's or not readable by all: $line" >&2; exit 1; done || fail=1
id=io.github.parvelo.Parvelo
for f in /usr/bin/parvelo \
         /usr/share/applications/$id.desktop \
         /usr/share/metainfo/$id.metainfo.xml \
         /usr/share/icons/hicolor/scalable/apps/$id.svg \
         /usr/share/icons/hicolor/16x16/apps/$id.png \
         /usr/share/icons/hicolor/22x22/apps/$id.png \
         /usr/share/icons/hicolor/24x24/apps/$id.png \
         /usr/share/icons/hicolor/32x32/apps/$id.png \
         /usr/share/icons/hicolor/48x48/apps/$id.png \
         /usr/share/icons/hicolor/64x64/apps/$id.png \
         /usr/share/icons/hicolor/128x128/apps/$id.png \
         /usr/share/icons/hicolor/256x256/apps/$id.png \
         /usr/share/man/man1/parvelo.1.gz \
         /usr/share/doc/parvelo/copyright \
         /usr/share/doc/parvelo/changelog.gz \
         /usr/share/doc/parvelo/examples/at_check.js; do
  echo "$files" | grep -qx "$f" || say "missing $f"
done
# Nothing outside /usr, and no device rules: access to ports is the dialout group's.
echo "$files" | grep -v '^/$' | grep -v '^/usr' | while read -r f; do
  echo "check-package: outside /usr: $f" >&2; exit 1; done || fail=1
echo "$files" | grep -q 'udev' && say "installs a udev rule"

[ $fail -eq 0 ] && echo "check-package: $deb ok"
exit $fail
