// The web pages and their data from hostile bytes. The input is cut at
// "~|~": the board name, the ANSI bulletin, the plain bulletin, then one
// caller's name per piece. A page must be UTF-8 without control characters
// (LF aside), its text and cells must stay inside their elements, and both
// JSON documents must be well formed with one row per caller.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "support/test_support.h"
#include "textio/text.h"
#include "web/ansi_screen.h"
#include "web/web_files.h"
#include "web/web_page.h"
#include "web/web_text.h"

namespace kestrel::fuzz {

namespace {

// Matches don't overlap, as the search goes on behind each one: "aa" is found once in "aaa".
// `what` must not be empty, or the position would never move and the loop would not end.
size_t CountOf(std::string_view text, std::string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string_view::npos;
       at = text.find(what, at + what.size())) {
    ++n;
  }
  return n;
}

// A small JSON reader: true when `text` from `at` holds one value; `at`
// moves past it. Objects count their "number" members into `rows`.
bool JsonValue(std::string_view text, size_t& at, int depth, size_t& rows);

// Only the space and LF count as blanks here; a tab or CR between tokens makes the document fail.
void JsonBlanks(std::string_view text, size_t& at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\n')) ++at;
}

// Starts on the opening quote and leaves `at` just behind the closing one. A string that ends with
// the text, or holds a raw byte below 0x20, fails. `out` may be null when only the position
// matters.
bool JsonStringAt(std::string_view text, size_t& at, std::string* out) {
  if (at >= text.size() || text[at] != '"') return false;
  for (++at; at < text.size(); ++at) {
    char c = text[at];
    if (c == '"') {
      ++at;
      return true;
    }
    if (static_cast<unsigned char>(c) < 0x20) return false;
    if (c == '\\') {
      if (++at >= text.size()) return false;
      if (text[at] == 'u') {
        // `at` stands on the u, so the four digits end at `at + 4`, which must still lie in the
        // text. Moving there leaves the last step to the loop's own ++at.
        if (at + 4 >= text.size()) return false;
        at += 4;
      } else if (std::string_view("\"\\/bfnrt").find(text[at]) ==
                 std::string_view::npos) {
        return false;
      }
    }
    // For an escape `c` is still the backslash, so `out` gets that alone, without the character
    // behind it. A key written with escapes therefore never equals "number".
    if (out != nullptr) out->push_back(c);
  }
  return false;
}

bool JsonValue(std::string_view text, size_t& at, int depth, size_t& rows) {
  // Bounds the recursion: the outermost value has depth 0, so nine levels pass and a tenth fails.
  if (depth > 8) return false;
  JsonBlanks(text, at);
  if (at >= text.size()) return false;
  char c = text[at];
  if (c == '"') return JsonStringAt(text, at, nullptr);
  if (c == '{' || c == '[') {
    char close = c == '{' ? '}' : ']';
    ++at;
    JsonBlanks(text, at);
    // The empty object or array is settled before the loop, so that inside it each comma must be
    // followed by another member: "[]" passes and "[1,]" fails.
    if (at < text.size() && text[at] == close) {
      ++at;
      return true;
    }
    for (;;) {
      if (c == '{') {
        JsonBlanks(text, at);
        std::string key;
        if (!JsonStringAt(text, at, &key)) return false;
        // Only keys are compared; a caller named "number" is a value and adds no row.
        if (key == "number") ++rows;
        JsonBlanks(text, at);
        if (at >= text.size() || text[at++] != ':') return false;
      }
      if (!JsonValue(text, at, depth + 1, rows)) return false;
      JsonBlanks(text, at);
      if (at >= text.size()) return false;
      if (text[at] == close) {
        ++at;
        return true;
      }
      if (text[at++] != ',') return false;
    }
  }
  for (std::string_view word : {"true", "false", "null"}) {
    if (text.substr(at, word.size()) == word) {
      at += word.size();
      return true;
    }
  }
  size_t start = at;
  while (at < text.size() &&
         std::string_view("+-.0123456789e").find(text[at]) !=
             std::string_view::npos) {
    ++at;
  }
  // An empty run means that no value starts here, which is how a stray bracket or an unquoted word
  // is turned down.
  return at > start;
}

// Resets `rows`, so one variable can serve several documents. Blanks may follow the value, but
// anything else left over fails.
bool JsonDocument(std::string_view text, size_t& rows) {
  size_t at = 0;
  rows = 0;
  if (!JsonValue(text, at, 0, rows)) return false;
  JsonBlanks(text, at);
  return at == text.size();
}

}  // namespace

int WebPageTarget(const uint8_t* data, size_t size) {
  std::vector<std::string> pieces =
      SplitPieces(BytesOf(data, size), kRunSeparator);
  // Makes pieces 0 to 2 exist, empty if the input lacks them, and never drops a caller's piece. It
  // comes before the reference to pieces[0] is taken, since growing the vector may move its
  // strings.
  pieces.resize(std::max<size_t>(pieces.size(), 3));
  const std::string& board = pieces[0];
  Screen screen = RenderAnsi(pieces[1]);
  for (const ScreenRow& row : screen.rows) {
    for (const ScreenCell& cell : row) {
      FuzzCheck(cell.foreground < 16 && cell.background < 8);
    }
  }
  PageFrame frame;
  frame.title = "Calls per day \u2013 " + ScreenText(board);
  frame.heading = ScreenText(board);
  frame.nav = {{"index.html", ScreenText(board), false},
               {ScreenText(board), "x", true}};
  frame.shows = ScreenText(pieces[2]);
  frame.writtenIso = ScreenText(pieces[2]);
  frame.writtenText = ScreenText(board);
  std::string page = BulletinPage(frame, screen, {});
  FuzzCheck(test::CleanUtf8(page));
  FuzzCheck(page.find("<script") == std::string::npos);
  FuzzCheck(CountOf(page, "<i") == CountOf(page, "</i>"));
  // A board name holding "</title>" would raise the count to 2 if it reached the page unescaped.
  FuzzCheck(CountOf(page, "<title>") == 1 && CountOf(page, "</title>") == 1);
  FuzzCheck(CountOf(page, "<nav") == 1 && CountOf(page, "</nav>") == 1);
  // Every cell's text ends where the page opened it: no tag inside.
  for (size_t at = page.find("<i", page.find("<div class=\"r\">"));
       at != std::string::npos; at = page.find("<i", at + 1)) {
    size_t open_end = page.find('>', at);
    size_t close = page.find("</", open_end);
    FuzzCheck(open_end != std::string::npos && close != std::string::npos);
    // The first "<" behind the opening tag must be that of the closing tag. In "<i>a<b</i>" the
    // first "<" is the one before b, so the check fails.
    FuzzCheck(page.find('<', open_end) == close);
  }
  FuzzCheck(test::CleanUtf8(
      IndexPage(ScreenText(board), {{"a.html", "a.json", ScreenText(board)}})));

  std::vector<WebCaller> rows;
  for (size_t i = 3; i < pieces.size(); ++i) {
    // The last member starts at -1 for the first caller (3 - 4), so negative, zero and positive
    // values all occur once there are three callers.
    rows.push_back({pieces[i], static_cast<unsigned>(i), pieces[i].substr(0, 5),
                    pieces[i].substr(0, 5), static_cast<int32_t>(i) - 4});
  }
  std::string callers = CallersJson(WebBulletin::kToday, rows, board, "T");
  size_t json_rows = 0;
  FuzzCheck(test::CleanUtf8(callers));
  FuzzCheck(JsonDocument(callers, json_rows));
  FuzzCheck(json_rows == rows.size());
  WebGraph graph;
  for (size_t c = 0; c < graph.days.size() && c < pieces[1].size(); ++c) {
    // The cast to unsigned char keeps bytes from 0x80 up positive. Byte 0 gives -4000000, byte 100
    // gives 0 and byte 255 gives 6200000, so day numbers far to both sides of zero are written.
    graph.days[c].dayNumber =
        static_cast<int32_t>(static_cast<unsigned char>(pieces[1][c])) * 40000 -
        4000000;
  }
  graph.goal = static_cast<float>(NumericValue(board));
  std::string days = GraphJson(WebBulletin::kCalls, graph, board, "T");
  FuzzCheck(test::CleanUtf8(days));
  // Here json_rows only fills the parameter; the count isn't compared.
  FuzzCheck(JsonDocument(days, json_rows));
  return 0;
}

}  // namespace kestrel::fuzz
