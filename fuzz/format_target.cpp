// Formatted print: the template, then up to eight items, separated by byte
// 0xFF. An item that starts with "#" is a number (the numeric value of the
// rest), any other a text.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "textio/format.h"
#include "textio/text.h"

namespace kestrel::fuzz {

int FormatPrintTarget(const uint8_t* data, size_t size) {
  std::vector<std::string> pieces = SplitPieces(BytesOf(data, size), "\xFF");
  const std::string& templ = pieces[0];
  std::vector<FormatItem> items;
  for (size_t i = 1; i < pieces.size() && items.size() < 8; ++i) {
    if (!pieces[i].empty() && pieces[i][0] == '#') {
      items.emplace_back(NumericValue(std::string_view(pieces[i]).substr(1)));
    } else {
      items.emplace_back(pieces[i]);
    }
  }
  // FormatPrint takes a braced list; one call per count of items.
  const std::vector<FormatItem>& v = items;
  std::string out;
  switch (items.size()) {
    case 0:
      out = FormatPrint(templ, {});
      break;
    case 1:
      out = FormatPrint(templ, {v[0]});
      break;
    case 2:
      out = FormatPrint(templ, {v[0], v[1]});
      break;
    case 3:
      out = FormatPrint(templ, {v[0], v[1], v[2]});
      break;
    case 4:
      out = FormatPrint(templ, {v[0], v[1], v[2], v[3]});
      break;
    case 5:
      out = FormatPrint(templ, {v[0], v[1], v[2], v[3], v[4]});
      break;
    case 6:
      out = FormatPrint(templ, {v[0], v[1], v[2], v[3], v[4], v[5]});
      break;
    case 7:
      out = FormatPrint(templ, {v[0], v[1], v[2], v[3], v[4], v[5], v[6]});
      break;
    default:
      out =
          FormatPrint(templ, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
      break;
  }
  // A template without items prints its literals up to the first field, so
  // it never prints more than the template itself.
  if (items.empty()) FuzzCheck(out.size() <= templ.size());
  return 0;
}

}  // namespace kestrel::fuzz
