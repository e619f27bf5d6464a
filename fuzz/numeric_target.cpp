// The numeric value of a text, and the signed number text of the result.
#include <cmath>

#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "textio/text.h"

namespace kestrel::fuzz {

int NumericValueTarget(const uint8_t* data, size_t size) {
  std::string_view text = BytesOf(data, size);
  double value = NumericValue(text);
  FuzzCheck(!std::isnan(value));
  // Blanks, tabs, CR and LF are skipped wherever they stand.
  std::string spaced;
  for (char c : text) {
    spaced.push_back(c);
    spaced.push_back(' ');
  }
  FuzzCheck(NumericValue(spaced) == value);
  // The number text of a single-precision value reads back within its 7
  // significant digits.
  auto single = static_cast<float>(value);
  std::string number_text = SignedNumberText(single);
  FuzzCheck(!number_text.empty());
  FuzzCheck(number_text[0] == ' ' || number_text[0] == '-');
  if (std::isfinite(single)) {
    auto back = static_cast<float>(NumericValue(number_text));
    FuzzCheck(std::fabs(back - single) <= 1e-6f * std::fabs(single));
  }
  (void)RoundHalfEven(value);
  return 0;
}

}  // namespace kestrel::fuzz
