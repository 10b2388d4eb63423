#!/usr/bin/env bash
# The explorer bar's width, dragged with the mouse while a document is open, is kept when the program is
# ended with the document still open (File > Exit) and comes back at the next start.
# Usage: ExplorerBarWidthKept.sh <program>
set -uo pipefail
source "$(dirname "$0")/SmokeDesktop.sh" "$1"

printf '<?php\n\techo "a";\n' >"$work/site/a.php"
bar_lines() { grep '^explorer bar: ' "$work/out"; }
last_bar_line() { bar_lines | tail -n 1; }
# "explorer bar: 220 px wide, edge at 231,400" -> "220 231 400"
bar_numbers() { last_bar_line | sed -E 's/^explorer bar: ([0-9]+) px wide, edge at (-?[0-9]+),(-?[0-9]+)$/\1 \2 \3/'; }
width_is() { [ "$(bar_numbers | cut -d' ' -f1)" = "$1" ]; }
closing_width() { grep '^closing: explorer bar ' "$work/out" | tail -n 1 | sed -E 's/^closing: explorer bar ([0-9]+) px wide$/\1/'; }

start_program "$work/site/a.php"
wait_for 20 bar_lines || fail "the explorer bar did not show"
focus "$(windows)"
# Drags the bar's edge 154 px to the right (from 220 px, the width of a first start, to 374). The first lines may come from before the window's first layout,
# so a drag that misses is tried again from where the bar is then.
drag_edge() {
  local width x y
  read -r width x y <<<"$(bar_numbers)"
  [ -n "$y" ] || fail "no edge in: $(last_bar_line)"
  # One xdotool call per step: chained in one call the press comes before the window saw the pointer arrive.
  xdotool mousemove --sync "$x" "$y"
  xdotool mousedown 1
  xdotool mousemove --sync $((x + 80)) "$y"
  xdotool mousemove --sync $((x + 154)) "$y"
  # The splitter follows the pointer by the distance it moved, from the event loop's next pass: a release that
  # comes first ends the drag without the last move, so the pointer rests until the bar has followed it, as a
  # hand does.
  wait_for 5 width_is $((width + 154))
  local followed=$?
  xdotool mouseup 1
  return $followed
}
drag_edge || drag_edge || drag_edge || fail "dragging the bar's edge did not widen it by 154 px: $(last_bar_line)"
dragged=$(bar_numbers | cut -d' ' -f1)
exit_program
[ "$(closing_width)" = "$dragged" ] || fail "closed at $(closing_width) px, not the dragged $dragged px"

# The next start shows the document beside the bar at the width it was left with.
: >"$work/out"
start_program "$work/site/a.php"
wait_for 20 bar_lines || fail "the explorer bar did not show after the restart"
exit_program
[ "$(closing_width)" = "$dragged" ] || fail "after the restart the bar was $(closing_width) px wide, not $dragged px"
echo "the explorer bar kept its dragged width of $dragged px through Exit with a document open"
