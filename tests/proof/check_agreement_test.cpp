// kestrel --check against the run it judges. Random boards (keys present,
// absent, empty, misspelt; line ends; relative and absolute paths;
// directories missing, files where directories belong, directories that
// may not be written; damaged and missing BBS files; bulletins and pages
// that may not be replaced; random switches) are laid twice. The check runs
// on the first; the real run with the same switches runs on the second
// after a normal call has put a snapshot in kestrel.tmp and a caller in
// LASTCALL.BBS. Both run as the user nobody when the tests run as root, so
// that permissions matter. The check's exit code must be the run's, and
// the fatal line it quotes last must be the one the run prints.
//
// 60 boards of a fixed seed run in the test suite; KESTREL_CHECK_BOARDS and
// KESTREL_CHECK_SEED set how many boards and from which seed (make proof
// runs 20,000).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "proof/board.h"
#include "support/process.h"
#include "support/record_builders.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

constexpr uid_t kNobody = 65534;

bool AsRoot() { return ::geteuid() == 0; }

class Random {
 public:
  explicit Random(uint64_t seed) : engine_(seed) {}
  // 0 to n - 1.
  int Below(int n) {
    return static_cast<int>(engine_() % static_cast<uint64_t>(n));
  }
  bool Percent(int p) { return Below(100) < p; }
  template <class T>
  const T& Of(const std::vector<T>& items) {
    return items[static_cast<size_t>(Below(static_cast<int>(items.size())))];
  }

 private:
  std::mt19937_64 engine_;
};

// One board as laid into a directory: every choice is drawn from a seed,
// so the same seed lays the same board into another directory.
class BoardLayer {
 public:
  BoardLayer(uint64_t seed, const std::string& dir) : random_(seed), d_(dir) {}

  // Lays the board; gives the switches.
  std::vector<std::string> Lay();
  // The node record the switches select, 0 for none a normal call fills.
  int64_t record() const { return record_; }

 private:
  // Makes `name` under the board a directory in one of the ways a sysop
  // gets it wrong; gives the name the configuration uses for it.
  std::string Directory(const std::string& name);
  // A file at `path` (its directory made already, or not) in one of the
  // states a run meets: gives nothing, the state is on disk.
  void File(const std::string& path, const std::string& bytes, int missing,
            bool replaced);
  // The file belongs to nobody, as the board's files do, or stays root's.
  void Own(const std::string& path) {
    if (AsRoot()) (void)::lchown(path.c_str(), kNobody, kNobody);
  }
  std::string Value(const std::string& key, const std::string& good);

  Random random_;
  std::string d_;
  int64_t record_ = 1;
};

std::string BoardLayer::Directory(const std::string& name) {
  const std::string path = d_ + name;
  switch (random_.Below(14)) {
    case 0:  // missing
      return name;
    case 1:  // a file where the directory belongs
      WriteFile(path, "x");
      Own(path);
      return name;
    case 2:  // this user may not create files in it
      std::filesystem::create_directory(path);
      Own(path);
      ::chmod(path.c_str(), 0555);
      return name;
    case 3: {  // found under another case
      std::string upper = name;
      for (char& c : upper) c = static_cast<char>(std::toupper(c));
      std::filesystem::create_directory(d_ + upper);
      Own(d_ + upper);
      return name;
    }
    case 4:  // a symbolic link into a missing directory
      std::filesystem::create_symlink(d_ + "gone/" + name, path);
      Own(path);
      return name;
    default:
      std::filesystem::create_directory(path);
      Own(path);
      return name;
  }
}

void BoardLayer::File(const std::string& given, const std::string& bytes,
                      int missing, bool replaced) {
  const int state = random_.Below(100);
  if (state < missing) return;
  // Under its name in other letters, now and then: upper case for a file
  // of Kestrel's, lower case for one from DOS.
  std::string path = given;
  if (random_.Percent(10)) {
    const size_t slash = path.rfind('/') + 1;
    const bool upper = std::islower(static_cast<unsigned char>(path[slash]));
    for (size_t i = slash; i < path.size(); ++i) {
      const auto c = static_cast<unsigned char>(path[i]);
      path[i] = static_cast<char>(upper ? std::toupper(c) : std::tolower(c));
    }
  }
  std::error_code ignored;
  const std::filesystem::path parent =
      std::filesystem::path(path).parent_path();
  if (!std::filesystem::is_directory(parent, ignored)) return;
  // Written as root so that a directory nobody may not write still gets
  // the file; the file is then given to nobody or kept.
  const int kind = random_.Below(100);
  if (kind < 6) {
    std::filesystem::create_directory(path, ignored);
    Own(path);
    return;
  }
  if (kind < 10) {  // a symbolic link into a missing directory
    std::filesystem::create_symlink(d_ + "gone/x", path, ignored);
    Own(path);
    return;
  }
  if (kind < 14 && replaced) {  // a symbolic link to a read-only file
    WriteFile(path + ".real", bytes);
    ::chmod((path + ".real").c_str(), 0444);
    Own(path + ".real");
    std::filesystem::create_symlink(path + ".real", path, ignored);
    Own(path);
    return;
  }
  WriteFile(path, bytes);
  if (kind < 20) {
    ::chmod(path.c_str(), 0444);  // read-only
    Own(path);
  } else if (kind < 24) {
    ::chmod(path.c_str(), 0555);  // read-only, with an execute bit
    Own(path);
  } else if (kind < 28) {
    ::chmod(path.c_str(), 0200);  // write-only
    Own(path);
  } else if (kind < 33) {
    ::chmod(path.c_str(), 0644);  // root's, when the tests run as root
  } else if (kind < 36) {
    ::chmod(path.c_str(), 0755);  // the user's own, with an execute bit
    Own(path);
  } else {
    ::chmod(path.c_str(), 0644);
    Own(path);
  }
}

// A key line: the good one mostly, else absent, empty, misspelt, after a
// blank or relative.
std::string BoardLayer::Value(const std::string& key, const std::string& good) {
  const int variant = random_.Below(100);
  if (variant < 5) return "";
  if (variant < 8) return key + " ";
  if (variant < 10) return key + "   ";
  if (variant < 12) return key.substr(1) + " " + good;
  if (variant < 14) return " " + key + " " + good;
  if (variant < 16) return key;  // nothing after the key
  if (variant < 22 && good.starts_with(d_))
    return key + " ../" + good.substr(d_.size());  // from the node directory
  if (variant < 25) return key + "=" + good;
  if (variant < 29) {  // DOS separators
    std::string dos = good;
    for (char& c : dos) c = c == '/' ? '\\' : c;
    return key + " " + dos;
  }
  return key + " " + good;
}

std::vector<std::string> BoardLayer::Lay() {
  ::chmod(d_.c_str(), 0755);
  Own(d_);
  const std::string node = d_ + "node1/";
  std::filesystem::create_directory(node);
  Own(node);
  const std::string ra = Directory("ra");
  const std::string text = Directory("text");
  const std::string fd = Directory("fd");
  const std::string www = Directory("www");

  // kestrel.cfg.
  std::vector<std::string> lines = {"; a random board"};
  auto add = [&](const std::string& line) {
    if (!line.empty()) lines.push_back(line);
  };
  add(Value("USERS", d_ + ra + "/"));
  add(Value("RAPATH", d_ + ra + "/"));
  const std::vector<std::string> graphs = {"ANSCALL", "ASCCALL", "ANSMESS",
                                           "ASCMESS"};
  const std::vector<std::string> graph_files = {"calls.ans", "calls.asc",
                                                "mess.ans", "mess.asc"};
  for (size_t i = 0; i < graphs.size(); ++i) {
    const int kind = random_.Below(100);
    add(kind < 12   ? graphs[i] + " NONE"
        : kind < 14 ? graphs[i] + " /dev/null"  // a device, written in place
                    : Value(graphs[i], d_ + text + "/" + graph_files[i]));
  }
  add("CALLGOAL " + std::to_string(random_.Below(30)));
  add("MESSGOAL " + std::to_string(random_.Below(30)));
  add(Value("FRODOLOG", d_ + fd + "/frodo.log"));
  add(Value("FRODOPATH", d_ + fd + "/"));
  add(Value("TEXTFILES", d_ + text + "/"));
  add("BOARDNAME The Random Board");
  add(random_.Of(std::vector<std::string>{"CALLERS 3", "CALLERS 3", "CALLERS 1",
                                          "CALLERS 2", "CALLERS 0", "CALLERS 7",
                                          "CALERS 3", " CALLERS 3", ""}));
  add(random_.Percent(50) ? "SHOWSYSOP N" : "SHOWSYSOP Y");
  for (const char* key : {"FDHIS", "FDLOG", "FDLAST"})
    add(std::string(key) + (random_.Percent(70) ? " Y" : " N"));
  add(random_.Percent(3) ? "GRAPH 14" : "GRAPH 14,0");
  add("BORDER 9,0");
  add("NUMBER 11,0");
  add("GOAL 12,0");
  if (random_.Percent(45)) add(Value("WEBPATH", d_ + www + "/"));
  const std::string end =
      random_.Of(std::vector<std::string>{"\r\n", "\r\n", "\r\n", "\n", "\r"});
  std::string cfg;
  for (const std::string& line : lines) cfg += line + end;
  WriteFile(d_ + "kestrel.cfg", cfg);
  Own(d_ + "kestrel.cfg");
  if (random_.Percent(2)) ::chmod((d_ + "kestrel.cfg").c_str(), 0);

  // The switches.
  std::vector<std::string> switches;
  if (random_.Percent(20)) switches.push_back("/T");
  if (random_.Percent(35)) switches.push_back("/B");
  for (const char* word : {"/L", "/F", "/CT", "/CY", "/NOBULL"}) {
    if (random_.Percent(40)) switches.push_back(word);
  }
  struct Node {
    const char* word;
    int64_t record;
  };
  const std::vector<Node> nodes = {
      {"", 1},    {"", 1},     {"/N1", 1},         {"/N2", 2},
      {"/N0", 1}, {"/N-3", 1}, {"/N2.5", 2},       {"/N3.5", 4},
      {"/N", 1},  {"/NX", 1},  {"/N2147483648", 0}};
  const Node& chosen = random_.Of(nodes);
  record_ = chosen.record;
  if (*chosen.word) switches.push_back(chosen.word);

  // RemoteAccess's files.
  const std::string users =
      test::UserBytes("Sysop", 0, 10) + test::UserBytes("Rosa Delgado", 0, 144);
  File(d_ + ra + "/USERS.BBS", users, 10, false);
  std::string callers;
  const int count = random_.Below(4);
  for (int i = 0; i < count; ++i) {
    callers += test::LastCallRecordBytes(
        test::TestCaller("Caller " + std::to_string(i))
            .Attribute(random_.Percent(20) ? 1 : 0));
  }
  if (random_.Percent(10)) callers += std::string(50, 'Z');  // cut short
  File(d_ + ra + "/LASTCALL.BBS", callers, 10, false);
  std::string exitinfo = test::ExitInfoBytes(1, 150);
  File(node + "EXITINFO.BBS", exitinfo, 20, false);

  // Kestrel's own files.
  std::string snapshots;
  for (int i = 0; i < 4; ++i) {
    const int user = random_.Of(std::vector<int>{0, 1, 1, 1, 0, -1, -7, 32767});
    snapshots +=
        test::SnapshotBytes(user, user == 0 ? 0 : 5) + std::string(4, '\0');
  }
  if (random_.Percent(10)) snapshots.clear();
  File(d_ + "kestrel.tmp", snapshots, 15, false);
  File(d_ + "kestrel.dat", random_.Percent(90) ? test::OldHistory() : "", 15,
       false);
  File(d_ + "kestrel.log", "Kestrel activity log\r\n\r\n", 30, false);

  // The bulletins and the pages, old ones there or not.
  for (size_t i = 0; i < graph_files.size(); ++i)
    File(d_ + text + "/" + graph_files[i], "an old graph", 40, true);
  for (const char* list : {"today.ans", "today.asc", "yest.ans", "yest.asc"})
    File(d_ + text + "/" + list, "an old list", 40, true);
  for (const char* page :
       {"calls.html", "calls.json", "mess.html", "mess.json", "today.html",
        "today.json", "yest.html", "yest.json", "index.html"}) {
    File(d_ + www + "/" + page, "an old page", 55, true);
  }

  // FrontDoor's files.
  File(d_ + fd + "/INBOUND.HIS", std::string(102, '\x11'), 30, false);
  File(d_ + fd + "/LASTCALL.FD", std::string(224, '\0'), 30, false);
  File(d_ + fd + "/frodo.log", "+ 08:00:00 FrontDoor up\r\n", 30, false);
  // Directories this user may not create files in.
  if (random_.Percent(5)) ::chmod(d_.c_str(), 0555);
  if (random_.Percent(5)) ::chmod(node.c_str(), 0555);
  return switches;
}

// What a normal call leaves for the run: the node's snapshot in kestrel.tmp
// for a processing run (the snapshot run of the call stored it; a snapshot
// run makes the file itself) and a caller in LASTCALL.BBS (RemoteAccess
// added the call). Each file keeps its owner and mode, and one that is no
// regular file stays as it is.
// The file `name` in `dir` as the run finds it: the name as written, else
// the one that matches it in other letters, else the name as written.
std::string Found(const std::string& dir, const std::string& name) {
  namespace stdfs = std::filesystem;
  std::error_code ignored;
  if (stdfs::exists(stdfs::symlink_status(dir + name, ignored))) {
    return dir + name;
  }
  auto lower = [](std::string text) {
    for (char& c : text)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  for (const auto& entry : stdfs::directory_iterator(dir, ignored)) {
    const std::string other = entry.path().filename().string();
    if (lower(other) == lower(name)) return dir + other;
  }
  return dir + name;
}

void PlaceTheCall(const std::string& d, int64_t record, bool processing) {
  namespace stdfs = std::filesystem;
  std::error_code ignored;
  const std::string tmp = Found(d, "kestrel.tmp");
  // A node beyond the largest record has no snapshot; kestrel.tmp holds
  // another node's all the same.
  if (record == 0) record = 1;
  if (processing) {
    if (!stdfs::exists(stdfs::symlink_status(tmp, ignored))) {
      WriteFile(tmp, "");
      if (AsRoot()) (void)::chown(tmp.c_str(), kNobody, kNobody);
    }
    if (stdfs::is_regular_file(stdfs::symlink_status(tmp, ignored))) {
      std::string bytes = ReadFile(tmp);
      const size_t at = static_cast<size_t>(record - 1) * 8;
      if (bytes.size() < at + 8) bytes.resize(at + 8, '\0');
      if (bytes.substr(at, 4) == std::string(4, '\0'))
        bytes.replace(at, 4, test::SnapshotBytes(1, 140));
      WriteFile(tmp, bytes);
    }
  }
  // LASTCALL.BBS wherever RAPATH names it: RemoteAccess's directory is
  // found as the configuration says.
  for (const char* ra : {"ra/", "RA/"}) {
    if (!stdfs::is_directory(d + ra, ignored)) continue;
    std::string path = Found(d + ra, "lastcall.bbs");
    if (!stdfs::exists(stdfs::symlink_status(path, ignored))) {
      WriteFile(path, "");
      if (AsRoot()) (void)::chown(path.c_str(), kNobody, kNobody);
    }
    if (!stdfs::is_regular_file(stdfs::symlink_status(path, ignored))) continue;
    std::string bytes = ReadFile(path);
    if (bytes.size() < 118) {
      WriteFile(path,
                test::LastCallRecordBytes(test::TestCaller("Ingrid Sato")));
    }
  }
}

std::vector<std::string> AsNobody(const std::string& program,
                                  const std::vector<std::string>& args) {
  std::vector<std::string> all = {"--reuid=65534", "--regid=65534",
                                  "--clear-groups", program};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

test::ProcessResult Start(const std::string& program,
                          const std::vector<std::string>& args,
                          const std::string& cwd) {
  if (AsRoot()) {
    return test::RunProcess("/usr/bin/setpriv", AsNobody(program, args), cwd);
  }
  return test::RunProcess(program, args, cwd);
}

// The fatal line the check's last line quotes, or "" for exit code 0.
std::string QuotedLine(const std::string& out) {
  const std::string marker = ": a run with these switches ends with \"";
  const size_t at = out.rfind(marker);
  if (at == std::string::npos) return {};
  const size_t begin = at + marker.size();
  const size_t end = out.rfind("\" (exit code 1).");
  return end == std::string::npos || end < begin
             ? std::string()
             : out.substr(begin, end - begin);
}

// The run's fatal line: the last line on stderr that is no warning.
std::string FatalLine(const std::string& err) {
  std::string last;
  size_t pos = 0;
  while (pos < err.size()) {
    size_t end = err.find('\n', pos);
    if (end == std::string::npos) end = err.size();
    std::string line = err.substr(pos, end - pos);
    if (!line.starts_with("Warning: ")) last = line;
    pos = end + 1;
  }
  return last;
}

std::string Replaced(std::string text, const std::string& from,
                     const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos;
       at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The path with DOS separators, as a configured path may be written.
std::string Dos(std::string path) {
  for (char& c : path) c = c == '/' ? '\\' : c;
  return path;
}

// Checks and runs `count` boards from `seed` on; gives the disagreements.
int CompareBoards(uint64_t seed, int count, std::string& first) {
  int disagreements = 0;
  for (int n = 0; n < count; ++n) {
    const uint64_t board_seed = seed + static_cast<uint64_t>(n);
    TempDir checked;
    TempDir ran;
    BoardLayer layer(board_seed, checked.path());
    const std::vector<std::string> switches = layer.Lay();
    BoardLayer(board_seed, ran.path()).Lay();
    // KESTREL_CHECK_EARLIER names another kestrel whose check is held to
    // this run by its exit code alone (an earlier check words its lines
    // otherwise): how often an earlier check was wrong.
    const char* earlier = std::getenv("KESTREL_CHECK_EARLIER");
    std::filesystem::create_symlink(
        earlier != nullptr && *earlier ? earlier : KESTREL_BINARY,
        checked / "kestrel");
    std::filesystem::create_symlink(KESTREL_BINARY, ran / "kestrel");
    auto given = [&](const char* word) {
      return std::find(switches.begin(), switches.end(), word) !=
             switches.end();
    };
    PlaceTheCall(ran.path(), layer.record(), !given("/T") && !given("/B"));

    std::vector<std::string> check_args = {"--check"};
    check_args.insert(check_args.end(), switches.begin(), switches.end());
    const test::ProcessResult check =
        Start(checked / "kestrel", check_args, checked / "node1");
    const test::ProcessResult run =
        Start(ran / "kestrel", switches, ran / "node1");
    const std::string quoted = QuotedLine(check.out);
    const std::string fatal =
        run.exit_code == 0
            ? std::string()
            : Replaced(Replaced(FatalLine(run.err), ran.path(), checked.path()),
                       Dos(ran.path()), Dos(checked.path()));
    if (check.exit_code == run.exit_code &&
        (quoted == fatal || (earlier != nullptr && *earlier)))
      continue;
    ++disagreements;
    std::string tail;
    for (const std::string& word : switches) tail += " " + word;
    if (disagreements <= 20) {
      std::cout << "board " << board_seed << ", switches" << tail << ": check "
                << check.exit_code << " \"" << quoted << "\", run "
                << run.exit_code << " \"" << fatal << "\"\n";
    }
    if (first.empty()) {
      first = "board " + std::to_string(board_seed) + ", switches" + tail +
              ": the check exits with " + std::to_string(check.exit_code) +
              " quoting \"" + quoted + "\", the run with " +
              std::to_string(run.exit_code) + " and \"" + fatal +
              "\"\n--- kestrel.cfg:\n" + ReadFile(checked / "kestrel.cfg") +
              "\n--- the check:\n" + check.out + "\n--- the run's stderr:\n" +
              run.err;
    }
  }
  return disagreements;
}

long EnvNumber(const char* name, long fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtol(value, nullptr, 10)
                                            : fallback;
}

TEST(CheckAgreementTest, TheCheckSaysWhatTheRunDoesOnRandomBoards) {
  if (AsRoot() && ::access("/usr/bin/setpriv", X_OK) != 0) {
    GTEST_SKIP() << "needs setpriv(1) to run as another user";
  }
  {
    // nobody must be able to reach a temporary directory at all.
    TempDir probe;
    ::chmod(probe.path().c_str(), 0755);
    std::filesystem::create_symlink(KESTREL_BINARY, probe / "kestrel");
    if (Start(probe / "kestrel", {"--version"}, probe.path()).exit_code != 0)
      GTEST_SKIP() << "nobody cannot reach the temporary directory";
  }
  const long count = EnvNumber("KESTREL_CHECK_BOARDS", 60);
  const auto seed = static_cast<uint64_t>(EnvNumber("KESTREL_CHECK_SEED", 1));
  const auto start = std::chrono::steady_clock::now();
  std::string first;
  const int disagreements = CompareBoards(seed, static_cast<int>(count), first);
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
  std::cout << count << " boards from seed " << seed << " in " << seconds
            << " s: " << disagreements << " disagreements\n";
  EXPECT_EQ(disagreements, 0) << first;
}

}  // namespace
}  // namespace kestrel
