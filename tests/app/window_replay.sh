#!/usr/bin/env bash
# A session recorded in a real window under Xvfb (real, uneven frame times; a mouse drag that
# walks the worker, a tap, keys, the focus leaving and coming back) replays headless to the same
# summary and level hash: a player's report of a fault can be played again on any machine.
# Usage: window_replay.sh path/to/factory-game   (exit 77 = skipped: no Xvfb or xdotool)
set -u
GAME=${1:?path to factory-game}
. "$(dirname "$0")/../virtual_screen.bash"
begin_window_script
start_virtual_screen

"$GAME" --data-dir "$WORK/data" --timeline "$WORK/timeline" --size 540x960 --seconds 12 --summary --record "$WORK/window.replay" \
  >"$WORK/summary.json" 2>"$WORK/game.log" &
GPID=$!
wait_for_game_window
wait_for_level

# A drag up and to the right, held with small wiggles, released; a tap; arrow keys.
xdotool mousemove --window "$WID" 270 720 mousedown 1
for step in $(seq 1 10); do
  xdotool mousemove --window "$WID" $((270 + step * 6)) $((720 - step * 12)); sleep 0.05
done
for _ in $(seq 12); do
  xdotool mousemove --window "$WID" 331 600; sleep 0.05
  xdotool mousemove --window "$WID" 330 600; sleep 0.05
done
xdotool mouseup 1
sleep 0.2
xdotool mousemove --window "$WID" 100 300 click 1
sleep 0.2
xdotool key --window "$WID" Left; sleep 0.1
xdotool keydown --window "$WID" Up; sleep 0.6; xdotool keyup --window "$WID" Up

wait "$GPID"
status=$?
GPID=""
[ "$status" -eq 0 ] || { echo "FAIL: the recorded window run exited with $status"; cat "$WORK/game.log"; exit 1; }
"$GAME" --replay "$WORK/window.replay" --summary >"$WORK/replayed.json" 2>"$WORK/replay.log"
status=$?
[ "$status" -eq 0 ] || { echo "FAIL: the replay exited with $status"; cat "$WORK/replay.log"; exit 1; }
python3 - "$WORK/summary.json" "$WORK/replayed.json" "$WORK/window.replay" <<'PY'
import json, sys
want = json.loads(open(sys.argv[1]).read().splitlines()[-1])
got = json.loads(open(sys.argv[2]).read().splitlines()[-1])
lines = open(sys.argv[3]).read().splitlines()
frames = [json.loads(l) for l in lines[2:-1]]
times = {f[0] for f in frames}
inputs = sum(len(f) - 1 for f in frames)
print(f"recorded {len(frames)} frames, {len(times)} different frame times, {inputs} inputs")
ok = True
if len(times) < 10: print("FAIL: a window's frame times should vary"); ok = False
if inputs < 20: print("FAIL: the drag and the keys should be in the recording"); ok = False
start = (-14.0, -18.0)
moved = abs(want["player"]["x"] - start[0]) + abs(want["player"]["z"] - start[1])
if moved < 1.0: print(f"FAIL: the drag should have walked the worker (moved {moved:.2f})"); ok = False
if got != want:
    print("FAIL: the replay ended elsewhere")
    print("window:  ", json.dumps(want))
    print("replayed:", json.dumps(got))
    ok = False
print("ok: same summary and level hash " + want.get("level_hash", "?") if ok else "")
sys.exit(0 if ok else 1)
PY
