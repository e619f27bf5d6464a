#!/bin/sh
# Linux and Windows nodes of one board at once: two nodes run the Linux
# kestrel, two the 32-bit and two the 64-bit kestrel.exe under Wine, all
# with the one program directory (kestrel.cfg, kestrel.tmp, kestrel.dat,
# kestrel.log), each taking its callers' snapshots (/T) and processing the
# calls (/L) as fast as it can, all nodes at the same time for SECONDS. Every call must
# be counted in kestrel.dat and logged in kestrel.log: the inter-run lock
# (a Linux fcntl lock, a Windows LockFileEx lock that Wine passes on to
# fcntl) keeps the runs of the two systems from losing each other's counts.
#
#   sh tools/windows/mixed_nodes.sh KESTREL KESTREL_EXE_32 KESTREL_EXE_64 \
#     KESTREL_SAMPLE SCRATCH_DIR SECONDS [lossy]
#
# With "lossy" the programs are
# builds without the lock (the control): then the test must see calls lost,
# which shows that it can tell.
set -eu
: "${WINEDEBUG:=-all}"
export WINEDEBUG
if [ $# -lt 6 ]; then
  echo "usage: sh tools/windows/mixed_nodes.sh KESTREL KESTREL_EXE_32 KESTREL_EXE_64 KESTREL_SAMPLE SCRATCH_DIR SECONDS [lossy]" >&2
  exit 2
fi
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
kestrel=$(absolute "$1")
exe32=$(absolute "$2")
exe64=$(absolute "$3")
sample=$4
scratch=$5
seconds=$6
mode=${7:-whole}
rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)
board=$scratch/board
fail() {
  echo "mixed_nodes: $*" >&2
  exit 1
}

"$sample" lay "$board" >/dev/null
program=$board/kestrel
cp "$kestrel" "$program/kestrel"
cp "$exe32" "$program/kestrel.exe"
cp "$exe64" "$program/kestrel64.exe"
# Counting and logging only: no bulletins, no web pages.
sed -e 's|^\(ANSCALL\|ASCCALL\|ANSMESS\|ASCMESS\) .*|\1 NONE|' -e '/^WEBPATH /d' \
  "$program/kestrel.cfg" >"$program/kestrel.cfg.new"
mv "$program/kestrel.cfg.new" "$program/kestrel.cfg"
rm -f "$program/kestrel.dat"

# Node n's program, and its caller (a user of the sample board).
program_of() {
  case $1 in
    1 | 2) echo "$program/kestrel" ;;
    3 | 4) echo "wine $program/kestrel.exe" ;;
    *) echo "wine $program/kestrel64.exe" ;;
  esac
}
nodes="1 2 3 4 5 6"
for n in $nodes; do
  mkdir -p "$board/node$n"
  "$sample" logon "$board" "$n" $((n % 4 + 1)) >/dev/null
done

# One run of node n in its directory; its standard error in errors.n.
run_once() {
  # shellcheck disable=SC2086 # the program may be "wine PROGRAM"
  (cd "$board/node$1" && exec $2 $3) </dev/null >/dev/null 2>"$scratch/error.$1"
}

# One node's calls until the end: the snapshot, then the processing run.
# Each run's exit code other than 0 is written down, and the number of
# calls made. A run that ends with exit code 1 but no line at all did not
# get to run (Wine failing to start a process on a loaded machine: every
# fatal error of Kestrel has its line): it is started once more, and told.
node() {
  n=$1
  run=$(program_of "$n")
  i=0
  while [ "$(date +%s)" -lt "$end" ]; do
    for switches in "/T /N$n" "/N$n /L"; do
      status=0
      run_once "$n" "$run" "$switches" || status=$?
      if [ "$status" -eq 1 ] && [ ! -s "$scratch/error.$n" ]; then
        echo "node $n call $i: $switches ended with exit code $status and no line" >>"$scratch/restarts"
        status=0
        run_once "$n" "$run" "$switches" || status=$?
      fi
      if [ "$status" -ne 0 ]; then
        echo "node $n call $i: $switches ended with exit code $status: $(cat "$scratch/error.$n")" >>"$scratch/failed"
      fi
    done
    i=$((i + 1))
    # A moment between calls, as between a node's callers, so that the fast
    # Linux runs leave room for the slower starts of Wine.
    sleep 0.1
  done
  echo "$i" >"$scratch/calls.$n"
}

start=$(date +%s)
end=$((start + seconds))
pids=
for n in $nodes; do
  node "$n" &
  pids="$pids $!"
done
for pid in $pids; do wait "$pid"; done
took=$(($(date +%s) - start))

[ ! -s "$scratch/failed" ] || fail "runs failed: $(head -5 "$scratch/failed")"
if [ -s "$scratch/restarts" ]; then
  echo "mixed_nodes: started again after no line: $(cat "$scratch/restarts")"
fi
expected=$(cat "$scratch"/calls.* | awk '{ sum += $1 } END { print sum + 0 }')
# The calls of every day record (a run over midnight counts into two).
counted=$(od -An -v -tu2 -w8 "$program/kestrel.dat" | awk '{ sum += $4 } END { print sum + 0 }')
logged=$(($(tr -cd '\n' <"$program/kestrel.log" | wc -c) - 2))
echo "mixed_nodes: $expected calls ($(cat "$scratch"/calls.1 "$scratch"/calls.2 | awk '{ s += $1 } END { print s }') on the 2 Linux nodes, $(cat "$scratch"/calls.3 "$scratch"/calls.4 | awk '{ s += $1 } END { print s }') on the 2 i686 nodes, $(cat "$scratch"/calls.5 "$scratch"/calls.6 | awk '{ s += $1 } END { print s }') on the 2 x86_64 nodes) in $took s: $counted counted, $logged logged"
if [ "$mode" = lossy ]; then
  [ "$counted" -lt "$expected" ] || fail "the control without locks lost no call: the test cannot tell"
  echo "mixed_nodes: without the lock $((expected - counted)) of $expected calls were lost, as they must"
  exit 0
fi
[ "$counted" -eq "$expected" ] || fail "$((expected - counted)) of $expected calls lost in kestrel.dat"
[ "$logged" -eq "$expected" ] || fail "kestrel.log holds $logged calls, not $expected"
