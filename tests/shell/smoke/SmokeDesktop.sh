# Sourced by the real-program tests: an X server of their own, a home and runtime folder of their own, and the
# helpers they share. Sets $program, $work and $DISPLAY; the caller sets $app_pid while the program runs.
program=$(realpath "$1")
title='^Brelix DIR Azarod 4.2.5$'
work=$(mktemp -d "${TMPDIR:-/tmp}/azarod-smoke.XXXXXX")
xvfb_pid=
app_pid=

cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  echo "--- program output"; cat "$work/out" 2>/dev/null
  echo "--- program errors"; tail -n 40 "$work/err" 2>/dev/null
  [ -e "$work/out2" ] && { echo "--- second start"; cat "$work/out2"; }
  exit 1
}

# Polls until the command succeeds; the limit is generous, the verdict comes from the event.
wait_for() {
  local limit=$1
  shift
  local deadline=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}

windows() { xdotool search --onlyvisible --name "$title" 2>/dev/null; }
window_count_is() { [ "$(windows | wc -l)" -eq "$1" ]; }
out_has() { grep -q -- "$1" "$work/out"; }
running() { kill -0 "$app_pid" 2>/dev/null; }
ended() { ! kill -0 "$1" 2>/dev/null; }
# Gives a window the keyboard; waiting for the focus is bounded, as a window gone would never take it.
focus() { timeout 20 xdotool windowfocus --sync "$1" || fail "window $1 did not take the focus"; }

# Serves the preview on a free port of its own, with any further Run Options values given as registry lines
# ('"Name"=dword:00000001'); sets $port. Called before the program starts.
use_own_preview_port() {
  port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  mkdir -p "$work/config/Brelix/DIR Azarod"
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Brelix\\DIR Azarod\\RunOptions]\r\n'
    printf '"HTTPPort"="%s"\r\n' "$port"
    [ $# -eq 0 ] || printf '%s\r\n' "$@"
    printf '\r\n'
  } >"$work/config/Brelix/DIR Azarod/registry.reg"
}

# Starts the program in the background with the given arguments; output goes to $work/out and $work/err.
start_program() {
  "$program" "$@" >>"$work/out" 2>>"$work/err" &
  app_pid=$!
  wait_for 30 window_count_is 1 || fail "the main window did not appear"
}

# Ends the program through its Exit shortcut and checks that it ended cleanly.
exit_program() {
  focus "$(windows | head -n 1)"
  xdotool key alt+F4
  wait_for 30 ended "$app_pid" || fail "the program did not end at Exit"
  wait "$app_pid"
  local status=$?
  app_pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

mkdir -p "$work/home" "$work/config" "$work/data" "$work/cache" "$work/runtime" "$work/site"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=xcb QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
# As root the program itself must keep the preview from ending it; other users have no sandbox to spare here.
if [ "$(id -u)" = 0 ]; then unset QTWEBENGINE_DISABLE_SANDBOX; else export QTWEBENGINE_DISABLE_SANDBOX=1; fi
export AZAROD_TEST_LOG=1
unset WAYLAND_DISPLAY

# The server picks a free display number itself and writes it once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
xvfb_pid=$!
wait_for 20 test -s "$work/display" || fail "the X server did not start: $(cat "$work/xvfb.err")"
export DISPLAY=":$(head -n 1 "$work/display")"
