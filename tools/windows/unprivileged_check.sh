#!/bin/sh
# kestrel.exe run by an unprivileged user (nobody) under a Wine prefix of
# its own, where read-only files and refused directories are real (Wine
# grants root every access): a read-only bulletin is not replaced and the
# run ends with "Path/File access error"; --check tells it beforehand, and
# a directory this user may not write, as errors, and leaves no file.
#
#   sh tools/windows/unprivileged_check.sh KESTREL_EXE
#
# Needs root (to become nobody) and setpriv; without them it says so and
# does nothing.
set -eu
exe=$1
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
  echo "unprivileged_check: not root or no setpriv: skipped"
  exit 0
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
fail() {
  echo "unprivileged_check: $*" >&2
  [ -f "$scratch/out" ] && cat "$scratch/out" >&2
  exit 1
}
as_nobody() {
  setpriv --reuid nobody --regid nogroup --clear-groups \
    env HOME="$scratch/home" WINEPREFIX="$scratch/home/wine" WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" "$@"
}
mkdir -p "$scratch/home" "$scratch/board" "$scratch/closed"
board=$scratch/board
cp "$exe" "$board/kestrel.exe"
# Wine's Z: is the Linux root.
z=$(echo "Z:$board" | tr / '\\')
closed=$(echo "Z:$scratch/closed" | tr / '\\')
printf 'USERS %s\\\r\nRAPATH %s\\\r\nTEXTFILES %s\\\r\nCALLERS 3\r\nANSCALL NONE\r\nASCCALL %s\\calls.asc\r\nANSMESS NONE\r\nASCMESS NONE\r\n' \
  "$z" "$z" "$closed" "$z" >"$board/kestrel.cfg"
printf 'old bulletin\r\n' >"$board/calls.asc"
: >"$board/kestrel.dat"
: >"$board/LASTCALL.BBS"
chown -R nobody:nogroup "$scratch/home" "$board"
chmod 444 "$board/calls.asc"
as_nobody wineboot --init </dev/null >/dev/null 2>&1 || true

# The run: the read-only bulletin stays as it was.
status=0
(cd "$board" && as_nobody wine ./kestrel.exe /B) </dev/null >"$scratch/out" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "the run over a read-only bulletin ended with exit code $status, not 1"
grep -qF "Path/File access error ($z\\calls.asc)" "$scratch/out" ||
  fail "no \"Path/File access error\" for the read-only bulletin"
[ "$(cat "$board/calls.asc")" = "$(printf 'old bulletin\r\n')" ] || fail "the read-only bulletin was changed"

# The check tells both beforehand, and leaves no file behind.
before=$(ls -A "$board" "$scratch/closed")
status=0
(cd "$board" && as_nobody wine ./kestrel.exe --check /B /NOBULL /CT) </dev/null >"$scratch/out" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "--check /CT into a closed directory ended with exit code $status, not 1"
grep -q "  error  today.ans .*: missing, and this user may not create it in" "$scratch/out" ||
  fail "--check said nothing of the directory that may not be written"
status=0
(cd "$board" && as_nobody wine ./kestrel.exe --check /B) </dev/null >"$scratch/out" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "--check /B over a read-only bulletin ended with exit code $status, not 1"
grep -qE "calls.asc: (a read-only file, which is not replaced|this user may not replace)" "$scratch/out" ||
  fail "--check said nothing of the read-only bulletin"
[ "$(ls -A "$board" "$scratch/closed")" = "$before" ] || fail "--check left a file behind"
echo "unprivileged_check: a read-only bulletin is refused, and --check tells it and a closed directory beforehand"
