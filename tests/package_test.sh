#!/usr/bin/env bash
# Builds the Debian packages from a finished build and reads them back:
# quadmirror (the X11 program) and quadmirror-sim (qmsim), each with the
# dependencies of its own binary, its manual page and its copyright file;
# the desktop entry valid; the manual pages free of warnings; the packaged
# programs run.
# Usage: tests/package_test.sh BUILD-DIR VERSION
# Exits 77 (skipped) when a checking tool is missing, unless CI=true.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
version=$2

for tool in desktop-file-validate man; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool not found (Debian: desktop-file-utils, man-db)"
    [ "${CI:-}" = true ] && exit 1
    echo "SKIP: the package test needs $tool"
    exit 77
  fi
done

out=$(mktemp -d "$build/package-test.XXXXXX")
trap 'rm -rf "$out"' EXIT

(cd "$build" && cpack -G DEB -B "$out") >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; exit 1; }

failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The package's Depends, one package name a line.
depends() { dpkg-deb -f "$1" Depends | tr ',' '\n' | awk '{print $1}'; }
# The package's files (not folders), one path a line.
files() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ {print $NF}'; }

check_package() {
  local deb=$1 name=$2 needs=$3 lacks=$4 holds=$5
  echo "== $name"
  dpkg-deb -I "$deb"
  dpkg-deb -c "$deb"
  [ "$(dpkg-deb -f "$deb" Package)" = "$name" ] || fail "$name: package name"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$name: version is not $version"
  local dep lib path
  dep=$(depends "$deb")
  for lib in $needs; do
    echo "$dep" | grep -qxF "$lib" || fail "$name: Depends lacks $lib: $(echo $dep)"
  done
  for lib in $lacks; do
    ! echo "$dep" | grep -q "^$lib" || fail "$name: depends on $lib, which its binary does not use"
  done
  for path in $holds; do
    files "$deb" | grep -qxF "$path" || fail "$name: package lacks $path"
  done
  mkdir -p "$out/$name"
  dpkg-deb -x "$deb" "$out/$name"
  cmp "$out/$name/usr/share/doc/$name/copyright" "$source/packaging/copyright" ||
    fail "$name: copyright differs from packaging/copyright"
}

main=$out/quadmirror_${version}_$(dpkg --print-architecture).deb
sim=$out/quadmirror-sim_${version}_$(dpkg --print-architecture).deb
[ -f "$main" ] && [ -f "$sim" ] || { ls "$out"; echo "FAIL: not the two packages"; exit 1; }

check_package "$main" quadmirror \
  "libc6 libstdc++6 libx11-6 libxrender1 libxext6 libxi6 libxtst6 libxcomposite1 libxdamage1" \
  "libpng" \
  "./usr/bin/quadmirror ./usr/share/man/man1/quadmirror.1.gz
   ./usr/share/applications/quadmirror.desktop ./usr/share/doc/quadmirror/copyright"
check_package "$sim" quadmirror-sim \
  "libc6 libstdc++6 libpng16-16" \
  "libx" \
  "./usr/bin/qmsim ./usr/share/man/man1/qmsim.1.gz ./usr/share/doc/quadmirror-sim/copyright
   ./usr/share/doc/quadmirror-sim/scenes.md ./usr/share/doc/quadmirror-sim/examples/demo.json"

# dpkg refuses to install two packages that hold one file.
both=$(comm -12 <(files "$main" | sort) <(files "$sim" | sort))
[ -z "$both" ] || fail "files in both packages: $both"

# The manual pages are the source tree's, and format without a warning
# (as lintian reads them).
for page in quadmirror:quadmirror qmsim:quadmirror-sim; do
  name=${page%%:*} package=${page#*:}
  gz=$out/$package/usr/share/man/man1/$name.1.gz
  cmp <(gzip -dc "$gz") "$source/docs/$name.1" || fail "manual page differs from docs/$name.1"
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$gz" 2>&1 >/dev/null) || fail "man -l $name.1 failed"
  [ -z "$warnings" ] || fail "$name.1 warns: $warnings"
done

# The desktop entry: valid, started without a terminal, and its command is
# the packaged program.
entry=$out/quadmirror/usr/share/applications/quadmirror.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate quadmirror.desktop"
grep -qx 'Terminal=false' "$entry" || fail "quadmirror.desktop: not Terminal=false"
command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ -x "$out/quadmirror/usr/bin/$command" ] || fail "quadmirror.desktop runs $command, not packaged"

# The packaged programs run: their versions, and qmsim on the scenes it
# ships and on the manual page's example.
[ "$("$out/quadmirror/usr/bin/quadmirror" --version)" = "quadmirror $version" ] ||
  fail "quadmirror --version"
qmsim=$out/quadmirror-sim/usr/bin/qmsim
[ "$("$qmsim" --version)" = "qmsim $version" ] || fail "qmsim --version"
for scene in "$out"/quadmirror-sim/usr/share/doc/quadmirror-sim/examples/*.json; do
  "$qmsim" "$scene" 160 120 >/dev/null || { status=$?; fail "qmsim ${scene##*/} exits $status"; }
done
sed -n '/^\.EX$/,/^\.EE$/p' "$source/docs/qmsim.1" | sed -n '/^{$/,/^}$/p' >"$out/scene.json"
(cd "$out" && "$qmsim" --report report.json --snapshots shots scene.json 320 240 30 >/dev/null) ||
  fail "the manual page's example scene exits $?"
[ -s "$out/shots/mirror.png" ] || fail "the manual page's example wrote no mirror.png"
exit $failed
