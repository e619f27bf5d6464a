// `make demo` plays examples/demo.sh: the whole day must run to its end and
// tell the day's story in its numbers.
#include <gtest/gtest.h>

#include <string>

#include "support/process.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

TEST(DemoTest, TheSampleDayRunsToTheEnd) {
  test::TempDir dir;
  auto result =
      test::RunProcess("/bin/sh",
                       {KESTREL_SOURCE_DIR "/examples/demo.sh", KESTREL_BINARY,
                        KESTREL_SAMPLE_BINARY, dir / "demo"},
                       dir.path());
  ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
  EXPECT_EQ(result.err, "");
  // Into a pipe the consoles come as UTF-8 from the CP437 bytes.
  EXPECT_NE(result.out.find("\n          \xE2\x94\x94\xE2\x94\x80 Finished!\n"),
            std::string::npos);
  // The check of the set-up before the day finds nothing wrong.
  EXPECT_NE(
      result.out.find("\n  ok     1. processing run for node 1 (record 1 of "
                      "kestrel.tmp), with its line in kestrel.log\n"),
      std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("\n0 errors, "), std::string::npos) << result.out;
  // Seven processing runs: the hidden sysop and the lost carrier add no
  // call, all 25 messages count.
  EXPECT_NE(result.out.find(
                " --> Lost Carrier               0     0   418    12     2\n"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find(
                " --> Dale Brewer                3   140   143    25     5\n"),
            std::string::npos)
      << result.out;
  for (const char* file :
       {"bulletins/calls.ans", "bulletins/today.asc", "fd/inbound.his",
        "fd/lastcall.fd", "kestrel/kestrel.log"}) {
    EXPECT_GT(test::FileSize(dir / "demo/" + file), 0) << file;
    EXPECT_NE(result.out.find(std::string("  ") + file + "\n"),
              std::string::npos)
        << file;
  }
}

}  // namespace
}  // namespace kestrel
