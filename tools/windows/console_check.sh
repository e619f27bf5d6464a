#!/bin/sh
# kestrel.exe on a console: Wine gives a program started on a terminal a
# console, here the pseudo terminal of script(1), and shows what the program
# writes to it in UTF-8 and SGR colours. The CP437 box characters must
# arrive as their Unicode characters, the PC colours as console attributes
# (yellow, colour 14, is SGR 93), NO_COLOR must keep them away, and a fatal
# error must ask for a key and wait for it. The suite's console tests, which
# skip without a console, run on one here too and must pass, not skip.
#
#   sh tools/windows/console_check.sh KESTREL_EXE SCRATCH_DIR TESTS_EXE
set -eu
: "${WINEDEBUG:=-all}"
export WINEDEBUG
exe=$1
dir=$2
tests=$3
rm -rf "$dir"
mkdir -p "$dir"
cp "$exe" "$dir/kestrel.exe"
cd "$dir"
: >kestrel.cfg
esc=$(printf '\033')
fail() {
  echo "console_check: $*" >&2
  od -c "$dir/out" | head -40 >&2
  exit 1
}

timeout 60 script -qec "wine ./kestrel.exe" /dev/null </dev/null >out 2>&1 || fail "exit code $?"
grep -q "$(printf '\342\224\234\342\224\200')" out || fail "no UTF-8 box characters"
grep -q "No USERS.BBS path defined in config file!" out || fail "no report of the missing USERS"
grep -q "$esc\[93m" out || fail "no yellow"
if grep -q "$(printf '\303\304')" out; then fail "raw CP437 bytes on the console"; fi

NO_COLOR=1 timeout 60 script -qec "wine ./kestrel.exe" /dev/null </dev/null >out 2>&1 || fail "exit code $?"
grep -q "$(printf '\342\224\234\342\224\200')" out || fail "no UTF-8 box characters with NO_COLOR"
if grep -q "$esc\[93m" out; then fail "colours with NO_COLOR"; fi

# A fatal error on a console: the key comes a moment after the question.
rm kestrel.cfg
status=0
(sleep 2; printf x) | timeout 60 script -qec "wine ./kestrel.exe" /dev/null >out 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "exit code $status after the fatal error"
grep -q "File not found (" out || fail "no fatal error line"
grep -q "Hit any key to return to system" out || fail "no question for a key"

# The console tests of the suite, on a console; gtest's report is read
# from its XML file, as the console's rendering splits its words.
status=0
timeout 120 script -qec "wine '$tests' --gtest_filter='WindowsConsoleTest.*' --gtest_output=xml:console.xml" /dev/null </dev/null >out 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the console tests failed ($status)"
grep -q '<testcase name="LongOutputArrivesWhole"' console.xml || fail "no console test ran"
if grep -q '<skipped' console.xml; then fail "the console tests were skipped on a console"; fi

echo "console_check: the suite's console tests, colours, UTF-8, NO_COLOR and the key wait on a Wine console"
