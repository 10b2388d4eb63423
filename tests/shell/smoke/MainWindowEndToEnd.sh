#!/usr/bin/env bash
# The whole program as a user drives it, on an X server of its own with real keyboard input (xdotool): start
# with a PHP file, type a line, save with Ctrl+S, run with F9 and read the page the browser engine shows, hand
# a second file over from a second start, type into it and run it unsaved, then close from the Run page and
# answer Yes to the save question. Both files must hold what was typed, and neither the site nor the private
# temporary folder may keep anything else.
# Usage: MainWindowEndToEnd.sh <program>
set -uo pipefail
source "$(dirname "$0")/SmokeDesktop.sh" "$1"
# The first line of a file without its line break.
first_line() { head -n 1 "$1" | tr -d '\r'; }

printf '<p>first</p>\n' >"$work/site/page.php"
printf '<p>second</p>\n' >"$work/site/second.php"

"$program" "$work/site/page.php" >"$work/out" 2>"$work/err" &
app_pid=$!
wait_for 30 window_count_is 1 || fail "the main window did not appear"
# From its start, not only once the browser engine (which ignores it too) has come up with the first preview,
# the program ignores SIGPIPE, so no write into a closed pipe or socket can end it.
sigign=$(awk '/^SigIgn:/ { print $2 }' "/proc/$app_pid/status")
(( 16#${sigign: -4} & 0x1000 )) || fail "SIGPIPE is not ignored at start (SigIgn $sigign)"
xdotool windowfocus --sync "$(windows)"

typed='<?php echo "typed=" . (6 * 7); ?>'
xdotool type --delay 15 "$typed"
xdotool key Return ctrl+s
wait_for 20 grep -qF "$typed" "$work/site/page.php" || fail "Ctrl+S did not save the typed line"

# "typed=42" exists only when PHP ran the script: the source holds "6 * 7".
xdotool key F9
wait_for 30 out_has 'preview: .*typed=42.*first' || fail "the preview did not show the script's output"

# A second start with a relative name hands the file to the running window and ends.
(cd "$work/site" && timeout 30 "$program" second.php >"$work/out2" 2>&1) || fail "the second start failed"
wait_for 20 out_has "handed over: $work/site/second.php" || fail "the handed-over file did not open"
running || fail "the first window ended at the hand-over"

# The browser engine makes the window anew on its first page, so it is looked up again.
wait_for 20 window_count_is 1 || fail "more than the main window shows"
main=$(windows)
xdotool windowfocus --sync "$main"
second='<?php echo "second=" . (3 * 3); ?>'
xdotool type --delay 15 "$second"
# The modified document runs from a temporary copy, which closing must take away.
xdotool key Return F9
wait_for 30 out_has 'preview: .*second=9.*second' || fail "the preview did not show the modified document's output"
xdotool key alt+F4
wait_for 20 window_count_is 2 || fail "no save question for the modified document"
question=$(windows | grep -vx "$main" | head -n 1)
xdotool windowfocus --sync "$question"
xdotool key Return
wait_for 30 bash -c "! kill -0 $app_pid" || fail "the program did not end after the save question"
wait "$app_pid"
status=$?
app_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"

[ "$(first_line "$work/site/page.php")" = "$typed" ] || fail "page.php: $(cat "$work/site/page.php")"
grep -q '<p>first</p>' "$work/site/page.php" || fail "page.php lost its text"
[ "$(first_line "$work/site/second.php")" = "$second" ] || fail "second.php: $(cat "$work/site/second.php")"
grep -q '<p>second</p>' "$work/site/second.php" || fail "second.php lost its text"
[ "$(ls -A "$work/site" | sort | tr '\n' ' ')" = "page.php second.php " ] || fail "left in the site: $(ls -A "$work/site")"
left=$(find "$work/runtime" -mindepth 1 -not -type d 2>/dev/null)
[ -z "$left" ] || fail "left in the temporary folder: $left"
echo "typed, saved, ran, handed over and closed with the save question; nothing left over"
