#!/usr/bin/env bash
# The silent install of 200 files / 72 MB against CopyFile, and one 64 MB member's extraction
# against a bare inflate loop (install-throughput, tools/installbench), under Wine. The installer
# and the timing program (which is also the copy program) run without their debugging
# information (common.sh).
#   bench/package/throughput.sh [preset]     (default win64)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh" "${1:-win64}" DravellInstaller install-throughput
stripped src/installer/app/DravellInstaller.exe
stripped tools/installbench/install-throughput.exe
"$build/wine-run.sh" --without-gtest "Z:$work/install-throughput.exe" "Z:$work/DravellInstaller.exe" "Z:$work/bench" | tr -d '\r'
