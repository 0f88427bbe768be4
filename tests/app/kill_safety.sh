#!/usr/bin/env bash
# The game killed outright (SIGKILL, no chance to save) at many moments of an autopilot run,
# twenty times, restarted on the same data folder each time: the store always opens, the game
# starts from what was stored, progress never goes back behind what was stored before the kill
# (open lines, paid instalments, stage counts, bought upgrades, the time left of running hires),
# coins never go out of the store without something bought showing beside them, and the last
# run reaches its goal.
#
# While each run plays, the store is read every few milliseconds (a read-only connection sees
# each committed write as it lands), so every step the game stores is held against the one
# before it, not only the last one before each kill. The kills land at chosen moments in turn:
# at a random time, while a hire runs, just after coins were paid out, just after a purchase
# was stored; so every kind of progress is cut off half-way somewhere in the twenty runs.
# After each kill a one-frame start on the folder must start from what was stored (its summary)
# and store nothing behind it (a resumed hire keeps its time left).
# Usage: kill_safety.sh path/to/factory-game [KILLS] [SEED]
set -u
GAME=${1:?path to factory-game}
KILLS=${2:-20}
SEED=${3:-5}
command -v python3 >/dev/null || { echo "skip: python3 missing"; exit 77; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
ASSETS="$(cd "$(dirname "$0")/../.." && pwd)/assets"
python3 - "$GAME" "$WORK/data" "$ASSETS" "$KILLS" "$SEED" <<'PY'
import json, os, random, signal, sqlite3, subprocess, sys, time
game, data, assets, kills, seed = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
rng = random.Random(seed)
base = [game, "--headless", "--data-dir", data, "--assets-dir", assets]
LINE_KEYS = ("BicycleLine", "MotorcycleLine", "OldCarLine")
HELPERS = {"BicycleHelper": "bicycle", "MotorcycleHelper": "motorcycle", "OldCarHelper": "oldCar"}

def stored():
    """The records on disk, as the next start will find them (None while there is no store)."""
    if not os.path.exists(f"{data}/prefs.sqlite"):
        return None
    try:
        db = sqlite3.connect(f"file:{data}/prefs.sqlite?mode=ro", uri=True, timeout=2)
        try:
            return dict(db.execute("select key, value from prefs"))
        finally:
            db.close()
    except sqlite3.Error:
        return None  # not made yet (the first start is still creating it)

def progress(rows):
    """What a player would call progress, read from the records."""
    p = {"hires": {}}
    # A record stored empty (the level snapshot before the level first takes it) reads as none.
    player = json.loads(rows.get("PlayerDataKey") or "{}")
    p["coins"] = player.get("_coins", 0)
    for hire in player.get("HelperHires", []):
        if isinstance(hire, dict) and isinstance(hire.get("SecondsLeft"), (int, float)):
            p["hires"][hire.get("Name")] = hire["SecondsLeft"]
    snapshot = json.loads(rows.get("FActoryDataKey") or '{"Models":[]}')
    factory = next((m for m in snapshot["Models"] if m["KeyName"] == "Factory"), None)
    lines = json.loads(factory["Data"] or "{}").get("AssembleLines", []) if factory else []
    p["open lines"] = sum(1 for l in lines if l["IsOpen"])
    stages = json.loads(rows.get("StagesDataKey") or '{"CurStage":0,"StagesData":[]}')
    p["current stage"] = stages.get("CurStage", 0)
    for s in stages.get("StagesData", []):
        p[f"stage {s['StageType']} products"] = s["ProductCount"]
        p[f"stage {s['StageType']} done"] = int(s["IsStageDone"])
    # What is still owed on each line's buy button: paid instalments bring it down (negated, so
    # that "went back" reads alike for every measure).
    for key in LINE_KEYS:
        if rows.get(key, "") != "": p[f"{key} owed (negated)"] = -int(rows[key])
    balance = json.loads(rows.get("BalanceSaveKey", "{}") or "{}")
    fields = balance.get("Fields", balance.get("_fields", [])) if isinstance(balance, dict) else []
    p["upgrades bought"] = sum(f.get("UpgradeStepNumber", 0) for f in fields if isinstance(f, dict))
    return p

# Measures that only go up; coins and hires have rules of their own.
def measures(p):
    return {n: v for n, v in p.items() if n not in ("coins", "hires")}

def went_back(before, now, when, game_seconds=0.0):
    """Every fault between two stored states, each told in a line. `game_seconds`: at most how
    much game time can have passed between them."""
    faults = []
    for name, value in measures(before).items():
        if now.get(name, 0) < value:
            faults.append(f"{when}: {name} went back from {value} to {now.get(name, 0)}")
    # A running hire's time left only runs down. It may end and a new hire of the same helper
    # start afresh between two reads (the game runs far faster than the clock headless), but
    # only if the old one had no more time left than could have passed in between.
    for name, left in before["hires"].items():
        if name in now["hires"] and now["hires"][name] > left + 1e-3 and left > game_seconds:
            faults.append(f"{when}: hire {name} went back from {left:.2f} to {now['hires'][name]:.2f} s left")
    # Coins leave only by buying: the purchase is stored with them, in the same write.
    bought = (any(now.get(n, 0) > v for n, v in measures(before).items())
              or any(n not in before["hires"] for n in now["hires"]))
    if now["coins"] < before["coins"] and not bought:
        faults.append(f"{when}: coins fell from {before['coins']} to {now['coins']} with nothing bought beside them")
    return faults

def start_summary():
    """A start on the folder: it opens and plays from what is stored."""
    r = subprocess.run(base + ["--frames", "1", "--summary"], capture_output=True, text=True, timeout=60)
    if r.returncode != 0:
        print(f"FAIL: the game did not start on the folder (status {r.returncode}):\n{r.stderr}")
        sys.exit(1)
    return json.loads(r.stdout.strip().splitlines()[-1])

# Each kill waits for its moment, read from the store: (name, moment reached?, longest wait).
def coins_paid(prev, now): return now["coins"] < prev["coins"]
def purchase_stored(prev, now):
    return any(now.get(n, 0) > v for n, v in measures(prev).items() if "owed" in n or n in ("upgrades bought", "open lines"))
MOMENTS = [
    ("at a random time", None, None),
    ("while a hire runs", lambda prev, now: bool(now["hires"]) and any(v > 0 for v in now["hires"].values()), 4.0),
    ("just after coins were paid", coins_paid, 3.0),
    ("just after a purchase was stored", purchase_stored, 3.0),
]

ok = True
def fail(lines):
    global ok
    for l in lines:
        print("FAIL:", l)
        ok = False

last = None  # the last stored state seen
reads = 0
kills_in_hires = 0
for k in range(kills):
    moment, reached, longest = MOMENTS[k % len(MOMENTS)]
    # No goal: every run is still playing (and saving) when it is killed.
    run = subprocess.Popen(base + ["--autopilot", "--seed", str(seed + k), "--seconds", "7200"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    started = time.monotonic()
    last_read, speed = started, None
    # Until a kill has cut a hire off, a run waiting for one plays on for as long as the first
    # hire may take (a slower build plays fewer game seconds a second).
    if moment == "while a hire runs" and kills_in_hires == 0: longest = 25.0
    deadline = started + (rng.uniform(0.2, 1.5) if reached is None else longest)
    after = None  # once the moment is seen: the kill follows within a few frames' time
    while run.poll() is None:
        rows = stored()
        if rows is not None:
            now = progress(rows)
            reads += 1
            t = time.monotonic()
            if last is not None:
                # How fast this run plays: the most game seconds a running hire ran down per
                # second of the clock between two reads (until one is seen, a bound above the
                # fastest headless play), twice over for the gap since the last read.
                for name, left in now["hires"].items():
                    before = last["hires"].get(name)
                    if before is not None and before > left and t > last_read:
                        speed = max(speed or 0.0, (before - left) / (t - last_read))
                gap = 2.0 * (speed or 1000.0) * (t - last_read) + 1.0
                fail(went_back(last, now, f"run {k + 1}, {t - started:.2f} s in", gap))
                if reached and after is None and reached(last, now):
                    after = time.monotonic() + rng.uniform(0.0, 0.05)
            last, last_read = now, t
        t = time.monotonic()
        if t >= deadline or (after is not None and t >= after):
            break
        time.sleep(0.004)
    run.send_signal(signal.SIGKILL)
    run.wait()
    rows = stored()
    if rows is None:
        print(f"kill {k + 1} ({moment}): killed before the store was made")
        continue
    now = progress(rows)
    if last is not None:
        fail(went_back(last, now, f"after kill {k + 1}", 2.0 * (speed or 1000.0) * (time.monotonic() - last_read) + 1.0))
    kills_in_hires += any(v > 0 for v in now["hires"].values())
    s = start_summary()
    # The start plays from the stored records: never fewer coins than stored (a kill before the
    # first level start leaves none stored; the start then gives the start coins), the same
    # lines open, each running hire resumed with no more time than it had left.
    if s["coins"] < now["coins"]:
        fail([f"after kill {k + 1}, the game started with {s['coins']} coins, {now['coins']} were stored"])
    opened = sum(1 for v in s["lines_open"].values() if v)
    if opened != now["open lines"]:
        fail([f"after kill {k + 1}, {opened} lines open at start, {now['open lines']} stored"])
    for name, left in now["hires"].items():
        h = s["helpers"].get(HELPERS.get(name, ""), {})
        if h.get("hired") and h.get("seconds_left", 0) > left + 1e-3:
            fail([f"after kill {k + 1}, hire {name} resumed with {h['seconds_left']:.2f} s left, {left:.2f} s were stored"])
    # And what that start stored (it saves as it leaves) is not behind what it found.
    restarted = progress(stored())
    fail(went_back(now, restarted, f"the start after kill {k + 1}"))
    last = restarted
    hires = ", ".join(f"{n} {v:.1f} s left" for n, v in now["hires"].items()) or "none"
    print(f"kill {k + 1} ({moment}, {time.monotonic() - started:.2f} s in): coins {now['coins']}, open lines {now['open lines']}, "
          f"stage {now['current stage']}, upgrades {now['upgrades bought']}, hires {hires}")

r = subprocess.run(base + ["--autopilot", "--seed", str(seed), "--until", "all-lines", "--seconds", "7200", "--summary"],
                   capture_output=True, text=True, timeout=200)
goal = [l for l in r.stdout.splitlines() if l.startswith("goal ")]
print("last run:", goal[-1] if goal else r.stderr.strip().splitlines()[-1:])
print(f"{reads} reads of the store; {kills_in_hires} kills while a hire ran")
# A resumed hire is checked only where a kill cut one off: a run with none proved nothing of it.
if kills_in_hires == 0:
    fail(["no kill landed while a hire ran (the autopilot hired nobody in time?)"])
if r.returncode != 0:
    fail([f"the last run did not reach its goal (status {r.returncode})"])
print("ok" if ok else "")
sys.exit(0 if ok else 1)
PY
