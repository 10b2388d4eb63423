#!/usr/bin/env bash
# Run Options opened with Ctrl+F9 while the preview's page has the keyboard: its Run button runs the script and
# the Run page stays. The browser engine takes the page's keys and hands those it does not use back later, and
# Ctrl alone ends a run, so this needs the real browser and real keys.
# Usage: RunOptionsFromPreview.sh <program>
set -uo pipefail
source "$(dirname "$0")/SmokeDesktop.sh" "$1"

# Each run counts itself, so a page names the run that made it.
printf '%s\n' '<?php $n = (int)@file_get_contents(__DIR__ . "/count") + 1;' \
  'file_put_contents(__DIR__ . "/count", $n); echo "run $n";' >"$work/site/count.php"
# A port of its own, and the dialog opens on its Parameters page, where Run is.
use_own_preview_port '"ActivePageIndex"=dword:00000001'

# The server listens only while the Run page shows.
serving() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }
run_button() { grep '^run options: Run button at ' "$work/out" | tail -n 1 | sed -E 's/^.* at (-?[0-9]+),(-?[0-9]+)$/\1 \2/'; }
# The lines from before the dialog took its place on the screen name other places; the one inside it counts.
run_button_shows() {
  local X Y WIDTH HEIGHT SCREEN WINDOW x y dialog
  dialog=$(xdotool search --onlyvisible --name '^Run Options$' | head -n 1)
  [ -n "$dialog" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  read -r x y <<<"$(run_button)"
  [ -n "$y" ] && [ "$x" -gt "$X" ] && [ "$x" -lt $((X + WIDTH)) ] && [ "$y" -gt "$Y" ] && [ "$y" -lt $((Y + HEIGHT)) ]
}
# Gives the page the keyboard by a click in the middle of the window.
click_into_page() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$(windows | head -n 1)")"
  xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  xdotool click 1
}

start_program "$work/site/count.php"
focus "$(windows)"
xdotool key F9
wait_for 30 out_has 'preview: .*run 1' || fail "the first run did not show its page"

# Ctrl+F9 as one chord: the Ctrl returns to the Edit page while F9 is already on its way.
click_into_page
xdotool key ctrl+F9
wait_for 20 run_button_shows || fail "Run Options did not open on its Parameters page"
read -r x y <<<"$(run_button)"
xdotool mousemove --sync "$x" "$y"
xdotool click 1
wait_for 30 out_has 'preview: .*run 2' || fail "Run in Run Options opened from the page did not run the script"
serving || fail "the run from Run Options ended by itself"

# Ctrl, then F9 at once: the browser hands the Ctrl back after the new run has started.
click_into_page
xdotool key --delay 1 ctrl F9
wait_for 30 out_has 'preview: .*run 3' || fail "F9 after Ctrl in the page did not run the script"
serving || fail "the run after Ctrl in the page ended by itself"

exit_program
echo "Run Options' Run and F9 after a Ctrl in the page both ran the script and kept the Run page"
