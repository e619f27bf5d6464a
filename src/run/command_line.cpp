#include "run/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include "textio/text.h"

namespace kestrel {

std::vector<std::string> CommandWords(std::string_view tail) {
  std::vector<std::string> words;
  size_t pos = 0;
  while (true) {
    pos = tail.find_first_not_of(' ', pos);
    if (pos == std::string_view::npos) break;
    size_t end = tail.find(' ', pos);
    if (end == std::string_view::npos) end = tail.size();
    words.emplace_back(tail.substr(pos, end - pos));
    pos = end;
  }
  return words;
}

void ReadSwitches(std::string_view tail, Settings& settings) {
  for (const std::string& raw : CommandWords(tail)) {
    std::string word = UpperCase(raw);
    if (word.compare(0, 2, "/N") == 0 && word != "/NOBULL") {
      settings.nodeNumber = static_cast<float>(NumericValue(word.substr(2)));
    }
    if (word == "/T") settings.snapshotRun = true;
    if (word == "/L") settings.logCall = true;
    if (word == "/B") settings.skipProcessing = true;
    if (word == "/F") settings.frontDoor = true;
    if (word == "/CT") settings.todaysCallers = true;
    if (word == "/CY") settings.yesterdaysCallers = true;
    if (word == "/NOBULL") settings.noGraphs = true;
  }
}

namespace {

std::string Absolute(std::string_view dir, std::string_view cwd) {
  std::string out(dir);
  if (out.empty()) out = ".";
  if (out[0] != '/') {
    std::string base(cwd);
    if (base.empty() || base.back() != '/') base += '/';
    out = out == "." ? base : base + out;
  }
  if (out.back() != '/') out += '/';
  return out;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string ProgramDirectoryOf(std::string_view argv0, const char* path_env,
                               std::string_view cwd) {
  if (argv0.empty()) return {};
  size_t slash = argv0.rfind('/');
  if (slash != std::string_view::npos) {
    return Absolute(argv0.substr(0, slash + 1), cwd);
  }
  if (path_env == nullptr) return {};
  std::string_view path(path_env);
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t colon = path.find(':', pos);
    if (colon == std::string_view::npos) colon = path.size();
    std::string dir(path.substr(pos, colon - pos));
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" +
                            std::string(argv0);
    if (IsExecutableFile(candidate)) return Absolute(dir, cwd);
    pos = colon + 1;
  }
  return {};
}

}  // namespace kestrel
