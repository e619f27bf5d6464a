# The test suite of a Windows build. Cross-built on Linux, it runs under
# Wine (CMAKE_CROSSCOMPILING_EMULATOR), where the Linux root is drive Z:.
if(CMAKE_CROSSCOMPILING)
  set(KESTREL_TEST_ROOT "Z:")
endif()

set(KESTREL_TEST_PLATFORM_SOURCES
  tests/support/process_windows.cpp
  tests/support/test_support_windows.cpp)

# Tests of POSIX behaviour (pseudo terminals, fork, symbolic links, file
# modes, the case lookup of names) do not apply; tests/windows/ holds the
# Windows counterparts of what is platform-specific.
set(KESTREL_POSIX_ONLY_TESTS
  tests/callers/callers_run_test.cpp
  tests/callers/list_step_test.cpp
  tests/frontdoor/frontdoor_step_test.cpp
  tests/platform/posix_test.cpp
  tests/proof/fuzz_replay_test.cpp
  tests/proof/process_test.cpp
  tests/run/process_test.cpp
  tests/stats/stats_process_test.cpp
  tests/textio/path_test.cpp
  tests/textio/recordfile_test.cpp
  tests/tools/demo_test.cpp)
set(KESTREL_WINDOWS_TESTS
  tests/windows/windows_test.cpp)

# Beside the test suite: kestrel.exe on a console (script(1) gives Wine a
# terminal), and the demo day played by the Linux build (KESTREL_HOST_BUILD,
# the `make` build) and by kestrel.exe, run for run.
if(CMAKE_CROSSCOMPILING)
  add_test(NAME WindowsConsole
    COMMAND sh ${CMAKE_SOURCE_DIR}/tools/windows/console_check.sh
      ${KESTREL_TEST_BINARY} ${CMAKE_BINARY_DIR}/console-check)
  set(KESTREL_HOST_BUILD "" CACHE PATH "The Linux build the demo day is compared with")
  if(KESTREL_HOST_BUILD)
    add_test(NAME WindowsDemoDay
      COMMAND sh ${CMAKE_SOURCE_DIR}/tools/windows/demo_day.sh
        ${KESTREL_HOST_BUILD}/kestrel ${KESTREL_HOST_BUILD}/kestrel_sample
        ${KESTREL_TEST_BINARY} ${CMAKE_BINARY_DIR}/demo-day)
  endif()
endif()
