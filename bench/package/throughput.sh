#!/usr/bin/env bash
# The silent install of 200 files / 72 MB against CopyFile, and one 64 MB member's extraction
# against a bare inflate loop (install-throughput, tools/installbench), under Wine. The installer
# and the timing program (which is also the copy program) run without their debugging
# information, as the install package carries its programs: Wine reads a program's debugging
# sections with its image at every start, which would weigh on both starts.
#   bench/package/throughput.sh [preset]     (default win64)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
preset=${1:-win64}
build="$root/build/$preset"
case "$preset" in
  win32) strip=i686-w64-mingw32-strip ;;
  *) strip=x86_64-w64-mingw32-strip ;;
esac
cmake --build "$build" -j 3 --target DravellInstaller install-throughput >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$strip" -o "$work/DravellInstaller.exe" "$build/src/installer/app/DravellInstaller.exe"
"$strip" -o "$work/install-throughput.exe" "$build/tools/installbench/install-throughput.exe"
"$build/wine-run.sh" "Z:$work/install-throughput.exe" "Z:$work/DravellInstaller.exe" "Z:$work/bench" | tr -d '\r'
