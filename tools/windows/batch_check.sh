#!/bin/sh
# The node batch files of the Windows zip as they stand, run by Wine's
# cmd.exe on a board laid out as they and the zip's kestrel.cfg expect it
# (C:\BBS\KST, RA, TEXT, NODE1, NODE2 and C:\FD): a call on node 1 through
# DURING.BAT and AFTER.BAT, then NIGHTLY.BAT, and AFTER.BAT again after a
# fatal error on a console. The board is kestrel_sample's, linked into the
# Wine prefix's drive C: for the run.
#
#   sh tools/windows/batch_check.sh KESTREL_EXE KESTREL_SAMPLE SCRATCH_DIR
set -eu
: "${WINEDEBUG:=-all}"
export WINEDEBUG
exe=$1
sample=$2
scratch=$3
here=$(cd "$(dirname "$0")" && pwd)
examples=$here/../../examples/windows
drive_c=${WINEPREFIX:?the Wine prefix}/drive_c
rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)
board=$scratch/board
fail() {
  echo "batch_check: $*" >&2
  exit 1
}
[ ! -e "$drive_c/BBS" ] && [ ! -e "$drive_c/FD" ] || fail "C:\\BBS or C:\\FD is in use in $drive_c"
trap 'rm -f "$drive_c/BBS" "$drive_c/FD"' EXIT

"$sample" lay "$board" >/dev/null
mkdir -p "$scratch/BBS/KST"
cp "$exe" "$scratch/BBS/KST/KESTREL.EXE"
for file in kestrel.cfg during.bat after.bat nightly.bat; do
  cp "$examples/$file" "$scratch/BBS/KST/$(echo "$file" | tr a-z A-Z)"
done
ln -s "$board/ra" "$scratch/BBS/RA"
ln -s "$board/bulletins" "$scratch/BBS/TEXT"
ln -s "$board/node1" "$scratch/BBS/NODE1"
ln -s "$board/node2" "$scratch/BBS/NODE2"
ln -s "$scratch/BBS" "$drive_c/BBS"
ln -s "$board/fd" "$drive_c/FD"

run() {
  (cd "$scratch" && wine cmd /c "$@") >"$scratch/out" 2>&1 || fail "$* ended with exit code $?"
  if grep -q "ended with an error" "$scratch/out"; then
    cat "$scratch/out" >&2
    fail "$*: Kestrel ended with an error"
  fi
}

"$sample" logon "$board" 1 3 >/dev/null
run 'C:\BBS\KST\DURING.BAT' 1
grep -q "Placing current data in temp file" "$scratch/out" || fail "DURING.BAT took no snapshot"
"$sample" logoff "$board" 1 3 2 07:42 08:05 28800 >/dev/null
run 'C:\BBS\KST\AFTER.BAT' 1
grep -q "Processing Data" "$scratch/out" || fail "AFTER.BAT processed no call"
run 'C:\BBS\KST\NIGHTLY.BAT'
grep -q "Writing Yesterday's Callers List" "$scratch/out" || fail "NIGHTLY.BAT wrote no list"

for file in BBS/KST/kestrel.dat BBS/KST/kestrel.log BBS/TEXT/CALLS.ANS BBS/TEXT/MESS.ASC \
  BBS/TEXT/today.ans BBS/TEXT/yest.asc FD/FD.LOG; do
  [ -s "$drive_c/$file" ] || fail "C:\\$file was not written"
done
# Today's record: the call's 2 messages and the call.
counts=$(od -An -tu2 -j4 -N4 "$drive_c/BBS/KST/kestrel.dat" | tr -s ' ')
[ "$counts" = " 2 1" ] || fail "today's record holds messages and calls$counts, not 2 1"

# A fatal error (kestrel.cfg gone) on a console where nobody presses a key:
# script(1) gives Wine a terminal, and its input stays open without a key
# until the batch file is done. AFTER.BAT must end within seconds, with
# ERRORLEVEL 1 and its message, and Kestrel must not ask for a key.
mv "$scratch/BBS/KST/KESTREL.CFG" "$scratch/BBS/KST/KESTREL.CF_"
mkfifo "$scratch/keys"
sleep 120 >"$scratch/keys" &
holder=$!
start=$(date +%s)
status=0
(cd "$scratch" && timeout 30 script -qec "wine cmd /c 'C:\BBS\KST\AFTER.BAT' 1" /dev/null) \
  <"$scratch/keys" >"$scratch/out" 2>&1 || status=$?
took=$(($(date +%s) - start))
kill "$holder" 2>/dev/null || true
mv "$scratch/BBS/KST/KESTREL.CF_" "$scratch/BBS/KST/KESTREL.CFG"
[ "$status" -eq 1 ] || fail "AFTER.BAT after a fatal error on a console: exit code $status after $took s, not ERRORLEVEL 1"
[ "$took" -le 15 ] || fail "AFTER.BAT after a fatal error on a console took $took s"
grep -q "Kestrel ended with an error on node 1." "$scratch/out" || fail "AFTER.BAT showed no error after the fatal error"
grep -q "File not found (" "$scratch/out" || fail "no fatal error line from AFTER.BAT"
if grep -q "Hit any key" "$scratch/out"; then fail "Kestrel asked for a key in AFTER.BAT"; fi

echo "batch_check: DURING.BAT, AFTER.BAT and NIGHTLY.BAT ran a call and the nightly event; AFTER.BAT ended at once after a fatal error on a console"
