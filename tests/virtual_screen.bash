# Sourced by the window scripts (a .bash file: the test glob of *.sh leaves it out): a virtual
# X server on a display number it picks itself (-displayfd), so that scripts and tests started
# side by side never share one; the game's window then appears on it. Sets WORK, DISPLAY, XPID and WID.
# begin_window_script: skips (77) without Xvfb or xdotool, makes WORK and stops the game and
# the server and removes WORK at exit.
begin_window_script() {
  command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "skip: Xvfb or xdotool missing"; exit 77; }
  WORK=$(mktemp -d)
  XPID=""
  GPID=""
  trap end_window_script EXIT
}
end_window_script() {
  [ -n "$GPID" ] && kill "$GPID" 2>/dev/null
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
  rm -rf "$WORK"
}
# start_virtual_screen: starts the server and waits until it takes connections.
start_virtual_screen() {
  Xvfb -displayfd 3 -screen 0 600x1000x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XPID=$!
  local n=""
  for _ in $(seq 100); do
    n=$(tr -dc '0-9' <"$WORK/display" 2>/dev/null)
    [ -n "$n" ] && grep -q $'\n' "$WORK/display" 2>/dev/null && break
    n=""
    sleep 0.1
  done
  [ -n "$n" ] || { echo "FAIL: no virtual X server could be started"; cat "$WORK/xvfb.log"; exit 1; }
  export DISPLAY=":$n"
}
# wait_for_game_window: waits (up to 10 s) for the game's window to show on the server.
wait_for_game_window() {
  WID=""
  for _ in $(seq 100); do
    WID=$(xdotool search --onlyvisible --name '^Factory$' 2>/dev/null | head -n1)
    [ -n "$WID" ] && break
    sleep 0.1
  done
  [ -n "$WID" ] || { echo "FAIL: the game window did not appear"; cat "$WORK/game.log"; exit 1; }
}
# wait_for_level: waits (up to 60 s: software GL on a loaded machine boots slowly) until the
# game's timeline has its first line, that is until the level plays and takes input.
wait_for_level() {
  for _ in $(seq 600); do
    [ -s "$WORK/timeline" ] && return 0
    kill -0 "$GPID" 2>/dev/null || break
    sleep 0.1
  done
  echo "FAIL: the level did not start"; cat "$WORK/game.log"; exit 1
}
