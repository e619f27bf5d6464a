// kestrel --serve: the real binary serving two node directories, requests
// written into them as a DOS node's batch file leaves them.
#include "run/serve.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "support/process.h"
#include "support/record_builders.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using test::FileExists;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(ReadRequestTest, TakesOneLineAndRefusesWhatACommandLineCannotHold) {
  struct Case {
    std::string bytes;
    std::string tail;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"/T /N1\r\n", "/T /N1", ""},
      {"/N2 /L /CT\n", "/N2 /L /CT", ""},
      {"\r\n", "", ""},
      {"  /b  /f \x81\r\n", "  /b  /f \x81", ""},
      {"", "", "is empty"},
      {"/T /N1", "", "has no line end"},
      {"/T /N1\r", "", "has no line end"},
      {"/T\r\n/N1\r\n", "", "holds more than one line"},
      {"/T\r\n\x1A", "", "holds more than one line"},
      {"/T\x1B[2J\r\n", "",
       "holds the control byte 0x1B at column 3, which a command line does "
       "not take"},
      {std::string("/T\0/N1\n", 7), "",
       "holds the control byte 0x00 at column 3, which a command line does "
       "not take"},
      {"/T\t/N1\n", "",
       "holds the control byte 0x09 at column 3, which a command line does "
       "not take"},
      {"/T\r/N1\n", "",
       "holds the control byte 0x0D at column 3, which a command line does "
       "not take"},
      {std::string(4095, 'x') + "\n", std::string(4095, 'x'), ""},
      {std::string(4096, 'x') + "\n", "", "is longer than 4096 bytes"},
      {"/B --SERVE /tmp\r\n", "/B --SERVE /tmp",
       "asks for --serve, which only the sysop starts on the host"},
  };
  for (const Case& c : cases) {
    Request request = ReadRequest(c.bytes);
    EXPECT_EQ(request.problem, c.problem) << c.bytes.substr(0, 20);
    if (c.problem.empty()) {
      EXPECT_EQ(request.tail, c.tail);
    }
  }
}

TEST(DosLineEndsTest, EveryLineEndsWithCrLf) {
  EXPECT_EQ(DosLineEnds("a\nb\r\n\nc"), "a\r\nb\r\n\r\nc");
  EXPECT_EQ(DosLineEnds(""), "");
}

constexpr char kBanner[] = " Kestrel  \xBF  Version 1.0\r\n";
constexpr char kConfiguration[] =
    "          \xC3\xC4 Getting Configuration\r\n";
constexpr char kSnapshot[] =
    "          \xC3\xC4 Placing current data in temp file...\r\n";
constexpr char kProcessing[] = "          \xC3\xC4 Processing Data\r\n";
constexpr char kTodaysList[] =
    "          \xC3\xC4 Writing Today's Callers List\r\n";
constexpr char kFinished[] = "          \xC0\xC4 Finished!\r\n";

// A board in a scratch directory with two node directories and the server
// started on them (time limit 3 s), stopped by SIGTERM at the end.
class ServeTest : public testing::Test {
 protected:
  void SetUp() override {
    kestrel_ = test::InstallKestrel(dir_.path());
    WriteFile(dir_ / "kestrel.cfg",
              "USERS " + dir_.path() + "\r\nRAPATH " + dir_.path() +
                  "\r\nTEXTFILES " + dir_.path() +
                  "\r\nANSCALL NONE\r\nASCCALL NONE\r\nANSMESS NONE\r\n"
                  "ASCMESS NONE\r\nCALLERS 1\r\n");
    WriteFile(dir_ / "USERS.BBS", test::UserBytes("Tom Okafor", 0, 7));
    WriteFile(dir_ / "LASTCALL.BBS", "");
    for (const std::string& node : {node1_, node2_}) {
      std::filesystem::create_directory(node);
      WriteFile(node + "EXITINFO.BBS", std::string(2407, '\0'));
    }
  }
  void TearDown() override {
    if (pid_ > 0) {
      EXPECT_EQ(Stop(), 0);
    }
  }

  void StartServer(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--serve", "--time-limit=3", node1_,
                                     node2_};
    args.insert(args.end(), extra.begin(), extra.end());
    pid_ = test::Start(
        {kestrel_, args, dir_.path(), dir_ / "serve.log", dir_ / "serve.err"});
  }
  int Stop() {
    ::kill(pid_, SIGTERM);
    int code = test::Wait(pid_);
    pid_ = -1;
    return code;
  }
  // Writes the request as KESTREL.BAT does: a temporary name renamed.
  static void Ask(const std::string& node, const std::string& bytes,
                  const std::string& name = "KESTREL.REQ") {
    WriteFile(node + "KESTREL.RQT", bytes);
    std::filesystem::rename(node + "KESTREL.RQT", node + name);
  }
  // Waits until the path is gone (true) or 20 s have passed.
  static bool Gone(const std::string& path) {
    for (int i = 0; i < 4000; ++i) {
      std::error_code error;
      if (!std::filesystem::exists(
              std::filesystem::symlink_status(path, error))) {
        return true;
      }
      ::usleep(5000);
    }
    return false;
  }
  std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    std::ifstream in(dir_ / "serve.log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The child runs of the server, by their process ids.
  std::vector<int> Children() {
    std::vector<int> children;
    std::ifstream in("/proc/" + std::to_string(pid_) + "/task/" +
                     std::to_string(pid_) + "/children");
    for (int child; in >> child;) children.push_back(child);
    return children;
  }
  // Node 1's processing run of user 1's call: it waits for kestrel.dat
  // while a HeldLock holds it.
  void SnapshotForNode1() {
    WriteFile(dir_ / "kestrel.tmp", test::SnapshotBytes(1, 5));
  }
  // Holds Kestrel's inter-run lock on the file: a run that needs it waits.
  struct HeldLock {
    explicit HeldLock(const std::string& path) {
      fs::Open(path, fs::Access::kReadWrite, fs::Creation::kCreate, handle);
      fs::LockForRuns(handle, fs::LockMode::kExclusive);
    }
    ~HeldLock() { Release(); }
    void Release() {
      if (handle.open()) fs::Close(handle);
      handle = fs::Handle{};
    }
    fs::Handle handle;
  };

  TempDir dir_;
  std::string kestrel_;
  std::string node1_ = dir_ / "node1/";
  std::string node2_ = dir_ / "node2/";
  int pid_ = -1;
};

TEST_F(ServeTest, RunsTheRequestInTheNodeDirectoryAndAnswersIt) {
  // Left from before the server started, in lower case as a Linux tool
  // may write it; an old error file goes with the successful run.
  Ask(node1_, "/t /n1\r\n", "kestrel.req");
  WriteFile(node1_ + "KESTREL.ERR", "old\r\n");
  StartServer();
  ASSERT_TRUE(Gone(node1_ + "kestrel.req"));
  EXPECT_EQ(ReadFile(node1_ + "KESTREL.OUT"),
            std::string(kBanner) + kConfiguration + kSnapshot + kFinished);
  EXPECT_FALSE(FileExists(node1_ + "KESTREL.ERR"));
  // The snapshot of node 1's EXITINFO.BBS is in the server's program
  // directory.
  EXPECT_EQ(ReadFile(dir_ / "kestrel.tmp"), std::string(4, '\0'));

  Ask(node2_, "/B /NOBULL /CT\n");
  ASSERT_TRUE(Gone(node2_ + "KESTREL.REQ"));
  EXPECT_EQ(ReadFile(node2_ + "KESTREL.OUT"),
            std::string(kBanner) + kConfiguration + kTodaysList + kFinished);
  ASSERT_EQ(Stop(), 0);
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 2u);
  const std::string stamp = R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d )";
  EXPECT_TRUE(std::regex_match(
      lines[0],
      std::regex(stamp + node1_ + R"( "/t /n1" exit code 0, \d+ ms)")))
      << lines[0];
  EXPECT_TRUE(std::regex_match(
      lines[1],
      std::regex(stamp + node2_ + R"( "/B /NOBULL /CT" exit code 0, \d+ ms)")))
      << lines[1];
  EXPECT_EQ(ReadFile(dir_ / "serve.err"), "");
  // Nothing of the server's is left in the node directories.
  EXPECT_EQ(test::DirectoryNames(node2_),
            (std::vector<std::string>{"EXITINFO.BBS", "KESTREL.OUT"}));
}

TEST_F(ServeTest, AFailedRunLeavesItsFatalLineInTheErrorFile) {
  std::filesystem::remove(dir_ / "kestrel.cfg");
  StartServer();
  Ask(node1_, "/T /N1\r\n");
  ASSERT_TRUE(Gone(node1_ + "KESTREL.REQ"));
  EXPECT_EQ(ReadFile(node1_ + "KESTREL.OUT"),
            std::string(kBanner) + kConfiguration);
  EXPECT_EQ(ReadFile(node1_ + "KESTREL.ERR"),
            "File not found (" + dir_.path() + "kestrel.cfg)\r\n");
  EXPECT_EQ(LogLines().size(), 1u);
  EXPECT_NE(LogLines()[0].find(" \"/T /N1\" exit code 1, "), std::string::npos);
}

// A run's warnings reach the server's error output with the node
// directory in front; the run still succeeds.
TEST_F(ServeTest, ARunsWarningsGoToTheServersErrorOutput) {
  std::filesystem::remove(dir_ / "USERS.BBS");
  SnapshotForNode1();
  StartServer();
  Ask(node1_, "/N1\r\n");
  ASSERT_TRUE(Gone(node1_ + "KESTREL.REQ"));
  EXPECT_FALSE(FileExists(node1_ + "KESTREL.ERR"));
  EXPECT_EQ(ReadFile(node1_ + "KESTREL.OUT"),
            std::string(kBanner) + kConfiguration + kProcessing + kFinished);
  ASSERT_EQ(Stop(), 0);
  EXPECT_EQ(ReadFile(dir_ / "serve.err"),
            "Warning: " + node1_ + ": created an empty " + dir_.path() +
                "users.bbs; is USERS right?\n");
}

TEST_F(ServeTest, BadRequestsAreRefusedAndTheServerGoesOn) {
  StartServer();
  struct Case {
    std::function<void(const std::string&)> make;
    std::string error;
  };
  const std::string req = node1_ + "KESTREL.REQ";
  const std::vector<Case> cases = {
      {[](const std::string& n) { Ask(n, ""); }, "KESTREL.REQ is empty"},
      {[](const std::string& n) { Ask(n, "/T /N1"); },
       "KESTREL.REQ has no line end"},
      {[](const std::string& n) { Ask(n, "/T\x07/N1\r\n"); },
       "KESTREL.REQ holds the control byte 0x07 at column 3, which a command "
       "line does not take"},
      {[](const std::string& n) { Ask(n, std::string(5000, 'x') + "\n"); },
       "KESTREL.REQ is longer than 4096 bytes"},
      {[](const std::string& n) { Ask(n, "--serve /tmp\r\n"); },
       "KESTREL.REQ asks for --serve, which only the sysop starts on the "
       "host"},
      {[](const std::string& n) {
         std::filesystem::create_directory(n + "KESTREL.RQD");
         std::filesystem::rename(n + "KESTREL.RQD", n + "KESTREL.REQ");
       },
       "KESTREL.REQ is a directory, not a request"},
      {[](const std::string& n) {
         std::filesystem::create_symlink("/etc/passwd", n + "KESTREL.REQ");
       },
       "KESTREL.REQ is a symbolic link, not a request"},
  };
  for (const Case& c : cases) {
    // An output file of an earlier run is no result of this request.
    WriteFile(node1_ + "KESTREL.OUT", "old\r\n");
    c.make(node1_);
    ASSERT_TRUE(Gone(req)) << c.error;
    EXPECT_EQ(ReadFile(node1_ + "KESTREL.ERR"), c.error + "\r\n");
    EXPECT_FALSE(FileExists(node1_ + "KESTREL.OUT")) << c.error;
  }
  EXPECT_TRUE(FileExists("/etc/passwd"));
  // No run took place, and the server still serves.
  EXPECT_FALSE(FileExists(dir_ / "kestrel.tmp"));
  Ask(node1_, "/T /N1\r\n");
  ASSERT_TRUE(Gone(req));
  EXPECT_FALSE(FileExists(node1_ + "KESTREL.ERR"));
  EXPECT_EQ(ReadFile(node1_ + "KESTREL.OUT"),
            std::string(kBanner) + kConfiguration + kSnapshot + kFinished);
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), cases.size() + 1);
  EXPECT_NE(lines[0].find(" \"\" refused: KESTREL.REQ is empty"),
            std::string::npos)
      << lines[0];
}

// A run that hangs (here on a lock the test holds) is ended at the time
// limit; meanwhile the other node is served.
TEST_F(ServeTest, AHangingRunIsStoppedAtTheTimeLimitWhileOtherNodesRun) {
  SnapshotForNode1();
  HeldLock lock(dir_ / "kestrel.dat");
  StartServer();
  Ask(node1_, "/N1\r\n");
  Ask(node2_, "/B /NOBULL /CT\r\n");
  ASSERT_TRUE(Gone(node2_ + "KESTREL.REQ"));
  EXPECT_TRUE(FileExists(node1_ + "KESTREL.REQ"));
  ASSERT_TRUE(Gone(node1_ + "KESTREL.REQ"));
  EXPECT_EQ(ReadFile(node1_ + "KESTREL.ERR"),
            "Kestrel did not end within the time limit of 3 s and was "
            "stopped\r\n");
  // The run had not yet written out its console.
  EXPECT_EQ(ReadFile(node1_ + "KESTREL.OUT"), "");
  std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find(" \"/N1\" stopped after 3 s, "), std::string::npos)
      << lines[1];
}

TEST_F(ServeTest, ACrashedRunIsReportedAndTheServerGoesOn) {
  SnapshotForNode1();
  HeldLock lock(dir_ / "kestrel.dat");
  StartServer();
  Ask(node1_, "/N1\r\n");
  std::vector<int> children;
  for (int i = 0; i < 2000 && children.empty(); ++i) {
    children = Children();
    ::usleep(5000);
  }
  ASSERT_EQ(children.size(), 1u);
  ::usleep(100000);
  ::kill(children[0], SIGABRT);
  ASSERT_TRUE(Gone(node1_ + "KESTREL.REQ"));
  EXPECT_EQ(ReadFile(node1_ + "KESTREL.ERR"),
            "Kestrel ended abnormally (signal 6)\r\n");
  lock.Release();
  Ask(node1_, "/T /N1\r\n");
  ASSERT_TRUE(Gone(node1_ + "KESTREL.REQ"));
  EXPECT_FALSE(FileExists(node1_ + "KESTREL.ERR"));
}

// A request that comes while the node's run still goes (the batch file
// gave up waiting and asked again) is refused at once; the first run's
// results go nowhere, since its request is gone.
TEST_F(ServeTest, ARequestAgainWhileTheRunGoesIsRefused) {
  SnapshotForNode1();
  HeldLock lock(dir_ / "kestrel.dat");
  StartServer();
  Ask(node1_, "/N1\r\n");
  while (Children().empty()) ::usleep(5000);
  std::filesystem::remove(node1_ + "KESTREL.REQ");
  Ask(node1_, "/T /N1\r\n");
  ASSERT_TRUE(Gone(node1_ + "KESTREL.REQ"));
  EXPECT_EQ(ReadFile(node1_ + "KESTREL.ERR"),
            "KESTREL.REQ came while the node's run before it was still "
            "going; it was not run\r\n");
  EXPECT_FALSE(FileExists(node1_ + "KESTREL.OUT"));
  lock.Release();
  while (!Children().empty()) ::usleep(5000);
  ::usleep(50000);
  EXPECT_EQ(ReadFile(node1_ + "KESTREL.ERR"),
            "KESTREL.REQ came while the node's run before it was still "
            "going; it was not run\r\n");
  EXPECT_FALSE(FileExists(node1_ + "KESTREL.OUT"));
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find(" \"/N1\" exit code 0, request withdrawn, no "
                          "results written, "),
            std::string::npos)
      << lines[1];
}

// SIGTERM or SIGINT ends the server after the run in progress, whose
// results are written.
TEST_F(ServeTest, StopFinishesTheRunInProgress) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    SnapshotForNode1();
    HeldLock lock(dir_ / "kestrel.dat");
    StartServer();
    Ask(node1_, "/N1\r\n");
    while (Children().empty()) ::usleep(5000);
    ::kill(pid_, signal);
    ::usleep(300000);
    int status = 0;
    ASSERT_EQ(::waitpid(pid_, &status, WNOHANG), 0);
    lock.Release();
    ASSERT_EQ(test::Wait(pid_), 0);
    pid_ = -1;
    EXPECT_FALSE(FileExists(node1_ + "KESTREL.REQ"));
    EXPECT_EQ(ReadFile(node1_ + "KESTREL.OUT"),
              std::string(kBanner) + kConfiguration + kProcessing + kFinished);
  }
}

// A server that cannot serve what it was given does not start: one fatal
// line, exit code 1.
TEST_F(ServeTest, StartsOnlyWithNodeDirectoriesAndATimeLimitItCanUse) {
  WriteFile(dir_ / "file", "");
  const std::string node3 = dir_ / "node3";
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--serve", node1_, node3}, "Path not found (" + node3 + ")"},
      {{"--serve", dir_ / "file"}, "Path not found (" + dir_ / "file" + ")"},
      {{"--serve"},
       "kestrel --serve needs the node directories it serves (kestrel "
       "--serve /bbs/node1 /bbs/node2)"},
      {{"--serve", node1_, node1_},
       "Node directory given twice (" + node1_ + ")"},
      {{"--serve", "--time-limit=0", node1_},
       "--time-limit takes whole seconds from 1 to 86400 (--time-limit=0)"},
      {{"--serve", "--time-limit", "5s", node1_},
       "--time-limit takes whole seconds from 1 to 86400 (5s)"},
      {{"--serve", "--limit=5", node1_},
       "Unknown option for --serve (--limit=5)"},
  };
  for (const auto& [args, error] : cases) {
    auto result = test::RunProcess(kestrel_, args, dir_.path());
    EXPECT_EQ(result.exit_code, 1) << error;
    EXPECT_EQ(result.err, error + "\n");
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(ServeTest, CheckReportsTheNodeDirectories) {
  auto result = test::RunProcess(
      kestrel_, {"--check", "--serve", node1_, dir_ / "node3"}, dir_.path());
  EXPECT_EQ(result.exit_code, 1);
  const std::string tail = result.out.substr(result.out.rfind("\n\nNode"));
  EXPECT_EQ(tail, "\n\nNode directories served\n  ok     " + node1_ +
                      ": a directory the server may write in\n  error  " +
                      dir_.path() +
                      "node3: missing (Path not found)\n\n1 error in the node "
                      "directories: kestrel --serve would not start (exit "
                      "code 1).\n");
}

}  // namespace
}  // namespace kestrel
