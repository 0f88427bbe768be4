#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build/fuzz) and runs each for SECONDS, starting from
# its corpus in tests/fuzz/corpus/<target> (new finds go to build/fuzz/corpus/<target>; a crash
# leaves its input in build/fuzz/findings/ and fails the run).
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]   (exit 77 = skipped: no clang)
# JOBS targets are built and run at a time.
set -u
SECONDS_EACH=${1:-60}
shift || true
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${FUZZ_BUILD_DIR:-$ROOT/build/fuzz}
JOBS=${JOBS:-4}
command -v clang++ >/dev/null || { echo "fuzz: skipped, clang++ is not installed"; exit 77; }
LAUNCHER=""
command -v ccache >/dev/null && LAUNCHER="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
CXX=clang++ CC=clang cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DFACTORY_BUILD_FUZZ=ON \
  -DFACTORY_BUILD_TESTS=OFF -DFACTORY_BUILD_BENCH=OFF $LAUNCHER >/dev/null || exit 1
TARGETS=("$@")
GOALS=("${TARGETS[@]/#/fuzz_}")
if [ ${#TARGETS[@]} -eq 0 ]; then
  for d in "$ROOT"/tests/fuzz/corpus/*/; do TARGETS+=("$(basename "$d")"); done
  GOALS=(fuzz_targets)  # all of them in one parallel build
fi
cmake --build "$BUILD" -j "$JOBS" --target "${GOALS[@]}" >"$BUILD/build.log" 2>&1 || {
  tail -30 "$BUILD/build.log"; exit 1; }
mkdir -p "$BUILD/findings"
# One target's run; its verdict goes to $BUILD/<target>.verdict (the runs are timed, so JOBS of
# them side by side each get their full time on a core of their own).
run_target() {
  local t=$1 work="$BUILD/corpus/$1"
  mkdir -p "$work"
  # Leaks inside the system libraries the game links are not the loaders' to fix.
  if ASAN_OPTIONS=detect_leaks=0:halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
     "$BUILD/fuzz/fuzz_$t" -max_total_time="$SECONDS_EACH" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$BUILD/findings/$t-" -print_final_stats=1 "$work" "$ROOT/tests/fuzz/corpus/$t" \
       >"$BUILD/$t.log" 2>&1; then
    echo "fuzz $t: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$BUILD/$t.log" | grep -o '[0-9]*$') runs in ${SECONDS_EACH}s, nothing found" >"$BUILD/$t.verdict"
  else
    { echo "fuzz $t: FOUND a fault (input in $BUILD/findings/$t-*):"
      grep -m5 -E "ERROR|runtime error|SUMMARY" "$BUILD/$t.log"; } >"$BUILD/$t.verdict"
    return 1
  fi
}
for t in "${TARGETS[@]}"; do
  rm -f "$BUILD/$t.verdict"
  while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n; done
  run_target "$t" &
done
wait
failed=0
for t in "${TARGETS[@]}"; do
  if [ -f "$BUILD/$t.verdict" ]; then cat "$BUILD/$t.verdict"; else echo "fuzz $t: no verdict (see $BUILD/$t.log)"; failed=1; fi
  grep -q "FOUND a fault" "$BUILD/$t.verdict" 2>/dev/null && failed=1
done
exit $failed
