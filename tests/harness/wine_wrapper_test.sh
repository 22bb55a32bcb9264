#!/usr/bin/env bash
# The Wine wrapper's failure reports: a program that ends during a test, and one that never
# starts, which is started once more and written to the retries log. A test program passes only
# with Google Test's passing summary; one without Google Test says so. A program that crashes
# fails at once, with the exception named, also after its summary. A program killed after its
# tests all passed (as Wine's server kills one whose exit is slow), or that crashed in Wine as it
# exited after they all passed, passes and is logged; one stopped at the time limit fails.
#   wine_wrapper_test.sh <wine-run.sh> <ends_during_a_test.exe> <passes_then_waits.exe>
#                        <crashes_on_purpose.exe> <wine_crashes_on_exit.sh> <work folder>
set -uo pipefail
run=$1 program=$2 waiting_program=$3 crashing_program=$4 crashing_loader=$5 work=$6
rm -rf "$work" && mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
export KV_WINE_RETRIES_LOG="$work/retries.log"
export KV_WINE_LATE_KILLS_LOG="$work/late-kills.log"
failures=0

check() { # description, command that must succeed
  if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi
}

"$run" "$program" 7 >"$work/out" 2>"$work/err"
status=$?
check "the exit status passes through" '[ $status -eq 7 ]'
check "standard output passes through" 'grep -q "RUN      \] Harness.EndsHere" "$work/out"'
check "the report gives the status" 'grep -q "ended with exit status 7" "$work/err"'
check "the report names the test that was running" 'grep -q "it ended during Harness.EndsHere" "$work/err"'
check "the report shows standard error" 'grep -q "the program'"'"'s last words" "$work/err"'
check "a program that started is not run again" '[ ! -e "$KV_WINE_RETRIES_LOG" ] && [ $(grep -c "FirstTest (0 ms)" "$work/out") -eq 1 ]'

"$run" "$work/no-such-program.exe" >"$work/out" 2>"$work/err"
status=$?
check "a program that never started fails" '[ $status -ne 0 ]'
check "the report says it never started and why" 'grep -q "never started; running it once more" "$work/err" && grep -q "^wine: .*no-such-program.exe" "$work/err"'
check "the retry is logged once" '[ "$(grep -c "no-such-program.exe" "$KV_WINE_RETRIES_LOG")" -eq 1 ]'

"$run" "$waiting_program" exits >"$work/out" 2>"$work/err"
check "a test program that passes reports nothing" '[ $? -eq 0 ] && [ ! -s "$work/err" ]'
"$run" "$program" 0 >"$work/out" 2>"$work/err"
status=$?
check "status 0 without Google Test's summary fails" '[ $status -ne 0 ] && grep -q "ended with exit status 0" "$work/err" && grep -q "no Google Test summary" "$work/err"'
"$run" --without-gtest "$program" 0 >"$work/out" 2>"$work/err"
check "a program without Google Test passes on status 0 and reports nothing" '[ $? -eq 0 ] && [ ! -s "$work/err" ]'
"$run" "$program" --gtest_list_tests >"$work/out" 2>"$work/err"
check "a listing of the tests passes on status 0" '[ $? -eq 0 ] && [ ! -s "$work/err" ]'

# A real crash under Wine, a write through a null pointer: it fails as the crash it is, not at
# the time limit (a generous guard here), with the exception's code (a unix status keeps its low
# byte), and is not run again. Wine names it an access violation; where 32-bit Wine runs under
# qemu-user, which gives Wine no trap number, an illegal instruction.
while read -r when report; do
  rm -f "$KV_WINE_LATE_KILLS_LOG" "$KV_WINE_RETRIES_LOG"
  KV_WINE_TIME_LIMIT=90 "$run" "$crashing_program" "$when" >"$work/out" 2>"$work/err"
  status=$?
  code=$(grep -o -m1 -E "it crashed: exception 0x[0-9a-f]{8}, (access violation|illegal instruction): Unhandled" "$work/err" | grep -o -E "0x[0-9a-f]{8}")
  what=" (a crash $when)"
  check "the report names the exception$what" '[ -n "$code" ]'
  check "the crash fails with the exception's code$what" '[ -n "$code" ] && [ $status -eq $((code & 0xff)) ] && ! grep -q "counted as passed" "$work/err" && [ ! -e "$KV_WINE_LATE_KILLS_LOG" ]'
  check "it ends at the crash, not at the time limit$what" '! grep -q "stopped after 90 seconds" "$work/err"'
  [ "$report" = - ] || check "the report says where it crashed$what" 'grep -q "$report" "$work/err"'
  check "it is not run again$what" '[ ! -e "$KV_WINE_RETRIES_LOG" ]'
done <<'CASES'
before-any-output it wrote nothing to standard output
during-a-test it ended during Harness.Crashes
after-the-summary -
CASES

# The program the wrapper started (the child of its time limit), killed once its summary is out.
kill_after_summary() { # wrapper's pid
  local wrapper=$1 limiter="" program="" look
  for ((look = 0; look < 1200; look++)); do
    grep -q '^\[  PASSED  \]' "$work/out" && break
    sleep 0.1
  done
  limiter=$(pgrep -P "$wrapper" -x timeout)
  [ -n "$limiter" ] && program=$(pgrep -P "$limiter")
  [ -n "$program" ] && kill -KILL $program
}

"$run" "$waiting_program" >"$work/out" 2>"$work/err" &
wrapper=$!
kill_after_summary $wrapper
wait $wrapper
status=$?
check "a program killed after every test passed passes" '[ $status -eq 0 ]'
check "the late kill is said and logged" 'grep -q "after every test had passed: counted as passed" "$work/err" && [ "$(grep -c "passes_then_waits.exe: killed after every test had passed" "$KV_WINE_LATE_KILLS_LOG")" -eq 1 ]'

KV_WINE_TIME_LIMIT=20 "$run" "$waiting_program" >"$work/out" 2>"$work/err"
status=$?
check "a program stopped at the time limit fails, summary or not" '[ $status -ne 0 ] && grep -q "it was stopped after 20 seconds" "$work/err"'
check "a stop at the time limit is no late kill" '[ "$(grep -c . "$KV_WINE_LATE_KILLS_LOG")" -eq 1 ]'

# Wine's crash at exit (under qemu-user the emulator says so): only after every test passed, and
# never after the program's own crash.
while read -r summary message expected; do
  rm -f "$KV_WINE_LATE_KILLS_LOG"
  KV_WINE_TEST_LOADER=$crashing_loader "$run" crashing_tests.exe "$summary" "$message" >"$work/out" 2>"$work/err"
  status=$?
  what=" (tests $summary, $message)"
  if [ "$expected" = passes ]; then
    check "a crash at exit after every test passed passes$what" '[ $status -eq 0 ]'
    check "it is said and logged$what" 'grep -q "crashing_tests.exe $summary $message: Wine crashed as the program exited" "$work/err" && [ "$(grep -c "crashing_tests.exe $summary $message: Wine crashed as it exited, after every test had passed" "$KV_WINE_LATE_KILLS_LOG")" -eq 1 ]'
  else
    check "the crash fails$what" '[ $status -eq 139 ] && grep -q "ended with exit status 139" "$work/err"'
    check "it is not logged as passed$what" '[ ! -e "$KV_WINE_LATE_KILLS_LOG" ]'
  fi
done <<'CASES'
passed with-message passes
passed without-message passes
failed with-message fails
failed without-message fails
passed after-an-exception fails
CASES
exit $((failures > 0))
