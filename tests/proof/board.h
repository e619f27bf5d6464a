// A small BBS laid out in one directory for the proof tests: kestrel.cfg
// with every output switched on, a node snapshot, a full day history, the
// RemoteAccess and FrontDoor files. The directory is the program
// directory; every configured path is absolute, so runs may start from any
// current directory.
#ifndef KESTREL_TESTS_PROOF_BOARD_H_
#define KESTREL_TESTS_PROOF_BOARD_H_

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace kestrel::test {

// 4 February 1997, the day of FixedClock's default date "02-04-1997".
inline constexpr int kToday = 2450484;

// The 45 records of the board's history before the run: days kToday - 1
// down to kToday - 45, so that the run's call starts a new day.
std::string OldHistory();
// The history after the board's call was processed: today's record (3
// messages, 1 call) in front, the oldest day dropped.
std::string NewHistory();

// The board's kestrel.cfg with some key lines replaced: a key mapped to ""
// loses its line, any other text takes the line's place ("{dir}" in it
// stands for `dir`); `extra` lines are added at its end.
std::string BoardConfigurationWith(
    const std::string& dir, const std::map<std::string, std::string>& lines,
    const std::string& extra = "");

// The text of a kestrel.cfg for a board in `dir` (ending in "/"), with the
// four graphs, FrontDoor's three outputs and both callers-list files.
std::string BoardConfiguration(const std::string& dir);

// Lays the board into `dir`: kestrel.cfg, kestrel.tmp with node 1's
// snapshot (user 1 with 140 messages; USERS.BBS now says 143), the old
// history, kestrel.log with its header and one line, USERS.BBS,
// LASTCALL.BBS (three callers), INBOUND.HIS (two records), LASTCALL.FD and
// FrontDoor's log frodo.log.
void LayBoard(const std::string& dir);

// Lays a board of today's callers list and its web page into `dir`:
// LASTCALL.BBS of `callers` records of Night Owl, and a kestrel.cfg with
// CALLERS 1 and WEBPATH `dir`web (the directory is the caller's to make).
void LayWebListBoard(const std::string& dir, size_t callers);

// Every file a full run ("/L /F /CT /CY") writes, in the order it writes
// them.
const std::vector<std::string>& BoardOutputs();

// The tail of a full run.
inline constexpr const char kFullRun[] = "/L /F /CT /CY";

// The board laid in a fresh directory that is also the current directory
// (where EXITINFO.BBS is looked for), for runs in this process with the
// fixed clock and a captured console.
class BoardTest : public testing::Test {
 protected:
  void SetUp() override { LayBoard(dir_.path()); }
  // A run with the command tail, on a console cleared first.
  int RunWith(const std::string& tail);

  TempDir dir_;
  InDirectory cwd_{dir_.path()};
  FixedClock clock_;
  CapturedConsole console_;
};

}  // namespace kestrel::test

#endif  // KESTREL_TESTS_PROOF_BOARD_H_
