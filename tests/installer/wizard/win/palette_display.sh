#!/usr/bin/env bash
# Runs installer tests that need a display with a palette (8 bits per pixel) in an X server and a
# Wine prefix of their own: the shared test display has 24 bits, where a picture's palette changes
# nothing, and there a window is never sure to be active and uncovered. The prefix is made once
# per build tree, beside the shared one.
#   palette_display.sh WINE_RUN PROGRAM GTEST_FILTER
set -uo pipefail
wine_run=$1 program=$2 filter=$3
# shellcheck disable=SC1090
source "$wine_run" --env-only
wine_dir=$(dirname "$WINEPREFIX")
export WINEPREFIX="$wine_dir/palette-prefix"
program_name=${program##*/}

(
  flock 9
  if [ ! -f "$WINEPREFIX/.kv-prefix-ready" ]; then
    $no_aslr "$WINELOADER" wineboot --init </dev/null >/dev/null 2>&1
    $no_aslr "$WINELOADER" reg add 'HKCU\Software\Wine\Drivers' /v Audio /d '' /f </dev/null >/dev/null 2>&1
    # No window manager: the test program's windows are placed and drawn by Wine alone.
    $no_aslr "$WINELOADER" reg add "HKCU\\Software\\Wine\\AppDefaults\\$program_name\\X11 Driver" /v Managed /d N /f \
      </dev/null >/dev/null 2>&1
    "$WINESERVER" -w
    touch "$WINEPREFIX/.kv-prefix-ready"
  fi
) 9>"$wine_dir/.palette-prefix.lock"

display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 800x600x8 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 </dev/null &
xvfb_pid=$!
for _ in $(seq 600); do
  grep -q . "$display_file" && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q . "$display_file"; then
  echo "palette_display: Xvfb of 8 bits did not start"
  rm -f "$display_file"
  kill "$xvfb_pid" 2>/dev/null
  exit 1
fi
export DISPLAY=":$(head -1 "$display_file")"
rm -f "$display_file"
cleanup() {
  "$WINESERVER" -k >/dev/null 2>&1
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT

export KV_PALETTE_DISPLAY=1
out=$(mktemp)
timeout -k 10 "${KV_WINE_TIME_LIMIT:-270}" $no_aslr "$WINELOADER" "$program" --gtest_filter="$filter" </dev/null 2>/dev/null |
  tee "$out"
status=${PIPESTATUS[0]}
# A filter that selects nothing passes Google Test: it must have run and passed a test.
if ! grep -qE '^\[  PASSED  \] [1-9][0-9]* tests?\.' "$out" || grep -qE '^\[  (FAILED|SKIPPED) ' "$out"; then
  [ "$status" -eq 0 ] && status=1
fi
rm -f "$out"
exit "$status"
