// The report of kestrel --check on the console: headings, and one line per
// finding with its level in front ("ok", "note", "error"), so that it reads
// the same in a pipe as in colour. An error is a fatal line that a run with
// the checked switches would end with; the report ends with the one the run
// prints, the first in the order of the run.
#ifndef KESTREL_RUN_CHECK_REPORT_H_
#define KESTREL_RUN_CHECK_REPORT_H_

#include <string>
#include <string_view>

#include "base/console.h"

namespace kestrel {

enum class Level { kOk, kNote, kError };

class Report {
 public:
  explicit Report(Console& console) : console_(console) {}

  void Heading(std::string_view text);
  void Say(Level level, std::string_view text);
  void Gap();

  // An error: `what` followed by "a run ends with" and the quoted fatal
  // `line`. The first one the run meets, by `order` (the place of the
  // failing operation in the run), is the run's fatal line.
  void Fatal(std::string_view what, const std::string& line, long long order);

  // The last line: the counts and the verdict. Gives the exit code.
  int Finish();

  int errors() const { return errors_; }
  int notes() const { return notes_; }

 private:
  Console& console_;
  int errors_ = 0;
  int notes_ = 0;
  long long firstOrder_ = 0;
  std::string firstLine_;
};

// A text from kestrel.cfg or the command line as the report shows it: in
// double quotes (its control bytes are escaped with the whole line).
std::string Shown(std::string_view text);

// "a run ends with" and the quoted fatal line.
std::string Ends(const std::string& line);

}  // namespace kestrel

#endif  // KESTREL_RUN_CHECK_REPORT_H_
