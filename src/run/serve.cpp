/*
 * Runs requests that appear as files in a set of node directories, with at most one child process
 * per directory at a time. Serve reads the words, checks the directories and hands them to a
 * Server, whose Loop waits for directory changes, ended children and time limits. Look turns a
 * request file into a Start or a Refuse, and Finish collects the child's temporary files and puts
 * the results in place. The state of a run lives in its Node. The identity of the request file,
 * taken before it is read, ties the run to that one file, so results are dropped when the file has
 * gone or changed.
 */
#include "run/serve.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/system.h"
#include "run/check.h"
#include "run/command_line.h"
#include "textio/fatal.h"
#include "textio/file_errors.h"
#include "textio/path.h"
#include "textio/text.h"
#include "textio/textfile.h"

namespace kestrel {

namespace {

constexpr char kRequestName[] = "KESTREL.REQ";
constexpr char kOutputName[] = "KESTREL.OUT";
constexpr char kErrorName[] = "KESTREL.ERR";

// The remainder keeps the text to two digits for values from 0 up: 7 gives "07", 1994 gives "94".
std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

// A text from outside (a request, a directory) as the server's console and
// error output show it.
std::string Shown(std::string_view text) {
  // The escape works on the raw bytes, before the conversion puts in multi-byte sequences. Output
  // that goes to a file or a pipe keeps its bytes unconverted.
  std::string shown = EscapeControlBytes(text);
  if (os::IsTerminal(os::Stream::kOutput) && os::TerminalTakesUtf8()) {
    shown = Cp437ToUtf8(shown);
  }
  return shown;
}

// Escapes the whole text itself, so callers pass paths and a child's own words as they are.
void Warn(const std::string& text) {
  os::WriteErrorLine("Warning: " + Shown(text));
}

// The file of that name in the directory, whatever its case (the exact
// name first); empty when there is none.
std::string FindInDirectory(const std::string& dir, const std::string& name) {
  const std::string exact = JoinPath(dir, name);
  fs::Entry entry;
  // Links are not followed, so a link counts as found even when its target is missing. Look can
  // succeed and still report kMissing, hence both tests.
  if (fs::Look(exact, fs::Links::kDoNotFollow, entry) == fs::Error::kOk &&
      entry.kind != fs::Kind::kMissing) {
    return exact;
  }
  std::vector<std::string> names;
  // A directory that cannot be listed looks to the caller like one without the file.
  if (fs::ListDirectory(dir, names) != fs::Error::kOk) return {};
  // When several spellings exist, the first one listed is taken.
  for (const std::string& found : names) {
    if (EqualsIgnoringCase(found, name)) return JoinPath(dir, found);
  }
  return {};
}

// Without a "/" the search gives npos, and npos + 1 wraps to 0, so the whole text comes back.
std::string NameOf(const std::string& path) {
  return path.substr(path.find_last_of('/') + 1);
}

// The outcome is in `error`, not in the bytes: an empty text can be an empty file or a failure.
std::string ReadSmallFile(const std::string& path, size_t limit,
                          fs::Error& error) {
  std::string bytes;
  fs::Handle handle;
  error = fs::Open(path, fs::Access::kRead, fs::Creation::kExisting, handle);
  if (error != fs::Error::kOk) return bytes;
  // As much as the file holds, up to the limit (and one byte more than a
  // file that grows meanwhile: never more than the limit).
  std::int64_t size = 0;
  error = fs::Size(handle, size);
  if (error != fs::Error::kOk) {
    fs::Close(handle);
    return bytes;
  }
  // With a limit of 4097, a file of 10 bytes asks for 11 and one of 5000 asks for 4097. A negative
  // size also falls back to the limit.
  const size_t want = size < 0 || static_cast<std::uint64_t>(size) >= limit
                          ? limit
                          : static_cast<size_t>(size) + 1;
  bytes.resize(want);
  size_t done = 0;
  error = fs::Read(handle, 0, bytes.data(), want, done);
  fs::Close(handle);
  // Cuts the buffer to what was really read; the rest would be zero bytes taken for content.
  bytes.resize(done);
  return bytes;
}

// A node directory and the request it runs.
struct Node {
  std::string dir;    // "\" read as "/"
  std::string given;  // as the sysop wrote it, for the log
  // The run in progress.
  bool busy = false;
  // Belongs to the run in progress; Loop asks about it only while `busy` is set.
  os::Child child;
  std::string request;   // the request file's path
  std::string identity;  // and its identity when the run started
  std::string tail;
  std::string outputTemp;
  std::string errorsTemp;
  // Monotonic milliseconds, so a change of the wall clock neither shortens nor stretches a run.
  std::int64_t started = 0;
  // Set when the child is killed, so that it is killed once and Finish can name the reason.
  bool timedOut = false;
  // The request was removed or replaced while its run went: the run's
  // results go nowhere.
  bool withdrawn = false;
  // A request that could not be removed, not to be refused again.
  std::string stuck;
};

// Owns the nodes and drives them from Loop. A node goes from idle to busy in Start and back in
// Finish; Refuse leaves `busy` as it is.
class Server {
 public:
  Server(std::vector<Node> nodes, std::string executable, int time_limit)
      : nodes_(std::move(nodes)),
        executable_(std::move(executable)),
        timeLimit_(time_limit) {}

  int Loop();

 private:
  void Look(Node& node);
  void Refuse(Node& node, const std::string& path, const std::string& tail,
              const std::string& problem);
  void Start(Node& node, const std::string& path, const std::string& identity,
             const std::string& tail);
  void Finish(Node& node, const os::ChildEnd& end);
  void Log(const Node& node, const std::string& tail,
           const std::string& outcome, std::int64_t milliseconds);
  void WriteError(const Node& node, const std::string& line);
  void RemoveResult(const Node& node, const char* name);

  std::vector<Node> nodes_;
  std::string executable_;
  int timeLimit_;
};

// A negative `milliseconds` means that no run took place, and the time is left out.
void Server::Log(const Node& node, const std::string& tail,
                 const std::string& outcome, std::int64_t milliseconds) {
  os::LocalTime now = os::Now();
  std::string line = TwoDigits(now.month) + "-" + TwoDigits(now.day) + "-" +
                     std::to_string(now.year) + " " + TwoDigits(now.hour) +
                     ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second) +
                     " " + Shown(node.given) + " \"" + Shown(tail) + "\" " +
                     outcome;
  if (milliseconds >= 0) line += ", " + std::to_string(milliseconds) + " ms";
  line += "\n";
  os::WriteOutput(line);
  // Without the flush a line could sit in the buffer while the loop waits, perhaps for hours.
  os::FlushOutput();
}

void Server::WriteError(const Node& node, const std::string& line) {
  // The error is caught here so that one node's unwritable directory does not end the service of
  // the others.
  try {
    ReplaceWholeFile(JoinPath(node.dir, kErrorName), line + "\r\n");
  } catch (const FatalError& error) {
    Warn(error.Line());
  }
}

// Finds the file in any case, as a DOS program may have spelled it differently. A file that
// vanishes before the removal is no reason for a warning.
void Server::RemoveResult(const Node& node, const char* name) {
  std::string path = FindInDirectory(node.dir, name);
  if (path.empty()) return;
  fs::Error error = fs::Remove(path);
  if (error != fs::Error::kOk && error != fs::Error::kNotFound) {
    Warn(std::string(MessageOfError(error)) + " (" + path + ")");
  }
}

// Answers a request that is not run. The old output goes first, then the reason is written, and
// the request is removed after both, so a node waiting for the request to vanish finds the new
// answer and not an earlier run's output.
void Server::Refuse(Node& node, const std::string& path,
                    const std::string& tail, const std::string& problem) {
  const std::string line = NameOf(path) + " " + problem;
  RemoveResult(node, kOutputName);
  WriteError(node, line);
  fs::Entry entry;
  fs::Look(path, fs::Links::kDoNotFollow, entry);
  // Only an empty directory is removed; one with files in it stays and is remembered as stuck.
  fs::Error error = entry.kind == fs::Kind::kDirectory
                        ? os::RemoveEmptyDirectory(path)
                        : fs::Remove(path);
  if (error != fs::Error::kOk && error != fs::Error::kNotFound) {
    // Look passes over this identity from now on. Otherwise each further change notice for the
    // name would refuse and log the same file again.
    node.stuck = os::FileIdentity(path);
    Warn(std::string(MessageOfError(error)) + " (" + path + ")");
  }
  Log(node, tail, "refused: " + line, -1);
}

// Decides what the request file means for the node at this moment. It may be called at any time
// and as often as wished: a request already running or already found stuck is left alone.
void Server::Look(Node& node) {
  const std::string path = FindInDirectory(node.dir, kRequestName);
  if (path.empty()) {
    // The node gave up waiting. The child still runs to its end, but Finish then writes no
    // results.
    if (node.busy) node.withdrawn = true;
    return;
  }
  // Taken before the file is read: if the file is replaced in between, the identity no longer
  // matches at the end and the results are held back.
  const std::string identity = os::FileIdentity(path);
  if (node.busy) {
    // Still the request that started this run, so there is nothing to do.
    if (identity == node.identity) return;
    // A second request while the run of the first still goes: its results
    // would be the first one's.
    node.withdrawn = true;
    Refuse(node, path, "",
           "came while the node's run before it was still going; it was not "
           "run");
    return;
  }
  // A file that could not be removed is skipped until another identity stands under the name; then
  // the mark is cleared.
  if (!node.stuck.empty() && identity == node.stuck) return;
  node.stuck.clear();
  fs::Entry entry;
  if (fs::Error error = fs::Look(path, fs::Links::kDoNotFollow, entry);
      error != fs::Error::kOk) {
    Refuse(node, path, "",
           std::string("cannot be looked at: ") + MessageOfError(error));
    return;
  }
  // The file went away after it was found, which is a withdrawal and not an error. The same holds
  // for kNotFound from the read below.
  if (entry.kind == fs::Kind::kMissing) return;
  // The kind is settled before the file is opened, so that a directory, a link or a device is
  // answered with a reason instead of being read.
  if (entry.kind == fs::Kind::kDirectory) {
    Refuse(node, path, "", "is a directory, not a request");
    return;
  }
  if (entry.kind == fs::Kind::kLink) {
    Refuse(node, path, "", "is a symbolic link, not a request");
    return;
  }
  if (entry.kind != fs::Kind::kFile) {
    Refuse(node, path, "", "is no regular file, not a request");
    return;
  }
  fs::Error error;
  // One byte over the maximum is enough to tell a request that is too long: a file of 4096 bytes
  // comes back whole, one of 5000 comes back as 4097 bytes and ReadRequest refuses it.
  std::string bytes = ReadSmallFile(path, kMaxRequestBytes + 1, error);
  if (error == fs::Error::kNotFound) return;
  if (error != fs::Error::kOk) {
    Refuse(node, path, "",
           std::string("cannot be read: ") + MessageOfError(error));
    return;
  }
  Request request = ReadRequest(bytes);
  if (!request.problem.empty()) {
    // The tail is empty here unless ReadRequest got as far as its last test.
    Refuse(node, path, request.tail, request.problem);
    return;
  }
  Start(node, path, identity, request.tail);
}

// Starts the child with its output and errors going to two temporary files in the node directory,
// so the loop need not read from a running child. The node's fields are filled only once the child
// runs; a failure on the way leaves the node idle and the request refused.
void Server::Start(Node& node, const std::string& path,
                   const std::string& identity, const std::string& tail) {
  fs::Handle output, errors;
  std::string output_path, errors_path;
  fs::Error error = fs::CreateTemporary(JoinPath(node.dir, ""), kOutputName,
                                        output, output_path);
  if (error == fs::Error::kOk) {
    error = fs::CreateTemporary(JoinPath(node.dir, ""), kErrorName, errors,
                                errors_path);
    if (error != fs::Error::kOk) {
      // The first file exists already and no Finish will come to clear it away.
      fs::Close(output);
      fs::Remove(output_path);
    }
  }
  if (error != fs::Error::kOk) {
    Refuse(node, path, tail,
           std::string("could not be run: ") + MessageOfError(error) +
               " (a temporary file in the node directory)");
    return;
  }
  std::string failure;
  // Read before the start, so the time limit covers the start of the process too.
  node.started = os::MonotonicMilliseconds();
  bool started = os::StartChild(executable_, CommandWords(tail), node.dir,
                                output, errors, node.child, failure);
  // The server gives up its handles whether or not the start worked; Finish opens the files again
  // by path.
  fs::Close(output);
  fs::Close(errors);
  if (!started) {
    fs::Remove(output_path);
    fs::Remove(errors_path);
    Refuse(node, path, tail,
           "could not be run: " + failure + " (" + executable_ + ")");
    return;
  }
  node.busy = true;
  node.request = path;
  node.identity = identity;
  node.tail = tail;
  node.outputTemp = output_path;
  node.errorsTemp = errors_path;
  // Both marks may be left from the node's previous run.
  node.timedOut = false;
  node.withdrawn = false;
}

// Ends a run in a fixed order: read and delete the temporary files, work out the outcome, check
// that the request still stands, write the output, write or remove the error file, and only then
// remove the request.
void Server::Finish(Node& node, const os::ChildEnd& end) {
  const std::int64_t took = os::MonotonicMilliseconds() - node.started;
  node.busy = false;
  fs::Error error;
  // At most 16777216 bytes of output and 1048576 of errors are taken; what lies beyond is left
  // out.
  std::string output = ReadSmallFile(node.outputTemp, 1 << 24, error);
  std::string errors = ReadSmallFile(node.errorsTemp, 1 << 20, error);
  // Deleted here, before any return, so a withdrawn run leaves no temporary files behind either.
  fs::Remove(node.outputTemp);
  fs::Remove(node.errorsTemp);
  // The run's fatal line is the last line of its error output that is no
  // warning; the warnings go to the server's.
  std::string fatal;
  for (const std::string& line : SplitTextLines(errors)) {
    if (line.rfind("Warning: ", 0) == 0) {
      // "Warning: " is 9 bytes long; Warn puts it back in front of the node's name.
      Warn(node.given + ": " + line.substr(9));
    } else if (!line.empty()) {
      fatal = line;
    }
  }
  std::string outcome;
  std::string failed;
  // Tested before the signal, because the kill at the time limit can itself show up as one.
  if (node.timedOut) {
    outcome = "stopped after " + std::to_string(timeLimit_) + " s";
    failed = "Kestrel did not end within the time limit of " +
             std::to_string(timeLimit_) + " s and was stopped";
  } else if (end.signal != 0) {
    outcome = "ended by signal " + std::to_string(end.signal);
    failed =
        "Kestrel ended abnormally (signal " + std::to_string(end.signal) + ")";
  } else {
    outcome = "exit code " + std::to_string(end.exitCode);
    // `failed` stays empty only for exit code 0, and that decides below between writing
    // KESTREL.ERR and removing it.
    if (end.exitCode != 0) {
      failed = fatal.empty() ? "Kestrel ended with exit code " +
                                   std::to_string(end.exitCode)
                             : fatal;
    }
  }
  if (!node.withdrawn) {
    // The request may have changed since the last Look without the notice having been handled yet.
    // An empty identity means that the file is gone.
    const std::string now = os::FileIdentity(node.request);
    if (now.empty()) {
      node.withdrawn = true;
    } else if (now != node.identity) {
      node.withdrawn = true;
      // The newer request gets its own refusal, since the results at hand answer the older one.
      Refuse(node, node.request, "",
             "came while the node's run before it was still going; it was "
             "not run");
    }
  }
  if (node.withdrawn) {
    Log(node, node.tail, outcome + ", request withdrawn, no results written",
        took);
    return;
  }
  try {
    ReplaceWholeFile(JoinPath(node.dir, kOutputName), DosLineEnds(output));
  } catch (const FatalError& fault) {
    Warn(fault.Line());
  }
  if (!failed.empty()) {
    WriteError(node, failed);
  } else {
    // An error file left from an earlier run would make this success read as a failure.
    RemoveResult(node, kErrorName);
  }
  // The removal tells the node that its results are complete, so it must stay after both writes.
  error = fs::Remove(node.request);
  if (error != fs::Error::kOk && error != fs::Error::kNotFound) {
    // Without this mark the next Look would take the leftover file for a new request and run it
    // again.
    node.stuck = node.identity;
    Warn(std::string(MessageOfError(error)) + " (" + node.request + ")");
  }
  Log(node, node.tail, outcome, took);
}

// Each pass stops the runs past their limit, sleeps until the nearest deadline or a change,
// collects ended children and then looks at the changed directories.
int Server::Loop() {
  std::vector<std::string> dirs;
  // The watch gets the directories in the order of `nodes_`; the index `i` into `changes` below
  // relies on it.
  for (const Node& node : nodes_) dirs.push_back(node.dir);
  os::CatchStopRequests();
  os::Watch watch;
  // The watch starts before the first Look, so a request that arrives between the two is not
  // missed.
  os::StartWatch(dirs, watch);
  for (const os::WatchedDirectory& dir : watch.directories) {
    if (!dir.notified) {
      Warn(dir.path + ": no change notification here; looked at every " +
           std::to_string(os::kPollMilliseconds) + " ms");
    }
  }
  // Requests left from before the server started.
  for (Node& node : nodes_) Look(node);
  bool stopping = false;
  os::Changes changes;
  while (true) {
    stopping = stopping || os::StopRequested();
    bool any_busy = false;
    std::int64_t now = os::MonotonicMilliseconds();
    // Stays -1 when no running child has a deadline ahead.
    std::int64_t wait = -1;
    for (Node& node : nodes_) {
      if (!node.busy) continue;
      any_busy = true;
      std::int64_t deadline =
          node.started + static_cast<std::int64_t>(timeLimit_) * 1000;
      // With a limit of 300 s the deadline lies 300000 ms after the start. The child is not
      // finished here: its end is picked up by ChildEnded below.
      if (!node.timedOut && now >= deadline) {
        node.timedOut = true;
        os::KillChild(node.child);
      }
      if (!node.timedOut) {
        std::int64_t left = deadline - now;
        // Keeps the shortest time left: of 5000 and 1200 ms, 1200. The largest limit, 86400 s, is
        // 86400000 ms and fits the int passed on.
        if (wait < 0 || left < wait) wait = left;
      }
    }
    // A stop request lets the running children end, or reach their limit, before the loop is left.
    if (stopping && !any_busy) break;
    os::WaitForChanges(watch, static_cast<int>(wait), changes);
    stopping = stopping || changes.stop;
    // Ended runs are settled before the changes are looked at, so Look then finds these nodes
    // idle.
    for (Node& node : nodes_) {
      os::ChildEnd end;
      if (node.busy && os::ChildEnded(node.child, end)) Finish(node, end);
    }
    for (size_t i = 0; i < nodes_.size(); ++i) {
      if (!changes.changed[i]) continue;
      // A change without names, or with an empty one, could concern any file, so it counts. Names
      // other than the request's are passed over, among them the result files that the server
      // writes itself.
      bool relevant = changes.names[i].empty();
      for (const std::string& name : changes.names[i]) {
        if (name.empty() || EqualsIgnoringCase(name, kRequestName)) {
          relevant = true;
        }
      }
      // Once stopping, no new run starts; a request that comes meanwhile
      // is served by the next server.
      if (relevant && (!stopping || nodes_[i].busy)) Look(nodes_[i]);
    }
  }
  return 0;
}

// The node directories' part of --check: each must exist and be writable.
int CheckNodeDirectories(const std::vector<std::string>& dirs,
                         Console& console) {
  int errors = 0;
  console.Write("\n");
  console.SetColour(15);
  console.Write("Node directories served\n");
  console.SetColour(7);
  for (const std::string& dir : dirs) {
    fs::Entry entry;
    // Links are followed here, unlike for requests: a node directory may itself be a link.
    fs::Error error = fs::Look(dir, fs::Links::kFollow, entry);
    std::string problem;
    if (error != fs::Error::kOk) {
      problem = MessageOfError(error);
    } else if (entry.kind == fs::Kind::kMissing) {
      problem = "missing (Path not found)";
    } else if (entry.kind != fs::Kind::kDirectory) {
      problem = "no directory (Path not found)";
    } else if (!fs::MayAccess(dir, fs::Access::kWrite)) {
      problem =
          "not writable (Permission denied): KESTREL.OUT cannot be "
          "written there";
    }
    if (problem.empty()) {
      console.SetColour(10);
      console.Write("  ok     ");
      console.SetColour(7);
      console.Write(EscapeControlBytes(dir) +
                    ": a directory the server may "
                    "write in\n");
    } else {
      ++errors;
      console.SetColour(12);
      console.Write("  error  ");
      console.SetColour(7);
      console.Write(EscapeControlBytes(dir) + ": " + problem + "\n");
    }
  }
  console.Write("\n");
  console.SetColour(15);
  console.Write(std::to_string(errors) + (errors == 1 ? " error" : " errors") +
                " in the node directories" +
                (errors > 0 ? ": kestrel --serve would not start (exit code "
                              "1).\n"
                            : ".\n"));
  console.SetColour(7);
  // Returned as 0 or 1 so that the caller can join it with the result of the other check.
  return errors > 0 ? 1 : 0;
}

}  // namespace

// The tests run from the outside in, and the first that fails gives the problem. A file with
// nothing but a line end passes and gives an empty tail.
Request ReadRequest(std::string_view bytes) {
  Request request;
  if (bytes.empty()) {
    request.problem = "is empty";
    return request;
  }
  if (bytes.size() > kMaxRequestBytes) {
    request.problem =
        "is longer than " + std::to_string(kMaxRequestBytes) + " bytes";
    return request;
  }
  size_t end = bytes.find('\n');
  // A line without its end may have been cut short while being written, so it is not run.
  if (end == std::string_view::npos) {
    request.problem = "has no line end";
    return request;
  }
  std::string_view line = bytes.substr(0, end);
  // Takes off one CR only; a second one is refused below as control byte 0x0D.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // The first line feed must be the last byte: "A", CR, LF has it at index 2 of 3 bytes.
  if (end + 1 != bytes.size()) {
    request.problem = "holds more than one line";
    return request;
  }
  for (size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if (byte < 32 || byte == 127) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      // The two hex digits are the byte's halves: 27 gives 1 and 11, written as 0x1B. Columns
      // count from 1, and a tab is refused too.
      request.problem = std::string("holds the control byte 0x") +
                        kHex[byte >> 4] + kHex[byte & 15] + " at column " +
                        std::to_string(i + 1) +
                        ", which a command line does not take";
      return request;
    }
  }
  // Set before the last test, so that the log can show the tail of a request refused for --serve.
  request.tail = std::string(line);
  // Otherwise a request could start a second server as the node's child, which would not end by
  // itself.
  if (AsksToServe(CommandWords(line))) {
    request.problem =
        "asks for --serve, which only the sysop starts on the host";
  }
  return request;
}

std::string DosLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a line feed without a CR before it gets one: "a\nb\r\n" becomes "a\r\nb\r\n". A CR that
    // stands alone is kept as it is.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

bool AsksToServe(const std::vector<std::string>& words) {
  for (const std::string& word : words) {
    if (EqualsIgnoringCase(word, "--serve")) return true;
  }
  return false;
}

int Serve(const std::vector<std::string>& words, const std::string& executable,
          const RunContext& context) {
  std::vector<std::string> dirs;
  std::vector<std::string> given;
  bool check = false;
  int time_limit = kDefaultTimeLimit;
  for (size_t i = 0; i < words.size(); ++i) {
    // Options are matched on the upper-case copy, while values and directories come from the word
    // as given.
    const std::string upper = UpperCase(words[i]);
    if (upper == "--SERVE") continue;
    if (upper == "--CHECK") {
      check = true;
    } else if (upper.rfind("--TIME-LIMIT", 0) == 0) {
      std::string value;
      // "--time-limit" has 12 characters, so in "--time-limit=60" the value begins at 13. As a
      // separate word the value is the next one, and the index moves past it so that it is not
      // taken for a directory. Other spellings leave the value empty and fail below.
      if (upper.size() > 12 && upper[12] == '=') {
        value = words[i].substr(13);
      } else if (upper.size() == 12 && i + 1 < words.size()) {
        value = words[++i];
      }
      char* rest = nullptr;
      long seconds = value.empty() ? 0 : std::strtol(value.c_str(), &rest, 10);
      // `rest` is null when the value is empty, so that test has to come first. "60s" stops at the
      // "s" and is refused; a number too big for long comes back as the largest long and fails the
      // range.
      if (value.empty() || *rest != '\0' || seconds < 1 || seconds > 86400) {
        context.console.Error(
            "--time-limit takes whole seconds from 1 to 86400 (" +
            EscapeControlBytes(words[i]) + ")");
        return 1;
      }
      time_limit = static_cast<int>(seconds);
    } else if (words[i].rfind("--", 0) == 0) {
      context.console.Error("Unknown option for --serve (" +
                            EscapeControlBytes(words[i]) + ")");
      return 1;
    } else {
      // The two lists grow together, so the same index gives a directory and the way it was
      // written.
      dirs.push_back(NormalizeSeparators(words[i]));
      given.push_back(words[i]);
    }
  }
  if (check) {
    // The switches come with each request: the set-up is checked as for
    // a run without any.
    int result = CheckSetUp("", context);
    // Both checks run in full, and the result is 0 only when both are 0.
    return CheckNodeDirectories(dirs, context.console) | result;
  }
  if (dirs.empty()) {
    context.console.Error(
        "kestrel --serve needs the node directories it serves (kestrel "
        "--serve /bbs/node1 /bbs/node2)");
    return 1;
  }
  if (context.programDir.empty() || executable.empty()) {
    context.console.Error(std::string(kIllegalFunctionCall) +
                          " (program directory)");
    return 1;
  }
  std::vector<Node> nodes;
  for (const std::string& dir : dirs) {
    fs::Entry entry;
    fs::Error error = fs::Look(dir, fs::Links::kFollow, entry);
    // Look reports a missing path as success with kMissing, so this covers it as well as a plain
    // file.
    if (error == fs::Error::kOk && entry.kind != fs::Kind::kDirectory) {
      error = fs::Error::kPathNotFound;
    }
    if (error != fs::Error::kOk) {
      context.console.Error(std::string(MessageOfError(error)) + " (" +
                            EscapeControlBytes(dir) + ")");
      return 1;
    }
    for (const Node& other : nodes) {
      // Two nodes on one directory would both take up the same request.
      if (JoinPath(other.dir, "") == JoinPath(dir, "")) {
        context.console.Error("Node directory given twice (" +
                              EscapeControlBytes(dir) + ")");
        return 1;
      }
    }
    Node node;
    node.dir = dir;
    // Each pass adds one node, so the count so far is the index of the current directory.
    node.given = given[nodes.size()];
    nodes.push_back(node);
  }
  Server server(std::move(nodes), executable, time_limit);
  return server.Loop();
}

}  // namespace kestrel
