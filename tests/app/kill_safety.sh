#!/usr/bin/env bash
# The game killed outright (SIGKILL, no chance to save) at random moments of an autopilot run,
# twenty times, restarted on the same data folder each time: the store always opens, the game
# starts from what was stored, progress never goes back behind what was stored before the kill
# (open lines, paid instalments, stage counts, bought upgrades, the time left of running hires), and the last run
# reaches its goal.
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
import json, random, signal, sqlite3, subprocess, sys, time
game, data, assets, kills, seed = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
rng = random.Random(seed)
base = [game, "--headless", "--data-dir", data, "--assets-dir", assets]

def stored():
    """The records on disk, as the next start will find them."""
    db = sqlite3.connect(f"file:{data}/prefs.sqlite?mode=ro", uri=True)
    rows = dict(db.execute("select key, value from prefs"))
    db.close()
    return rows

def progress(rows):
    p = {}
    # A record stored empty (the level snapshot before the level first takes it) reads as none.
    player = json.loads(rows.get("PlayerDataKey") or "{}")
    p["coins"] = player.get("_coins", 0)
    # A running hire's time left only runs down (a hire may also end between two kills, so the
    # number of hired helpers is no measure); stored negated, so that "went back" reads alike.
    for hire in player.get("HelperHires", []):
        if isinstance(hire, dict) and isinstance(hire.get("SecondsLeft"), (int, float)):
            p[f"hire {hire.get('Name')} time left (negated)"] = -hire["SecondsLeft"]
    p["helpers hired now"] = len(player.get("PurchasedHelpers", []))
    snapshot = json.loads(rows.get("FActoryDataKey") or '{"Models":[]}')
    factory = next((m for m in snapshot["Models"] if m["KeyName"] == "Factory"), None)
    lines = json.loads(factory["Data"] or "{}").get("AssembleLines", []) if factory else []
    p["open lines"] = sum(1 for l in lines if l["IsOpen"])
    stages = json.loads(rows.get("StagesDataKey") or '{"CurStage":0,"StagesData":[]}')
    p["current stage"] = stages.get("CurStage", 0)
    for s in stages.get("StagesData", []):
        p[f"stage {s['StageType']} products"] = s["ProductCount"]
        p[f"stage {s['StageType']} done"] = int(s["IsStageDone"])
    # What is still owed on each line's buy button: paid instalments bring it down.
    for key in ("BicycleLine", "MotorcycleLine", "OldCarLine"):
        if key in rows: p[f"{key} owed"] = -int(rows[key])
    balance = json.loads(rows.get("BalanceSaveKey", "{}") or "{}")
    fields = balance.get("Fields", balance.get("_fields", [])) if isinstance(balance, dict) else []
    p["upgrades bought"] = sum(f.get("UpgradeStepNumber", 0) for f in fields if isinstance(f, dict))
    return p

def start_summary():
    """A start on the folder: it opens and plays from what is stored."""
    r = subprocess.run(base + ["--frames", "1", "--summary"], capture_output=True, text=True, timeout=60)
    if r.returncode != 0:
        print(f"FAIL: the game did not start on the folder (status {r.returncode}):\n{r.stderr}")
        sys.exit(1)
    return json.loads(r.stdout.strip().splitlines()[-1])

ok = True
before = None
for k in range(kills):
    # No goal: every run is still playing (and saving) when it is killed.
    run = subprocess.Popen(base + ["--autopilot", "--seed", str(seed + k), "--seconds", "7200"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    time.sleep(rng.uniform(0.05, 0.7))
    run.send_signal(signal.SIGKILL)
    run.wait()
    rows = stored()
    now = progress(rows)
    if before:
        for name, value in before.items():
            if name not in ("coins", "helpers hired now") and now.get(name, 0) < value:
                print(f"FAIL: after kill {k + 1}, {name} went back from {value} to {now.get(name, 0)}"); ok = False
        # Coins go down only by spending: a purchase shows in some other measure.
        if now["coins"] < before["coins"] and all(now.get(n, 0) <= v for n, v in before.items() if n != "coins"):
            print(f"FAIL: after kill {k + 1}, coins fell from {before['coins']} to {now['coins']} with nothing bought"); ok = False
    s = start_summary()
    # Never fewer than were stored (a kill before the first level start leaves none stored; the
    # start then gives the start coins).
    if s["coins"] < now["coins"]:
        print(f"FAIL: after kill {k + 1}, the game started with {s['coins']} coins, {now['coins']} were stored"); ok = False
    opened = sum(1 for v in s["lines_open"].values() if v)
    if opened != now["open lines"]:
        print(f"FAIL: after kill {k + 1}, {opened} lines open at start, {now['open lines']} stored"); ok = False
    print(f"kill {k + 1}: coins {now['coins']}, open lines {now['open lines']}, stage {now['current stage']}, upgrades {now['upgrades bought']}, helpers hired {now['helpers hired now']}")
    before = now

r = subprocess.run(base + ["--autopilot", "--seed", str(seed), "--until", "all-lines", "--seconds", "7200", "--summary"],
                   capture_output=True, text=True, timeout=280)
goal = [l for l in r.stdout.splitlines() if l.startswith("goal ")]
print("last run:", goal[-1] if goal else r.stderr.strip().splitlines()[-1:])
if r.returncode != 0:
    print(f"FAIL: the last run did not reach its goal (status {r.returncode})"); ok = False
print("ok" if ok else "")
sys.exit(0 if ok else 1)
PY
