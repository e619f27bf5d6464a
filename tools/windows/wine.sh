#!/bin/sh
# Runs a cross-built Windows program under Wine with its exit code: the
# CMAKE_CROSSCOMPILING_EMULATOR of the Windows test builds. The Wine prefix
# and the quiet debug channel come from tools/windows/test_windows.sh.
: "${WINEDEBUG:=-all}"
export WINEDEBUG
exec wine "$@"
