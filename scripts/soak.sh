#!/usr/bin/env bash
# Sanitizer soak: the autopilot plays two game hours from a fresh save in the address and
# undefined-behaviour sanitizer build (build/asan); any sanitizer report fails the run, and so
# does a leak found by LeakSanitizer at exit.
#
# Memory is read at 10 and at 120 game minutes of the one run, two ways:
#  - in use: the bytes in the program's live allocations, as the sanitizer's allocator counts
#    them (tests/sanitizer/heap_probe.c, preloaded: a sampler thread outside the game's code).
#    This is what the game itself holds; it must stay flat (the run fails when it grows by more
#    than 3 MB from 10 to 120 game minutes, a leak of some 8 bytes a frame; a leak of 1 KB a
#    frame put in for the purpose fails a 12-minute run).
#  - resident: the process's resident size. Under the address sanitizer it does NOT stay flat
#    and is no measure of the game: every freed block is held back in the sanitizer's quarantine
#    (256 MB by default, so that a use after free is caught) before its memory is used again, and
#    the allocator keeps what leaves the quarantine in its own caches. Resident size climbs for
#    the whole run while the quarantine fills with the frames' short-lived blocks: measured
#    353 MB at 10 and 660 MB at 120 game minutes (seed 1), while the bytes in use went from
#    25.5 to 26.6 MB. With the quarantine cut to 1 MB (SOAK_ASAN_OPTIONS=quarantine_size_mb=1)
#    the same run stays at 262-266 MB resident from 10 to 120 game minutes (the rest is the
#    sanitizer's shadow memory and tables) with the same bytes in use, and the release build
#    stays at 41-44 MB. The resident figures are printed for the record, not judged.
# SOAK_ASAN_OPTIONS adds options to the sanitizer's (e.g. quarantine_size_mb=1 to see the
# resident size flat).
# Usage: scripts/soak.sh [path/to/asan/factory-game] [SEED] [GAME_MINUTES]
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
GAME=${1:-$ROOT/build/asan/factory-game}
SEED=${2:-1}
MINUTES=${3:-120}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
CC=${CC:-cc}
"$CC" -O2 -shared -fPIC -o "$WORK/heap_probe.so" "$ROOT/tests/sanitizer/heap_probe.c" -lpthread || {
  echo "soak: cannot build the heap probe"; exit 1; }
# The sanitizer's runtime must come first among the preloaded libraries.
ASAN_LIB=$(ldd "$GAME" | awk '/libasan/ {print $3}')
[ -n "$ASAN_LIB" ] || { echo "soak: $GAME is not an address-sanitizer build"; exit 1; }
python3 - "$GAME" "$WORK" "$SEED" "$ROOT" "$MINUTES" "$ASAN_LIB" <<'PY'
import json, os, subprocess, sys, time
game, work, seed, root, minutes, asan_lib = sys.argv[1:7]
minutes = int(minutes)
extra = os.environ.get("SOAK_ASAN_OPTIONS", "")
env = dict(os.environ,
           ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:print_stacktrace=1" + (":" + extra if extra else ""),
           UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1",
           LSAN_OPTIONS=f"suppressions={root}/tests/sanitizer/lsan.supp:print_suppressions=0",
           LD_PRELOAD=f"{asan_lib}:{work}/heap_probe.so",
           HEAP_PROBE_FILE=f"{work}/probe")
timeline = f"{work}/timeline"
started = time.time()
p = subprocess.Popen([game, "--headless", "--autopilot", "--seed", seed, "--seconds", str(minutes * 60),
                      "--summary", "--timeline", timeline, "--data-dir", f"{work}/data", "--assets-dir", f"{root}/assets"],
                     stdout=open(f"{work}/out", "w"), stderr=open(f"{work}/err", "w"), env=env)

def game_seconds():
    """The game time of the last whole line of the timeline (written once a game second)."""
    try:
        with open(timeline, "rb") as f:
            f.seek(max(0, os.path.getsize(timeline) - 8192))
            lines = f.read().split(b"\n")
        for line in reversed(lines[:-1]):
            try: return json.loads(line)["t"]
            except ValueError: continue
    except OSError:
        pass
    return 0.0

def probe():
    try:
        words = open(f"{work}/probe").read().split()
        return {words[i]: float(words[i + 1]) for i in range(0, len(words) - 1, 2)}
    except (OSError, ValueError, IndexError):
        return None

# Each mark is the first reading at or past its game time; the last one a little before the end,
# while the game still plays (what it holds as it shuts down says nothing).
marks = {10: None, minutes: None}
due = {10: 600, minutes: minutes * 60 - 20}
while p.poll() is None:
    t, m = game_seconds(), probe()
    if m:
        for mark in marks:
            if marks[mark] is None and t >= due[mark]: marks[mark] = (t, m, time.time() - started)
    time.sleep(0.25)
wall = time.time() - started
err = open(f"{work}/err").read()
reports = [l for l in err.splitlines() if "ERROR: AddressSanitizer" in l or "runtime error" in l or "LeakSanitizer" in l]
ok = p.returncode == 0 and not reports
print(f"{minutes} game minutes of autopilot (seed {seed}) under the address and undefined-behaviour sanitizers: "
      f"status {p.returncode}, {wall:.0f} s wall" + (f", ASAN_OPTIONS+={extra}" if extra else ""))
for mark in (10, minutes):
    if marks[mark] is None:
        print(f"  {mark:3d} game minutes: not reached"); ok = False; continue
    t, m, w = marks[mark]
    print(f"  {mark:3d} game minutes (read at {t / 60:.1f}, {w:.0f} s wall): in use {m['in_use_mb']:.1f} MB "
          f"(peak so far {m['peak_in_use_mb']:.1f} MB), resident {m['resident_mb']:.1f} MB")
if marks[10] and marks[minutes]:
    a, b = marks[10][1], marks[minutes][1]
    grown = max(b["in_use_mb"] - a["in_use_mb"], b["peak_in_use_mb"] - a["peak_in_use_mb"])
    print(f"  from 10 to {minutes} game minutes: in use {b['in_use_mb'] - a['in_use_mb']:+.1f} MB, "
          f"peak in use {b['peak_in_use_mb'] - a['peak_in_use_mb']:+.1f} MB, "
          f"resident {b['resident_mb'] - a['resident_mb']:+.1f} MB (the sanitizer's quarantine and caches, see the header)")
    if grown > 3.0:
        print(f"  the game's own memory grew by {grown:.1f} MB"); ok = False
goal = [l for l in open(f"{work}/out").read().splitlines() if l.startswith("{")]
if not goal:
    print("  no summary at exit"); ok = False
if not ok:
    print("\n".join(err.splitlines()[-40:]))
print("soak clean" if ok else "soak FAILED")
sys.exit(0 if ok else 1)
PY
