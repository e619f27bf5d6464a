// The bulletins as the callers of other nodes meet them: read while two
// nodes rewrite them again and again, and after runs killed at random
// moments, each graph and callers list is always one whole bulletin.
// KESTREL_STRESS=full makes the runs many more.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "proof/board.h"
#include "proof/random_kills.h"
#include "support/process.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using test::FileExists;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The six bulletins of a "/B /CT" run.
const std::vector<std::string>& Bulletins() {
  static const std::vector<std::string> names = {
      "calls.ans", "calls.asc", "mess.ans",
      "mess.asc",  "today.ans", "today.asc",
  };
  return names;
}

// Two nodes, each its own program directory with its own history and
// board name, writing the same bulletins in the board's directory: their
// bulletins differ, so that a mix of two would show.
class TwoNodes {
 public:
  TwoNodes() {
    test::LayBoard(board_.path());
    for (int n = 0; n < 2; ++n) {
      std::string dir = board_ / ("node" + std::to_string(n + 1)) + "/";
      std::filesystem::create_directory(dir);
      std::string config = test::BoardConfiguration(board_.path());
      size_t name = config.find("The Night Owl BBS");
      config.replace(name, 17, n == 0 ? "The Night Owl BBS" : "The Early Bird");
      WriteFile(dir + "kestrel.cfg", config);
      WriteFile(dir + "kestrel.dat",
                n == 0 ? test::OldHistory() : test::NewHistory());
      dirs_.push_back(dir);
      programs_.push_back(test::InstallKestrel(dir));
    }
  }

  const std::string& board() const { return board_.path(); }
  const std::string& dir(int node) const { return dirs_[node]; }
  const std::string& program(int node) const { return programs_[node]; }

  // Runs each node once and adds the bulletins it writes to `versions`.
  void AddVersions(std::set<std::string>& versions) const {
    for (int n = 0; n < 2; ++n) {
      ASSERT_EQ(test::Wait(test::Start({program(n), {"/B", "/CT"}, dir(n)})),
                0);
      for (const std::string& name : Bulletins()) {
        versions.insert(ReadFile(board() + name));
      }
    }
  }

  // The board's directory holds nothing but its own files and bulletins.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names = test::DirectoryNames(board());
    std::set<std::string> known = {"node1",       "node2",        "kestrel.cfg",
                                   "kestrel.tmp", "kestrel.dat",  "kestrel.log",
                                   "USERS.BBS",   "LASTCALL.BBS", "INBOUND.HIS",
                                   "LASTCALL.FD", "frodo.log"};
    known.insert(Bulletins().begin(), Bulletins().end());
    names.erase(std::remove_if(
                    names.begin(), names.end(),
                    [&](const std::string& n) { return known.count(n) > 0; }),
                names.end());
    return names;
  }

 private:
  TempDir board_;
  std::vector<std::string> dirs_;
  std::vector<std::string> programs_;
};

TEST(BulletinTest, ReadersOnOtherNodesOnlyEverSeeWholeBulletins) {
  TwoNodes nodes;
  // The complete bulletins, also those of a date that turns while the
  // test runs.
  std::set<std::string> versions;
  nodes.AddVersions(versions);
  ASSERT_EQ(versions.size(), 12u);

  const int runs = test::FullStress() ? 1000 : 100;
  std::vector<int> pids;
  for (int n = 0; n < 2; ++n) {
    std::string script = "i=0; while [ $i -lt " + std::to_string(runs) +
                         " ]; do '" + nodes.program(n) +
                         "' /B /CT || exit 1; i=$((i+1)); done; : > done";
    // Leaks are the other tests' business; here the runs are to be quick.
    pids.push_back(test::Start({"/bin/sh",
                                {"-c", script},
                                nodes.dir(n),
                                "",
                                "",
                                {"ASAN_OPTIONS=detect_leaks=0"}}));
  }
  long reads = 0;
  std::set<std::string> seen;
  while (!FileExists(nodes.dir(0) + "done") ||
         !FileExists(nodes.dir(1) + "done")) {
    for (const std::string& name : Bulletins()) {
      std::string bytes = ReadFile(nodes.board() + name);
      ++reads;
      if (versions.count(bytes) == 0) {
        // Not one of the bulletins known so far: the date may have turned.
        std::set<std::string> later;
        nodes.AddVersions(later);
        if (later.count(bytes) == 0) {
          ADD_FAILURE() << name << " was read as " << bytes.size()
                        << " bytes that are no whole bulletin";
          break;
        }
      }
      seen.insert(bytes);
    }
    if (testing::Test::HasFailure()) break;
  }
  for (int pid : pids) EXPECT_EQ(test::Wait(pid), 0);
  // Both nodes' bulletins were met, under hundreds of rewrites each.
  EXPECT_GT(seen.size(), 6u);
  EXPECT_GT(reads, 100);
  EXPECT_EQ(nodes.Leftovers(), std::vector<std::string>{});
}

TEST(BulletinTest, RunsKilledAtRandomMomentsLeaveWholeBulletins) {
  TwoNodes nodes;
  std::set<std::string> versions;
  nodes.AddVersions(versions);

  // Leaks are the other tests' business: a killed run has none to report,
  // and without the leak check at its end a run's time is its work.
  auto run = [&](int node) {
    return test::Launch{nodes.program(node),
                        {"/B", "/CT"},
                        nodes.dir(node),
                        "",
                        "",
                        {"ASAN_OPTIONS=detect_leaks=0"}};
  };
  test::RandomKills kills(test::FullStress() ? 400 : 60, 20261223,
                          test::QuickestRunMicroseconds(run(0), 3),
                          nodes.board());
  while (kills.More()) {
    SCOPED_TRACE("kill " + std::to_string(kills.attempts()) + ": " +
                 kills.Summary());
    int status = kills.KillOne(run(kills.attempts() % 2));
    ASSERT_TRUE(status == 0 || status == 128 + SIGKILL) << status;
    for (const std::string& name : Bulletins()) {
      std::string bytes = ReadFile(nodes.board() + name);
      if (versions.count(bytes) == 0)
        nodes.AddVersions(versions);  // a new date
      EXPECT_EQ(versions.count(bytes), 1u) << name << " is no whole bulletin";
    }
    if (testing::Test::HasFailure()) break;
  }
  EXPECT_GE(kills.midRun(), kills.wanted() / 5) << kills.Summary();

  // The new files that killed runs left behind do not stand in the way of
  // the next runs.
  std::set<std::string> after;
  nodes.AddVersions(after);
  for (const std::string& name : Bulletins()) {
    EXPECT_EQ(after.count(ReadFile(nodes.board() + name)), 1u) << name;
  }
}

}  // namespace
}  // namespace kestrel
