#!/usr/bin/env bash
# Times whole runs of a kestrel binary side by side on tmpfs and prints the
# ratios the benchmark targets name, with the peak resident memory of each
# run.
#   bench/bench.sh path/to/kestrel [runs]
# Uses hyperfine when it is installed, otherwise a timing loop of its own
# that runs the commands in turn. BENCH_DIR picks the scratch directory
# (default: a new directory in /dev/shm, else in TMPDIR or /tmp); BENCH_ROUNDS
# the rounds (default 3); BENCH_LOOP=1 uses the timing loop even where
# hyperfine is installed.
set -euo pipefail

kestrel="$(realpath "$1")"
runs="${2:-200}"
base="${BENCH_DIR:-}"
if [ -z "$base" ]; then
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then base=/dev/shm; else base="${TMPDIR:-/tmp}"; fi
fi
work="$(mktemp -d "$base/kestrel-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT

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
# posted 3 messages since the snapshot.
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

echo "Laying out the boards in $work ..."
board "$work/small" 1
board "$work/large" 1000000
# 1 GiB each, sparse: the activity log, FrontDoor's history and its log.
truncate -s 1G "$work/large/kestrel.log" "$work/large/INBOUND.HIS" "$work/large/frodo.log"
for n in 10000 100000; do
  mkdir -p "$work/lists$n"
  printf 'RAPATH %s\r\nTEXTFILES %s\r\nBOARDNAME The Night Owl BBS\r\nCALLERS 3\r\n' \
    "$work/lists$n/" "$work/lists$n/" >"$work/lists$n/kestrel.cfg"
  cp "$kestrel" "$work/lists$n/kestrel"
  lastcall_file "$work/lists$n/LASTCALL.BBS" "$n"
done

names=(version full large lists10k lists100k)
commands=(
  "$work/small/kestrel --version"
  "$work/small/kestrel /L /F /CT /CY"
  "$work/large/kestrel /N1000000 /L /F /CT /CY"
  "$work/lists10000/kestrel /B /NOBULL /CT /CY"
  "$work/lists100000/kestrel /B /NOBULL /CT /CY"
)
prepares=(true "$work/small/snapshot.sh" "$work/large/snapshot.sh" true true)
labels=("kestrel --version" "full run, small files" "full run, 1 GiB logs, node 1000000"
  "/CT /CY, 10,000 callers" "/CT /CY, 100,000 callers")

# A first run of each, checked, before anything is timed.
for i in "${!commands[@]}"; do
  ${prepares[$i]}
  if ! ${commands[$i]} >/dev/null; then
    echo "bench: '${commands[$i]}' failed" >&2
    exit 1
  fi
done

# Each command's time is the median of its runs; the whole set is timed in
# several rounds, one after the other, and the median of the rounds is
# taken, so that a slow moment of the machine does not fall on one command
# only.
rounds="${BENCH_ROUNDS:-3}"
declare -A mean
declare -A samples
if [ -z "${BENCH_LOOP:-}" ] && command -v hyperfine >/dev/null; then
  echo "Timing with hyperfine: $rounds rounds of $runs runs of each ..."
  hyperfine_args=(-N --warmup 20 --runs "$runs" --export-csv "$work/times.csv" --style none)
  for i in "${!commands[@]}"; do
    hyperfine_args+=(--prepare "${prepares[$i]}" "${commands[$i]}")
  done
  for ((round = 0; round < rounds; round++)); do
    hyperfine "${hyperfine_args[@]}" >"$work/hyperfine.txt" 2>&1 || {
      cat "$work/hyperfine.txt" >&2
      exit 1
    }
    # command,mean,stddev,median,user,system,min,max (seconds)
    i=0
    while IFS=, read -r _ _ _ median _; do
      samples[${names[$i]}]+=" $median"
      i=$((i + 1))
    done < <(tail -n +2 "$work/times.csv")
  done
else
  # The shell's own clock (bash 5): reading it starts no process.
  if [ -z "${EPOCHREALTIME:-}" ]; then
    echo "bench: the timing loop needs bash 5 (EPOCHREALTIME) or hyperfine" >&2
    exit 1
  fi
  echo "Timing with a loop of its own (hyperfine not installed): $rounds rounds of $runs runs ..."
  for ((round = 0; round < rounds; round++)); do
    declare -A total=()
    for name in "${names[@]}"; do total[$name]=0; done
    for ((run = 0; run < runs; run++)); do
      for i in "${!commands[@]}"; do
        ${prepares[$i]}
        t0=${EPOCHREALTIME/[.,]/}
        ${commands[$i]} >/dev/null
        t1=${EPOCHREALTIME/[.,]/}
        total[${names[$i]}]=$((total[${names[$i]}] + t1 - t0))
      done
    done
    for name in "${names[@]}"; do
      samples[$name]+=" $(awk -v us="${total[$name]}" -v n="$runs" 'BEGIN { printf "%.6f", us / n / 1e6 }')"
    done
  done
fi
for name in "${names[@]}"; do
  mean[$name]=$(printf '%s\n' ${samples[$name]} | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
done

# Peak resident memory of one run of each.
declare -A rss
for i in "${!commands[@]}"; do
  ${prepares[$i]}
  if [ -x /usr/bin/time ]; then
    rss[${names[$i]}]=$(/usr/bin/time -f %M ${commands[$i]} 2>&1 >/dev/null | tail -1)
  else
    rss[${names[$i]}]="?"
  fi
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ms() { awk -v s="$1" 'BEGIN { printf "%.2f", s * 1000 }'; }

echo
printf '%-40s %10s %14s\n' "run" "time (ms)" "peak RSS (KiB)"
for i in "${!names[@]}"; do
  printf '%-40s %10s %14s\n' "${labels[$i]}" "$(ms "${mean[${names[$i]}]}")" "${rss[${names[$i]}]}"
done
echo
printf '%-52s %6s   %s\n' "ratio" "value" "target"
printf '%-52s %6s   %s\n' "full run / kestrel --version" \
  "$(ratio "${mean[full]}" "${mean[version]}")" "at most 1.5"
printf '%-52s %6s   %s\n' "full run, 1 GiB logs, node 1000000 / small files" \
  "$(ratio "${mean[large]}" "${mean[full]}")" "at most 1.1"
printf '%-52s %6s   %s\n' "/CT /CY, 100,000 callers / 10,000 callers" \
  "$(ratio "${mean[lists100k]}" "${mean[lists10k]}")" "about 10 (linear)"
printf '%-52s %6s   %s\n' "peak RSS of /CT /CY, 100,000 callers (MiB)" \
  "$(awk -v k="${rss[lists100k]}" 'BEGIN { printf "%.1f", k / 1024 }')" "under 16"
