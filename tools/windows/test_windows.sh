#!/bin/sh
# make test-windows: builds the test suite for each Windows architecture
# with MinGW-w64 and runs it under Wine through ctest, with a Wine prefix of
# its own under BUILD and one Wine server kept alive for all the runs. The
# process tests start the kestrel.exe of `make windows` (BUILD/win-ARCH).
#
#   sh tools/windows/test_windows.sh BUILD JOBS ARCH...
set -eu
build=$(mkdir -p "$1" && cd "$1" && pwd)
jobs=$2
shift 2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

export WINEPREFIX="$build/wine"
export WINEDEBUG=-all
# No desktop, no Mono or Gecko installers: console programs only.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "test-windows: a new Wine prefix in $WINEPREFIX"
  wineboot --init >/dev/null 2>&1 || true
fi
# The server of this prefix stays up across all test processes (each wine
# start would otherwise wait for it). It is stopped at the end when this
# script started it; one that was already running is left alone.
if wineserver -p 2>/dev/null; then
  trap 'wineserver -k 2>/dev/null || true' EXIT
fi
# The prefix's services start with the first Wine program and inherit its
# standard streams: started here on /dev/null, they cannot keep a pipe of
# ctest's (test discovery, a test's output) open after the test is done.
wineboot >/dev/null 2>&1 </dev/null || true

for arch in "$@"; do
  dir="$build/win-test-$arch"
  toolchain="$source_dir/cmake/mingw-$arch.cmake"
  [ -f "$source_dir/cmake/mingw-$arch-tests.cmake" ] && toolchain="$source_dir/cmake/mingw-$arch-tests.cmake"
  cmake -S "$source_dir" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DKESTREL_TEST_BINARY="$build/win-$arch/kestrel.exe" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTREL_BUILD_TESTS=ON -DKESTREL_WERROR="${WERROR:-OFF}" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$source_dir/tools/windows/wine.sh" \
    -DKESTREL_HOST_BUILD="$build/release"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done
