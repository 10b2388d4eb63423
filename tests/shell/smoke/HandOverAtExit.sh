#!/usr/bin/env bash
# A second start hands its file over while the window asks about unsaved changes at exit; the second start ends
# at once. Cancel keeps the window, which opens the file; No and Yes end the window as answered (Yes saves), and
# the file opens in a new window of the program instead of being dropped. The new window is a new copy of the
# program: it keeps nothing the old one had open but the standard streams, so the browser's helpers of the old
# window, which had run the preview, end with it.
# Usage: HandOverAtExit.sh <program>
set -uo pipefail
source "$(dirname "$0")/SmokeDesktop.sh" "$1"

for name in a b c d; do printf '<?php\n\techo "%s";\n\t\treturn;\n' "$name" >"$work/site/$name.php"; done
use_own_preview_port
start_program "$work/site/a.php"

# The preview runs once, so the browser engine's helper processes run below the window; Ctrl returns to the
# document.
focus "$(windows)"
xdotool key F9
wait_for 60 out_has '^preview: ' || fail "the run did not show its page"
xdotool key ctrl

# Changes the window's document with a typed "x" (when asked) and asks to exit; the save question shows.
ask_exit() {
  local type=$1
  focus "$(windows | head -n 1)"
  [ "$type" = type ] && xdotool type x
  xdotool key alt+F4
  wait_for 30 window_count_is 2 || fail "no save question at exit"
}

# Hands NAME over from a second start in the site folder; it must end at once and with success.
hand_over() {
  (cd "$work/site" && exec "$program" "$1" >"$work/out2" 2>&1) &
  local second_pid=$!
  wait_for 20 ended "$second_pid" || fail "the second start with $1 waits for the answer"
  wait "$second_pid" || fail "the second start with $1 ended with status $?"
}

# Answers the question with KEY on the window that is not the main one.
answer() {
  local main=$1 key=$2
  focus "$(windows | grep -vx "$main" | head -n 1)"
  xdotool key "$key"
}

# The window that ended handed NAME on: a new copy of the program shows it alone.
opened_in_new_window() {
  local old_pid=$1 name=$2
  wait_for 30 ended "$old_pid" || fail "the window did not end at the answer"
  wait_for 30 out_has "^started: $work/site/$name, 1 documents" || fail "$name was not opened in a new window"
  wait_for 30 window_count_is 1 || fail "no new window for $name"
  app_pid=$(xdotool getwindowpid "$(windows)")
  [ "$app_pid" != "$old_pid" ] || fail "the window that ended still shows"
}
# The browser engine's helper processes below PID.
browser_helpers() {
  ps -e -o pid=,ppid=,args= | awk -v root="$1" '
    { parent[$1] = $2; helper[$1] = $3 ~ /QtWebEngineProcess$/ }
    END { for (p in parent) { q = p; while (q in parent && q != root) q = parent[q]; if (q == root && helper[p]) print p } }'
}
# What the descriptors of PID beyond the standard streams are open on, as far as it exists once: sockets, pipes
# and deleted files (shared memory). A file opened by its name may well be opened by another copy on its own.
descriptors() {
  local fd
  for fd in /proc/"$1"/fd/*; do
    [ "${fd##*/}" -gt 2 ] && readlink "$fd"
  done | grep -E '^(socket|pipe):|\(deleted\)$' | sort -u
}
none_alive() {
  local pid
  for pid in "$@"; do kill -0 "$pid" 2>/dev/null && return 1; done
  return 0
}
unchanged() { cmp -s <(printf '<?php\n\techo "%s";\n\t\treturn;\n' "$1") "$work/site/$1.php"; }

# Cancel: the window stays and opens the file once the question has gone.
main=$(windows)
ask_exit type
hand_over b.php
answer "$main" Escape
wait_for 20 out_has "^handed over: $work/site/b.php, 2 documents" || fail "Cancel did not open b.php"
running || fail "the window ended at Cancel"

# No: the window ends without saving a.php (b.php is unchanged); c.php opens in a new window, which holds
# none of the old window's descriptors, and the old window's browser helpers end with it.
ask_exit keep
hand_over c.php
helpers=$(browser_helpers "$app_pid")
[ -n "$helpers" ] || fail "no browser helpers run below the window"
descriptors "$app_pid" >"$work/old-descriptors"
answer "$main" n
wait "$app_pid"
status=$?
[ "$status" -eq 0 ] || fail "the window ended with status $status at No"
opened_in_new_window "$app_pid" c.php
unchanged a || fail "No saved a.php: $(cat "$work/site/a.php")"
kept=$(comm -12 "$work/old-descriptors" <(descriptors "$app_pid"))
[ -z "$kept" ] || fail "the new window holds descriptors of the old one: $(echo $kept)"
# shellcheck disable=SC2086
wait_for 60 none_alive $helpers || fail "the old window's browser helpers outlived it: $(ps -o pid=,args= -p ${helpers//$'\n'/,})"

# Yes: the new window saves its changed c.php and ends; d.php opens in another new window.
main=$(windows)
ask_exit type
hand_over d.php
old_pid=$app_pid
answer "$main" Return
opened_in_new_window "$old_pid" d.php
[ "$(head -n 1 "$work/site/c.php")" = 'x<?php' ] || fail "Yes did not save c.php: $(cat "$work/site/c.php")"

# The last window is no child of this script: it must end at Exit without a question.
focus "$(windows)"
xdotool key alt+F4
wait_for 30 ended "$app_pid" || fail "the last window did not end at Exit"
app_pid=
unchanged b && unchanged d || fail "a file that was only opened changed"
echo "the second starts ended at once; Cancel opened the file in the window, No and Yes in a new window, which" \
  "kept nothing of the old one but its standard streams"
