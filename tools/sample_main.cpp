// kestrel_sample: lays the sample BBS of the demo and plays the BBS's part
// of its calls; shows a bulletin as a terminal would.
//
//   kestrel_sample lay ROOT
//   kestrel_sample logon ROOT NODE USER
//   kestrel_sample logoff ROOT NODE USER POSTED LOGON LOGOFF BAUD
//   kestrel_sample show FILE
//   kestrel_sample utf8 < CP437-TEXT
//
// USER is the caller's UserRecord, the record number in USERS.BBS counted
// from 0 (0 to 5); NODE, USER, POSTED and BAUD must be whole numbers.
// LOGON and LOGOFF are "hh:mm". `lay` also writes the board's kestrel.cfg
// and 45 days of history before today. Dates come from the system clock,
// as Kestrel's do.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/daynumber.h"
#include "sample_bbs.h"
#include "textio/fatal.h"
#include "textio/text.h"

namespace {

using kestrel::sample::SampleUsers;
using kestrel::sample::User;

constexpr const char kUsage[] =
    "usage: kestrel_sample lay ROOT\n"
    "       kestrel_sample logon ROOT NODE USER\n"
    "       kestrel_sample logoff ROOT NODE USER POSTED LOGON LOGOFF BAUD\n"
    "       kestrel_sample show FILE\n"
    "       kestrel_sample utf8 < CP437-TEXT\n"
    "USER is a record number of USERS.BBS counted from 0 (0 to 5).\n";

// A wrong argument: its message, then the usage, and exit code 2.
struct UsageError {
  std::string message;
};

// Resolves a relative argument against the current directory and folds "." and ".." by text alone.
// From /srv/a, "../b" becomes "/srv/b/". The closing slash is needed because file names are
// appended directly.
std::string RootOf(const std::string& arg) {
  std::string root = std::filesystem::absolute(arg).lexically_normal().string();
  if (root.empty() || root.back() != '/') root += '/';
  return root;
}

// The whole decimal number `arg`; anything else is refused.
int Number(const std::string& arg, const char* what) {
  int value = 0;
  const char* end = arg.data() + arg.size();
  auto [stop, error] = std::from_chars(arg.data(), end, value);
  if (arg.empty() || error != std::errc() || stop != end) {
    throw UsageError{std::string(what) + " is not a whole number: \"" + arg +
                     "\""};
  }
  return value;
}

const User& UserOf(int user_record) {
  if (user_record < 0 ||
      static_cast<size_t>(user_record) >= SampleUsers().size()) {
    kestrel::Fatal(kestrel::kBadRecordNumber,
                   "user " + std::to_string(user_record));
  }
  return SampleUsers()[static_cast<size_t>(user_record)];
}

std::string Describe(const User& user) {
  return user.name + " (" + user.handle + (user.hidden ? ", hidden" : "") + ")";
}

std::string ReadBytes(const std::string& path) {
  std::FILE* file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  if (file == nullptr) kestrel::Fatal(kestrel::kFileNotFound, path);
  std::string bytes;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    bytes.append(buffer, n);
  if (file != stdin) std::fclose(file);
  return bytes;
}

int Main(const std::vector<std::string>& args) {
  if (args.size() == 2 && args[0] == "lay") {
    kestrel::SystemClock clock;
    std::string root = RootOf(args[1]);
    kestrel::sample::LayBoard(
        root, kestrel::DayNumberOfDateText(clock.Now().dateText));
    std::printf(
        "Laid the sample board in %s: %zu users, 45 days of history"
        " before today.\n",
        root.c_str(), SampleUsers().size());
    return 0;
  }
  if (args.size() == 4 && args[0] == "logon") {
    int node = Number(args[2], "NODE"), user = Number(args[3], "USER");
    kestrel::sample::LogOn(RootOf(args[1]), node, user);
    std::printf("Node %d: %s logs on.\n", node, Describe(UserOf(user)).c_str());
    return 0;
  }
  if (args.size() == 8 && args[0] == "logoff") {
    int node = Number(args[2], "NODE"), user = Number(args[3], "USER"),
        posted = Number(args[4], "POSTED");
    const int baud = Number(args[7], "BAUD");
    kestrel::sample::LogOff(RootOf(args[1]), node, user, posted, args[5],
                            args[6], static_cast<uint16_t>(baud));
    std::printf("Node %d: %s posts %d message%s and logs off (%s-%s).\n", node,
                UserOf(user).name.c_str(), posted, posted == 1 ? "" : "s",
                args[5].c_str(), args[6].c_str());
    return 0;
  }
  if (args.size() == 2 && args[0] == "show") {
    std::string view = kestrel::sample::TerminalView(ReadBytes(args[1]));
    std::fwrite(view.data(), 1, view.size(), stdout);
    return 0;
  }
  if (args.size() == 1 && args[0] == "utf8") {
    std::string text = kestrel::Cp437ToUtf8(ReadBytes("-"));
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Main(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const kestrel::FatalError& error) {
    std::fprintf(stderr, "kestrel_sample: %s\n", error.Line().c_str());
    return 1;
  } catch (const UsageError& error) {
    std::fprintf(stderr, "kestrel_sample: %s\n%s", error.message.c_str(),
                 kUsage);
    return 2;
  }
}
