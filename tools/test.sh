#!/usr/bin/env bash
# Builds everything and runs every test.
# Usage: tools/test.sh [build-dir [extra cmake options...]]
set -euo pipefail
cd "$(dirname "$0")/.."
# The X11 platform's build and its tests under a real X server need these too,
# and the Wayland platform's build and its tests under a headless GNOME Shell.
bash tools/deps.sh libx11-dev libxrender-dev libxext-dev libxi-dev libxtst-dev libxcomposite-dev \
  libxdamage-dev libxfixes-dev libxrandr-dev libxres-dev libx11-xcb-dev libxcb-shm0-dev xvfb xauth openbox x11-utils xdotool x11-apps feh xterm xinput picom \
  python3-gi gir1.2-gtk-3.0 python3-pyqt5 x11-xkb-utils xfwm4 xfconf metacity kwin-x11 fluxbox icewm twm dbus-daemon \
  dpkg-dev desktop-file-utils man-db x11-xserver-utils \
  libwayland-dev wayland-protocols libxkbcommon-dev libdecor-0-dev libpipewire-0.3-dev libsystemd-dev \
  gnome-shell mutter xdg-desktop-portal xdg-desktop-portal-gnome pipewire wireplumber dbus \
  libdecor-0-plugin-1-cairo gstreamer1.0-pipewire gstreamer1.0-tools gstreamer1.0-plugins-base \
  gstreamer1.0-plugins-good dbus-bin python3-dbus python3-gi-cairo util-linux
build=${1:-build}
shift || true
# Ninja starts a target's files before the libraries it links are built; a
# build dir keeps the generator it was first configured with.
generator=()
[ -f "$build/CMakeCache.txt" ] || ! command -v ninja >/dev/null || generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_UNITY=ON "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
