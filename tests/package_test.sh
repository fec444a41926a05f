#!/usr/bin/env bash
# Builds the Debian package from a finished build and reads it back: its
# dependencies come from the binaries, its files are the two commands and
# the manual page.
# Usage: tests/package_test.sh BUILD-DIR VERSION
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
version=$2
out=$(mktemp -d "$build/package-test.XXXXXX")
trap 'rm -rf "$out"' EXIT

(cd "$build" && cpack -G DEB -B "$out") >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/quadmirror_*.deb)

failed=0
fail() { echo "FAIL: $*"; failed=1; }

info=$(dpkg-deb -I "$deb")
echo "$info"
[ "$(dpkg-deb -f "$deb" Package)" = quadmirror ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libx11-6 libxrender1 libxext6 libpng16-16; do
  echo "$depends" | tr ',' '\n' | awk '{print $1}' | grep -qxF "$lib" ||
    fail "Depends lacks $lib: $depends"
done

files=$(dpkg-deb -c "$deb")
echo "$files"
for path in ./usr/bin/quadmirror ./usr/bin/qmsim ./usr/share/man/man1/quadmirror.1.gz; do
  echo "$files" | awk '{print $NF}' | grep -qx "$path" || fail "package lacks $path"
done
# The manual page is the one in the source tree.
dpkg-deb -x "$deb" "$out/root"
cmp <(gzip -dc "$out/root/usr/share/man/man1/quadmirror.1.gz") \
  "$source/docs/quadmirror.1" || fail "manual page differs from docs/quadmirror.1"
exit $failed
