# The test suite of a Windows build. Cross-built on Linux, it runs under
# Wine (CMAKE_CROSSCOMPILING_EMULATOR), where the Linux root is drive Z:.
if(CMAKE_CROSSCOMPILING)
  set(KESTREL_TEST_ROOT "Z:")
endif()

set(KESTREL_TEST_PLATFORM_SOURCES
  tests/support/process_windows.cpp
  tests/support/test_support_windows.cpp)

# The tests that stay on Linux, each for its reason. Every other test of
# KESTREL_TEST_SOURCES runs on Windows too, and tests/windows/ adds what is
# Windows' own.
set(KESTREL_POSIX_ONLY_TESTS
  # /dev/full, symbolic links and file modes
  tests/callers/list_step_test.cpp
  # the machine's date through the POSIX calls localtime_r and timegm
  tests/frontdoor/frontdoor_step_test.cpp
  tests/stats/stats_process_test.cpp
  # the POSIX files of the platform layer
  tests/platform/posix_test.cpp
  # runs killed by signals at random moments
  tests/proof/bulletin_test.cpp
  tests/proof/process_test.cpp
  tests/proof/random_kills.cpp
  # the fuzz targets, which are built on Linux only
  tests/proof/fuzz_replay_test.cpp
  # file modes, read as an unprivileged user
  tests/proof/check_agreement_test.cpp
  tests/run/check_test.cpp
  tests/run/setup_mistakes_test.cpp
  # the source tree and its documents, the same for every build
  tests/run/docs_test.cpp
  tests/structure/layers_test.cpp
  # symbolic links, and the console bytes of a POSIX pipe
  tests/run/process_test.cpp
  # the server's children found and signalled through /proc and kill
  # (tests/windows/ has the server under Wine)
  tests/run/serve_test.cpp
  # the lookup of names without regard to case (Windows ignores case
  # itself)
  tests/textio/path_test.cpp
  # /dev/full and file modes
  tests/textio/recordfile_test.cpp
  # /dev/full, symbolic links and file modes
  tests/textio/textfile_test.cpp
  # the shell scripts of the demo and of the sysop's Linux examples (sh,
  # cron, systemd, logrotate)
  tests/tools/demo_test.cpp
  tests/tools/examples_test.cpp
  # directory listings and inode numbers through POSIX calls
  tests/web/web_run_test.cpp)
foreach(test ${KESTREL_POSIX_ONLY_TESTS})
  if(NOT test IN_LIST KESTREL_TEST_SOURCES)
    message(FATAL_ERROR "${test} is not in KESTREL_TEST_SOURCES")
  endif()
endforeach()
list(REMOVE_ITEM KESTREL_TEST_SOURCES ${KESTREL_POSIX_ONLY_TESTS})
list(APPEND KESTREL_TEST_SOURCES tests/windows/bulletin_reader_test.cpp
  tests/windows/windows_check_test.cpp
  tests/windows/windows_test.cpp)

# Beside the test suite: kestrel.exe on a console (script(1) gives Wine a
# terminal), the demo day played by the Linux build (KESTREL_HOST_BUILD,
# the `make` build) and by kestrel.exe, run for run, and the zip's node
# batch files run by Wine's cmd.exe.
if(CMAKE_CROSSCOMPILING)
  add_test(NAME WindowsConsole
    COMMAND sh ${CMAKE_SOURCE_DIR}/tools/windows/console_check.sh
      ${KESTREL_TEST_BINARY} ${CMAKE_BINARY_DIR}/console-check
      $<TARGET_FILE:kestrel_tests>)
  # kestrel.exe --serve with requests written from the Linux side.
  add_test(NAME WindowsServe
    COMMAND sh ${CMAKE_SOURCE_DIR}/tools/windows/serve_check.sh
      ${KESTREL_TEST_BINARY} ${CMAKE_BINARY_DIR}/serve-check)
  set(KESTREL_HOST_BUILD "" CACHE PATH "The Linux build the demo day is compared with")
  if(KESTREL_HOST_BUILD)
    add_test(NAME WindowsDemoDay
      COMMAND sh ${CMAKE_SOURCE_DIR}/tools/windows/demo_day.sh
        ${KESTREL_HOST_BUILD}/kestrel ${KESTREL_HOST_BUILD}/kestrel_sample
        ${KESTREL_TEST_BINARY} ${CMAKE_BINARY_DIR}/demo-day)
    # Each pair of runs must fit into one second: alone, it does.
    set_tests_properties(WindowsDemoDay PROPERTIES RUN_SERIAL TRUE)
    add_test(NAME WindowsBatchFiles
      COMMAND sh ${CMAKE_SOURCE_DIR}/tools/windows/batch_check.sh
        ${KESTREL_TEST_BINARY} ${KESTREL_HOST_BUILD}/kestrel_sample
        ${CMAKE_BINARY_DIR}/batch-check)
  endif()
endif()
