#!/usr/bin/env bash
# Times whole runs of a kestrel binary side by side with the floor, the
# least file work that leaves the same files (bench/floor.c), and prints
# each target with its measured ratio and whether it is met.
#   bench/bench.sh path/to/kestrel TOOLS_DIR [path/to/other-kestrel]
# TOOLS_DIR holds the floor, timer and serve_bench programs built from
# bench/*.c
# (`make bench` builds them in build/bench). With a third program (another
# build, an older main), the full run and the callers lists are timed with
# it too, side by side with the first. Settings:
#   BENCH_DIR        the tmpfs scratch directory (default /dev/shm, else TMPDIR)
#   BENCH_DISK_DIR   the disk-backed scratch directory (default /var/tmp)
#   BENCH_RUNS       rounds of the small runs on tmpfs (default 300)
#   BENCH_DISK_RUNS  rounds of the runs on disk (default 100)
#   BENCH_LIST_RUNS  rounds of the 1,000,000-caller lists (default 5)
#   BENCH_CALLERS    records of the large LASTCALL.BBS (default 1000000)
#   BENCH_SERVE_ROUNDS  rounds of kestrel --serve against native runs, two
#                    requests each (default 500)
#   BENCH_IDLE_SECONDS  how long the idle server is watched (default 60)
#   FLOOR_REPLACE    1: the floor replaces each bulletin through a new file
#                    and a rename, as kestrel does (default 1)
set -euo pipefail

kestrel="$(realpath "$1")"
tools="$(realpath "${2:-build/bench}")"
other="${3:+$(realpath "$3")}"
runs="${BENCH_RUNS:-300}"
disk_runs="${BENCH_DISK_RUNS:-100}"
list_runs="${BENCH_LIST_RUNS:-5}"
callers="${BENCH_CALLERS:-1000000}"
export FLOOR_REPLACE="${FLOOR_REPLACE:-1}"
for tool in floor timer; do
  [ -x "$tools/$tool" ] || { echo "bench: $tools/$tool missing (make bench builds it)" >&2; exit 1; }
done
base="${BENCH_DIR:-}"
if [ -z "$base" ]; then
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then base=/dev/shm; else base="${TMPDIR:-/tmp}"; fi
fi
work="$(mktemp -d "$base/kestrel-bench-XXXXXX")"
disk="$(mktemp -d "${BENCH_DISK_DIR:-/var/tmp}/kestrel-bench-XXXXXX")"
trap 'rm -rf "$work" "$disk"' EXIT

# put FILE OFFSET BYTES: writes printf-escaped BYTES into FILE at OFFSET.
put() { printf '%b' "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }

# A LASTCALL.BBS record (118 bytes): Night Owl of Springfield, 28800 baud,
# 140 calls, on 08:30, off 08:59.
lastcall_record() {
  printf '\001\011%-35s\003%-35s\013%-25s\200\160\214\000\000\000\00508:30\00508:59\000' \
    'Night Owl' 'Owl' 'Springfield'
}

# lastcall_file FILE N: N copies of the record.
lastcall_file() {
  lastcall_record >"$1.one"
  cp "$1.one" "$1"
  while [ "$(stat -c %s "$1")" -lt $(($2 * 118)) ]; do
    cat "$1" "$1" >"$1.twice" && mv "$1.twice" "$1"
  done
  truncate -s $(($2 * 118)) "$1"
  rm -f "$1.one"
}

# board DIR NODE: a board with every output on; the caller of NODE has
# posted 3 messages since the snapshot. The RemoteAccess and FrontDoor
# files are upper case, as copied from DOS.
board() {
  local dir="$1/" node="$2"
  mkdir -p "$dir"
  cp "$kestrel" "$dir/kestrel"
  cat >"$dir/kestrel.cfg" <<EOF
USERS $dir
RAPATH $dir
ANSCALL ${dir}calls.ans
ANSMESS ${dir}mess.ans
ASCCALL ${dir}calls.asc
ASCMESS ${dir}mess.asc
CALLGOAL 10
MESSGOAL 25
FRODOLOG ${dir}frodo.log
FRODOPATH $dir
TEXTFILES $dir
BOARDNAME The Night Owl BBS
CALLERS 3
FDHIS Y
FDLOG Y
FDLAST Y
GRAPH 12,1
BORDER 9,0
NUMBER 14,0
GOAL 10,0
EOF
  sed -i 's/$/\r/' "$dir/kestrel.cfg"
  head -c $((2 * 1016)) /dev/zero >"$dir/USERS.BBS"
  put "$dir/USERS.BBS" $((1016 + 0)) '\011Night Owl'
  put "$dir/USERS.BBS" $((1016 + 448)) '\217\000'  # MsgsPosted 143
  lastcall_file "$dir/LASTCALL.BBS" 3
  : >"$dir/INBOUND.HIS"
  head -c 224 /dev/zero >"$dir/LASTCALL.FD"
  : >"$dir/frodo.log"
  # The snapshot of NODE (user 1, 140 messages), set again before each run.
  cat >"$dir/snapshot.sh" <<EOF
#!/bin/sh
printf '\\001\\000\\214\\000' | dd of="$dir/kestrel.tmp" bs=8 seek=$((node - 1)) conv=notrunc status=none
EOF
  chmod +x "$dir/snapshot.sh"
  "$dir/snapshot.sh"
}

# lists_board DIR: a board for /B /NOBULL /CT /CY with both list kinds.
lists_board() {
  mkdir -p "$1"
  printf 'RAPATH %s/\r\nTEXTFILES %s/\r\nBOARDNAME The Night Owl BBS\r\nCALLERS 3\r\n' \
    "$1" "$1" >"$1/kestrel.cfg"
  cp "$kestrel" "$1/kestrel"
}

full="/L /F /CT /CY"
bulletins="calls.ans calls.asc mess.ans mess.asc today.ans today.asc yest.ans yest.asc"
size() { stat -c %s "$1"; }

# floor_args DIR NODE: runs kestrel twice on its board (the second run
# appends to existing logs, as every timed run does) and gives the
# arguments that make the floor write the same sizes.
floor_args() {
  local dir="$1" node="$2" log fd out sizes=""
  "$dir/snapshot.sh"
  "$dir/kestrel" /N"$node" $full >/dev/null || { echo "bench: kestrel failed in $dir" >&2; exit 1; }
  log=$(size "$dir/kestrel.log")
  fd=$(size "$dir/frodo.log")
  "$dir/snapshot.sh"
  "$dir/kestrel" /N"$node" $full >"$dir/console.out"
  for f in $bulletins; do sizes+=" $(size "$dir/$f")"; done
  echo "$node $(($(size "$dir/kestrel.log") - log)) $(($(size "$dir/frodo.log") - fd)) $(size "$dir/console.out")$sizes"
}

echo "Laying out the boards in $work and $disk ..."
board "$work/small" 1
board "$work/floor" 1
board "$work/crowded" 1
# 20,000 other files beside the board's own.
(cd "$work/crowded" && seq -f 'file%05g.msg' 20000 | xargs touch)
board "$work/large" 1000000
# 1 GiB each, sparse: the activity log, FrontDoor's history and its log.
truncate -s 1G "$work/large/kestrel.log" "$work/large/INBOUND.HIS" "$work/large/frodo.log"
board "$disk/small" 1
board "$disk/floor" 1
# The same board with its web pages (WEBPATH).
board "$work/web" 1
mkdir -p "$work/web/www"
printf 'WEBPATH %s/www/\r\n' "$work/web" >>"$work/web/kestrel.cfg"
lists_board "$work/lists"
lists_board "$work/floor-lists"
# The callers lists with and without their web pages, of 10,000 callers
# (a page holds about a kilobyte per caller; a list of more than 2,000
# rows has its page written as it is made, the lists and the data are
# still made whole in memory).
web_callers=10000
lists_board "$work/lists-10k"
lists_board "$work/lists-web"
mkdir -p "$work/lists-web/www"
printf 'WEBPATH %s/www/\r\n' "$work/lists-web" >>"$work/lists-web/kestrel.cfg"
lastcall_file "$work/lists-10k/LASTCALL.BBS" "$web_callers"
ln "$work/lists-10k/LASTCALL.BBS" "$work/lists-web/LASTCALL.BBS"
lastcall_file "$work/lists/LASTCALL.BBS" "$callers"
ln "$work/lists/LASTCALL.BBS" "$work/floor-lists/LASTCALL.BBS"

if [ -n "$other" ]; then
  board "$work/other" 1
  cp "$other" "$work/other/kestrel"
  lists_board "$work/lists-other"
  cp "$other" "$work/lists-other/kestrel"
  ln "$work/lists/LASTCALL.BBS" "$work/lists-other/LASTCALL.BBS"
  floor_args "$work/other" 1 >/dev/null
  "$work/lists-other/kestrel" /B /NOBULL /CT /CY >/dev/null
fi

tmpfs_floor="$(floor_args "$work/small" 1)"
disk_floor="$(floor_args "$disk/small" 1)"
floor_args "$work/crowded" 1 >/dev/null
floor_args "$work/web" 1 >/dev/null
# The web files of a call: those a run replaces (another file after it)
# with their sizes, the others read only. The floor with WEBPATH does the
# same on a copy of the directory.
web_files=""
declare -A web_inode
for f in calls.json calls.html mess.json mess.html today.json today.html yest.json yest.html index.html; do
  web_inode[$f]=$(stat -c %i "$work/web/www/$f")
done
"$work/web/snapshot.sh"
"$work/web/kestrel" $full >/dev/null
for f in calls.json calls.html mess.json mess.html today.json today.html yest.json yest.html index.html; do
  if [ "$(stat -c %i "$work/web/www/$f")" = "${web_inode[$f]}" ]; then
    web_files+=" www/$f"
  else
    web_files+=" www/$f=$(size "$work/web/www/$f")"
  fi
done
board "$work/floor-web" 1
cp -r "$work/web/www" "$work/floor-web/www"
floor_args "$work/large" 1000000 >/dev/null
"$work/lists/kestrel" /B /NOBULL /CT /CY >/dev/null
list_sizes=""
for f in today.ans today.asc yest.ans yest.asc; do list_sizes+=" $(size "$work/lists/$f")"; done

# The floor must leave files of the same sizes as kestrel.
check_floor() {
  local dir="$1" floor_dir="$2" args="$3" f
  "$floor_dir/snapshot.sh"
  "$tools/floor" full "$floor_dir" $args >/dev/null
  for f in $bulletins; do
    [ "$(size "$dir/$f")" = "$(size "$floor_dir/$f")" ] ||
      { echo "bench: the floor's $f differs in size from kestrel's" >&2; exit 1; }
  done
}
check_floor "$work/small" "$work/floor" "$tmpfs_floor"
check_floor "$work/small" "$work/floor-web" "$tmpfs_floor$web_files"
check_floor "$disk/small" "$disk/floor" "$disk_floor"

groups="$work/groups"
t=$'\t'
cat >"$groups.tmpfs" <<EOF
version${t}-${t}$work/small/kestrel --version
full${t}$work/small/snapshot.sh${t}$work/small/kestrel $full
floor${t}$work/floor/snapshot.sh${t}$tools/floor full $work/floor $tmpfs_floor
crowded${t}$work/crowded/snapshot.sh${t}$work/crowded/kestrel $full
large${t}$work/large/snapshot.sh${t}$work/large/kestrel /N1000000 $full
web${t}$work/web/snapshot.sh${t}$work/web/kestrel $full
floor_web${t}$work/floor-web/snapshot.sh${t}$tools/floor full $work/floor-web $tmpfs_floor$web_files
EOF
cat >"$groups.disk" <<EOF
disk_full${t}$disk/small/snapshot.sh${t}$disk/small/kestrel $full
disk_floor${t}$disk/floor/snapshot.sh${t}$tools/floor full $disk/floor $disk_floor
EOF
cat >"$groups.lists" <<EOF
lists${t}-${t}$work/lists/kestrel /B /NOBULL /CT /CY
floor_lists${t}-${t}$tools/floor lists $work/floor-lists$list_sizes
EOF
cat >"$groups.web_lists" <<EOF
lists_10k${t}-${t}$work/lists-10k/kestrel /B /NOBULL /CT /CY
lists_web${t}-${t}$work/lists-web/kestrel /B /NOBULL /CT /CY
EOF

if [ -n "$other" ]; then
  printf 'other%s%s\n' "${t}$work/other/snapshot.sh${t}$work/other/kestrel " "$full" >>"$groups.tmpfs"
  printf 'lists_other%s\n' "${t}-${t}$work/lists-other/kestrel /B /NOBULL /CT /CY" >>"$groups.lists"
fi

declare -A median low rss cpu
measure() {
  local name m l r c
  while read -r name m l r c; do
    median[$name]=$m low[$name]=$l rss[$name]=$r cpu[$name]=$c
  done < <("$tools/timer" "$@")
}
echo "Timing on tmpfs: $runs rounds of 7 commands ..."
measure "$runs" 10 "$groups.tmpfs"
echo "Timing on disk ($disk): $disk_runs rounds of 2 commands ..."
measure "$disk_runs" 5 "$groups.disk"
echo "Timing the callers lists of $callers records: $list_runs rounds of 2 commands ..."
measure "$list_runs" 1 "$groups.lists"
echo "Timing the callers lists of $web_callers records with and without WEBPATH: $disk_runs rounds ..."
measure "$disk_runs" 1 "$groups.web_lists"

# kestrel --serve on two node directories: a request from its rename to
# the removal of KESTREL.REQ against the same run started natively, both
# nodes at once, side by side (bench/serve_bench.c); then the processor
# time of an idle server.
serve_rounds="${BENCH_SERVE_ROUNDS:-500}"
idle_seconds="${BENCH_IDLE_SECONDS:-60}"
serve_dir="$work/serve"
mkdir -p "$serve_dir/node1" "$serve_dir/node2"
cp "$kestrel" "$serve_dir/kestrel"
printf 'USERS %s/\r\nANSCALL NONE\r\nASCCALL NONE\r\nANSMESS NONE\r\nASCMESS NONE\r\n' \
  "$serve_dir" >"$serve_dir/kestrel.cfg"
for node in 1 2; do head -c 2407 /dev/zero >"$serve_dir/node$node/EXITINFO.BBS"; done
echo "Timing kestrel --serve: $serve_rounds rounds of /T on two nodes at once, served and native; an idle server for $idle_seconds s ..."
declare -A serve
while read -r key value; do serve[$key]=$value; done < <("$tools/serve_bench" "$serve_dir" "$serve_rounds" "$idle_seconds")

ms() { awk -v s="$1" 'BEGIN { printf "%.3f", s * 1000 }'; }
echo
printf '%-44s %12s %12s %10s %10s\n' "run (median of the rounds)" "median (ms)" "lowest (ms)" "cpu (ms)" "peak KiB"
row() { printf '%-44s %12s %12s %10s %10s\n' "$1" "$(ms "${median[$2]}")" "$(ms "${low[$2]}")" "$(ms "${cpu[$2]}")" "${rss[$2]}"; }
row "kestrel --version, tmpfs" version
row "full run, tmpfs" full
row "floor of the full run, tmpfs" floor
row "full run, 20,000 other files, tmpfs" crowded
row "full run, 1 GiB logs, node 1000000, tmpfs" large
row "full run with WEBPATH, tmpfs" web
row "floor of the full run with WEBPATH, tmpfs" floor_web
row "full run, disk" disk_full
row "floor of the full run, disk" disk_floor
row "/CT /CY, $callers callers" lists
row "floor of /CT /CY, $callers callers" floor_lists
printf '%-44s %12s %12s\n' "/T served by kestrel --serve (${serve[requests]})" "${serve[served_median_ms]}" "${serve[served_lowest_ms]}"
printf '%-44s %12s %12s\n' "/T started natively, two nodes at once" "${serve[native_median_ms]}" "${serve[native_lowest_ms]}"
if [ -n "$other" ]; then
  row "full run, tmpfs, $(basename "$(dirname "$other")")" other
  row "/CT /CY, $callers callers, $(basename "$(dirname "$other")")" lists_other
fi

failed=0
# target LABEL VALUE LIMIT UNIT: prints the line and counts a miss.
target() {
  local verdict
  verdict=$(awk -v v="$2" -v l="$3" 'BEGIN { print (v <= l) ? "met" : "NOT MET" }')
  [ "$verdict" = met ] || failed=$((failed + 1))
  printf '%-52s %8s   at most %-6s %s\n' "$1" "$2$4" "$3$4" "$verdict"
}
ratio() { awk -v a="${median[$1]}" -v b="${median[$2]}" 'BEGIN { printf "%.2f", a / b }'; }
# The same ratio of the lowest times and of the processor times, for a
# loaded machine.
others() {
  awk -v a="${low[$1]}" -v b="${low[$2]}" -v c="${cpu[$1]}" -v d="${cpu[$2]}" \
    'BEGIN { printf "   (lowest %.2f, cpu %.2f)\n", a / b, (d > 0 ? c / d : 0) }'
}
mib() { awk -v k="${rss[$1]}" 'BEGIN { printf "%.1f", k / 1024 }'; }
echo
printf '%-52s %8s   %-14s %s\n' "target" "measured" "target" ""
target "full run / floor, tmpfs" "$(ratio full floor)" 1.2 ""
others full floor
target "full run / floor, disk" "$(ratio disk_full disk_floor)" 1.1 ""
others disk_full disk_floor
target "full run, 20,000 other files / small directory" "$(ratio crowded full)" 1.1 ""
others crowded full
target "/CT /CY, $callers callers / floor" "$(ratio lists floor_lists)" 1.5 ""
others lists floor_lists
target "peak memory of /CT /CY, $callers callers" "$(mib lists)" 8 " MiB"
target "full run, 1 GiB logs, node 1000000 / small files" "$(ratio large full)" 1.1 ""
target "full run with WEBPATH / without, tmpfs" "$(ratio web full)" 1.2 ""
others web full
echo "   (the floor with WEBPATH / without: $(ratio floor_web floor);" \
  "the full run with WEBPATH / its floor: $(ratio web floor_web); a call replaces" \
  "$(echo "$web_files" | tr ' ' '\n' | grep -c =) web files and reads $(echo "$web_files" | wc -w))"
target "served /T - native /T, median, two nodes" \
  "$(awk -v a="${serve[served_median_ms]}" -v b="${serve[native_median_ms]}" 'BEGIN { printf "%.2f", a - b }')" 5 " ms"
target "idle kestrel --serve, processor time in ${serve[idle_seconds]} s" "${serve[idle_cpu_ms]}" 10 " ms"
echo "   (a server left idle for ${serve[idle_seconds]} s: ${serve[idle_server_cpu_ms]} ms in all; one stopped at once: ${serve[ready_server_cpu_ms]} ms)"
per_caller() { awk -v b="$(size "$1")" -v n="$web_callers" 'BEGIN { printf "%.0f", b / n }'; }
echo "/CT /CY with WEBPATH / without, $web_callers callers: $(ratio lists_web lists_10k)" \
  "(peak $(mib lists_web) MiB); today.html $(per_caller "$work/lists-web/www/today.html") bytes," \
  "today.json $(per_caller "$work/lists-web/www/today.json") bytes per caller"
target "peak memory of a full run" "$(mib full)" 3.5 " MiB"
if [ -n "$other" ]; then
  echo "$(basename "$(dirname "$other")") / this program: full run $(ratio other full)$(others other full)"
  echo "$(basename "$(dirname "$other")") / this program: /CT /CY, $callers callers $(ratio lists_other lists)$(others lists_other lists)"
fi
echo
awk -v a="${median[full]}" -v b="${median[version]}" -v l="${median[lists]}" -v n="$callers" \
  'BEGIN { printf "full run / kestrel --version: %.2f; callers lists: %.2f us per record\n", a / b, l / n * 1e6 }'
uptime
[ "$failed" -eq 0 ] || echo "$failed target(s) not met"
