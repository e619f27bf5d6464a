// The shape of the source tree, read from its #include lines and its code:
// the folders of src/ form layers that only include downwards, and only the
// platform folder meets the operating system.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kestrel {
namespace {

namespace stdfs = std::filesystem;

std::string ReadText(const stdfs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The layers from the bottom up, as doc/architecture.md lists them: the
// rows of its table headed "| Layer | Folder |", each a layer number and a
// folder of src/ ("`src/stats/`"; "`src/`" stands for the files directly
// in src/, main.cpp). A folder includes only folders of lower layers (and
// itself); the step folders of one layer do not include each other.
std::map<std::string, int> LayersOf(const std::string& document) {
  std::map<std::string, int> layers;
  std::istringstream lines(document);
  bool table = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("| Layer | Folder |", 0) == 0) {
      table = true;
      continue;
    }
    if (!table) continue;
    if (line.rfind("|", 0) != 0) break;
    static const std::regex row(R"(^\| (\d+) \| `src/([a-z_]*)/?` \|)");
    std::smatch match;
    if (std::regex_search(line, match, row)) {
      layers[match[2]] = std::stoi(match[1]);
    } else if (line.rfind("|---", 0) != 0) {
      ADD_FAILURE() << "doc/architecture.md: not a layer row: " << line;
    }
  }
  return layers;
}

const std::map<std::string, int>& Layers() {
  static const std::map<std::string, int> layers = LayersOf(
      ReadText(stdfs::path(KESTREL_SOURCE_DIR) / "doc/architecture.md"));
  return layers;
}

TEST(LayersTest, TheLayerTableReadsAsWritten) {
  EXPECT_EQ(
      LayersOf("| Layer | Folder | What it holds |\n"
               "|---|---|---|\n"
               "| 0 | `src/platform/` | the seam |\n"
               "| 4 | `src/stats/` | a step |\n"
               "| 6 | `src/` | main.cpp |\n"
               "\n"
               "| 9 | `src/after/` | not in the table |\n"),
      (std::map<std::string, int>{{"platform", 0}, {"stats", 4}, {"", 6}}));
  // The table of the document itself has every layer of the house.
  EXPECT_EQ(Layers().at("platform"), 0);
  EXPECT_EQ(Layers().at("run"), Layers().at("") - 1);
}

struct Source {
  std::string path;    // below src/, e.g. "stats/processing.cpp"
  std::string folder;  // its first component, "" for src/main.cpp
  std::string text;
};

std::vector<Source> Sources() {
  const stdfs::path root = stdfs::path(KESTREL_SOURCE_DIR) / "src";
  std::vector<Source> sources;
  for (const auto& entry : stdfs::recursive_directory_iterator(root)) {
    std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    Source source;
    source.path = stdfs::relative(entry.path(), root).generic_string();
    size_t slash = source.path.find('/');
    source.folder =
        slash == std::string::npos ? "" : source.path.substr(0, slash);
    source.text = ReadText(entry.path());
    sources.push_back(source);
  }
  return sources;
}

// The targets of the file's #include lines, with their brackets: "<cstdio>"
// or "\"base/settings.h\"".
std::vector<std::string> Includes(const Source& source) {
  static const std::regex include(R"(^\s*#\s*include\s*([<"][^>"]+[>"]))");
  std::vector<std::string> targets;
  std::istringstream lines(source.text);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, include)) targets.push_back(match[1]);
  }
  return targets;
}

// The folder a quoted include names ("base/settings.h" gives "base"), or
// nothing for a system header.
std::optional<std::string> FolderOf(const std::string& include) {
  if (include[0] != '"') return std::nullopt;
  std::string path = include.substr(1, include.size() - 2);
  size_t slash = path.find('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

TEST(LayersTest, EveryFolderHasItsLayerAndEveryLayerRowItsFolder) {
  std::set<std::string> folders;
  for (const Source& source : Sources()) {
    folders.insert(source.folder);
    EXPECT_TRUE(Layers().count(source.folder))
        << "src/" << source.folder
        << "/ has no layer: add its row to doc/architecture.md";
  }
  for (const auto& [folder, layer] : Layers()) {
    EXPECT_TRUE(folders.count(folder))
        << "doc/architecture.md names src/" << folder << "/, which is gone";
  }
}

// CMakeLists.txt names every source file by hand (the Windows test list,
// cmake/windows_tests.cmake, only takes away from it and adds
// tests/windows/): a file left out of it would never be built or run.
TEST(LayersTest, EverySourceFileIsInTheBuild) {
  const stdfs::path root = KESTREL_SOURCE_DIR;
  const std::string lists = ReadText(root / "CMakeLists.txt") +
                            ReadText(root / "cmake/windows_tests.cmake");
  for (const char* dir : {"src", "tests", "tools"}) {
    for (const auto& entry : stdfs::recursive_directory_iterator(root / dir)) {
      if (entry.path().extension() != ".cpp") continue;
      std::string path = stdfs::relative(entry.path(), root).generic_string();
      // The name as a whole word of a list: after a blank, before a blank
      // or the list's closing parenthesis.
      auto blank = [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) != 0;
      };
      bool listed = false;
      for (size_t at = lists.find(path); at != std::string::npos && !listed;
           at = lists.find(path, at + 1)) {
        char after = lists[at + path.size()];
        listed =
            at > 0 && blank(lists[at - 1]) && (blank(after) || after == ')');
      }
      EXPECT_TRUE(listed) << path << " is in no list of CMakeLists.txt";
    }
  }
}

TEST(LayersTest, FoldersIncludeOnlyLowerLayers) {
  for (const Source& source : Sources()) {
    auto own = Layers().find(source.folder);
    if (own == Layers().end()) continue;
    for (const std::string& include : Includes(source)) {
      std::optional<std::string> folder = FolderOf(include);
      if (!folder || *folder == source.folder) continue;
      auto other = Layers().find(*folder);
      ASSERT_NE(other, Layers().end())
          << source.path << " includes " << include;
      if (*folder == "run") {
        EXPECT_EQ(source.folder, "")
            << source.path << " includes the driver (" << include << ")";
        continue;
      }
      EXPECT_LT(other->second, own->second)
          << source.path << " includes " << include << ", which is "
          << (other->second == own->second ? "beside" : "above") << " it";
    }
  }
}

TEST(LayersTest, TheIncludeGraphOfTheFoldersHasNoCycle) {
  std::map<std::string, std::set<std::string>> edges;
  for (const Source& source : Sources()) {
    for (const std::string& include : Includes(source)) {
      std::optional<std::string> folder = FolderOf(include);
      if (folder && *folder != source.folder)
        edges[source.folder].insert(*folder);
    }
  }
  // Depth-first: a folder met again while it is still on the path closes a
  // cycle.
  std::map<std::string, int> state;  // 1 on the path, 2 done
  std::vector<std::string> path;
  std::function<void(const std::string&)> visit =
      [&](const std::string& folder) {
        state[folder] = 1;
        path.push_back(folder);
        for (const std::string& next : edges[folder]) {
          if (state[next] == 1) {
            std::string cycle;
            for (const std::string& f : path)
              cycle += (f.empty() ? "src" : f) + " -> ";
            ADD_FAILURE() << "include cycle: " << cycle << next;
          } else if (state[next] == 0) {
            visit(next);
          }
        }
        path.pop_back();
        state[folder] = 2;
      };
  for (const auto& [folder, targets] : edges) {
    if (state[folder] == 0) visit(folder);
  }
}

// The code of a file without its comments, string and character literals
// (their contents become blanks, so names inside them are not read as
// code).
std::string CodeOf(const std::string& text) {
  std::string code = text;
  size_t i = 0;
  while (i < code.size()) {
    if (code.compare(i, 2, "//") == 0) {
      while (i < code.size() && code[i] != '\n') code[i++] = ' ';
    } else if (code.compare(i, 2, "/*") == 0) {
      size_t end = code.find("*/", i + 2);
      end = end == std::string::npos ? code.size() : end + 2;
      for (; i < end; ++i) {
        if (code[i] != '\n') code[i] = ' ';
      }
    } else if (code.compare(i, 2, "R\"") == 0) {
      size_t open = code.find('(', i);
      std::string close = ")" + code.substr(i + 2, open - i - 2) + "\"";
      size_t end = code.find(close, open);
      end = end == std::string::npos ? code.size() : end + close.size();
      for (; i < end; ++i) {
        if (code[i] != '\n') code[i] = ' ';
      }
    } else if (code[i] == '"' || code[i] == '\'') {
      char quote = code[i++];
      while (i < code.size() && code[i] != quote) {
        if (code[i] == '\\') code[i++] = ' ';
        if (i < code.size()) code[i++] = ' ';
      }
      ++i;
    } else {
      ++i;
    }
  }
  return code;
}

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The operating system's own headers, and the standard headers that reach
// the file system, the terminal, the clock or the environment.
bool IsSystemHeader(const std::string& include) {
  static const std::set<std::string> headers = {
      "<unistd.h>", "<fcntl.h>",  "<dirent.h>",  "<termios.h>",  "<langinfo.h>",
      "<locale.h>", "<clocale>",  "<ctime>",     "<time.h>",     "<chrono>",
      "<csignal>",  "<signal.h>", "<pthread.h>", "<thread>",     "<windows.h>",
      "<io.h>",     "<direct.h>", "<conio.h>",   "<filesystem>", "<fstream>",
      "<iostream>", "<random>",   "<poll.h>",    "<pwd.h>",
  };
  return include.rfind("<sys/", 0) == 0 || headers.count(include) > 0;
}

// Calls of the system's file, directory, terminal, environment, process
// and clock functions, and the standard streams and clocks.
const std::set<std::string>& SystemCalls() {
  static const std::set<std::string> calls = {
      "getenv",    "setenv",      "putenv",   "system",    "popen",
      "fopen",     "freopen",     "fwrite",   "fread",     "fputs",
      "fputc",     "fgets",       "fgetc",    "puts",      "putchar",
      "getchar",   "printf",      "fprintf",  "fflush",    "perror",
      "remove",    "rename",      "tmpfile",  "tmpnam",    "time",
      "localtime", "localtime_r", "gmtime",   "mktime",    "clock",
      "setlocale", "nl_langinfo", "isatty",   "tcgetattr", "tcsetattr",
      "open",      "close",       "read",     "write",     "pread",
      "pwrite",    "lseek",       "fsync",    "ftruncate", "fstat",
      "stat",      "lstat",       "access",   "fcntl",     "flock",
      "opendir",   "readdir",     "closedir", "readlink",  "unlink",
      "mkdir",     "rmdir",       "chmod",    "fchmod",    "getcwd",
      "chdir",     "getpid",      "kill",     "fork",      "execv",
      "execvp",    "sleep",       "usleep",   "nanosleep", "CreateFileW",
  };
  return calls;
}

const std::set<std::string>& SystemNames() {
  static const std::set<std::string> names = {
      "stdout", "stderr",       "stdin",        "cout",          "cerr",
      "cin",    "system_clock", "steady_clock", "random_device", "errno",
  };
  return names;
}

// Each use of a system function or name in the code: "name (line n)".
std::vector<std::string> SystemUses(const std::string& code) {
  static const std::set<std::string> keywords = {
      "return", "throw", "case", "else", "do", "co_return"};
  std::vector<std::string> uses;
  size_t line = 1;
  for (size_t i = 0; i < code.size();) {
    if (code[i] == '\n') ++line;
    if (!IsNameChar(code[i]) || (i > 0 && IsNameChar(code[i - 1]))) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < code.size() && IsNameChar(code[end])) ++end;
    std::string name = code.substr(i, end - i);
    // What stands before the name: a member access or another class's
    // qualifier makes it someone else's name.
    size_t before = i;
    while (before > 0 && code[before - 1] == ' ') --before;
    bool member =
        before > 0 && (code[before - 1] == '.' ||
                       (before > 1 && code.compare(before - 2, 2, "->") == 0));
    if (before > 1 && code.compare(before - 2, 2, "::") == 0) {
      size_t q = before - 2;
      size_t q_start = q;
      while (q_start > 0 && IsNameChar(code[q_start - 1])) --q_start;
      std::string qualifier = code.substr(q_start, q - q_start);
      member = !qualifier.empty() && qualifier != "std";
    }
    // A name right after another name is being declared (std::string
    // time(...)), unless that name is a keyword.
    size_t word_end = before;
    size_t word_start = word_end;
    while (word_start > 0 && IsNameChar(code[word_start - 1])) --word_start;
    std::string word = code.substr(word_start, word_end - word_start);
    bool declared = !word.empty() && keywords.count(word) == 0;
    size_t after = end;
    while (after < code.size() && code[after] == ' ') ++after;
    bool call = after < code.size() && code[after] == '(';
    if (!member && ((call && !declared && SystemCalls().count(name)) ||
                    SystemNames().count(name))) {
      uses.push_back(name + " (line " + std::to_string(line) + ")");
    }
    i = end;
  }
  return uses;
}

TEST(LayersTest, OnlyThePlatformFolderMeetsTheOperatingSystem) {
  for (const Source& source : Sources()) {
    if (source.folder == "platform") continue;
    for (const std::string& include : Includes(source)) {
      EXPECT_FALSE(IsSystemHeader(include))
          << source.path << " includes " << include;
    }
    for (const std::string& use : SystemUses(CodeOf(source.text))) {
      ADD_FAILURE() << source.path << " calls the system: " << use;
    }
  }
}

// The check itself finds what it looks for.
TEST(LayersTest, TheSystemCheckSeesCallsAndNotTheirLookalikes) {
  EXPECT_EQ(SystemUses(CodeOf("int fd = ::open(p, 0);\nstd::getenv(\"X\");\n"
                              "return time(nullptr);\nfputs(s, stdout);")),
            (std::vector<std::string>{"open (line 1)", "getenv (line 2)",
                                      "time (line 3)", "fputs (line 4)",
                                      "stdout (line 4)"}));
  EXPECT_TRUE(SystemUses(CodeOf("std::string time(text);\nfile.Close();\n"
                                "log.write(x);\nTextFile::open(y);\n"
                                "// a comment calls open(x)\n"
                                "Print(\"stat(x)\");\nbool access_ok(int);"))
                  .empty());
}

}  // namespace
}  // namespace kestrel
