#!/usr/bin/env bash
# A second start hands its file to the running window and ends at once, while the window asks about the file:
# already open (answered Yes, then No) or missing. The second start is gone before each answer, as when a user
# or a time-out ends it; the window must live on, open the file as answered and close cleanly at the end.
# Usage: HandOverQuestions.sh <program>
set -uo pipefail
source "$(dirname "$0")/SmokeDesktop.sh" "$1"
faults=()

printf '<?php\n\techo "a";\n' >"$work/site/a.php"
start_program "$work/site/a.php"
main=$(windows)

# Hands NAME over from a second start in the site folder and waits for the question it raises.
hand_over() {
  local name=$1 question=$2
  (cd "$work/site" && exec "$program" "$name" >"$work/second.out" 2>&1) &
  local second_pid=$!
  wait_for 30 window_count_is 2 || fail "no question $question"
  if ! wait_for 20 ended "$second_pid"; then
    faults+=("the second start with $name waits for the answer $question")
    kill -9 "$second_pid" 2>/dev/null
  fi
  wait "$second_pid" 2>/dev/null
  dialog=$(windows | grep -vx "$main" | head -n 1)
  focus "$dialog"
}

# Answers the open question with KEY; the window must live on and log hand-over number N as EXPECTED.
question_gone() { ! window_count_is 2; }
handed_over() { [ "$(grep -c '^handed over: ' "$work/out")" -ge "$1" ]; }
answer() {
  local key=$1 n=$2 expected=$3
  xdotool key "$key"
  wait_for 20 question_gone
  running || fail "the window ended at the answer; ${faults[*]}"
  window_count_is 1 || fail "the question did not close"
  wait_for 20 handed_over "$n" || fail "hand-over $n was not logged"
  local last
  last=$(grep '^handed over: ' "$work/out" | sed -n "${n}p")
  [ "$last" = "handed over: $expected" ] || fail "hand-over $n: '$last' instead of '$expected'"
}

# Yes (the default button) opens the file once more; No switches to the open one.
hand_over a.php "about the file already open"
answer Return 1 "$work/site/a.php, 2 documents"
hand_over a.php "about the file already open"
answer n 2 "$work/site/a.php, 2 documents"

# A missing name is reported as at a first start.
hand_over missing.php "about the missing file"
answer Return 3 "$work/site/a.php, 2 documents"

exit_program
[ "${#faults[@]}" -eq 0 ] || fail "${faults[*]}"
echo "the second starts ended at once; the window answered, opened as answered and closed cleanly"
