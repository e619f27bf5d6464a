// What the fuzz targets share: the contract check, cutting an input into
// pieces, a clock read from an input, a fresh directory per input and the
// shape every bulletin file must have. The temporary directory, the clock
// and the console are the tests' own (tests/support).
#ifndef KESTREL_FUZZ_FUZZ_SUPPORT_H_
#define KESTREL_FUZZ_FUZZ_SUPPORT_H_

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::fuzz {

// A broken contract: report it and abort, so that libFuzzer keeps the
// input and a gtest replay fails.
#define FuzzCheck(condition)                                           \
  do {                                                                 \
    if (!(condition)) {                                                \
      std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", __FILE__, \
                   __LINE__, #condition);                              \
      std::abort();                                                    \
    }                                                                  \
  } while (0)

inline std::string_view BytesOf(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The separator of the pieces of a whole-run or graph input.
inline constexpr const char kRunSeparator[] = "~|~";

// Splits `input` at every occurrence of `separator`; a missing piece is not
// the same as an empty one, so the count of pieces tells which are there.
std::vector<std::string> SplitPieces(std::string_view input,
                                     std::string_view separator);

// "mm-dd-yyyy hh:mm:ss" of a real date of 1980 to 2099, as a system clock
// can give it; anything else gives 02-04-1997 09:05:00.
void ClockOf(const std::string& text, std::string& date, std::string& time);

// A fresh, empty directory for one input, ending in "/": "run" in the
// fuzz process's own temporary directory (under TMPDIR, by default
// /dev/shm), made once and removed when the process ends.
std::string FreshRunDirectory();

// Bulletin text files as a BBS shows them: every line ends with CR LF, no
// CR or LF stands alone and no Ctrl-Z ends the file early; a plain file
// holds no escape byte. With `expected_line_ends` >= 0, that many lines
// end.
void CheckBulletin(const std::string& text, bool plain,
                   long expected_line_ends);

}  // namespace kestrel::fuzz

#endif  // KESTREL_FUZZ_FUZZ_SUPPORT_H_
