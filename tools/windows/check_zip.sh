#!/bin/sh
# A Windows zip as a sysop unpacks it: kestrel.exe, readme.txt, license.txt,
# the example kestrel.cfg, the three node batch files and dos/KESTREL.BAT,
# nothing else, every text file with CR LF line ends only, and readme.txt
# in ASCII.
#
#   sh tools/windows/check_zip.sh ZIP
set -eu
zip=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
(cd "$dir" && cmake -E tar xf "$zip")
names=$(cd "$dir" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
expected="after.bat dos/KESTREL.BAT during.bat kestrel.cfg kestrel.exe license.txt nightly.bat readme.txt "
if [ "$names" != "$expected" ]; then
  echo "check_zip: $zip holds $names" >&2
  exit 1
fi
for text in after.bat dos/KESTREL.BAT during.bat kestrel.cfg license.txt nightly.bat readme.txt; do
  # A LF without its CR in front.
  if tr -d '\r' <"$dir/$text" | cmp -s - "$dir/$text" ||
    [ "$(tr -cd '\n' <"$dir/$text" | wc -c)" != "$(grep -c "$(printf '\r')\$" "$dir/$text")" ]; then
    echo "check_zip: $text in $zip does not end its lines with CR LF" >&2
    exit 1
  fi
done
# readme.txt reads in Notepad and with TYPE in an 80-column console: ASCII
# only, no line longer than 79 characters.
if LC_ALL=C grep -q "$(printf '[^\t\r -~]')" "$dir/readme.txt"; then
  echo "check_zip: readme.txt in $zip holds a byte that is not ASCII" >&2
  exit 1
fi
if tr -d '\r' <"$dir/readme.txt" | awk 'length > 79 { exit 1 }'; then :; else
  echo "check_zip: readme.txt in $zip has a line longer than 79 characters" >&2
  exit 1
fi
echo "check_zip: $zip: $names"
