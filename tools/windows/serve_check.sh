#!/bin/sh
# kestrel.exe --serve under Wine, with the requests written from the Linux
# side of the same node directories, as DOSBox on the same machine writes
# them: a request left from before the start, one renamed in while the
# server runs, an empty one, a run that hangs (its EXITINFO.BBS a FIFO
# that nobody writes) until the time limit, a failed run; then
# Ctrl-C on its console (script(1) gives it one) ends the server with exit
# code 0.
#
#   sh tools/windows/serve_check.sh KESTREL_EXE SCRATCH_DIR
set -eu
: "${WINEDEBUG:=-all}"
export WINEDEBUG
exe=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/node1" "$scratch/node2"
scratch=$(cd "$scratch" && pwd)
fail() {
  echo "serve_check: $*" >&2
  [ -f "$scratch/serve.err" ] && cat "$scratch/serve.err" >&2
  exit 1
}
cp "$exe" "$scratch/kestrel.exe"
board=$(winepath -w "$scratch")
printf 'USERS %s\\\r\nANSCALL NONE\r\nASCCALL NONE\r\nANSMESS NONE\r\nASCMESS NONE\r\n' \
  "$board" >"$scratch/kestrel.cfg"
for node in 1 2; do
  head -c 2407 /dev/zero >"$scratch/node$node/EXITINFO.BBS"
done
# ask NODE BYTES: the request as KESTREL.BAT writes it, renamed in.
ask() {
  printf "$2" >"$scratch/node$1/KESTREL.RQT"
  mv "$scratch/node$1/KESTREL.RQT" "$scratch/node$1/KESTREL.REQ"
}
# answered NODE: waits up to 60 s for the removal of the request.
answered() {
  i=0
  while [ -e "$scratch/node$1/KESTREL.REQ" ]; do
    i=$((i + 1))
    [ $i -le 1200 ] || fail "node $1's request was not answered"
    sleep 0.05
  done
}
expect() {
  printf "$2" >"$scratch/expected"
  cmp -s "$scratch/expected" "$1" || fail "$1 holds $(od -c "$1" | head -5)"
}
snapshot=' Kestrel  \277  Version 1.0\r\n          \303\304 Getting Configuration\r\n          \303\304 Placing current data in temp file...\r\n          \300\304 Finished!\r\n'

ask 2 '/T /N2\r\n'
# The console's keys come from a FIFO: Ctrl-C is byte 3. Its lines are
# wide enough for a log line with the long paths of the build tree.
mkfifo "$scratch/keys"
(cd "$scratch" && exec script -qfec "stty cols 1000; wine '$scratch/kestrel.exe' --serve --time-limit=2 '$board\\node1' '$board\\node2' 2>'$scratch/serve.err'" \
  /dev/null <"$scratch/keys" >"$scratch/serve.log" 2>&1) &
server=$!
exec 3>"$scratch/keys"
answered 2
expect "$scratch/node2/KESTREL.OUT" "$snapshot"
ask 1 '/T /N1\n'
answered 1
expect "$scratch/node1/KESTREL.OUT" "$snapshot"
[ ! -e "$scratch/node1/KESTREL.ERR" ] || fail "a successful run left KESTREL.ERR"
ask 1 ''
answered 1
expect "$scratch/node1/KESTREL.ERR" 'KESTREL.REQ is empty\r\n'
[ ! -e "$scratch/node1/KESTREL.OUT" ] || fail "a refused request left KESTREL.OUT"
rm "$scratch/node2/EXITINFO.BBS"
mkfifo "$scratch/node2/EXITINFO.BBS"
ask 2 '/T /N2\r\n'
answered 2
expect "$scratch/node2/KESTREL.ERR" 'Kestrel did not end within the time limit of 2 s and was stopped\r\n'
rm "$scratch/kestrel.cfg"
ask 1 '/T /N1\r\n'
answered 1
grep -q '^File not found (.*kestrel.cfg)' "$scratch/node1/KESTREL.ERR" ||
  fail "the failed run's KESTREL.ERR holds $(cat "$scratch/node1/KESTREL.ERR")"

printf '\003' >&3
i=0
while kill -0 "$server" 2>/dev/null; do
  i=$((i + 1))
  [ $i -le 200 ] || { kill -KILL "$server"; fail "Ctrl-C did not end the server"; }
  sleep 0.05
done
wait "$server" || fail "the server ended with exit code $?"
exec 3>&-
[ "$(grep -c ' exit code \| refused: \| stopped after ' "$scratch/serve.log")" -eq 5 ] ||
  fail "the log holds $(cat "$scratch/serve.log")"
echo "serve_check: five requests served by kestrel.exe --serve under Wine"
