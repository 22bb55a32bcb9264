#!/usr/bin/env bash
# The libraries the installer imports, read from its import table, are all libraries that Windows
# always takes from its own folder (its known libraries). Any other imported library would be looked
# for beside the setup first, often a download folder where anyone may have left a file of that
# name; such libraries are loaded on demand by their full name in the system folder. The COM and
# multimedia libraries, known ones among them, stay out too: they weigh on every start.
#   system_imports.sh OBJDUMP PROGRAM
set -euo pipefail
objdump=$1 program=$2
allowed=" advapi32.dll gdi32.dll kernel32.dll msvcrt.dll shell32.dll user32.dll "
imports=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr -d '\r' | tr '[:upper:]' '[:lower:]')
if [ -z "$imports" ]; then
  echo "system_imports: no import table read from $program"
  exit 1
fi
status=0
for library in $imports; do
  case "$allowed" in
    *" $library "*) ;;
    *) echo "system_imports: $program imports $library, which Windows may take from the setup's folder"; status=1 ;;
  esac
done
[ $status -eq 0 ] && echo "system_imports: $(echo $imports | wc -w) libraries imported, all taken from the system folder"
exit $status
