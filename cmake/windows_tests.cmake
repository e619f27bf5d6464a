# The test suite of a Windows build. Cross-built on Linux, it runs under
# Wine (CMAKE_CROSSCOMPILING_EMULATOR), where the Linux root is drive Z:.
if(CMAKE_CROSSCOMPILING)
  set(KESTREL_TEST_ROOT "Z:")
endif()

set(KESTREL_TEST_PLATFORM_SOURCES
  tests/support/process_windows.cpp
  tests/support/test_support_windows.cpp)

# The tests that run on Windows: those of behaviour that is the same on
# every platform, and tests/windows/ for what is Windows' own. The rest test
# POSIX behaviour (pseudo terminals, fork and signals, symbolic links, file
# modes, the case lookup of names, /dev/full) or the source tree, and run
# on Linux.
set(KESTREL_WINDOWS_TEST_SOURCES
  tests/base/console_test.cpp
  tests/base/daynumber_test.cpp
  tests/callers/callers_table_test.cpp
  tests/frontdoor/history_record_test.cpp
  tests/frontdoor/last_caller_test.cpp
  tests/frontdoor/lastcall_fd_test.cpp
  tests/frontdoor/log_line_test.cpp
  tests/graphs/colour_test.cpp
  tests/graphs/graph_files_test.cpp
  tests/graphs/graph_model_test.cpp
  tests/proof/board.cpp
  tests/proof/fault_sweep_test.cpp
  tests/proof/truncation_test.cpp
  tests/records/user_files_test.cpp
  tests/run/command_line_test.cpp
  tests/run/config_test.cpp
  tests/run/help_test.cpp
  tests/run/run_test.cpp
  tests/stats/activity_log_test.cpp
  tests/stats/processing_test.cpp
  tests/stats/snapshot_test.cpp
  tests/textio/format_test.cpp
  tests/textio/text_test.cpp
  tests/tools/sample_bbs_test.cpp
  tests/web/ansi_screen_test.cpp
  tests/web/web_json_test.cpp
  tests/web/web_page_test.cpp
  tests/web/web_text_test.cpp
  tests/windows/bulletin_reader_test.cpp
  tests/windows/windows_test.cpp)

# Beside the test suite: kestrel.exe on a console (script(1) gives Wine a
# terminal), the demo day played by the Linux build (KESTREL_HOST_BUILD,
# the `make` build) and by kestrel.exe, run for run, and the zip's node
# batch files run by Wine's cmd.exe.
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
    # Each pair of runs must fit into one second: alone, it does.
    set_tests_properties(WindowsDemoDay PROPERTIES RUN_SERIAL TRUE)
    add_test(NAME WindowsBatchFiles
      COMMAND sh ${CMAKE_SOURCE_DIR}/tools/windows/batch_check.sh
        ${KESTREL_TEST_BINARY} ${KESTREL_HOST_BUILD}/kestrel_sample
        ${CMAKE_BINARY_DIR}/batch-check)
  endif()
endif()
