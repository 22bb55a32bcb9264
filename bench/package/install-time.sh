#!/usr/bin/env bash
# Korvanel's install package under Wine, in one run: its size, the time of a silent install and
# the time of copying the same payload plainly (package-install-time, tools/installbench). The
# package is built from packaging/korvanel as scripts/package builds it (programs without their
# debugging information, common.sh), from the given preset's build.
#   bench/package/install-time.sh [preset]     (default win64; inside an X server: scripts/with-xvfb bench/...)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh" "${1:-win64}" Korvanel DravellInstaller korvanel-uninstall \
  package-install-time
# The default key layout is written by a host command, as scripts/package writes it.
cmake --preset native >/dev/null
cmake --build "$root/build/native" -j 3 --target kv-default-layout >/dev/null
"$root/build/native/tools/keylayout/kv-default-layout" "$work/Default.kbl"
for program in src/app/Korvanel.exe src/uninstaller/korvanel-uninstall.exe src/installer/app/DravellInstaller.exe; do
  stripped "$program"
done
sed -e "s|@KORVANEL_EXE@|Z:$work/Korvanel.exe|g" \
    -e "s|@UNINSTALLER_EXE@|Z:$work/korvanel-uninstall.exe|g" \
    -e "s|@DEFAULT_KBL@|Z:$work/Default.kbl|g" \
    -e "s|@SOURCE_DIR@|Z:$root/packaging/korvanel|g" "$root/packaging/korvanel/description.json" >"$work/description.json"
"$build/wine-run.sh" --without-gtest "$build/tools/installbench/package-install-time.exe" "Z:$work/DravellInstaller.exe" \
  "Z:$work/description.json" "Z:$work/bench" | tr -d '\r'
