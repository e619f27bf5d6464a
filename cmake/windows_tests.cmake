# The test suite of a Windows build. Cross-built on Linux, it runs under
# Wine (CMAKE_CROSSCOMPILING_EMULATOR), where the Linux root is drive Z:.
if(CMAKE_CROSSCOMPILING)
  set(KESTREL_TEST_ROOT "Z:")
endif()

# Tests of POSIX behaviour (pseudo terminals, fork, symbolic links, file
# modes, the case lookup of names) have Windows counterparts in
# tests/windows/ or do not apply.
list(REMOVE_ITEM KESTREL_TEST_SOURCES
  tests/callers/callers_run_test.cpp
  tests/callers/list_step_test.cpp
  tests/frontdoor/frontdoor_step_test.cpp
  tests/proof/fuzz_replay_test.cpp
  tests/proof/process_test.cpp
  tests/run/process_test.cpp
  tests/stats/stats_process_test.cpp
  tests/textio/path_test.cpp
  tests/textio/recordfile_test.cpp
  tests/tools/demo_test.cpp
)
list(APPEND KESTREL_TEST_SOURCES
  tests/support/test_support_windows.cpp
)
