#!/usr/bin/env bash
# Start-up time of Korvanel.exe under Wine: from the start of the process to the first paint of
# its main window (the driver's wait returns once the window is shown and has answered a message
# after painting), then the program is closed. Beside it, in turn, the same is timed for the
# floor: an empty program of the same kind (korvanel-startup-floor: same linking, manifest and
# system libraries, one window of the same class and title). Prints each run of both, their
# medians and the ratio of the medians, in milliseconds.
#   bench/korvanel/startup.sh [runs] [preset]     (inside an X server: scripts/with-xvfb bench/...)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
runs=${1:-5}
preset=${2:-win64}
build="$root/build/$preset"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Both without their debugging information, as the install package carries them: Wine reads the
# debugging sections of a program with its image at every start.
case "$preset" in
  win32) strip=i686-w64-mingw32-strip ;;
  *) strip=x86_64-w64-mingw32-strip ;;
esac
for program in src/app/Korvanel.exe tools/korvanel-startup-floor.exe; do
  "$strip" -o "$work/$(basename "$program")" "$build/$program"
done
export KV_MIDI_FAKE="in=Keys;out=Synth"
driver="$build/tools/korvaneldriver/korvaneldriver.exe"

# Milliseconds from the start of the program to its first paint.
start_to_paint() {
  local start end program
  start=$(date +%s%N)
  "$build/wine-run.sh" --without-gtest "$1" &
  program=$!
  "$build/wine-run.sh" --without-gtest "$driver" wait 120 >/dev/null
  end=$(date +%s%N)
  "$build/wine-run.sh" --without-gtest "$driver" close 30
  wait $program
  echo $(( (end - start) / 1000000 ))
}

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# One start of each first, so that Wine's own processes are up and the prefix is warm.
korvanel=()
floor=()
for i in $(seq 0 "$runs"); do
  f=$(start_to_paint "$work/korvanel-startup-floor.exe")
  k=$(start_to_paint "$work/Korvanel.exe")
  [ "$i" -eq 0 ] && continue
  floor+=("$f")
  korvanel+=("$k")
  echo "run $i: Korvanel $k ms, empty program $f ms"
done
k=$(median "${korvanel[@]}")
f=$(median "${floor[@]}")
echo "median start-up to first paint: Korvanel $k ms, empty program $f ms, ratio $(awk -v k="$k" -v f="$f" 'BEGIN {printf "%.2f", k / f}')"
