#include "stats/snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/record_builders.h"
#include "support/test_support.h"
#include "textio/fatal.h"

namespace kestrel {
using namespace std::string_literals;
namespace {

using test::ExitInfoBytes;
using test::SnapshotBytes;

// A snapshot run reads EXITINFO.BBS from the current directory, so each
// test runs in a directory of its own, apart from the program directory.
class SnapshotRunTest : public ::testing::Test {
 protected:
  void Snapshot(float node_number) {
    Settings settings;
    settings.usersDir = program_dir_.path();
    settings.nodeNumber = node_number;
    RunContext context{console_, clock_, program_dir_.path()};
    SnapshotRun(settings, context);
  }
  std::string Tmp() const { return program_dir_ / "kestrel.tmp"; }

  test::TempDir node_dir_, program_dir_;
  // Members are built in this order and destroyed in reverse, so node_dir_ exists before the
  // switch into it and outlasts in_node_dir_.
  test::InDirectory in_node_dir_{node_dir_.path()};
  test::CapturedConsole console_;
  test::FixedClock clock_;
};

TEST_F(SnapshotRunTest, Node3IntoAnEmptyFileGivesTheTwentyByteFile) {
  test::WriteFile(node_dir_ / "EXITINFO.BBS", ExitInfoBytes(5, 10));
  Snapshot(3);
  EXPECT_EQ(test::ReadFile(Tmp()), std::string(16, '\0') + "\x05\x00\x0A\x00"s);
  EXPECT_EQ(
      console_.transcript,
      "{14}          \xC3\xC4{9} Placing current data in temp file...\n{14}");
}

TEST_F(SnapshotRunTest, NodeNumbersRoundHalfToEvenWithoutUpperBound) {
  test::WriteFile(node_dir_ / "exitinfo.bbs", ExitInfoBytes(0x1234, 0xFFFE));
  struct Case {
    float node;
    size_t offset;
  } cases[] = {{1, 0}, {2.5f, 8}, {3.5f, 24}, {1000, 999 * 8}};
  for (const Case& c : cases) {
    // Without this an earlier case's record would stay in the file. Starting from nothing, 2.5
    // becomes node 2 behind 8 zeros and 3.5 becomes node 4 behind 24.
    std::filesystem::remove(Tmp());
    Snapshot(c.node);
    EXPECT_EQ(test::ReadFile(Tmp()),
              std::string(c.offset, '\0') + "\x34\x12\xFE\xFF"s)
        << c.node;
  }
}

TEST_F(SnapshotRunTest,
       WritesOnlyItsFourBytesAndReplacesAnUnprocessedSnapshot) {
  // Node 1 filled, node 2 holding an old snapshot, and bytes 4 to 7 of each
  // record holding something Kestrel never touches.
  std::string before = SnapshotBytes(1, 2) + "\xAA\xAA\xAA\xAA" +
                       SnapshotBytes(3, 4) + "\xBB\xBB\xBB\xBB";
  test::WriteFile(Tmp(), before);
  test::WriteFile(node_dir_ / "exitinfo.bbs", ExitInfoBytes(77, 300));
  Snapshot(2);
  EXPECT_EQ(test::ReadFile(Tmp()), SnapshotBytes(1, 2) + "\xAA\xAA\xAA\xAA" +
                                       SnapshotBytes(77, 300) +
                                       "\xBB\xBB\xBB\xBB");
}

// No EXITINFO.BBS in the current directory: the empty snapshot of a lost
// carrier, as before, but no EXITINFO.BBS is created and the directory is
// named on the error output.
TEST_F(SnapshotRunTest, MissingExitInfoStoresTheEmptySnapshotAndWarns) {
  test::WriteFile(Tmp(), SnapshotBytes(4, 9));
  Snapshot(1);
  EXPECT_EQ(test::ReadFile(Tmp()), std::string(4, '\0'));
  EXPECT_FALSE(test::FileExists(node_dir_ / "exitinfo.bbs"));
  std::string dir = node_dir_.path();
  dir.pop_back();  // without its "/"
  EXPECT_EQ(console_.errors,
            std::vector<std::string>{"Warning: no EXITINFO.BBS in " + dir +
                                     "; is this the node's directory?"});
  EXPECT_EQ(NoExitInfoWarning("/"),
            "Warning: no EXITINFO.BBS in /; is this the node's directory?");
  EXPECT_EQ(NoExitInfoWarning("C:\\BBS\\NODE1\\"),
            "Warning: no EXITINFO.BBS in C:\\BBS\\NODE1; is this the node's "
            "directory?");
  EXPECT_EQ(NoExitInfoWarning("C:\\"),
            "Warning: no EXITINFO.BBS in C:\\; is this the node's directory?");
}

TEST_F(SnapshotRunTest, NodeTooLargeForARecordNumberIsFatalAndWritesNothing) {
  test::WriteFile(node_dir_ / "exitinfo.bbs", ExitInfoBytes(5, 10));
  FatalError error = test::FatalErrorOf([&] { Snapshot(3e9f); });
  EXPECT_EQ(error.message(), kBadRecordNumber);
  EXPECT_EQ(error.concern().rfind(Tmp() + " record of node ", 0), 0u)
      << error.concern();
  EXPECT_EQ(test::FileSize(Tmp()), 0);
}

}  // namespace
}  // namespace kestrel
