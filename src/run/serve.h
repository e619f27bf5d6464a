// kestrel --serve NODEDIR...: the host side of a board whose nodes run in a
// DOS emulator. A node's batch file leaves its command tail in KESTREL.REQ
// in its node directory; the server runs that one Kestrel run as a child
// process of this same executable (so the program directory is the
// server's) with the node directory as its current directory, then writes
// KESTREL.OUT (the run's console, CR LF line ends), KESTREL.ERR (the fatal
// line, only when the run failed) and removes KESTREL.REQ last.
#ifndef KESTREL_RUN_SERVE_H_
#define KESTREL_RUN_SERVE_H_

#include <string>
#include <string_view>
#include <vector>

#include "base/context.h"

namespace kestrel {

// The longest request, line end included.
inline constexpr size_t kMaxRequestBytes = 4096;
// A run still going after this many seconds is ended.
inline constexpr int kDefaultTimeLimit = 300;

// A request file's bytes read as one command tail, or the reason it is
// refused ("is empty", "has no line end"...), to follow the file's name.
struct Request {
  std::string tail;
  std::string problem;  // empty for a request to run
};
Request ReadRequest(std::string_view bytes);

// The console bytes of a run as a DOS program reads them: every line end
// CR LF.
std::string DosLineEnds(std::string_view text);

// True when the words hold --serve (in any case).
bool AsksToServe(const std::vector<std::string>& words);

// Runs the server for the words after the program's name (--serve among
// them, the node directories, --time-limit=SECONDS), or with --check among
// them the set-up check followed by the node directories'. `executable`
// is the path this program is started again as. Returns the exit code.
int Serve(const std::vector<std::string>& words, const std::string& executable,
          const RunContext& context);

}  // namespace kestrel

#endif  // KESTREL_RUN_SERVE_H_
