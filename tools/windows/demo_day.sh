#!/bin/sh
# The demo day of `make demo`, played once: every Kestrel run of it is made
# twice, by the Linux kestrel on the board and by kestrel.exe under Wine on
# a copy of the board as it stood before that run, in the same second. The
# files each run leaves and its console bytes (less the CR of CR LF) must
# be the same.
#
#   sh tools/windows/demo_day.sh KESTREL KESTREL_SAMPLE KESTREL_EXE SCRATCH_DIR
set -eu
if [ $# -ne 4 ]; then
  echo "usage: sh tools/windows/demo_day.sh KESTREL KESTREL_SAMPLE KESTREL_EXE SCRATCH_DIR" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
kestrel=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
sample=$2
exe=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
scratch=$4
rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)

# The stand-in that demo.sh copies into the board and starts for every run.
cat >"$scratch/twin" <<TWIN
#!/bin/sh
exec sh "$here/demo_twin.sh" "$kestrel" "$exe" "$scratch" "\$@"
TWIN
chmod +x "$scratch/twin"
: >"$scratch/runs"

sh "$here/../../examples/demo.sh" "$scratch/twin" "$sample" "$scratch/board" >"$scratch/demo.out" 2>&1 || {
  cat "$scratch/demo.out" >&2
  exit 1
}
runs=$(wc -l <"$scratch/runs")
if [ "$runs" -lt 10 ]; then
  echo "demo_day: only $runs runs were compared" >&2
  exit 1
fi
echo "demo_day: $runs runs of the demo day, each with the same files and console from kestrel.exe"
