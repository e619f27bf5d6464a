#include "run/check_board.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "platform/system.h"
#include "records/lastcall.h"
#include "records/user_files.h"
#include "run/check_findings.h"
#include "stats/snapshot.h"
#include "textio/fatal.h"
#include "textio/file_errors.h"
#include "textio/path.h"
#include "textio/recordfile.h"
#include "textio/text.h"

namespace kestrel {

namespace {

// The directory part of a path, ending in "/"; "" for a name in the
// current directory.
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string LineOf(fs::Error error, const std::string& concern) {
  return std::string(MessageOfError(error)) + " (" + concern + ")";
}

// Follows the symbolic links of `path` as a replacing write does, to the
// file they end at; `entry` is that file's own entry. False (with `error`)
// when a link cannot be read or they loop.
bool FollowLinks(std::string& path, fs::Entry& entry, fs::Error& error) {
  for (int links = 0;; ++links) {
    error = fs::Look(path, fs::Links::kDoNotFollow, entry);
    if (error != fs::Error::kOk) return false;
    if (entry.kind != fs::Kind::kLink) return true;
    if (links == 40) {
      error = fs::Error::kPathNotFound;
      return false;
    }
    std::string link;
    error = fs::ReadLink(path, link);
    if (error != fs::Error::kOk) return false;
    // A relative link is read from the link's own directory.
    if (!link.empty() && link[0] != '/') link = DirectoryOf(path) + link;
    path = link;
  }
}

const char* VerbOf(FileUse use) {
  switch (use) {
    case FileUse::kRead:
      return "read";
    case FileUse::kWrite:
      return "written";
    case FileUse::kReadWrite:
      return "read and written";
    case FileUse::kAppend:
      return "appended to";
    case FileUse::kReplace:
      return "written";
  }
  return "";
}

std::string Where(const std::string& directory) {
  return directory.empty() ? "the current directory" : directory;
}

}  // namespace

FileJudgement JudgeFile(const PlannedFile& file) {
  FileJudgement judged;
  const std::string& concern = file.path;
  auto refuse = [&](fs::Error error, std::string why) {
    judged.atOpen = LineOf(error, concern);
    judged.why = std::move(why);
    return judged;
  };
  if (file.path.empty()) {
    judged.atOpen = kBadFileName;
    judged.why = "no file name";
    return judged;
  }
  fs::Entry entry;
  try {
    judged.real = ResolvePath(NormalizeSeparators(file.path), file.path);
  } catch (const FatalError& error) {
    judged.atOpen = error.Line();
    judged.why = "its path cannot be looked up";
    return judged;
  }
  if (fs::Error error = fs::Look(judged.real, fs::Links::kFollow, entry);
      error != fs::Error::kOk) {
    return refuse(error, "its path cannot be looked up");
  }
  judged.kind = entry.kind;
  if (entry.kind == fs::Kind::kDirectory) {
    return refuse(fs::Error::kIsDirectory, "a directory where a file belongs");
  }
  if (entry.kind == fs::Kind::kMissing &&
      file.missing == IfMissing::kLostCarrier) {
    return judged;  // read as empty, never created
  }
  if (entry.kind == fs::Kind::kMissing) {
    // Created where its symbolic links end, if they end anywhere.
    std::string target = judged.real;
    fs::Entry own;
    fs::Error error = fs::Error::kOk;
    if (!FollowLinks(target, own, error)) {
      return refuse(error, "its symbolic link cannot be followed");
    }
    const std::string directory = DirectoryOf(target);
    fs::Entry parent;
    if (!directory.empty()) {
      error = fs::Look(directory, fs::Links::kFollow, parent);
      if (error != fs::Error::kOk) {
        return refuse(error, "its directory cannot be looked up");
      }
      if (parent.kind != fs::Kind::kDirectory) {
        return refuse(fs::Error::kPathNotFound,
                      "its directory " + directory + " does not exist");
      }
    }
    if (!fs::MayAccess(directory.empty() ? "." : directory,
                       fs::Access::kWrite)) {
      return refuse(
          fs::Error::kAccessDenied,
          "missing, and this user may not create it in " + Where(directory));
    }
    return judged;
  }
  const std::string refused =
      std::string("this user may not have it ") + VerbOf(file.use);
  const bool may_read = fs::MayAccess(judged.real, fs::Access::kRead);
  const bool may_write = fs::MayAccess(judged.real, fs::Access::kWrite);
  switch (file.use) {
    case FileUse::kRead:
      if (!may_read) return refuse(fs::Error::kAccessDenied, refused);
      break;
    case FileUse::kWrite:
    case FileUse::kReadWrite:
      // The open falls back to writing only, then to reading only; the
      // first read or write it was refused then fails.
      if (!may_read && !may_write) {
        return refuse(fs::Error::kAccessDenied, refused);
      }
      if (!may_write) {
        judged.atWrite = LineOf(fs::Error::kAccessDenied, concern);
        judged.why = refused;
      } else if (!may_read && file.use == FileUse::kReadWrite) {
        judged.atRead = LineOf(fs::Error::kAccessDenied, concern);
        judged.why = refused;
      }
      break;
    case FileUse::kAppend:
      if (!may_write) return refuse(fs::Error::kAccessDenied, refused);
      break;
    case FileUse::kReplace: {
      if (entry.kind != fs::Kind::kFile) {
        // A device is written in place.
        if (!may_write) return refuse(fs::Error::kAccessDenied, refused);
        break;
      }
      std::string target = judged.real;
      fs::Entry own;
      fs::Error error = fs::Error::kOk;
      if (!FollowLinks(target, own, error)) {
        return refuse(error, "its symbolic link cannot be followed");
      }
      // The file is refused as an open to write it in place would be
      // (read-only, or a program that may be running), then the new file
      // is made beside it.
      error = fs::CheckWritable(target, own);
      if (error != fs::Error::kOk) {
        return refuse(error, "this user may not replace " + target);
      }
      // On Windows not the place of a read-only file, whoever runs.
      if (fs::kReadOnlyRefusesReplacement &&
          !fs::MayAccess(target, fs::Access::kWrite)) {
        return refuse(fs::Error::kAccessDenied,
                      "a read-only file, which is not replaced");
      }
      const std::string directory = DirectoryOf(target);
      if (!fs::MayAccess(directory.empty() ? "." : directory,
                         fs::Access::kWrite)) {
        return refuse(fs::Error::kAccessDenied,
                      "this user may not create files in " + Where(directory));
      }
      break;
    }
  }
  return judged;
}

namespace {

// Reads `size` bytes at `offset` of an existing file without changing it,
// zeros past its end; false when it cannot.
bool Peek(const std::string& path, int64_t offset, void* buffer, size_t size,
          int64_t& file_size) {
  fs::Handle handle;
  if (fs::Open(path, fs::Access::kRead, fs::Creation::kExisting, handle) !=
      fs::Error::kOk) {
    return false;
  }
  size_t done = 0;
  bool ok = fs::Size(handle, file_size) == fs::Error::kOk &&
            (size == 0 ||
             fs::Read(handle, offset, buffer, size, done) == fs::Error::kOk);
  fs::Close(handle);
  if (ok)
    std::fill(static_cast<char*>(buffer) + done,
              static_cast<char*>(buffer) + size, 0);
  return ok;
}

// The run's outcome as the files and records of one step decide it.
class StepReport {
 public:
  StepReport(Report& report, long long base) : report_(report), base_(base) {}

  // A fatal line at `place` in the step; `soft` when this run would not
  // get there on this very call (it says so instead of an error).
  void Fail(const std::string& what, const std::string& line, long place,
            const std::string& soft = {}) {
    if (!soft.empty()) {
      report_.Say(Level::kNote,
                  what + soft + ", a run ends with " + Shown(line));
      return;
    }
    report_.Fatal(what, line, base_ + place);
  }

 private:
  Report& report_;
  long long base_;
};

// The last caller of LASTCALL.BBS as FrontDoor is given it: none, hidden,
// or one to pass on.
enum class LastCaller { kNone, kHidden, kShown };

LastCaller LastCallerOf(const std::string& real, const Settings& settings) {
  LastCallRecord record;
  int64_t size = 0;
  if (real.empty() || !Peek(real, 0, &record, 0, size))
    return LastCaller::kNone;
  const int64_t whole = size / static_cast<int64_t>(kLastCallRecordSize);
  if (whole == 0 ||
      !Peek(real, (whole - 1) * static_cast<int64_t>(kLastCallRecordSize),
            &record, sizeof record, size)) {
    return LastCaller::kNone;
  }
  return record.Hidden() && settings.hideSysop ? LastCaller::kHidden
                                               : LastCaller::kShown;
}

}  // namespace

void ReportFiles(Report& report, const Settings& settings,
                 const std::vector<StepPlan>& steps) {
  // A file opened by several steps is shown once.
  std::map<std::string, FileJudgement> seen;
  const float node = settings.nodeNumber < 1 ? 1 : settings.nodeNumber;
  for (size_t s = 0; s < steps.size(); ++s) {
    const StepPlan& step = steps[s];
    StepReport out(report, StepOrder(s));
    // What this call would skip: the FrontDoor step opens FrontDoor's
    // files only for a caller to pass on.
    std::string skipped;
    if (step.step == Step::kFrontDoor) {
      const FileJudgement lastcall = JudgeFile(step.files[0]);
      if (!lastcall.atOpen && !lastcall.atRead &&
          lastcall.kind != fs::Kind::kMissing &&
          LastCallerOf(lastcall.real, settings) == LastCaller::kHidden) {
        report.Say(Level::kNote,
                   "the last caller of LASTCALL.BBS is hidden (SHOWSYSOP N): "
                   "this run would pass nothing to FrontDoor");
        skipped = "; a run that passes a caller on ends with it";
      }
    }
    for (size_t i = 0; i < step.files.size(); ++i) {
      const PlannedFile& file = step.files[i];
      const long place =
          file.openAt != 0 ? file.openAt : 10 * static_cast<long>(i + 1);
      if (!step.fault.empty() && i == step.faultAfter) break;
      const std::string soft = i > 0 ? skipped : std::string();
      if (seen.count(file.path)) continue;
      FileJudgement judged = JudgeFile(file);
      seen[file.path] = judged;
      // A relative path is shown as the run takes it from here.
      std::string where = file.label;
      if (!judged.real.empty()) {
        const std::string absolute = os::AbsolutePath(judged.real);
        where += " " + NormalizeSeparators(absolute);
        if (absolute != judged.real) where += " (from the current directory)";
      }
      // What a normal call leaves in place is there for the run, even where
      // this user may not create it.
      if (file.leftByTheCall && judged.kind == fs::Kind::kMissing &&
          (!judged.atOpen || judged.why.starts_with("missing, and"))) {
        if (file.missing == IfMissing::kWarned) {
          report.Say(
              Level::kNote,
              where +
                  ": missing; RemoteAccess makes it at a call; "
                  "this run would create it empty and warn "
                  "\"Warning: created an empty " +
                  NormalizeSeparators(file.path) + "; is " +
                  std::string(file.key) + " right?\"" +
                  (judged.atOpen ? ", or end with " + Shown(*judged.atOpen)
                                 : std::string()));
        } else {
          report.Say(Level::kNote,
                     where +
                         ": missing, as on a new board: a snapshot run makes "
                         "it; this run would show \"Please create the .TMP "
                         "file first by running with a '/T'\" and skip the "
                         "graphs");
        }
        continue;
      }
      if (judged.atOpen) {
        out.Fail(where + ": " + judged.why + "; ", *judged.atOpen, place, soft);
        continue;
      }
      if (judged.kind == fs::Kind::kMissing) {
        switch (file.missing) {
          case IfMissing::kCreated:
            report.Say(Level::kNote,
                       where + ": missing; the run creates it empty");
            break;
          case IfMissing::kWarned:
            report.Say(Level::kNote,
                       where +
                           ": missing; the run creates it empty and warns "
                           "\"Warning: created an empty " +
                           NormalizeSeparators(file.path) + "; is " +
                           std::string(file.key) +
                           " right?\" (RemoteAccess always has it)");
            break;
          case IfMissing::kLostCarrier:
            report.Say(Level::kNote,
                       where +
                           ": missing; the run reads it as empty (the "
                           "snapshot of a lost carrier) and warns " +
                           Shown(NoExitInfoWarning(os::CurrentDirectory())));
            break;
          case IfMissing::kWritten:
            report.Say(Level::kOk, where + ": missing; the run writes it");
            break;
        }
        continue;
      }
      // A refused read or write of an open that fell back fails where the
      // step first reads or writes the file.
      const long read_place = file.readAt != 0 ? file.readAt : place + 1;
      long write_place = file.writeAt != 0 ? file.writeAt : place + 5;
      if (file.writeAtWhenEmpty != 0) {
        int64_t size = 0;
        char none = 0;
        if (Peek(judged.real, 0, &none, 0, size) && size == 0)
          write_place = file.writeAtWhenEmpty;
      }
      if (judged.atRead) {
        out.Fail(where + ": " + judged.why + "; ", *judged.atRead, read_place,
                 soft);
      } else if (judged.atWrite) {
        out.Fail(where + ": " + judged.why + "; ", *judged.atWrite, write_place,
                 soft);
      } else {
        std::string text =
            where + ": " +
            (judged.kind == fs::Kind::kFile ? "a file" : "a device") + ", " +
            VerbOf(file.use);
        if (file.onlyWhenChanged) text += " when what it shows has changed";
        report.Say(Level::kOk, text);
      }
    }
    if (!step.fault.empty()) {
      out.Fail("CALLERS " + std::to_string(settings.callersMode) +
                   ": not 1, 2 or 3; ",
               std::string(kBadFileName) + " (" + step.fault + ")",
               10 * static_cast<long>(step.faultAfter) + 5);
    }
    // The records the outcome depends on: the node's, and the user's that
    // the node's snapshot names.
    if (step.nodeRecordFile >= 0) {
      const PlannedFile& tmp =
          step.files[static_cast<size_t>(step.nodeRecordFile)];
      const std::string concern =
          tmp.path + " record of node " + NumberText(node);
      int64_t record = 0;
      try {
        record = RecordNumberOf(node, concern);
      } catch (const FatalError& error) {
        out.Fail("node " + NumberText(node) + ": ", error.Line(),
                 step.nodeRecordAt);
        continue;
      }
      if (step.userRecordFile < 0) continue;
      const FileJudgement& judged = seen[tmp.path];
      unsigned char bytes[kSnapshotSize] = {};
      int64_t size = 0;
      if (judged.kind == fs::Kind::kMissing) continue;  // said above
      if (!Peek(judged.real, 0, bytes, 0, size)) continue;
      if (size == 0) {
        report.Say(Level::kNote,
                   "kestrel.tmp holds no snapshot yet: this run would show "
                   "\"Please create the .TMP file first by running with a "
                   "'/T'\" and skip the graphs");
        continue;
      }
      if (!Peek(judged.real,
                (record - 1) * static_cast<int64_t>(kSnapshotRecordSize), bytes,
                sizeof bytes, size)) {
        continue;
      }
      NodeSnapshot snapshot{
          LoadI16(std::span<const uint8_t, 4>(bytes), kSnapshotUserRecord),
          LoadI16(std::span<const uint8_t, 4>(bytes), kSnapshotMsgsAtSnapshot)};
      if (snapshot.empty()) {
        report.Say(Level::kNote,
                   "node " + NumberText(node) +
                       " has no snapshot in kestrel.tmp: this run would count "
                       "a lost carrier (no /T run since the last call)");
        continue;
      }
      // The record after UserRecord, counted in 16 bits as the run does.
      const auto k =
          static_cast<int16_t>(static_cast<uint16_t>(snapshot.UserRecord) + 1u);
      if (k < 1) {
        out.Fail("node " + NumberText(node) +
                     "'s snapshot in kestrel.tmp: UserRecord " +
                     std::to_string(snapshot.UserRecord) +
                     " is no record of USERS.BBS; ",
                 std::string(kBadRecordNumber) + " (" +
                     step.files[static_cast<size_t>(step.userRecordFile)].path +
                     " record " + std::to_string(k) + " for UserRecord " +
                     std::to_string(snapshot.UserRecord) + ")",
                 step.userRecordAt);
      }
    }
    if (step.step == Step::kFrontDoor || step.step == Step::kTodaysCallers ||
        step.step == Step::kYesterdaysCallers) {
      const FileJudgement& lastcall = seen[step.files[0].path];
      if (!lastcall.atOpen && lastcall.kind != fs::Kind::kMissing &&
          LastCallerOf(lastcall.real, settings) == LastCaller::kNone &&
          step.step == Step::kFrontDoor) {
        report.Say(Level::kNote,
                   "LASTCALL.BBS holds no caller (the day's first call "
                   "empties it): this run would pass nothing to FrontDoor");
      }
    }
  }
}

}  // namespace kestrel
