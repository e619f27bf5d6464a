#!/bin/sh
# Runs Kestrel on the sample BBS in examples/bbs, in a scratch copy.
set -eu
kestrel=$1
scratch=$2
here=$(dirname "$0")
rm -rf "$scratch"
mkdir -p "$scratch"
cp -R "$here/bbs/." "$scratch/"
cp "$kestrel" "$scratch/kestrel"
cd "$scratch"
echo "== kestrel /B /CT in $scratch"
./kestrel /B /CT
