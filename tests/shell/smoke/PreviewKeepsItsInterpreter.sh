#!/usr/bin/env bash
# A script that writes and removes a file and a folder beside itself (as a database's journal and a lock come and
# go) and has the preview load it again twice: the three requests of a run are served by the same resident php-cgi,
# and no other one is there beside it. F9 twice (back to the document, run again) does the same with a new one.
# Usage: PreviewKeepsItsInterpreter.sh <program>
set -uo pipefail
source "$(dirname "$0")/SmokeDesktop.sh" "$1"

printf '%s\n' '<?php $n = (int)@file_get_contents(__DIR__ . "/count") + 1;' \
  'file_put_contents(__DIR__ . "/count", $n);' \
  'file_put_contents(__DIR__ . "/journal", "x"); unlink(__DIR__ . "/journal");' \
  'mkdir(__DIR__ . "/lock"); rmdir(__DIR__ . "/lock");' \
  'if ($n % 3 !== 0) echo "<meta http-equiv=\"refresh\" content=\"0\">";' \
  'echo "run $n by ", getmypid(), ".";' >"$work/site/journal.php"
# A port of its own.
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p "$work/config/Brelix/DIR Azarod"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Brelix\\DIR Azarod\\RunOptions]\r\n"HTTPPort"="%s"\r\n\r\n' \
  "$port" >"$work/config/Brelix/DIR Azarod/registry.reg"

# The php-cgi processes anywhere below the program.
interpreters() {
  ps -e -o pid=,ppid=,comm= | awk -v root="$app_pid" '
    { parent[$1] = $2; name[$1] = $3 }
    END {
      for (p in parent) {
        if (name[p] != "php-cgi") continue
        for (q = parent[p]; q > 1; q = parent[q]) if (q == root) { print p; break }
      }
    }'
}
# Gives the page the keyboard by a click in the middle of the window; the page hands back the keys it does not use.
click_into_page() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$(windows | head -n 1)")"
  xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  xdotool click 1
}
no_interpreters() { [ -z "$(interpreters)" ]; }
served_by() { grep -o "preview: .*run $1 by [0-9]*\." "$work/out" | tail -n 1 | sed -E 's/.* by ([0-9]+)\.$/\1/'; }

# Checks that requests first..last were served by one php-cgi, the only one below the program.
served_by_one() {
  local pid
  pid=$(served_by "$1")
  for ((run = $1 + 1; run <= $2; ++run)); do
    [ "$(served_by $run)" = "$pid" ] || fail "request $run was served by php-cgi $(served_by $run), not by $pid"
  done
  [ "$(interpreters)" = "$pid" ] || fail "php-cgi below the program: $(interpreters | tr '\n' ' ')"
}

start_program "$work/site/journal.php"
focus "$(windows)"
xdotool key F9
wait_for 60 out_has "preview: .*run 3 by" || fail "the first run did not load its page three times"
served_by_one 1 3
# Back to the document, and run again.
click_into_page
xdotool key F9
wait_for 30 no_interpreters || fail "the first run's php-cgi did not end with the run: $(interpreters | tr '\n' ' ')"
xdotool key F9
wait_for 60 out_has "preview: .*run 6 by" || fail "the second run did not load its page three times"
served_by_one 4 6

exit_program
echo "the three requests of each run, which wrote and removed a file and a folder, were served by one php-cgi"
