#!/bin/sh
# The tests that ctest's last run skipped, each with the reason it gave
# (run as root, the two tests of a refused permission cannot make one).
#
#   sh tools/skip_reasons.sh BUILD/test/Testing/Temporary/LastTest.log
set -eu
log=$1
[ -f "$log" ] || exit 0
awk '
  /^[0-9]+\/[0-9]+ Test: / { name = $3; next }
  reason_next { reasons[name] = $0; reason_next = 0; next }
  /: Skipped$/ { reason_next = 1; next }
  END {
    n = 0
    for (t in reasons) n++
    if (n == 0) exit
    print "Skipped, and why:"
    for (t in reasons) printf "  %s: %s\n", t, reasons[t]
  }' "$log" | { read -r first || exit 0; echo "$first"; LC_ALL=C sort; }
