#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS from its
# seeds (fuzz/corpus/NAME), new inputs going to a scratch corpus in the build
# dir.  A failing input is left as BUILD/NAME-crash-*: copy it to
# fuzz/regressions/NAME/ once mended, and every test run replays it.
# Usage: tools/fuzz.sh [build-dir [seconds [target...]]]
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh clang libclang-rt-14-dev libx11-dev libxrender-dev libxext-dev
build=${1:-build-fuzz}
seconds=${2:-20}
targets=("${@:3}")
CC=clang CXX=clang++ cmake -S . -B "$build" -DQM_FUZZ=ON -DQM_BENCH=OFF -DQM_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzzers
if [ ${#targets[@]} -eq 0 ]; then
  for bin in "$build"/fuzz/fuzz_*; do targets+=("${bin##*/fuzz_}"); done
fi
for name in "${targets[@]}"; do
  work="$build/fuzz-corpus/$name"
  mkdir -p "$work"
  dict=()
  [ -f "fuzz/$name.dict" ] && dict=(-dict="fuzz/$name.dict")
  echo "fuzz_$name: ${seconds}s"
  rc=0
  "$build/fuzz/fuzz_$name" "${dict[@]}" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -timeout=10 -print_final_stats=1 -artifact_prefix="$build/$name-" "$work" "fuzz/corpus/$name" \
    >"$build/fuzz-$name.log" 2>&1 || rc=$?
  grep -E '^(Done|stat::number_of_executed_units|SUMMARY)|check failed' "$build/fuzz-$name.log" || true
  if [ "$rc" -ne 0 ]; then
    tail -n 40 "$build/fuzz-$name.log" >&2
    echo "fuzz_$name failed: see $build/$name-* and $build/fuzz-$name.log" >&2
    exit 1
  fi
done
