#!/usr/bin/env bash
# Stands in for Wine's loader when Wine crashes as a program exits: it writes Google Test's closing
# summary, then, if asked, the last words of qemu-user (under which 32-bit Wine runs where the
# kernel cannot run 32-bit code), and ends with the host's segmentation fault, as Wine does. Asked
# for an exception, it first writes Wine's report of the program's own crash.
#   wine_crashes_on_exit.sh <program> passed|failed with-message|without-message|after-an-exception
summary=$2 message=$3
ulimit -c 0
echo "[==========] 1 test from 1 test suite ran. (0 ms total)"
if [ "$summary" = passed ]; then
  echo "[  PASSED  ] 1 test."
else
  echo "[  PASSED  ] 0 tests."
  echo "[  FAILED  ] 1 test, listed below:"
fi
[ "$message" = after-an-exception ] &&
  echo "wine: Unhandled page fault on write access to 00000000 at address 00401000 (thread 0024), starting debugger..." >&2
[ "$message" = with-message ] && echo "qemu: uncaught target signal 11 (Segmentation fault) - core dumped" >&2
kill -SEGV $$
