// The files of examples/ as a sysop installs them, on a board laid out as
// they expect it (/bbs: the link "kestrel" and kestrel.cfg; ra/, text/, www/,
// fd/, node1/, node2/), moved into a scratch directory: the node script
// through a two-node day, the nightly event's cron line and systemd
// service, the logrotate snippet, and the files of a board's DOS days.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "sample_bbs.h"
#include "support/process.h"
#include "support/record_builders.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

// `text` with every `from` that starts a path (no letter, digit or "/"
// before it) replaced by `to`.
std::string Replaced(std::string text, const std::string& from,
                     const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at)) {
    if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) ||
                   text[at - 1] == '/')) {
      at += from.size();
      continue;
    }
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

// `text` split at CR LF; the last piece is what follows the last CR LF.
std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos;
       at = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, at - start));
    start = at + 2;
  }
  lines.push_back(text.substr(start));
  return lines;
}

test::ProcessResult Shell(const std::string& command,
                          const std::string& cwd = "/") {
  return test::RunProcess("/bin/sh", {"-c", command}, cwd);
}

bool HaveTool(const std::string& name) {
  return Shell("command -v " + name + " >/dev/null").exit_code == 0;
}

// A test of a tool that is not installed is skipped, but not in CI, which
// installs the tool.
#define REQUIRE_TOOL(name)                                                  \
  do {                                                                      \
    if (!HaveTool(name)) {                                                  \
      if (std::getenv("CI") != nullptr) FAIL() << name " is not installed"; \
      GTEST_SKIP() << name " is not installed";                             \
    }                                                                       \
  } while (false)

// The log's two header lines, CP437 (0xBF and 0xB3 are the marks).
const std::string kLogHeader =
    "   Date\xBF    Time\xBF         Name\xBF            Posted\xBF Temp\xBF "
    "User\xBF"
    " Post\xBF Call\xBF\r\n"
    "       \xB3        \xB3             \xB3                  \xB3     \xB3   "
    "  \xB3"
    "     \xB3     \xB3\r\n";

// The rows of a plain callers list for Tom Okafor's and Rosa Delgado's calls
// of the sample board (0xB3 is the vertical bar; a row ends in a blank).
const std::string kTomRow =
    "     \xB3 1 \xB3 \xB3Tom Okafor              \xB3 \xB3"
    "28800 \xB3 \xB3"
    "07:42-08:05 \xB3 \xB3"
    "389 \xB3 ";
const std::string kRosaRow =
    "     \xB3 2 \xB3 \xB3Rosa Delgado            \xB3 \xB3"
    "14400 \xB3 \xB3"
    "07:55-08:31 \xB3 \xB3"
    "144 \xB3 ";

class ExamplesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board_ = dir_.path().substr(0, dir_.path().size() - 1);
    for (const char* sub : {"ra", "text", "fd", "node1", "node2", "www"}) {
      std::filesystem::create_directory(dir_ / sub);
    }
    ASSERT_EQ(::symlink(KESTREL_BINARY, (dir_ / "kestrel").c_str()), 0);
    // The example's web pages go to the board's www/.
    test::WriteFile(dir_ / "kestrel.cfg", Example("kestrel.cfg"));
    WriteUsers(sample::SampleUsers());
    test::WriteFile(dir_ / "ra/LASTCALL.BBS", "");
  }

  // An example with the board's directory in place of /bbs.
  std::string Example(const std::string& name) const {
    return Replaced(test::ReadFile(KESTREL_SOURCE_DIR "/examples/" + name),
                    "/bbs", board_);
  }

  void WriteUsers(const std::vector<sample::User>& users) {
    std::string bytes;
    for (const sample::User& user : users)
      bytes += sample::UserRecordBytes(user);
    test::WriteFile(dir_ / "ra/USERS.BBS", bytes);
  }

  // The node script, started as a DOS emulator's host command would be:
  // from a directory that is not the node's.
  test::ProcessResult NodeScript(int node, const std::string& phase) {
    std::string script = dir_ / "kestrel-node.sh";
    if (!test::FileExists(script))
      test::WriteFile(script, Example("kestrel-node.sh"));
    return test::RunProcess("/bin/sh", {script, std::to_string(node), phase},
                            "/");
  }

  // One call on `node` from logon to logoff, through the node script.
  void Call(int node, int user, int posted, const char* log_on,
            const char* log_off, uint16_t baud) {
    sample::LogOn(dir_.path(), node, user);
    auto during = NodeScript(node, "during");
    ASSERT_EQ(during.exit_code, 0) << during.err;
    sample::LogOff(dir_.path(), node, user, posted, log_on, log_off, baud);
    auto after = NodeScript(node, "after");
    ASSERT_EQ(after.exit_code, 0) << after.err;
    EXPECT_EQ(after.err, "");
  }

  void ExpectYesterdaysListsOfTomAndRosa() {
    std::vector<std::string> lines =
        CrLfLines(test::ReadFile(dir_ / "text/yest.asc"));
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0],
              "              Yesterday's Callers to: The Kestrel's Nest");
    EXPECT_EQ(lines[4], kTomRow);
    EXPECT_EQ(lines[5], kRosaRow);
    EXPECT_GT(test::FileSize(dir_ / "text/yest.ans"), 0);
    EXPECT_GT(test::FileSize(dir_ / "text/calls.asc"), 0);
  }

  test::TempDir dir_;
  std::string board_;  // the board's directory, no trailing "/"
};

// Two callers on line at once on a two-node board: each node's snapshot
// and processing run, started through the one node script.
TEST_F(ExamplesTest, NodeScriptCountsATwoNodeDay) {
  sample::LogOn(dir_.path(), 1, 3);
  ASSERT_EQ(NodeScript(1, "during").exit_code, 0);
  sample::LogOn(dir_.path(), 2, 2);
  ASSERT_EQ(NodeScript(2, "during").exit_code, 0);
  sample::LogOff(dir_.path(), 1, 3, 2, "07:42", "08:05", 28800);
  auto after1 = NodeScript(1, "after");
  ASSERT_EQ(after1.exit_code, 0) << after1.err;
  sample::LogOff(dir_.path(), 2, 2, 4, "07:55", "08:31", 14400);
  auto after2 = NodeScript(2, "after");
  ASSERT_EQ(after2.exit_code, 0) << after2.err;

  std::string history = test::ReadFile(dir_ / "kestrel.dat");
  ASSERT_EQ(history.size(), 360u);
  EXPECT_EQ(test::GetI16(history, 4), 6);  // today's messages
  EXPECT_EQ(test::GetI16(history, 6), 2);  // today's calls
  EXPECT_EQ(history.substr(8), std::string(352, '\0'));

  std::vector<std::string> log =
      CrLfLines(test::ReadFile(dir_ / "kestrel.log"));
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[0] + "\r\n" + log[1] + "\r\n", kLogHeader);
  EXPECT_EQ(log[2].substr(18),
            "--> Tom Okafor                 2   210   212     2     1");
  EXPECT_EQ(log[3].substr(18),
            "--> Rosa Delgado               4    57    61     6     2");
  EXPECT_EQ(log[4], "");

  std::vector<std::string> today =
      CrLfLines(test::ReadFile(dir_ / "text/today.asc"));
  ASSERT_GE(today.size(), 7u);
  EXPECT_EQ(today[0], "                Today's Callers to: The Kestrel's Nest");
  EXPECT_EQ(today[4], kTomRow);
  EXPECT_EQ(today[5], kRosaRow);
  // Both calls passed on to FrontDoor: two history records, two log lines.
  EXPECT_EQ(test::FileSize(dir_ / "fd/inbound.his"), 2 * 102);
  EXPECT_EQ(CrLfLines(test::ReadFile(dir_ / "fd/MAILER.LOG")).size(), 3u);
  EXPECT_EQ(test::FileSize(dir_ / "fd/lastcall.fd"), 224);
  // Each snapshot was cleared by its processing run: node 1's record and
  // the four snapshot bytes of node 2's.
  EXPECT_EQ(test::ReadFile(dir_ / "kestrel.tmp"), std::string(12, '\0'));
}

TEST_F(ExamplesTest, NodeScriptWithoutNodeAndPhaseShowsItsUsage) {
  for (std::vector<std::string> args :
       {std::vector<std::string>{}, std::vector<std::string>{"1", "logon"}}) {
    test::WriteFile(dir_ / "kestrel-node.sh", Example("kestrel-node.sh"));
    args.insert(args.begin(), dir_ / "kestrel-node.sh");
    auto result = test::RunProcess("/bin/sh", args, "/");
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.err, "usage: kestrel-node.sh NODE during|after\n");
  }
  EXPECT_FALSE(test::FileExists(dir_ / "kestrel.tmp"));
}

// The cron line's command, as cron hands it to /bin/sh, and the systemd
// service's command in its working directory, each after yesterday's two
// calls: yesterday's lists and the graphs, nothing on the console.
TEST_F(ExamplesTest, NightlyEventWritesYesterdaysLists) {
  Call(1, 3, 2, "07:42", "08:05", 28800);
  Call(2, 2, 4, "07:55", "08:31", 14400);

  std::string command;
  std::string cron = Example("kestrel.cron");
  for (size_t start = 0, end;
       (end = cron.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = cron.substr(start, end - start);
    if (line.empty() || line[0] == '#') continue;
    ASSERT_TRUE(command.empty()) << "a second cron line: " << line;
    // Five time fields and the user, then the command.
    size_t at = 0;
    for (int field = 0; field < 6; ++field)
      at = line.find(' ', line.find_first_not_of(' ', at));
    command = line.substr(line.find_first_not_of(' ', at));
  }
  ASSERT_FALSE(command.empty());
  auto run = Shell(command);  // cron starts it in the user's home
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  ExpectYesterdaysListsOfTomAndRosa();

  std::string unit = Example("kestrel-nightly@.service");
  auto setting = [&unit, this](const std::string& key) {
    size_t at = unit.find("\n" + key + "=");
    EXPECT_NE(at, std::string::npos) << key;
    at += key.size() + 2;
    return Replaced(unit.substr(at, unit.find('\n', at) - at), "%f", board_);
  };
  std::string exec_start = setting("ExecStart");
  std::vector<std::string> args;
  for (size_t at = 0; at != std::string::npos;) {
    size_t end = exec_start.find(' ', at);
    args.push_back(
        exec_start.substr(at, end == std::string::npos ? end : end - at));
    at = end == std::string::npos ? end : end + 1;
  }
  for (const char* list :
       {"text/yest.asc", "text/yest.ans", "text/calls.asc"}) {
    std::filesystem::remove(dir_ / list);
  }
  std::string binary = args.front();
  args.erase(args.begin());
  auto service = test::RunProcess(binary, args, setting("WorkingDirectory"));
  EXPECT_EQ(service.exit_code, 0) << service.err;
  EXPECT_EQ(service.err, "");
  ExpectYesterdaysListsOfTomAndRosa();
}

// The server unit's command in its working directory serves a request of
// node 1 and ends on SIGTERM, as systemctl stop sends it.
TEST_F(ExamplesTest, ServeUnitServesTheNodeDirectories) {
  std::string unit = Example("kestrel-serve@.service");
  auto setting = [&unit, this](const std::string& key) {
    size_t at = unit.find("\n" + key + "=");
    EXPECT_NE(at, std::string::npos) << key;
    at += key.size() + 2;
    return Replaced(unit.substr(at, unit.find('\n', at) - at), "%f", board_);
  };
  std::vector<std::string> args;
  std::string exec_start = setting("ExecStart");
  for (size_t at = 0; at != std::string::npos;) {
    size_t end = exec_start.find(' ', at);
    args.push_back(
        exec_start.substr(at, end == std::string::npos ? end : end - at));
    at = end == std::string::npos ? end : end + 1;
  }
  std::string binary = args.front();
  args.erase(args.begin());
  sample::LogOn(dir_.path(), 1, 3);
  int server = test::Start({binary, args, setting("WorkingDirectory"),
                            dir_ / "serve.log", dir_ / "serve.err"});
  test::WriteFile(dir_ / "node1/KESTREL.RQT", "/T /N1\r\n");
  std::filesystem::rename(dir_ / "node1/KESTREL.RQT",
                          dir_ / "node1/KESTREL.REQ");
  for (int i = 0; i < 4000 && test::FileExists(dir_ / "node1/KESTREL.REQ");
       ++i) {
    ::usleep(5000);
  }
  ::kill(server, SIGTERM);
  EXPECT_EQ(test::Wait(server), 0);
  EXPECT_FALSE(test::FileExists(dir_ / "node1/KESTREL.REQ"));
  EXPECT_EQ(test::ReadFile(dir_ / "node1/KESTREL.OUT"),
            " Kestrel  \xBF  Version 1.0\r\n"
            "          \xC3\xC4 Getting Configuration\r\n"
            "          \xC3\xC4 Placing current data in temp file...\r\n"
            "          \xC0\xC4 Finished!\r\n");
  EXPECT_EQ(test::ReadFile(dir_ / "serve.err"), "");
}

// The instance names the board's program directory; systemd-analyze also
// checks that the instance's kestrel exists and can be executed.
TEST_F(ExamplesTest, SystemdUnitsVerify) {
  REQUIRE_TOOL("systemd-analyze");
  test::TempDir units;
  for (const char* unit : {"kestrel-nightly@.service", "kestrel-nightly@.timer",
                           "kestrel-serve@.service"}) {
    std::filesystem::copy_file(
        KESTREL_SOURCE_DIR "/examples/" + std::string(unit), units / unit);
  }
  auto escaped = Shell("systemd-escape --path '" + board_ + "'");
  ASSERT_EQ(escaped.exit_code, 0) << escaped.err;
  std::string instance = escaped.out.substr(0, escaped.out.find('\n'));
  std::string verify = "systemd-analyze verify '" +
                       units / ("kestrel-nightly@" + instance) + ".service' '" +
                       units / ("kestrel-nightly@" + instance) + ".timer' '" +
                       units / ("kestrel-serve@" + instance) + ".service'";
  auto result = Shell(verify);
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  EXPECT_EQ(result.err, "");
  // A board without its kestrel link fails the same check.
  std::filesystem::remove(dir_ / "kestrel");
  EXPECT_NE(Shell(verify).exit_code, 0);
}

// The snippet passes logrotate's dry run; a real rotation keeps every line
// written, and the next runs start both logs anew.
TEST_F(ExamplesTest, LogrotateSnippetRotatesBothLogs) {
  REQUIRE_TOOL("logrotate");
  std::string config = dir_ / "logrotate.conf";
  std::string state = dir_ / "logrotate.state";
  test::WriteFile(config, Example("kestrel.logrotate"));
  ::chmod(config.c_str(), 0644);
  auto dry = Shell("logrotate -d -s '" + state + "' '" + config + "'");
  EXPECT_EQ(dry.exit_code, 0) << dry.err;
  EXPECT_EQ(dry.err.find("error"), std::string::npos) << dry.err;

  Call(1, 3, 2, "07:42", "08:05", 28800);
  std::string old_log = test::ReadFile(dir_ / "kestrel.log");
  std::string old_fd_log = test::ReadFile(dir_ / "fd/MAILER.LOG");
  auto rotate = Shell("logrotate -f -s '" + state + "' '" + config + "'");
  ASSERT_EQ(rotate.exit_code, 0) << rotate.err;
  EXPECT_EQ(test::ReadFile(dir_ / "kestrel.log.1"), old_log);
  EXPECT_EQ(test::ReadFile(dir_ / "fd/MAILER.LOG.1"), old_fd_log);
  EXPECT_FALSE(test::FileExists(dir_ / "kestrel.log"));
  EXPECT_FALSE(test::FileExists(dir_ / "fd/MAILER.LOG"));

  Call(2, 2, 4, "07:55", "08:31", 14400);
  std::vector<std::string> log =
      CrLfLines(test::ReadFile(dir_ / "kestrel.log"));
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0] + "\r\n" + log[1] + "\r\n", kLogHeader);
  EXPECT_EQ(log[2].substr(18),
            "--> Rosa Delgado               4    57    61     6     2");
  EXPECT_EQ(CrLfLines(test::ReadFile(dir_ / "fd/MAILER.LOG")).size(), 2u);
}

// kestrel.dat, kestrel.tmp and kestrel.log copied as they are from the
// board's DOS days, with their upper-case names: the next run takes them
// as they stand, keeps every old byte and creates no second file.
TEST_F(ExamplesTest, FilesOfTheDosDaysCarryOver) {
  std::string history;
  for (int k = 1; k <= 45; ++k) {
    history += test::DayBytes(2450000 - k, 10 + k, k % 7 + 1);
  }
  test::WriteFile(dir_ / "KESTREL.DAT", history);
  // Node 1's snapshot of Tom Okafor at 210 messages; node 2's of user 2.
  std::string snapshots = test::SnapshotBytes(3, 210) + std::string(4, '\0') +
                          test::SnapshotBytes(2, 57) + std::string(4, '\0');
  test::WriteFile(dir_ / "KESTREL.TMP", snapshots);
  std::string old_log = kLogHeader +
                        "03/15/94 21:05:09 --> Lost Carrier               0    "
                        " 0    57    12     9\r\n";
  test::WriteFile(dir_ / "KESTREL.LOG", old_log);
  std::vector<sample::User> users = sample::SampleUsers();
  users[3].msgsPosted = 212;  // Tom posted two messages in the call
  WriteUsers(users);

  auto after = NodeScript(1, "after");
  ASSERT_EQ(after.exit_code, 0) << after.err;

  std::string new_history = test::ReadFile(dir_ / "KESTREL.DAT");
  ASSERT_EQ(new_history.size(), 360u);
  EXPECT_EQ(new_history.substr(8), history.substr(0, 352));
  EXPECT_EQ(test::GetI16(new_history, 4), 2);
  EXPECT_EQ(test::GetI16(new_history, 6), 1);
  std::string new_snapshots = test::ReadFile(dir_ / "KESTREL.TMP");
  EXPECT_EQ(new_snapshots.substr(0, 8), std::string(8, '\0'));
  EXPECT_EQ(new_snapshots.substr(8), snapshots.substr(8));
  std::string log = test::ReadFile(dir_ / "KESTREL.LOG");
  ASSERT_EQ(log.substr(0, old_log.size()), old_log);
  std::vector<std::string> added = CrLfLines(log.substr(old_log.size()));
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added[0].substr(18),
            "--> Tom Okafor                 2   210   212     2     1");
  for (const char* name : {"kestrel.dat", "kestrel.tmp", "kestrel.log"}) {
    EXPECT_FALSE(test::FileExists(dir_ / name)) << name;
  }
}

}  // namespace
}  // namespace kestrel
