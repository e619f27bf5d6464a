// The mistakes of a sysop's first hour on Linux, in whole runs: a
// kestrel.cfg saved with Linux line ends or a byte-order mark, settings left
// empty, files refused for permission, RemoteAccess files that are missing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "proof/board.h"
#include "run/run.h"
#include "support/process.h"
#include "support/record_builders.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using test::FileExists;
using test::ReadFile;
using test::TempDir;
using test::TreeState;
using test::WriteFile;

// setpriv's arguments that start `kestrel` as the user nobody.
std::vector<std::string> AsNobody(const std::string& kestrel) {
  return {"--reuid=65534", "--regid=65534", "--clear-groups", kestrel};
}

// Whether nobody can start kestrel at all in `dir` (the temporary
// directory's parents may be closed to other users).
bool NobodyCanStart(std::vector<std::string> as_nobody,
                    const std::string& dir) {
  as_nobody.push_back("--version");
  return test::RunProcess("/usr/bin/setpriv", as_nobody, dir).exit_code == 0;
}

// Runs in the board directory, which is also their current directory.
class BoardRunTest : public test::BoardTest {
 protected:
  void TearDown() override { fs::TEST_ResetFaults(); }
  // The bytes of every file a full run writes.
  std::map<std::string, std::string> Outputs() {
    std::map<std::string, std::string> files;
    for (const std::string& name : test::BoardOutputs()) {
      files[name] = FileExists(dir_ / name) ? ReadFile(dir_ / name) : "-";
    }
    return files;
  }
};

std::string WithLineEnds(const std::string& crlf_text,
                         const std::string& line_end) {
  std::string out;
  for (size_t pos = 0; pos < crlf_text.size();) {
    size_t end = crlf_text.find("\r\n", pos);
    out += crlf_text.substr(pos, end - pos) + line_end;
    pos = end + 2;
  }
  return out;
}

// A kestrel.cfg with LF, CR or mixed line ends, or a UTF-8 byte-order mark,
// counts the call and writes every file exactly as the CR LF one does.
TEST_F(BoardRunTest, EveryLineEndAndAByteOrderMarkCountTheCallAlike) {
  const std::string crlf = test::BoardConfiguration(dir_.path());
  ASSERT_EQ(RunWith(test::kFullRun), 0)
      << testing::PrintToString(console_.errors);
  const std::map<std::string, std::string> expected = Outputs();
  const std::string expected_console = console_.transcript;
  ASSERT_EQ(expected.at("kestrel.dat"), test::NewHistory());

  const std::string mixed =
      WithLineEnds(crlf, "\n").replace(0, 14, "; proof board\r");
  for (const std::string& config :
       {WithLineEnds(crlf, "\n"), WithLineEnds(crlf, "\r"), mixed,
        "\xEF\xBB\xBF" + WithLineEnds(crlf, "\n"), "\xEF\xBB\xBF" + crlf}) {
    SCOPED_TRACE(testing::PrintToString(config.substr(0, 20)));
    test::LayBoard(dir_.path());
    WriteFile(dir_ / "kestrel.cfg", config);
    EXPECT_EQ(RunWith(test::kFullRun), 0);
    EXPECT_EQ(console_.errors, std::vector<std::string>{});
    EXPECT_EQ(console_.transcript, expected_console);
    EXPECT_EQ(Outputs(), expected);
  }
}

// A directory or path setting that a step needs, missing, empty or only
// blanks, ends that step before it opens anything, naming the key; nothing
// is written, in the board or in the root of the file system.
TEST_F(BoardRunTest, EmptySettingsEndTheStepThatNeedsThemAndCreateNothing) {
  struct Case {
    std::map<std::string, std::string> lines;
    const char* tail;
    const char* error;
  } cases[] = {
      {{{"RAPATH", "RAPATH "}}, "/B /NOBULL /F /CT /CY", "RAPATH is empty"},
      {{{"RAPATH", ""}}, "/B /NOBULL /CT", "RAPATH is empty"},
      {{{"RAPATH", "RAPATH    "}}, "/B /NOBULL /CY", "RAPATH is empty"},
      {{{"TEXTFILES", "TEXTFILES "}}, "/B /NOBULL /CT", "TEXTFILES is empty"},
      {{{"TEXTFILES", ""}}, "/B /NOBULL /CY", "TEXTFILES is empty"},
      {{{"FRODOPATH", "FRODOPATH  "}}, "/B /NOBULL /F", "FRODOPATH is empty"},
      {{{"FRODOPATH", ""}, {"FDHIS", "FDHIS N"}},
       "/B /NOBULL /F",
       "FRODOPATH is empty"},
      {{{"FRODOLOG", "FRODOLOG "}}, "/B /NOBULL /F", "FRODOLOG is empty"},
      {{{"RAPATH", "RAPATH "},
        {"TEXTFILES", "TEXTFILES "},
        {"FRODOPATH", "FRODOPATH "}},
       "/B /NOBULL /F /CT /CY",
       "RAPATH is empty"},
      {{{"ASCCALL", ""}}, "/B", "ASCCALL is empty"},
      {{{"ANSMESS", "ANSMESS  "}}, "/B", "ANSMESS is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tail) + ": " + c.error);
    test::LayBoard(dir_.path());
    WriteFile(dir_ / "kestrel.cfg",
              test::BoardConfigurationWith(dir_.path(), c.lines));
    const std::string before = TreeState(dir_.path());
    EXPECT_EQ(RunWith(c.tail), 1);
    EXPECT_EQ(console_.errors,
              std::vector<std::string>{
                  std::string("Bad file name or number (") + c.error + ")"});
    EXPECT_EQ(TreeState(dir_.path()), before);
    EXPECT_EQ(console_.text.find("Finished!"), std::string::npos);
  }
  for (const char* name :
       {"lastcall.bbs", "today.ans", "today.asc", "yest.ans", "inbound.his",
        "lastcall.fd", "calls.asc", "mess.ans"}) {
    EXPECT_FALSE(FileExists(std::string("/") + name)) << name;
  }
}

// USERS with nothing but blanks is no USERS setting: the no-users report,
// and nothing is opened for statistics; "/" would be the root as written.
TEST_F(BoardRunTest, BlankUsersIsTheNoUsersReport) {
  for (const char* line : {"USERS ", "USERS     "}) {
    SCOPED_TRACE(line);
    WriteFile(dir_ / "kestrel.cfg",
              test::BoardConfigurationWith(dir_.path(), {{"USERS", line}}));
    const std::string before = TreeState(dir_.path());
    EXPECT_EQ(RunWith(""), 0);
    EXPECT_EQ(console_.text,
              " Kestrel  \xBF  Version 1.0\n"
              "          \xC3\xC4 Getting Configuration\n"
              "          \xC3\xC4 \a\a\a\a\aNo USERS.BBS path defined in "
              "config file!\n"
              "          \xC0\xC4 Finished!\n");
    EXPECT_EQ(TreeState(dir_.path()), before);
  }
  EXPECT_FALSE(FileExists("/users.bbs"));
}

// A USERS.BBS or LASTCALL.BBS that a run creates because it is missing gets
// one warning line each, naming the file and the key; the run, its console
// and its exit code are as before. A missing EXITINFO.BBS (lost carrier)
// is not created, but warned of with the directory it was looked for in;
// an empty LASTCALL.BBS is normal and gets no warning.
TEST_F(BoardRunTest, CreatedRemoteAccessFilesAreWarnedAbout) {
  std::string node_dir = dir_.path();
  node_dir.pop_back();
  const std::string exitinfo_warning = "Warning: no EXITINFO.BBS in " +
                                       node_dir +
                                       "; is this the node's directory?";
  const std::string users_warning =
      "Warning: created an empty " + dir_ / "users.bbs" + "; is USERS right?";
  const std::string lastcall_warning = "Warning: created an empty " +
                                       dir_ / "lastcall.bbs" +
                                       "; is RAPATH right?";
  struct Case {
    std::vector<const char*> remove;
    const char* tail;
    std::vector<std::string> warnings;
  } cases[] = {
      {{"USERS.BBS"}, "/NOBULL", {users_warning}},
      {{"LASTCALL.BBS"}, "/B /NOBULL /CT", {lastcall_warning}},
      {{"LASTCALL.BBS"}, "/B /NOBULL /F", {lastcall_warning}},
      {{"LASTCALL.BBS"}, "/B /NOBULL /F /CT /CY", {lastcall_warning}},
      {{"USERS.BBS", "LASTCALL.BBS"},
       "/NOBULL /CY",
       {users_warning, lastcall_warning}},
      {{}, "/T /NOBULL", {exitinfo_warning}},  // a lost carrier
      {{}, "/B /NOBULL /F /CT", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    test::LayBoard(dir_.path());
    ASSERT_EQ(RunWith(c.tail), 0);
    const std::string expected_console = console_.transcript;
    test::LayBoard(dir_.path());
    for (std::string name : c.remove) {
      ASSERT_TRUE(std::filesystem::remove(dir_ / name));
      for (char& ch : name) ch = static_cast<char>(std::tolower(ch));
      std::filesystem::remove(dir_ / name);  // created by an earlier case
    }
    EXPECT_EQ(RunWith(c.tail), 0);
    EXPECT_EQ(console_.errors, c.warnings);
    EXPECT_EQ(console_.transcript, expected_console);
    EXPECT_FALSE(FileExists(dir_ / "exitinfo.bbs"));
  }
  // An empty LASTCALL.BBS is the first call of a day: no warning.
  WriteFile(dir_ / "LASTCALL.BBS", "");
  EXPECT_EQ(RunWith("/B /NOBULL /F /CT"), 0);
  EXPECT_EQ(console_.errors, std::vector<std::string>{});
}

// kestrel.tmp that may only be read (owned by another user): the write
// after the read-only fallback names the refusal, not a file never opened.
TEST_F(BoardRunTest, RefusedSnapshotFileSaysPathFileAccessError) {
  WriteFile(dir_ / "exitinfo.bbs", test::ExitInfoBytes(1, 140));
  // The opens of a snapshot run: kestrel.cfg, EXITINFO.BBS, kestrel.tmp for
  // reading and writing, then for writing only; then reading only works.
  fs::TEST_FailNth(fs::Operation::kOpen, 3, fs::Error::kAccessDenied, 2);
  EXPECT_EQ(RunWith("/T"), 1);
  EXPECT_EQ(console_.errors,
            std::vector<std::string>{"Path/File access error (" +
                                     dir_ / "kestrel.tmp)"});
}

// The real binary with RAPATH, TEXTFILES and FRODOPATH left empty: the
// first step that needs one ends the run, and nothing is created anywhere.
TEST(SetupMistakesProcessTest, EmptyDirectoriesCreateNothing) {
  TempDir dir;
  std::string kestrel = test::InstallKestrel(dir.path());
  test::LayBoard(dir.path());
  WriteFile(
      dir / "kestrel.cfg",
      test::BoardConfigurationWith(dir.path(), {{"RAPATH", "RAPATH "},
                                                {"TEXTFILES", "TEXTFILES "},
                                                {"FRODOPATH", "FRODOPATH "}}));
  const std::string before = TreeState(dir.path());
  auto result = test::RunProcess(kestrel, {"/B", "/NOBULL", "/F", "/CT", "/CY"},
                                 dir.path());
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "Bad file name or number (RAPATH is empty)\n");
  EXPECT_EQ(
      result.out,
      " Kestrel  \xBF  Version 1.0\n"
      "          \xC3\xC4 Getting Configuration\n"
      "          \xC3\xC4 Writing Last Caller to FrontDoor History File\n");
  EXPECT_EQ(TreeState(dir.path()), before);
  for (const char* name :
       {"lastcall.bbs", "inbound.his", "lastcall.fd", "today.ans"}) {
    EXPECT_FALSE(FileExists(std::string("/") + name)) << name;
  }
}

// A board whose files belong to root, run by another user (nobody): the
// kestrel.tmp it may only read is refused at its write, with the message of
// the refused open.
TEST(SetupMistakesProcessTest, AnotherUsersSnapshotFileIsAnAccessError) {
  if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0) {
    GTEST_SKIP() << "needs root and setpriv(1) to run as another user";
  }
  TempDir dir;
  std::string kestrel = test::InstallKestrel(dir.path());
  test::LayBoard(dir.path());
  WriteFile(dir / "exitinfo.bbs", test::ExitInfoBytes(1, 140));
  std::filesystem::permissions(dir.path(),
                               std::filesystem::perms::owner_all |
                                   std::filesystem::perms::group_read |
                                   std::filesystem::perms::group_exec |
                                   std::filesystem::perms::others_read |
                                   std::filesystem::perms::others_exec);
  std::filesystem::permissions(
      kestrel,
      std::filesystem::perms::others_exec | std::filesystem::perms::others_read,
      std::filesystem::perm_options::add);
  const std::vector<std::string> as_nobody = AsNobody(kestrel);
  if (!NobodyCanStart(as_nobody, dir.path())) {
    GTEST_SKIP() << "nobody cannot reach the temporary directory";
  }
  const std::string before = TreeState(dir.path());
  auto run = as_nobody;
  run.push_back("/T");
  auto result = test::RunProcess("/usr/bin/setpriv", run, dir.path());
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err,
            "Path/File access error (" + dir.path() + "kestrel.tmp)\n");
  EXPECT_EQ(TreeState(dir.path()), before);

  // The check tells it before any run.
  auto check = as_nobody;
  check.insert(check.end(), {"--check", "/T"});
  result = test::RunProcess("/usr/bin/setpriv", check, dir.path());
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(
      result.out.find("  error  kestrel.tmp " + dir.path() +
                      "kestrel.tmp: this user may not have it written; a run "
                      "ends with \"Path/File access error (" +
                      dir.path() + "kestrel.tmp)\"\n"),
      std::string::npos)
      << result.out;
}

// A callers list replaced by another user (nobody) in a directory that user
// may write: a bulletin of that user's is replaced and keeps its mode; one
// the user may only read, and one that belongs to root, are refused with the
// message of a refused open and stay as they were.
TEST(SetupMistakesProcessTest, OnlyBulletinsTheUserMayWriteAreReplaced) {
  if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0) {
    GTEST_SKIP() << "needs root and setpriv(1) to run as another user";
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct Case {
    const char* bulletin;
    uid_t owner;
    mode_t mode;
    bool replaced;
  } cases[] = {
      {"the user's own", 65534, 0604, true},
      {"the user's own, the mode of a new file", 65534,
       static_cast<mode_t>(0666 & ~mask), true},
      {"read-only", 65534, 0444, false},
      {"root's", 0, 0644, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bulletin);
    TempDir dir;
    std::string kestrel = test::InstallKestrel(dir.path());
    test::LayBoard(dir.path());
    for (const auto& file : std::filesystem::directory_iterator(dir.path())) {
      ASSERT_EQ(::chown(file.path().c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chown(dir.path().c_str(), 65534, 65534), 0);
    WriteFile(dir / "today.ans", "the old list");
    ASSERT_EQ(::chown((dir / "today.ans").c_str(), c.owner, c.owner), 0);
    ASSERT_EQ(::chmod((dir / "today.ans").c_str(), c.mode), 0);
    const std::vector<std::string> as_nobody = AsNobody(kestrel);
    if (!NobodyCanStart(as_nobody, dir.path())) {
      GTEST_SKIP() << "nobody cannot reach the temporary directory";
    }
    auto run = as_nobody;
    run.insert(run.end(), {"/B", "/NOBULL", "/CT"});
    auto result = test::RunProcess("/usr/bin/setpriv", run, dir.path());
    struct stat st;
    ASSERT_EQ(::stat((dir / "today.ans").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(st.st_uid, c.owner);
    if (c.replaced) {
      EXPECT_EQ(result.exit_code, 0) << result.err;
      EXPECT_NE(ReadFile(dir / "today.ans"), "the old list");
    } else {
      EXPECT_EQ(result.exit_code, 1);
      EXPECT_EQ(result.err,
                "Path/File access error (" + dir.path() + "today.ans)\n");
      EXPECT_EQ(ReadFile(dir / "today.ans"), "the old list");
    }
  }
}

// A kestrel.cfg whose USERS line is misspelt, begins with a blank, holds
// only blanks or is missing: the console notice as before, and on stderr
// one warning that names kestrel.cfg and the line closest to a USERS line.
// A run that counts nothing and writes no graph (/B /NOBULL) loses nothing
// and gets no warning.
TEST(SetupMistakesProcessTest, NoUsersDirectoryIsWarnedOfOnStderr) {
  TempDir dir;
  std::string kestrel = test::InstallKestrel(dir.path());
  const std::string cfg = dir / "kestrel.cfg";
  const std::string lost = ", so no call is counted and no graph is written";
  const std::string no_users = "Warning: no USERS line in " + cfg + lost;
  struct Case {
    std::string config;
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {"; board\r\nUSRES /bbs/ra/\r\nFDHIS Y\r\n",
       {"/N1", "/L"},
       no_users + "; line 2: is USRES meant to be USERS?\n"},
      {"usres=/bbs/ra/\r\nUSER /bbs/ra/\r\n",
       {},
       no_users + "; line 1: is usres meant to be USERS?\n"},
      {"FDHIS Y\r\n  USERS /bbs/ra/\r\n",
       {"/T"},
       no_users + "; line 2: it begins with a blank, so it is no USERS line\n"},
      {"USERS    \r\n",
       {"/B"},
       "Warning: the USERS line (line 1) of " + cfg + " holds no directory" +
           lost + "\n"},
      {"USERS /bbs/ra/\r\nUSERS \r\n",
       {},
       "Warning: the USERS line (line 2) of " + cfg + " holds no directory" +
           lost + "\n"},
      {"FDHIS Y\r\nRAPATH /bbs/ra/\r\n", {}, no_users + "\n"},
      {"USRES /bbs/ra/\r\n", {"/B", "/NOBULL"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    WriteFile(cfg, c.config);
    auto result = test::RunProcess(kestrel, c.args, dir.path());
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out,
              " Kestrel  \xBF  Version 1.0\n"
              "          \xC3\xC4 Getting Configuration\n"
              "          \xC3\xC4 \a\a\a\a\aNo USERS.BBS path defined in "
              "config file!\n"
              "          \xC0\xC4 Finished!\n");
    EXPECT_EQ(result.err, c.err);
  }
}

// A /T run started in a directory without EXITINFO.BBS: the same snapshot
// of a lost carrier, stdout and exit code as with an empty EXITINFO.BBS,
// but none is created and stderr names the absolute directory.
TEST(SetupMistakesProcessTest, SnapshotWithoutExitInfoWarnsAndCreatesNone) {
  TempDir board;
  TempDir node;
  std::string kestrel = test::InstallKestrel(board.path());
  test::LayBoard(board.path());
  WriteFile(node / "EXITINFO.BBS", "");
  auto empty = test::RunProcess(kestrel, {"/T", "/N2"}, node.path());
  ASSERT_EQ(empty.exit_code, 0) << empty.err;
  EXPECT_EQ(empty.err, "");
  const std::string tmp = ReadFile(board / "kestrel.tmp");

  test::LayBoard(board.path());
  std::filesystem::remove(node / "EXITINFO.BBS");
  auto missing = test::RunProcess(kestrel, {"/T", "/N2"}, node.path());
  EXPECT_EQ(missing.exit_code, 0);
  EXPECT_EQ(missing.out, empty.out);
  std::string dir = node.path();
  dir.pop_back();
  EXPECT_EQ(missing.err, "Warning: no EXITINFO.BBS in " + dir +
                             "; is this the node's directory?\n");
  EXPECT_EQ(ReadFile(board / "kestrel.tmp"), tmp);
  EXPECT_EQ(tmp.substr(8, 4), std::string(4, '\0'));
  EXPECT_TRUE(std::filesystem::is_empty(node.path()));
}

// Values aligned in a column: one warning for each key line whose value
// then reads otherwise (a path keeps the blank, a yes/no or digit key reads
// it), once per run, in the file's order; USERS, numbers and colours read
// the same without the blanks, and BOARDNAME may begin with blanks.
// stdout and the exit code are those of the same run without the blanks.
TEST(SetupMistakesProcessTest, ValuesBeginningWithABlankAreWarnedOf) {
  TempDir dir;
  std::string kestrel = test::InstallKestrel(dir.path());
  auto config = [&](const std::string& gap) {
    return "USERS" + gap + dir.path() + "\r\nTEXTFILES" + gap + dir.path() +
           "\r\nCALLGOAL" + gap + "10\r\nGRAPH" + gap + "14,0\r\nSHOWSYSOP" +
           gap + "N\r\nFDHIS" + gap + "N\r\nCALLERS" + gap + "3\r\nBOARDNAME" +
           gap + "The Board\r\nWEBPATH" + gap + "web\r\nFDLAST" + gap + "Y\r\n";
  };
  WriteFile(dir / "kestrel.cfg", config(" "));
  auto plain = test::RunProcess(kestrel, {"/B", "/NOBULL"}, dir.path());
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  EXPECT_EQ(plain.err, "");

  WriteFile(dir / "kestrel.cfg", config("   "));
  auto aligned = test::RunProcess(kestrel, {"/B", "/NOBULL"}, dir.path());
  EXPECT_EQ(aligned.exit_code, 0);
  EXPECT_EQ(aligned.out, plain.out);
  EXPECT_EQ(aligned.err,
            "Warning: kestrel.cfg line 2: TEXTFILES's value begins with a "
            "blank and reads as \"  " +
                dir.path() + "\", not \"" + dir.path() +
                "\" (one separator only after the key)\n"
                "Warning: kestrel.cfg line 5: SHOWSYSOP's value begins with a "
                "blank and reads as not N (one separator only after the key)\n"
                "Warning: kestrel.cfg line 7: CALLERS's value begins with a "
                "blank and reads as 0, not 3 (one separator only after the "
                "key)\n"
                "Warning: kestrel.cfg line 9: WEBPATH's value begins with a "
                "blank and reads as \"  web\", not \"web\" (one separator "
                "only after the key)\n"
                "Warning: kestrel.cfg line 10: FDLAST's value begins with a "
                "blank and reads as not Y (one separator only after the "
                "key)\n");
}

}  // namespace
}  // namespace kestrel
