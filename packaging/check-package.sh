#!/bin/sh
# The Debian package as a Debian user gets it: lintian reports no error and
# no warning (an overridden tag has its reason in packaging/lintian-overrides),
# and the package holds the program, the compressed manual page, and the
# README, LICENSE and examples byte for byte as the source tree has them
# (kestrel.cfg with its CR LF line ends).
#
#   sh packaging/check-package.sh PACKAGE.deb      (from the source tree)
set -eu

if [ $# -ne 1 ]; then
  echo "usage: sh packaging/check-package.sh PACKAGE.deb" >&2
  exit 2
fi
deb=$1

# The overridden tags are shown with their reasons; the verdict comes from a
# run without --show-overrides, which would count an overridden error.
lintian --fail-on none --display-info --show-overrides "$deb"
lintian --fail-on error,warning "$deb" >/dev/null

listing=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for file in ./usr/bin/kestrel ./usr/share/man/man1/kestrel.1.gz \
  ./usr/share/doc/kestrel/copyright ./usr/share/doc/kestrel/changelog.gz \
  ./usr/share/lintian/overrides/kestrel; do
  if ! printf '%s\n' "$listing" | grep -qxF "$file"; then
    echo "check-package: $deb has no $file" >&2
    exit 1
  fi
done

doc=./usr/share/doc/kestrel
for source in README.md LICENSE examples/kestrel.cfg examples/kestrel-node.sh \
  examples/kestrel.cron examples/kestrel-nightly@.service \
  examples/kestrel-nightly@.timer examples/kestrel.logrotate \
  examples/kestrel-serve@.service examples/dos/KESTREL.BAT; do
  if ! dpkg-deb --fsys-tarfile "$deb" | tar -xOf - "$doc/$source" | cmp -s - "$source"; then
    echo "check-package: $doc/$source in $deb differs from $source" >&2
    exit 1
  fi
done
echo "check-package: $deb: lintian clean; program, manual page, README, LICENSE, examples"
