#!/usr/bin/env bash
# Starts the real program on an X server of its own (the xcb platform users have, with the real browser
# engine), opens a script, runs it, and waits until the preview shows the script's output; the program must
# then close by itself with exit code 0. Usage: RunPreviewSmoke.sh <program>
set -uo pipefail
program=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/azarod-smoke.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/config" "$work/data" "$work/cache" "$work/runtime" "$work/site"
chmod 700 "$work/runtime"
printf '<?php echo "sum=" . (2 + 3);\n' > "$work/site/hello.php"

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
unset WAYLAND_DISPLAY DISPLAY
# The output "sum=5" exists only when PHP ran the script: the source holds "2 + 3".
export AZAROD_RUN_AND_QUIT="sum=5"

xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  timeout -k 5 45 "$program" "$work/site/hello.php" >"$work/out" 2>"$work/err"
status=$?

if [ "$status" -ne 0 ] || ! grep -q '^preview: .*sum=5' "$work/out"; then
  echo "the program ended with status $status"
  echo "--- standard output"; cat "$work/out"
  echo "--- standard error"; tail -n 60 "$work/err"
  exit 1
fi
echo "the preview showed the script's output and the program closed cleanly"
