/*
 * Writes each finding to the console as it comes, counts notes and errors, and remembers the fatal
 * line of the earliest operation in the run. Finish builds the verdict and exit code from that
 * state, so it is called last.
 */
#include "run/check_report.h"

#include "textio/text.h"

namespace kestrel {

void Report::Heading(std::string_view text) {
  console_.SetColour(15);
  console_.Write(text);
  console_.Write("\n");
  console_.SetColour(7);
}

void Report::Say(Level level, std::string_view text) {
  static constexpr int kColours[] = {10, 14, 12};
  static constexpr const char* kLabels[] = {"  ok     ", "  note   ",
                                            "  error  "};
  // The level is the index into both tables, so their entries keep the order of Level.
  const auto index = static_cast<size_t>(level);
  console_.SetColour(kColours[index]);
  console_.Write(kLabels[index]);
  console_.SetColour(7);
  console_.Write(EscapeControlBytes(text));
  console_.Write("\n");
  if (level == Level::kNote) ++notes_;
  if (level == Level::kError) ++errors_;
}

void Report::Gap() { console_.Write("\n"); }

void Report::Fatal(std::string_view what, const std::string& line,
                   long long order) {
  Say(Level::kError, std::string(what) + Ends(line));
  // Findings need not come in run order: a line of order 1000000000 replaces one of order
  // 2000000000. On equal orders the one reported first stays.
  if (firstLine_.empty() || order < firstOrder_) {
    firstOrder_ = order;
    firstLine_ = line;
  }
}

int Report::Finish() {
  const std::string counts =
      std::to_string(errors_) + (errors_ == 1 ? " error, " : " errors, ") +
      std::to_string(notes_) + (notes_ == 1 ? " note" : " notes");
  if (errors_ > 0) {
    // Heading writes its text as given, unlike Say, so the line is escaped here.
    Heading(counts + ": a run with these switches ends with " +
            EscapeControlBytes(Shown(firstLine_)) + " (exit code 1).");
    return 1;
  }
  Heading(counts +
          ": nothing stands in the way of a run with these switches "
          "(exit code 0).");
  return 0;
}

std::string Shown(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

std::string Ends(const std::string& line) {
  return "a run ends with " + Shown(line);
}

}  // namespace kestrel
