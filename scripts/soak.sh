#!/usr/bin/env bash
# Sanitizer soak: the autopilot plays two game hours from a fresh save in the address and
# undefined-behaviour sanitizer build (build/asan); any report fails the run. Resident size is
# read as the peak of a 10-game-minute run and of the whole 120-minute one (the same seed plays
# the same game, so the first is the second's first ten minutes): flat memory keeps them close.
# Usage: scripts/soak.sh [path/to/asan/factory-game] [SEED]
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
GAME=${1:-$ROOT/build/asan/factory-game}
SEED=${2:-1}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
python3 - "$GAME" "$WORK" "$SEED" "$ROOT" <<'PY'
import os, subprocess, sys, time
game, work, seed, root = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
env = dict(os.environ,
           ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:print_stacktrace=1",
           UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1",
           LSAN_OPTIONS=f"suppressions={root}/tests/sanitizer/lsan.supp:print_suppressions=0")
ok = True
figures = {}
for minutes in (10, 120):
    data = f"{work}/data-{minutes}"
    started = time.time()
    p = subprocess.Popen([game, "--headless", "--autopilot", "--seed", seed, "--seconds", str(minutes * 60),
                          "--summary", "--data-dir", data, "--assets-dir", f"{root}/assets"],
                         stdout=open(f"{work}/out-{minutes}", "w"), stderr=open(f"{work}/err-{minutes}", "w"), env=env)
    _, status, usage = os.wait4(p.pid, 0)  # this run's own peak
    p.returncode = os.waitstatus_to_exitcode(status)
    err = open(f"{work}/err-{minutes}").read()
    wall = time.time() - started
    rss = usage.ru_maxrss / 1024.0
    figures[minutes] = rss
    reports = [l for l in err.splitlines() if "ERROR: AddressSanitizer" in l or "runtime error" in l or "LeakSanitizer" in l]
    print(f"{minutes:3d} game minutes: status {p.returncode}, peak resident {rss:.1f} MB, {wall:.0f} s wall")
    if p.returncode != 0 or reports:
        ok = False
        print("\n".join(err.splitlines()[-40:]))
growth = figures[120] - figures[10]
print(f"resident growth from 10 to 120 game minutes: {growth:+.1f} MB")
print("soak clean" if ok else "soak FAILED")
sys.exit(0 if ok else 1)
PY
