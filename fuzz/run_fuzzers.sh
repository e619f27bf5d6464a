#!/usr/bin/env bash
# Runs the fuzz targets built in BUILD_DIR, all at once, each for SECONDS.
# Each target first replays its kept findings (fuzz/regressions/<target>),
# then fuzzes from its seed corpus (fuzz/corpus/<target>, never written to)
# into a working corpus under BUILD_DIR/corpus/<target>.
#   fuzz/run_fuzzers.sh BUILD_DIR SECONDS [target...]
# A finding is left in BUILD_DIR/artifacts/; keep it as a regression with
#   cp BUILD_DIR/artifacts/<target>-crash-... fuzz/regressions/<target>/
# Exit status 1 when any target found something.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1"
seconds="$2"
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(config numeric format run lastcall graph web)

max_len() {
  case "$1" in
    run) echo 32768 ;;
    lastcall) echo 24000 ;;
    *) echo 4096 ;;
  esac
}

mkdir -p "$build/artifacts" "$build/logs"
pids=()
names=()
for t in "${targets[@]}"; do
  fuzzer="$build/fuzz/fuzz_$t"
  if [ ! -x "$fuzzer" ]; then
    echo "fuzz: no fuzzer $fuzzer (not built)" >&2
    exit 1
  fi
  mkdir -p "$build/corpus/$t"
  dict=()
  [ -f "$here/dict/$t.dict" ] && dict=("-dict=$here/dict/$t.dict")
  (
    log="$build/logs/$t.log"
    regressions=("$here/regressions/$t"/*)
    if [ -e "${regressions[0]}" ]; then
      "$fuzzer" "${regressions[@]}" >"$log" 2>&1 || exit 1
    fi
    "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len="$(max_len "$t")" "${dict[@]}" -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$t-" \
      "$build/corpus/$t" "$here/corpus/$t" >>"$log" 2>&1
  ) &
  pids+=($!)
  names+=("$t")
done

status=0
for i in "${!pids[@]}"; do
  t="${names[$i]}"
  if wait "${pids[$i]}"; then
    runs=$(grep -ho 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$t.log" | grep -o '[0-9]*$' | tail -1)
    echo "fuzz_$t: ok, ${runs:-?} inputs in ${seconds}s"
  else
    status=1
    echo "fuzz_$t: FOUND A FAULT; log $build/logs/$t.log" >&2
    grep -E 'ERROR|runtime error|fuzz check failed|Test unit written' "$build/logs/$t.log" | head -5 >&2
  fi
done
exit $status
