// A whole run over a temporary directory laid out from the input.
//
// The input is cut at "~|~" into pieces, in this order: the command tail,
// kestrel.cfg, kestrel.tmp, kestrel.dat, EXITINFO.BBS, USERS.BBS,
// LASTCALL.BBS, INBOUND.HIS, LASTCALL.FD, kestrel.log, FrontDoor's log
// "frodo.log", and the clock as "mm-dd-yyyy hh:mm:ss". A piece that is not
// there leaves its file missing; an empty piece makes an empty file. The
// directory is both the program directory and the current directory.
#include <string>
#include <vector>

#include "base/settings.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "platform/file_system.h"
#include "run/config.h"
#include "run/run.h"
#include "support/test_support.h"
#include "textio/path.h"
#include "textio/textfile.h"

namespace kestrel::fuzz {

namespace {

// The files of pieces 1 to 10. The BBS's and the mailer's files carry their
// DOS names in upper case, as they are copied from DOS.
constexpr const char* kRunFiles[] = {
    "kestrel.cfg",  "kestrel.tmp", "kestrel.dat", "EXITINFO.BBS", "USERS.BBS",
    "LASTCALL.BBS", "INBOUND.HIS", "LASTCALL.FD", "kestrel.log",  "frodo.log",
};

// The directory keys start out as "." so that an absent key does not name
// the root directory; a later line of the input replaces them.
constexpr const char kRunConfigPrefix[] =
    "RAPATH .\r\nFRODOPATH .\r\nTEXTFILES .\r\n";

// True when a configured path stays inside the run's directory: relative,
// no ".." component, and for a directory not empty (an empty directory
// names the root, as "\" does under DOS).
bool StaysInside(const std::string& path, bool directory) {
  std::string p = NormalizeSeparators(path);
  if (directory && p.empty()) return false;
  if (!p.empty() && p[0] == '/') return false;
  size_t pos = 0;
  while (pos <= p.size()) {
    size_t slash = p.find('/', pos);
    if (slash == std::string::npos) slash = p.size();
    if (p.compare(pos, slash - pos, "..") == 0) return false;
    pos = slash + 1;
  }
  return true;
}

bool ConfigurationStaysInside(const std::string& config) {
  Settings s;
  if (test::FatalMessageOf([&] {
        ParseConfiguration(SplitTextLines(config), s);
      }) != test::kNoFatalError) {
    return true;  // the run ends at kestrel.cfg, before any other file
  }
  if (!s.usersDir.empty() && !StaysInside(s.usersDir, true)) return false;
  for (const std::string* dir : {&s.raPath, &s.frodoPath, &s.textFiles}) {
    if (!StaysInside(*dir, true)) return false;
  }
  for (const std::string* file :
       {&s.ansCallFile, &s.ansMessFile, &s.ascCallFile, &s.ascMessFile,
        &s.frodoLog}) {
    if (!StaysInside(*file, false)) return false;
  }
  return true;
}

}  // namespace

int WholeRunTarget(const uint8_t* data, size_t size) {
  std::vector<std::string> pieces =
      SplitPieces(BytesOf(data, size), kRunSeparator);
  if (pieces.size() > 1) pieces[1] = kRunConfigPrefix + pieces[1];
  if (pieces.size() > 1 && !ConfigurationStaysInside(pieces[1])) return 0;

  std::string dir = FreshRunDirectory();
  for (size_t i = 1; i < pieces.size() && i <= std::size(kRunFiles); ++i) {
    test::WriteFile(dir + kRunFiles[i - 1], pieces[i]);
  }
  std::string date, time;
  ClockOf(pieces.size() > 11 ? pieces[11] : std::string(), date, time);

  test::FixedClock clock(date, time);
  test::CapturedConsole console;
  int exit_code;
  {
    test::InDirectory in_run(dir);
    fs::TEST_ResetFaults();
    const int descriptors = test::OpenDescriptorCount();
    exit_code = Run(pieces[0], dir, clock, console);
    // Every file is closed, also after a fatal error.
    FuzzCheck(test::OpenDescriptorCount() == descriptors);
  }

  // A run ends with " Finished!" and exit code 0, or with exactly one
  // fatal error line, the last, and exit code 1; a help or version request
  // prints its text and ends with 0. Before that the error output holds
  // only warning lines.
  FuzzCheck(exit_code == 0 || exit_code == 1);
  size_t warnings = 0;
  for (const std::string& line : console.errors) {
    if (line.rfind("Warning: ", 0) == 0) ++warnings;
  }
  if (exit_code == 1) {
    FuzzCheck(console.errors.size() == warnings + 1);
    FuzzCheck(console.errors.back().rfind("Warning: ", 0) != 0);
  } else {
    FuzzCheck(console.errors.size() == warnings);
    const std::string& text = console.text;
    bool finished = text.size() >= 11 &&
                    text.compare(text.size() - 11, 11, " Finished!\n") == 0;
    bool help =
        text.rfind("kestrel ", 0) == 0 || text.rfind("Kestrel ", 0) == 0;
    FuzzCheck(finished || help);
  }
  return 0;
}

}  // namespace kestrel::fuzz
