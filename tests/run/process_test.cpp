// The real kestrel binary in a temporary program directory, its output
// piped: no escape sequence, the exact CP437 console bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/process.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using test::InstallKestrel;
using test::RunProcess;
using test::TempDir;
using test::WriteFile;

constexpr char kBanner[] = " Kestrel  \xBF  Version 1.0\n";
constexpr char kGettingConfiguration[] =
    "          \xC3\xC4 Getting Configuration\n";
constexpr char kNoUsers[] =
    "          \xC3\xC4 \a\a\a\a\aNo USERS.BBS path defined in config file!\n";
constexpr char kFinished[] = "          \xC0\xC4 Finished!\n";

// No kestrel.cfg beside the program, as when the installed program is
// started through PATH: a warning that says where kestrel.cfg is read from
// and how a board starts Kestrel, then the fatal line.
TEST(ProcessTest, MissingConfigurationIsFatal) {
  TempDir dir;
  std::string kestrel = InstallKestrel(dir.path());
  auto result = RunProcess(kestrel, {}, dir.path());
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, std::string(kBanner) + kGettingConfiguration);
  EXPECT_EQ(result.err,
            "Warning: kestrel.cfg is read from the directory of the program "
            "as started (" +
                dir.path() +
                "); a board starts Kestrel through a symbolic link or copy "
                "beside its kestrel.cfg (see man kestrel)\n"
                "File not found (" +
                dir.path() + "kestrel.cfg)\n");
}

TEST(ProcessTest, EmptyConfigurationReportsNoUsersAndFinishes) {
  TempDir dir;
  std::string kestrel = InstallKestrel(dir.path());
  WriteFile(dir / "kestrel.cfg", "");
  auto result = RunProcess(kestrel, {}, dir.path());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, std::string(kBanner) + kGettingConfiguration +
                            kNoUsers + kFinished);
  EXPECT_EQ(result.err, "Warning: no USERS line in " + dir.path() +
                            "kestrel.cfg, so no call is counted and no graph "
                            "is written\n");
  EXPECT_EQ(result.out.find('\x1B'), std::string::npos);
}

// A USERS.BBS created because it was missing is warned about on stderr;
// stdout and the exit code stay those of the run. The kestrel.cfg has LF
// line ends, as a Linux editor saves it.
TEST(ProcessTest, WarningForACreatedUsersFileGoesToStderr) {
  TempDir dir;
  std::string kestrel = InstallKestrel(dir.path());
  WriteFile(dir / "kestrel.cfg", "USERS " + dir.path() +
                                     "\nANSCALL NONE\nASCCALL NONE\n"
                                     "ANSMESS NONE\nASCMESS NONE\n");
  WriteFile(dir / "kestrel.tmp", std::string("\x01\x00\x05\x00", 4));
  auto result = RunProcess(kestrel, {}, dir.path());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, std::string(kBanner) + kGettingConfiguration +
                            "          \xC3\xC4 Processing Data\n" + kFinished);
  EXPECT_EQ(result.err, "Warning: created an empty " + dir.path() +
                            "users.bbs; is USERS right?\n");
  EXPECT_EQ(test::FileSize(dir / "users.bbs"), 0);
}

// A path from kestrel.cfg in the fatal line cannot carry an escape
// sequence or a line break to the terminal.
TEST(ProcessTest, FatalLineShowsControlBytesOfAPathEscaped) {
  TempDir dir;
  std::string kestrel = InstallKestrel(dir.path());
  WriteFile(dir / "kestrel.cfg",
            "USERS " + dir.path() + "\r\nANSCALL " + dir.path() +
                "gone\x1B[2J\x07/calls.ans\r\n"
                "ASCCALL NONE\r\nANSMESS NONE\r\nASCMESS NONE\r\n");
  auto result = RunProcess(kestrel, {"/B"}, dir.path());
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err,
            "Path not found (" + dir.path() + "gone\\x1B[2J\\x07/calls.ans)\n");
}

TEST(ProcessTest, SymlinkMakesItsDirectoryTheProgramDirectory) {
  TempDir install, bbs;
  std::string kestrel = InstallKestrel(install.path());
  ASSERT_EQ(::symlink(kestrel.c_str(), (bbs / "kestrel").c_str()), 0);
  WriteFile(bbs / "kestrel.cfg", "");  // only the BBS directory has one
  auto result = RunProcess(bbs / "kestrel", {}, bbs.path());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // Started by name from PATH, too.
  result = RunProcess("/bin/sh",
                      {"-c", "PATH=" + bbs.path() + ":$PATH kestrel"}, "/");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.out.find(kNoUsers), std::string::npos);
}

TEST(ProcessTest, LongExecutablePath) {
  TempDir dir;
  std::string deep = dir.path();
  for (int i = 0; i < 4; ++i) {
    deep += std::string(30, static_cast<char>('a' + i)) + "/";
    ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0);
  }
  std::string kestrel = InstallKestrel(deep);
  ASSERT_GT(kestrel.size(), 64u);
  WriteFile(deep + "kestrel.cfg", "");
  auto result = RunProcess(kestrel, {}, dir.path());
  EXPECT_EQ(result.exit_code, 0) << result.err;
}

TEST(ProcessTest, TerminalGetsColoursAndUtf8) {
  if (::access("/usr/bin/script", X_OK) != 0) GTEST_SKIP() << "no script(1)";
  TempDir dir;
  std::string kestrel = InstallKestrel(dir.path());
  WriteFile(dir / "kestrel.cfg", "");
  // script(1) gives the run a pseudo terminal.
  auto result = RunProcess("/usr/bin/script", {"-qec", kestrel, "/dev/null"},
                           dir.path(), {"TERM=xterm", "LC_ALL=C.UTF-8"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.out.find("\x1b[0;1;33;40m          \xE2\x94\x9C\xE2\x94\x80"
                            "\x1b[0;1;34;40m Getting Configuration"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(result.out.find('\xC3' + std::string("\xC4")), std::string::npos);
  result =
      RunProcess("/usr/bin/script", {"-qec", kestrel, "/dev/null"}, dir.path(),
                 {"TERM=xterm", "LC_ALL=C.UTF-8", "NO_COLOR=1"});
  EXPECT_EQ(result.out.find('\x1b'), std::string::npos);
  EXPECT_NE(result.out.find("\xE2\x94\x9C\xE2\x94\x80 Getting Configuration"),
            std::string::npos);
}

TEST(ProcessTest, FatalErrorOnATerminalWaitsForAKey) {
  if (::access("/usr/bin/script", X_OK) != 0) GTEST_SKIP() << "no script(1)";
  TempDir dir;
  std::string kestrel = InstallKestrel(dir.path());
  // No kestrel.cfg. Input and output are the pseudo terminal of script(1);
  // the key arrives a moment after the run has asked for it.
  auto result =
      RunProcess("/bin/sh",
                 {"-c", "(sleep 0.3; printf x) | timeout 20 script -qec " +
                            kestrel + " /dev/null"},
                 dir.path(), {"TERM=xterm", "LC_ALL=C.UTF-8"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(
      result.out.find("File not found (" + dir.path() +
                      "kestrel.cfg)\r\nHit any key to return to system\r\n"),
      std::string::npos)
      << result.out;
}

TEST(ProcessTest, HelpAndVersion) {
  TempDir dir;
  std::string kestrel = InstallKestrel(dir.path());
  for (const char* word : {"--help", "/?", "-?", "-h"}) {
    auto result = RunProcess(kestrel, {"/T", word}, dir.path());
    EXPECT_EQ(result.exit_code, 0) << word;
    EXPECT_EQ(result.out.rfind("Kestrel ", 0), 0u) << word;
    EXPECT_NE(result.out.find("/NOBULL"), std::string::npos) << word;
    EXPECT_EQ(result.err, "");
  }
  auto result = RunProcess(kestrel, {"--version"}, dir.path());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "kestrel " KESTREL_VERSION "\n");
  EXPECT_FALSE(test::FileExists(dir / "kestrel.tmp"));
}

}  // namespace
}  // namespace kestrel
