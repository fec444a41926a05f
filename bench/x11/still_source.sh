#!/usr/bin/env bash
# CPU time of the X server and of quadmirror over a stretch of seconds while
# quadmirror mirrors an xterm, under Xvfb and openbox started here: a still
# one, and one printing the time every 5 ms.
# Prints one row per case: source, angle, Skip, damage (1: unchanged
# frames are not sent; 0: QUADMIRROR_DAMAGE=0, every frame drawn), the
# server's and quadmirror's share of one core, the frames and composites
# sent, and the composites sent per second (the frame rate the user sees).
#
# Usage: bench/x11/still_source.sh [path/to/quadmirror]
#        (SECONDS_EACH=20, SOURCES="still changing", ANGLES="0 45",
#         SKIPS="10 0", DAMAGE="1 0")
set -euo pipefail
qm=${1:-build-rel/quadmirror}
seconds=${SECONDS_EACH:-20}
angles=${ANGLES:-"0 45"}
skips=${SKIPS:-"10 0"}
damages=${DAMAGE:-"1 0"}
sources=${SOURCES:-"still changing"}
[ -x "$qm" ] || { echo "no quadmirror at $qm" >&2; exit 1; }

dir=$(mktemp -d /tmp/qmstill.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$dir"
}
trap cleanup EXIT

# The server names the display it picked on the descriptor given.
Xvfb -displayfd 5 -screen 0 1920x1200x24 -nolisten tcp 5>"$dir/display" 2>/dev/null &
xvfb=$!
pids+=("$xvfb")
for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
export DISPLAY=:$(tr -dc 0-9 <"$dir/display")
openbox >/dev/null 2>&1 &
pids+=("$!")
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
xterm -geometry 80x24+20+20 -title still -e sleep 100000 &
pids+=("$!")
xterm -geometry 80x24+20+420 -title changing -e sh -c 'while :; do date +%s.%N; sleep 0.005; done' &
pids+=("$!")
window() {
  local w=""
  for _ in $(seq 100); do w=$(xdotool search --name "^$1\$" 2>/dev/null | head -1) && [ -n "$w" ] && break; sleep 0.1; done
  [ -n "$w" ] || { echo "no xterm $1" >&2; exit 1; }
  echo "$w"
}

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

printf "%-9s %-6s %-5s %-7s %-14s %-18s %-8s %-8s %s\n" source angle skip damage "server %core" "quadmirror %core" frames sent "sent/s"
for kind in $sources; do
source=$(window "$kind")
for angle in $angles; do
  for skip in $skips; do
    for damage in $damages; do
      QUADMIRROR_STATS=1 QUADMIRROR_DAMAGE=$damage "$qm" 640 480 "$angle" "$skip" >"$dir/out" 2>"$dir/err" &
      q=$!
      for _ in $(seq 100); do grep -q "Now click" "$dir/out" && break; sleep 0.1; done
      xdotool windowactivate --sync "$source" >/dev/null 2>&1 || true
      for _ in $(seq 200); do grep -q "Source window is" "$dir/out" && break; sleep 0.1; done
      mirror=""
      for _ in $(seq 100); do mirror=$(xdotool search --name 'Quadmirror' 2>/dev/null | head -1) && [ -n "$mirror" ] && break; sleep 0.1; done
      # Beside the source, and settled.
      xdotool windowmove --sync "$mirror" 1100 100 >/dev/null 2>&1 || true
      sleep 2
      s0=$(ticks "$xvfb"); q0=$(ticks "$q"); l0=$(grep "quadmirror stats:" "$dir/err" | tail -1 || true)
      sleep "$seconds"
      s1=$(ticks "$xvfb"); q1=$(ticks "$q"); l1=$(grep "quadmirror stats:" "$dir/err" | tail -1 || true)
      kill -TERM "$q" 2>/dev/null || true
      wait "$q" 2>/dev/null || true
      # Frames and composites sent in between, from the line printed each second.
      field() { sed -n "s/.* $1 \\([0-9]*\\).*/\\1/p" <<<"$2"; }
      frames=$(( $(field frames "$l1") - $(field frames "$l0") ))
      sent=$(( $(field sent "$l1") - $(field sent "$l0") ))
      printf "%-9s %-6s %-5s %-7s %-14s %-18s %-8s %-8s %s\n" "$kind" "$angle" "$skip" "$damage" \
        "$(awk -v t=$((s1 - s0)) -v hz="$hz" -v s="$seconds" 'BEGIN{printf "%.1f", 100*t/hz/s}')" \
        "$(awk -v t=$((q1 - q0)) -v hz="$hz" -v s="$seconds" 'BEGIN{printf "%.1f", 100*t/hz/s}')" \
        "${frames:-?}" "${sent:-?}" "$(awk -v n="${sent:-0}" -v s="$seconds" 'BEGIN{printf "%.1f", n/s}')"
    done
  done
done
done
