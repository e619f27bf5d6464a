/*
 * Turns raw fuzz bytes into usable inputs and checks the text that comes out of a run. Input is
 * cut into pieces, and a clock piece becomes either a real date and time or a fixed default. The
 * run directory is shared by all inputs of the process: asking for a fresh one deletes what the
 * previous input left, so a target must read its results before it asks again.
 */
#include "fuzz_support.h"

#include <filesystem>

#include "support/test_support.h"

namespace kestrel::fuzz {

std::vector<std::string> SplitPieces(std::string_view input,
                                     std::string_view separator) {
  std::vector<std::string> pieces;
  size_t pos = 0;
  for (;;) {
    size_t at = input.find(separator, pos);
    if (at == std::string_view::npos) {
      // The rest is a piece even when empty, so the result has at least one: empty input gives one
      // empty piece, and "a~|~" gives "a" and "".
      pieces.emplace_back(input.substr(pos));
      return pieces;
    }
    pieces.emplace_back(input.substr(pos, at - pos));
    pos = at + separator.size();
  }
}

void ClockOf(const std::string& text, std::string& date, std::string& time) {
  // Set first, so that each early return below leaves a valid pair.
  date = "02-04-1997";
  time = "09:05:00";
  if (text.size() != 19) return;
  auto digits = [&](size_t at, size_t n, int& out) {
    out = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      out = out * 10 + (text[i] - '0');
    }
    return true;
  };
  int month, day, year, hour, minute, second;
  if (!digits(0, 2, month) || text[2] != '-' || !digits(3, 2, day) ||
      text[5] != '-' || !digits(6, 4, year) || text[10] != ' ' ||
      !digits(11, 2, hour) || text[13] != ':' || !digits(14, 2, minute) ||
      text[16] != ':' || !digits(17, 2, second)) {
    return;
  }
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30,
                                  31, 31, 30, 31, 30, 31};
  // Every fourth year is enough here: 2000 was a leap year, and 1900 and 2100 are out of range.
  bool leap = year % 4 == 0;  // 1980 to 2099
  // The month is tested before it indexes kDays; 0 or 13 would read outside the table.
  if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1 ||
      day > kDays[month - 1] || (month == 2 && day == 29 && !leap) ||
      hour > 23 || minute > 59 || second > 59) {
    return;
  }
  date = text.substr(0, 10);
  time = text.substr(11);
}

namespace {

// TMPDIR, else /dev/shm where there is one (no disk under the runs), else
// /tmp.
std::string ScratchParent() {
  const char* base = std::getenv("TMPDIR");
  if (base != nullptr && *base != '\0') return base;
  std::error_code error;
  return std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : "/tmp";
}

}  // namespace

std::string FreshRunDirectory() {
  static const test::TempDir scratch(ScratchParent());
  std::string dir = scratch / "run";
  std::error_code error;
  // A failed removal shows up in the next step: create_directory returns false for a directory
  // that still exists.
  std::filesystem::remove_all(dir, error);
  if (!std::filesystem::create_directory(dir, error)) std::abort();
  return dir + "/";
}

void CheckBulletin(const std::string& text, bool plain,
                   long expected_line_ends) {
  long line_ends = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    FuzzCheck(c != '\x1A');
    if (plain) FuzzCheck(c != '\x1B');
    if (c == '\r') {
      // A pair is counted once, at its CR; the LF branch only looks back for that CR.
      FuzzCheck(i + 1 < text.size() && text[i + 1] == '\n');
      ++line_ends;
    } else if (c == '\n') {
      FuzzCheck(i > 0 && text[i - 1] == '\r');
    }
  }
  if (expected_line_ends >= 0) FuzzCheck(line_ends == expected_line_ends);
}

}  // namespace kestrel::fuzz
