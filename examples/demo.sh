#!/bin/sh
# make demo: one day of a two-node RemoteAccess/FrontDoor board, played in a
# scratch directory. kestrel_sample lays the board and plays the BBS's part
# of each call (EXITINFO.BBS at logon; the posted messages in USERS.BBS and
# the LASTCALL.BBS record at logoff); Kestrel runs as the node scripts would
# start it: "/T" during the call, "/L" after it, and a last run for FrontDoor
# and the callers lists.
#
#   sh examples/demo.sh KESTREL KESTREL_SAMPLE SCRATCH_DIR
set -eu

if [ $# -ne 3 ]; then
  echo "usage: sh examples/demo.sh KESTREL KESTREL_SAMPLE SCRATCH_DIR" >&2
  exit 2
fi
kestrel=$1
sample=$2
rm -rf "$3"
mkdir -p "$3"
root=$(cd "$3" && pwd)
state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
: >"$state/written"

say() {
  printf '\n\033[1m==> %s\033[0m\n' "$*"
}

# The files of the board with their sizes and times, to tell which ones a
# run of Kestrel wrote.
files_state() {
  (cd "$root" && find . -type f -printf '%P %s %T@\n' | LC_ALL=C sort)
}

# kestrel DIR SWITCHES...: Kestrel started in the node directory DIR through
# the copy in the program directory, as a node script starts it.
kestrel() {
  dir=$1
  shift
  printf '\033[2m%s$ ../kestrel/kestrel %s\033[0m\n' "$dir" "$*"
  files_state >"$state/before"
  # On a terminal Kestrel shows its colours and UTF-8 itself; into a pipe it
  # writes the plain CP437 bytes, turned into UTF-8 here to stay readable.
  if [ -t 1 ]; then
    status=0
    (cd "$root/$dir" && "$root/kestrel/kestrel" "$@") || status=$?
  else
    status=0
    (cd "$root/$dir" && "$root/kestrel/kestrel" "$@") >"$state/console" || status=$?
    "$sample" utf8 <"$state/console"
  fi
  if [ "$status" -ne 0 ]; then
    echo "demo: kestrel $* ended with exit code $status" >&2
    exit 1
  fi
  files_state >"$state/after"
  LC_ALL=C comm -13 "$state/before" "$state/after" | cut -d' ' -f1 >>"$state/written"
}

# call_on NODE USER: the caller logs on; the node script takes the snapshot.
call_on() {
  say "$("$sample" logon "$root" "$1" "$2")"
  kestrel "node$1" /T "/N$1"
}

# call_off NODE USER POSTED LOGON LOGOFF BAUD: the caller posts and logs
# off; the node script processes the call with logging.
call_off() {
  say "$("$sample" logoff "$root" "$@")"
  kestrel "node$1" "/N$1" /L
}

say "$("$sample" lay "$root")"
cp "$kestrel" "$root/kestrel/kestrel"
echo "Program directory $root/kestrel: kestrel, kestrel.cfg, kestrel.dat."

say "The sysop checks the set-up for node 1's script after a call: nothing is written."
kestrel node1 --check /N1 /L

call_on 1 3
call_on 2 2
call_off 1 3 2 07:42 08:05 28800
call_off 2 2 4 07:55 08:31 14400
call_on 1 0
call_off 1 0 6 09:10 09:22 0
say "Node 2: a caller drops carrier before the snapshot was taken."
kestrel node2 /N2 /L
call_on 1 4
call_off 1 4 1 12:30 13:02 33600
call_on 2 5
call_off 2 5 9 18:45 19:40 57600
call_on 1 1
call_off 1 1 3 21:15 21:48 19200

say "End of the day: the last caller to FrontDoor, today's and yesterday's callers lists."
echo "(/B: no call to process; /NOBULL: the graphs are already up to date."
echo " /CY belongs in the nightly event just after midnight, while LASTCALL.BBS"
echo " still holds yesterday's callers; here it lists today's.)"
kestrel node1 /B /NOBULL /F /CT /CY

for bulletin in calls.ans calls.asc mess.ans mess.asc today.ans today.asc yest.ans yest.asc; do
  if [ ! -s "$root/bulletins/$bulletin" ]; then
    echo "demo: bulletins/$bulletin was not written" >&2
    exit 1
  fi
done

for page in index.html calls.html calls.json mess.html mess.json today.html today.json yest.html yest.json; do
  if [ ! -s "$root/web/$page" ]; then
    echo "demo: web/$page was not written" >&2
    exit 1
  fi
done

say "bulletins/calls.ans, the ANSI calls-per-day graph, as a caller's terminal shows it:"
"$sample" show "$root/bulletins/calls.ans"

say "bulletins/today.ans, today's ANSI callers list:"
"$sample" show "$root/bulletins/today.ans"

say "kestrel/kestrel.log, the activity log:"
"$sample" show "$root/kestrel/kestrel.log"

say "fd/MAILER.LOG, FrontDoor's log:"
"$sample" show "$root/fd/MAILER.LOG"

say "Files Kestrel wrote (bytes):"
LC_ALL=C sort -u "$state/written" | while read -r file; do
  printf '%8s  %s\n' "$(wc -c <"$root/$file")" "$file"
done

say "The other files of the board, laid by kestrel_sample and read by Kestrel (bytes):"
(cd "$root" && find . -type f -printf '%P\n') | LC_ALL=C sort | while read -r file; do
  if ! grep -qx "$file" "$state/written"; then
    printf '%8s  %s\n' "$(wc -c <"$root/$file")" "$file"
  fi
done
echo
echo "The web pages (WEBPATH $root/web/): open file://$root/web/index.html"
echo "in a browser; each page has its data beside it, for example web/today.json."
echo
echo "The board is in $root; run Kestrel there yourself, for example:"
echo "  cd $root/node1 && ../kestrel/kestrel /B /CT"
