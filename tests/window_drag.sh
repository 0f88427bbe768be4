#!/usr/bin/env bash
# In a real window under Xvfb, a mouse drag from the lower half of the screen steers the worker
# in the drag's direction, and releasing the button stops it.
# Usage: window_drag.sh path/to/factory-game   (exit 77 = skipped: no Xvfb or xdotool)
set -u
GAME=${1:?path to factory-game}
. "$(dirname "$0")/virtual_screen.bash"
begin_window_script
start_virtual_screen

"$GAME" --data-dir "$WORK/data" --timeline "$WORK/timeline" --size 540x960 --seconds 15 --summary >"$WORK/summary.json" 2>"$WORK/game.log" &
GPID=$!
wait_for_game_window
wait_for_level

# Press in the lower half, drag up and to the right, hold, release.
xdotool mousemove --window "$WID" 270 720 mousedown 1
for step in $(seq 1 10); do
  xdotool mousemove --window "$WID" $((270 + step * 6)) $((720 - step * 12))
  sleep 0.05
done
for _ in $(seq 30); do  # hold still: small wiggles keep motion events coming like a real finger
  xdotool mousemove --window "$WID" 331 600; sleep 0.05
  xdotool mousemove --window "$WID" 330 600; sleep 0.05
done
[ -n "${WINDOW_DRAG_SHOT:-}" ] && command -v import >/dev/null && import -window "$WID" "$WINDOW_DRAG_SHOT"
xdotool mouseup 1

wait "$GPID"
status=$?
GPID=""
[ "$status" -eq 0 ] || { echo "FAIL: the game exited with $status"; cat "$WORK/game.log"; exit 1; }
SUMMARY=$(tail -n1 "$WORK/summary.json")
echo "summary: $SUMMARY"
python3 - "$SUMMARY" <<'PY'
import json, sys
s = json.loads(sys.argv[1])
p = s["player"]
start_x, start_z = -14.0, -18.0  # where the level puts the worker on a first start
dx, dz = p["x"] - start_x, p["z"] - start_z
ok = True
if dz < 2.0: print(f"FAIL: dragging up should move the worker forward (+z), moved {dz:.2f}"); ok = False
if dx < 0.3: print(f"FAIL: dragging right should move the worker to +x, moved {dx:.2f}"); ok = False
if dx > dz: print(f"FAIL: the drag was mostly upward, but x moved {dx:.2f} and z {dz:.2f}"); ok = False
if p["speed"] != 0: print(f"FAIL: after release the worker should stand, speed {p['speed']}"); ok = False
print("ok" if ok else "")
sys.exit(0 if ok else 1)
PY
