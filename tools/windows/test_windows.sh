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

# Linux and Windows nodes of one board at once (tools/windows/mixed_nodes.sh):
# the shipped programs, then builds whose writes wait 2 ms so that runs meet
# between reading and writing kestrel.dat, with the lock (every call must be
# counted) and without it (the control: calls must be lost).
archs=" $* "
case $archs in
  *" i686 "*) ;;
  *) archs= ;;
esac
case $archs in
  *" x86_64 "*)
    mixed="sh $source_dir/tools/windows/mixed_nodes.sh"
    $mixed "$build/release/kestrel" "$build/win-i686/kestrel.exe" "$build/win-x86_64/kestrel.exe" \
      "$build/release/kestrel_sample" "$build/mixed-nodes/shipped" 10
    for kind in locks nolocks; do
      flags="-DKESTREL_TEST_SLOW_WRITES=ON"
      [ "$kind" = nolocks ] && flags="$flags -DKESTREL_TEST_WITHOUT_RUN_LOCKS=ON"
      for target in linux i686 x86_64; do
        dir="$build/mixed-nodes/$kind-$target"
        toolchain=
        [ "$target" = linux ] || toolchain="-DCMAKE_TOOLCHAIN_FILE=$source_dir/cmake/mingw-$target.cmake"
        # shellcheck disable=SC2086 # the flags are separate words
        cmake -S "$source_dir" -B "$dir" $toolchain $flags -DCMAKE_BUILD_TYPE=Release \
          -DKESTREL_BUILD_TESTS=OFF -DKESTREL_WERROR="${WERROR:-OFF}" >/dev/null
        cmake --build "$dir" -j "$jobs" --target kestrel >/dev/null
      done
      lossy=
      [ "$kind" = nolocks ] && lossy=lossy
      $mixed "$build/mixed-nodes/$kind-linux/kestrel" "$build/mixed-nodes/$kind-i686/kestrel.exe" \
        "$build/mixed-nodes/$kind-x86_64/kestrel.exe" "$build/release/kestrel_sample" \
        "$build/mixed-nodes/$kind" 15 $lossy
    done
    ;;
esac

# Read-only files and refused directories, real for an unprivileged user.
for arch in "$@"; do
  sh "$source_dir/tools/windows/unprivileged_check.sh" "$build/win-$arch/kestrel.exe"
done
