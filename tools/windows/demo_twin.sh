#!/bin/sh
# One run of the demo day, made by both builds (see demo_day.sh). Started as
# the board's kestrel, in a node directory, with the run's switches.
#
#   sh tools/windows/demo_twin.sh KESTREL KESTREL_EXE SCRATCH_DIR SWITCHES...
set -eu
: "${WINEDEBUG:=-all}"
export WINEDEBUG
kestrel=$1
exe=$2
scratch=$3
shift 3
board=$scratch/board
node=$(basename "$PWD")
before=$scratch/before
mirror=$scratch/mirror

# The Linux build beside the stand-in, so that the board's program
# directory is its program directory too.
[ -x "$board/kestrel/kestrel-linux" ] || cp "$kestrel" "$board/kestrel/kestrel-linux"

# The board as it stands, kept to begin again when a second turns between
# the two runs (on a busy machine a Wine start can take most of a second).
rm -rf "$before"
cp -a "$board" "$before"
attempts=10
attempt=0
fitted=1
while [ "$attempt" -lt "$attempts" ]; do
  attempt=$((attempt + 1))
  rm -rf "$mirror"
  cp -a "$before" "$mirror"
  if [ "$attempt" -gt 1 ]; then
    rm -rf "$board"
    cp -a "$before" "$board"
  fi
  # The mirror's kestrel.cfg names the mirror's files.
  sed "s|$board|$mirror|g" "$before/kestrel/kestrel.cfg" >"$mirror/kestrel/kestrel.cfg"
  rm -f "$mirror/kestrel/kestrel" "$mirror/kestrel/kestrel-linux"
  cp "$exe" "$mirror/kestrel/kestrel.exe"
  # Both runs at once, started early in a second.
  while [ "$(date +%N | cut -c1)" -ge 1 ]; do sleep 0.02; done
  second=$(date +%s)
  (cd "$mirror/$node" && exec wine "$mirror/kestrel/kestrel.exe" "$@") >"$scratch/wine.out" 2>&1 &
  wine_pid=$!
  status=0
  (cd "$board/$node" && exec "$board/kestrel/kestrel-linux" "$@") >"$scratch/linux.out" 2>&1 || status=$?
  wine_status=0
  wait "$wine_pid" || wine_status=$?
  [ "$(date +%s)" = "$second" ] && break
  if [ "$attempt" -eq "$attempts" ]; then
    # A machine too busy to fit both runs into one second: the times of
    # day written (kestrel.log, FrontDoor's log, the JSON documents, the
    # pages, and with a page's time the digest of its bytes that ends its
    # last line) may then differ, and only they are left out of the
    # comparison below.
    echo "demo_twin: $node $*: the two runs never fitted into one second; comparing without the times of day" >&2
    fitted=0
  fi
done

differs=0
if [ "$status" != "$wine_status" ]; then
  echo "demo_twin: $node $*: exit code $status on Linux, $wine_status under Wine" >&2
  differs=1
fi
# The console of --check names the board's paths, which differ between the
# board and its copy (and on Windows begin with the drive).
case " $* " in
  *" --check "*) ;;
  *)
    if ! tr -d '\r' <"$scratch/wine.out" | cmp -s - "$scratch/linux.out"; then
      echo "demo_twin: $node $*: the consoles differ" >&2
      differs=1
    fi
    ;;
esac
left=$board
right=$mirror
if [ "$fitted" -eq 0 ]; then
  left=$scratch/masked-linux
  right=$scratch/masked-wine
  rm -rf "$left" "$right"
  cp -a "$board" "$left"
  cp -a "$mirror" "$right"
  find "$left" "$right" -type f -exec sed -i -E \
    -e 's/[ 0-9][0-9]:[0-5][0-9]:[0-5][0-9]/hh:mm:ss/g' \
    -e 's/^(<!-- kestrel .*)[0-9a-f]{16} -->$/\1digest -->/' {} +
fi
if ! diff -r -x kestrel -x kestrel-linux -x kestrel.exe -x kestrel.cfg "$left" "$right" >"$scratch/diff" 2>&1; then
  echo "demo_twin: $node $*: the files differ:" >&2
  cat "$scratch/diff" >&2
  differs=1
fi
[ "$differs" -eq 0 ] || exit 1
echo "$node $*" >>"$scratch/runs"
cat "$scratch/linux.out"
exit "$status"
