// The JSON documents read back: when a run did not write a graph's or
// today's list's data, the index takes today's figures from the document
// an earlier run left. Only Kestrel's own layout is read (one day or one
// caller a line, as GraphJson and CallersJson write them); anything else
// gives nothing.
#ifndef KESTREL_WEB_WEB_JSON_READ_H_
#define KESTREL_WEB_WEB_JSON_READ_H_

#include <optional>
#include <string>
#include <string_view>

#include "web/web_json.h"

namespace kestrel {

// A graph document's goal (none for null) and its newest day, the last of
// "days".
struct GraphFigures {
  std::optional<float> goal;
  WebDay newestDay;
};
std::optional<GraphFigures> ReadGraphFigures(std::string_view json);

// A caller of today's list as the index tells of it, UTF-8.
struct TodaysCaller {
  std::string name;
  std::string logOn;
  std::string logOff;
  bool firstCall = false;
};

// The last caller of a list document's end (its last lines: a document of
// a long list need not be read whole): nothing in the inner optional for a
// list without callers; nothing at all when `tail` is no such end.
std::optional<std::optional<TodaysCaller>> ReadNewestCaller(
    std::string_view tail);

// A JSON string literal at the start of `at` (its quote first) as UTF-8,
// `at` moved past it; false when it is none.
bool ReadJsonString(std::string_view& at, std::string& out);

}  // namespace kestrel

#endif  // KESTREL_WEB_WEB_JSON_READ_H_
