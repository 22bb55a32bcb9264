#!/usr/bin/env bash
# The libraries a program of ours loads before its first instruction, read from its import table,
# are the kernel and the C runtime alone. Every library loaded then, and every library those import,
# comes from wherever the process's search finds it first: the program's folder, often a download
# folder where anyone may have left a file of that name. Windows takes its known libraries and
# their imports from its own folder; Wine takes the imports of its libraries from the search (its
# user32 imports version.dll). The system's other libraries are bound at their first call, after
# the program has restricted the search to the system folder, or loaded by their full path there.
# The COM and multimedia libraries stay out of the start as well: they weigh on every start.
#   system_imports.sh OBJDUMP PROGRAM
set -euo pipefail
objdump=$1 program=$2
allowed=" kernel32.dll msvcrt.dll "
imports=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr -d '\r' | tr '[:upper:]' '[:lower:]')
if [ -z "$imports" ]; then
  echo "system_imports: no import table read from $program"
  exit 1
fi
status=0
for library in $imports; do
  case "$allowed" in
    *" $library "*) ;;
    *) echo "system_imports: $program loads $library before its first instruction, with what that library imports"; status=1 ;;
  esac
done
[ $status -eq 0 ] && echo "system_imports: $(echo $imports | wc -w) libraries imported at start: $(echo $imports)"
exit $status
