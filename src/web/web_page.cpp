#include "web/web_page.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "web/web_text.h"

namespace kestrel {

namespace {

// The cell is --u wide and twice as high: 10 pixels at most, less in a
// window narrower than 80 of them, so that the whole screen is seen. --t is
// the width of a line drawn in a cell.
constexpr const char kPageCss[] =
    ":root{color-scheme:dark}\n"
    "body{margin:0;background:#000;color:#aaa;"
    "font:16px/1.5 system-ui,sans-serif}\n"
    "header,main{max-width:800px;margin:0 auto;padding:0 8px}\n"
    "main{container-type:inline-size;padding-bottom:16px}\n"
    "h1{color:#ffff55;font-size:1.25em;margin:.4em 0}\n"
    "nav{padding-top:8px}nav a{margin-right:1em}\n"
    "a{color:#55ffff}[aria-current]{color:#fff;text-decoration:none}\n"
    "p{margin:.4em 0 .8em}\n"
    ".s{--u:min(10px,100cqw/80);--h:calc(var(--u)/2);--t:1px;"
    "position:relative;width:calc(80*var(--u))}\n"
    ".r{height:calc(2*var(--u));overflow:hidden;"
    "font:calc(1.7*var(--u))/calc(2*var(--u)) monospace;"
    "letter-spacing:calc(var(--u) - 1ch);white-space:pre}\n"
    ".r i{display:inline-block;vertical-align:top;"
    "width:calc(var(--w,1)*var(--u));height:100%;overflow:hidden;"
    "font-style:normal;color:var(--f);background-color:var(--g,transparent);"
    "background-repeat:no-repeat;--a:linear-gradient(var(--f),var(--f))}\n"
    ".r .b{color:transparent}\n"
    ".r .bf{background-image:var(--a)}\n"
    // Repeated within the run, not tiled, and measured by the run's own
    // width (--w cells), so that no sliver of a next cell's pattern shows
    // where a run of cells of a fraction of a pixel ends.
    ".r .bp{background-image:repeating-linear-gradient(90deg,var(--f) 0 "
    "calc(150%/var(--w,1)),transparent 0 calc(200%/var(--w,1)))}\n"
    ".r .bl{background-image:repeating-linear-gradient(90deg,var(--f) 0 "
    "calc(50%/var(--w,1)),transparent 0 calc(100%/var(--w,1)))}\n"
    ".r .br{background-image:repeating-linear-gradient(90deg,transparent 0 "
    "calc(50%/var(--w,1)),var(--f) 0 calc(100%/var(--w,1)))}\n"
    ".r .bu{background-image:linear-gradient(var(--f) 50%,transparent 0)}\n"
    ".r .bd{background-image:linear-gradient(transparent 50%,var(--f) 0)}\n"
    // The single lines: each arm from the cell's middle to its edge, so
    // that the lines of neighbouring cells meet.
    ".r .x12{background-image:var(--a);background-position:0 var(--u);"
    "background-size:100% var(--t)}\n"
    ".r .x3{background-image:var(--a),var(--a);background-position:var(--h) 0,"
    "var(--h) var(--u);background-size:var(--t) calc(var(--u) + var(--t)),"
    "var(--t) var(--u)}\n"
    ".r .x5{background-image:var(--a),var(--a);background-position:var(--h) 0,"
    "0 var(--u);background-size:var(--t) calc(var(--u) + var(--t)),"
    "calc(var(--h) + var(--t)) var(--t)}\n"
    ".r .x6{background-image:var(--a),var(--a);background-position:var(--h) "
    "var(--u),0 var(--u);background-size:var(--t) var(--u),"
    "calc(var(--h) + var(--t)) var(--t)}\n"
    ".r .x7{background-image:var(--a),var(--a),var(--a);background-position:"
    "var(--h) 0,var(--h) var(--u),0 var(--u);background-size:var(--t) "
    "calc(var(--u) + var(--t)),var(--t) var(--u),calc(var(--h) + var(--t)) "
    "var(--t)}\n"
    ".r .x9{background-image:var(--a),var(--a);background-position:var(--h) 0,"
    "var(--h) var(--u);background-size:var(--t) calc(var(--u) + var(--t)),"
    "var(--h) var(--t)}\n"
    ".r .x10{background-image:var(--a),var(--a);background-position:var(--h) "
    "var(--u),var(--h) var(--u);background-size:var(--t) var(--u),var(--h) "
    "var(--t)}\n"
    ".r .x11{background-image:var(--a),var(--a),var(--a);background-position:"
    "var(--h) 0,var(--h) var(--u),var(--h) var(--u);background-size:var(--t) "
    "calc(var(--u) + var(--t)),var(--t) var(--u),var(--h) var(--t)}\n"
    ".r .x13{background-image:var(--a),var(--a),var(--a);background-position:"
    "var(--h) 0,0 var(--u),var(--h) var(--u);background-size:var(--t) "
    "calc(var(--u) + var(--t)),calc(var(--h) + var(--t)) var(--t),var(--h) "
    "var(--t)}\n"
    ".r .x14{background-image:var(--a),var(--a),var(--a);background-position:"
    "var(--h) var(--u),0 var(--u),var(--h) var(--u);background-size:var(--t) "
    "var(--u),calc(var(--h) + var(--t)) var(--t),var(--h) var(--t)}\n"
    ".r .x15{background-image:var(--a),var(--a),var(--a),var(--a);"
    "background-position:var(--h) 0,var(--h) var(--u),0 var(--u),var(--h) "
    "var(--u);background-size:var(--t) calc(var(--u) + var(--t)),var(--t) "
    "var(--u),calc(var(--h) + var(--t)) var(--t),var(--h) var(--t)}\n"
    ".r .k{animation:k 1.07s steps(1) infinite}\n"
    "@keyframes k{50%{color:transparent;background-image:none}}\n"
    "@media (prefers-reduced-motion:reduce){.r .k{animation:none}}\n"
    ".r ::selection{background:#5555ff;color:#fff}\n"
    // A graph's day columns, over the screen, each telling its day.
    ".d{position:absolute;display:flex;left:calc(var(--x)*var(--u));"
    "top:calc(var(--y)*2*var(--u))}\n"
    ".d i{width:calc(2*var(--u));height:calc(var(--n)*2*var(--u))}\n"
    ".v{position:absolute;width:1px;height:1px;overflow:hidden;"
    "clip-path:inset(50%);white-space:nowrap}\n"
    // The 16 PC text colours as foregrounds, the 7 of them beside black
    // as backgrounds.
    ".f0{--f:#000000}.f1{--f:#0000aa}.f2{--f:#00aa00}.f3{--f:#00aaaa}"
    ".f4{--f:#aa0000}.f5{--f:#aa00aa}.f6{--f:#aa5500}.f7{--f:#aaaaaa}"
    ".f8{--f:#555555}.f9{--f:#5555ff}.f10{--f:#55ff55}.f11{--f:#55ffff}"
    ".f12{--f:#ff5555}.f13{--f:#ff55ff}.f14{--f:#ffff55}.f15{--f:#ffffff}"
    "\n"
    ".g1{--g:#0000aa}.g2{--g:#00aa00}.g3{--g:#00aaaa}.g4{--g:#aa0000}"
    ".g5{--g:#aa00aa}.g6{--g:#aa5500}.g7{--g:#aaaaaa}"
    "\n";

// A bar graph in the board's colours, 16 by 16 pixels: the page's icon,
// so that no browser asks for /favicon.ico.
constexpr const char kIconLink[] =
    "<link rel=\"icon\" type=\"image/png\" href=\"data:image/png;base64,"
    "iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAIAAACQkWg2AAAAI0lEQVR42mNgGArg//9QCBq0"
    "Ggjrp4EG/CpGNQBBKFyAOAQA3ebhdGcDTtwAAAAASUVORK5CYII=\">\n";

// How a cell is drawn: a character, one of the five block characters as a
// coloured area, or a single line character as lines. A bar of a graph,
// "█▌" over and over, is one area of pairs; a run of "─" one line.
enum class Kind {
  kEmpty,
  kText,
  kFull,
  kLower,
  kLeft,
  kRight,
  kUpper,
  kBarPairs,
  kLine,
  kHorizontal
};

// The kind of a cell by its byte alone; the blanks (byte 0, blank, 255)
// are kEmpty here and kText on a background that is not black.
constexpr std::array<Kind, 256> MakeByteKinds() {
  std::array<Kind, 256> kinds{};
  for (Kind& kind : kinds) kind = Kind::kText;
  kinds[0x00] = Kind::kEmpty;
  kinds[0x20] = Kind::kEmpty;
  kinds[0xFF] = Kind::kEmpty;
  kinds[0xDB] = Kind::kFull;
  kinds[0xDC] = Kind::kLower;
  kinds[0xDD] = Kind::kLeft;
  kinds[0xDE] = Kind::kRight;
  kinds[0xDF] = Kind::kUpper;
  for (int line :
       {0xB3, 0xB4, 0xBF, 0xC0, 0xC1, 0xC2, 0xC3, 0xC5, 0xD9, 0xDA}) {
    kinds[static_cast<size_t>(line)] = Kind::kLine;
  }
  kinds[0xC4] = Kind::kHorizontal;
  return kinds;
}
constexpr std::array<Kind, 256> kByteKinds = MakeByteKinds();

// The arms of a single line character, as the number of its class: 1 up,
// 2 down, 4 left, 8 right.
int ArmsOf(unsigned char byte) {
  switch (byte) {
    case 0xB3:
      return 3;  // │
    case 0xB4:
      return 7;  // ┤
    case 0xBF:
      return 6;  // ┐
    case 0xC0:
      return 9;  // └
    case 0xC1:
      return 13;  // ┴
    case 0xC2:
      return 14;  // ┬
    case 0xC3:
      return 11;  // ├
    case 0xC5:
      return 15;  // ┼
    case 0xD9:
      return 5;  // ┘
    case 0xDA:
      return 10;  // ┌
    default:
      return 12;  // ─
  }
}

bool IsBlank(unsigned char byte) { return kByteKinds[byte] == Kind::kEmpty; }

// A blank on black shows nothing.
bool ShowsNothing(const ScreenCell& cell) {
  return IsBlank(cell.byte) && cell.background == 0;
}

struct KindClassText {
  const char* text;
  size_t size;
};

KindClassText KindClass(Kind kind) {
  switch (kind) {
    case Kind::kFull:
      return {" b bf", 5};
    case Kind::kBarPairs:
      return {" b bp", 5};
    case Kind::kLower:
      return {" b bd", 5};
    case Kind::kLeft:
      return {" b bl", 5};
    case Kind::kRight:
      return {" b br", 5};
    case Kind::kUpper:
      return {" b bu", 5};
    case Kind::kHorizontal:
      return {" b x12", 6};
    default:
      return {"", 0};
  }
}

// One run of cells drawn alike: `width` cells of the row from `start`.
struct Run {
  Kind kind = Kind::kEmpty;
  ScreenCell look;  // colours and blinking; the byte is not used
  int start = 0;
  int width = 0;
};

template <size_t N>
void AppendLiteral(std::string& out, const char (&text)[N]) {
  out.append(text, N - 1);
}

// A row is written into a buffer of room enough, through a pointer.
template <size_t N>
char* PutLiteral(char* at, const char (&text)[N]) {
  std::memcpy(at, text, N - 1);
  return at + N - 1;
}

// A number of 0 to 999 (a colour, a width in cells).
char* PutNumber(char* at, int number) {
  if (number >= 100) *at++ = static_cast<char>('0' + number / 100);
  if (number >= 10) *at++ = static_cast<char>('0' + number / 10 % 10);
  *at++ = static_cast<char>('0' + number % 10);
  return at;
}

// The most a run of cells takes: the tag with every class and its width,
// and eight bytes a cell of text.
constexpr size_t kRunRoom = 64;
constexpr size_t kRowRoom = kScreenColumns * kRunRoom + kScreenColumns * 8 + 64;

char* PutRun(char* at, Run run, const ScreenRow& row) {
  at = PutLiteral(at, "<i");
  if (run.kind != Kind::kEmpty) {
    at = PutLiteral(at, " class=\"f");
    at = PutNumber(at, run.look.foreground);
    if (run.look.background != 0) {
      at = PutLiteral(at, " g");
      at = PutNumber(at, run.look.background);
    }
    if (run.look.blink) at = PutLiteral(at, " k");
    if (run.kind == Kind::kLine) {
      at = PutLiteral(at, " b x");
      at = PutNumber(at, ArmsOf(row[static_cast<size_t>(run.start)].byte));
    } else {
      KindClassText kind_class = KindClass(run.kind);
      std::memcpy(at, kind_class.text, kind_class.size);
      at += kind_class.size;
    }
    *at++ = '"';
  }
  if (run.width != 1) {
    at = PutLiteral(at, " style=\"--w:");
    at = PutNumber(at, run.width);
    *at++ = '"';
  }
  *at++ = '>';
  for (int column = run.start; column < run.start + run.width; ++column) {
    const unsigned char byte = row[static_cast<size_t>(column)].byte;
    // Most characters are their own byte: no table length to wait for.
    const WebGlyph& glyph = kHtmlScreenGlyphs[byte];
    if (glyph.size == 1 && glyph.bytes[0] == static_cast<char>(byte)) {
      *at++ = static_cast<char>(byte);
    } else {
      at = PutHtmlScreenGlyph(at, byte);
    }
  }
  return PutLiteral(at, "</i>");
}

void AppendRow(std::string& out, const ScreenRow& row) {
  char buffer[kRowRoom];
  char* at = buffer;
  // Blank cells on black at the end of the row show nothing.
  int end = kScreenColumns;
  while (end > 0 && ShowsNothing(row[static_cast<size_t>(end - 1)])) --end;
  // A row of nothing keeps a blank, so that it stays a line of the text.
  if (end == 0) end = 1;
  at = PutLiteral(at, "<div class=\"r\">");
  Run run;
  uint32_t previous = 0;  // the cell before, as a word
  for (int column = 0; column < end; ++column) {
    const ScreenCell& cell = row[static_cast<size_t>(column)];
    uint32_t word;
    std::memcpy(&word, &cell, sizeof word);
    // A cell the same as the one before goes on the same run, except in
    // the bars' pairs, which alternate, and in line characters, each of
    // which is drawn in its own cell.
    if (column > 0 && word == previous && run.kind != Kind::kBarPairs &&
        run.kind != Kind::kLine) {
      ++run.width;
      continue;
    }
    previous = word;
    Kind kind = kByteKinds[cell.byte];
    // The most cells go on the run before them: a character of the same
    // look or a blank of the same background after text, a blank on black
    // after blanks on black.
    if (run.kind == Kind::kText) {
      if (kind == Kind::kText ? cell.foreground == run.look.foreground &&
                                    cell.background == run.look.background &&
                                    cell.blink == run.look.blink
                              : kind == Kind::kEmpty &&
                                    cell.background == run.look.background) {
        ++run.width;
        continue;
      }
    } else if (run.kind == Kind::kEmpty && run.width > 0 &&
               kind == Kind::kEmpty && cell.background == 0) {
      ++run.width;
      continue;
    }
    ScreenCell look = cell;
    look.byte = 0;
    if (kind == Kind::kEmpty) {
      // A blank's foreground and blinking show nothing, so a blank joins
      // the text before it when the background is the same.
      if (run.kind == Kind::kText && run.look.background == cell.background) {
        kind = Kind::kText;
        look = run.look;
      } else if (cell.background != 0) {
        kind = Kind::kText;
      }
    }
    // A full block covers its background.
    if (kind == Kind::kFull) look.background = 0;
    // "█▌" pairs: a full block starts them, a left half completes one.
    if (run.kind == Kind::kBarPairs && look.foreground == run.look.foreground &&
        look.blink == run.look.blink &&
        (run.width % 2 == 0
             ? kind == Kind::kFull
             : kind == Kind::kLeft && look.background == run.look.background)) {
      ++run.width;
      continue;
    }
    if (run.kind == Kind::kFull && run.width == 1 && kind == Kind::kLeft &&
        look.foreground == run.look.foreground &&
        look.blink == run.look.blink) {
      run.kind = Kind::kBarPairs;
      run.look.background = look.background;
      ++run.width;
      continue;
    }
    bool same = run.width > 0 && kind == run.kind && kind != Kind::kLine &&
                (kind == Kind::kEmpty || look == run.look);
    if (!same) {
      if (run.width > 0) at = PutRun(at, run, row);
      run = Run{kind, look, column, 0};
    }
    ++run.width;
  }
  if (run.width > 0) at = PutRun(at, run, row);
  // The line break sits inside the end tag so that the page's text holds
  // no white space between the rows.
  at = PutLiteral(at, "</div\n>");
  out.append(buffer, at);
}

template <typename Number>
void AppendNumber(std::string& out, Number number) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, end);
}

void AppendHead(std::string& out, std::string_view title,
                std::string_view css) {
  AppendLiteral(out,
                "<!DOCTYPE html>\n"
                "<html lang=\"en\">\n"
                "<head>\n"
                "<meta charset=\"utf-8\">\n"
                "<meta name=\"viewport\" content=\"width=device-width, "
                "initial-scale=1\">\n"
                "<title>");
  out += HtmlEscape(title);
  AppendLiteral(out, "</title>\n");
  AppendLiteral(out, kIconLink);
  AppendLiteral(out, "<style>\n");
  out += css;
  AppendLiteral(out, "</style>\n</head>\n");
}

void AppendWritten(std::string& out, std::string_view iso,
                   std::string_view text) {
  if (iso.empty()) return;
  AppendLiteral(out, "Written <time datetime=\"");
  out += HtmlEscape(iso);
  AppendLiteral(out, "\">");
  out += HtmlEscape(text);
  AppendLiteral(out, "</time>.");
}

void AppendHeader(std::string& out, const PageFrame& frame) {
  AppendLiteral(out, "<header>\n");
  out += NavigationHtml(frame.nav);
  AppendLiteral(out, "\n<h1>");
  out += HtmlEscape(frame.heading);
  AppendLiteral(out, "</h1>\n<p>");
  out += HtmlEscape(frame.shows);
  out += ' ';
  AppendWritten(out, frame.writtenIso, frame.writtenText);
  AppendLiteral(out, "</p>\n</header>\n");
}

// "2027-01-01" of a day, or "no day yet" for an empty record: no character
// to escape. Gives whether the day has a date.
bool AppendDay(std::string& out, const WebDay& day) {
  char date[10];
  if (!PutIsoDate(date, day.dayNumber)) {
    AppendLiteral(out, "no day yet");
    return false;
  }
  out.append(date, sizeof date);
  return true;
}

// "2027-01-01: 6 calls, 25 messages".
void AppendDayTitle(std::string& out, const WebDay& day) {
  if (!AppendDay(out, day)) return;
  AppendLiteral(out, ": ");
  AppendNumber(out, day.calls);
  if (day.calls == 1) {
    AppendLiteral(out, " call, ");
  } else {
    AppendLiteral(out, " calls, ");
  }
  AppendNumber(out, day.messages);
  if (day.messages == 1) {
    AppendLiteral(out, " message");
  } else {
    AppendLiteral(out, " messages");
  }
}

// Over the screen, one column a day, each telling its day when pointed at.
void AppendDayColumns(std::string& out, const WebGraph& graph) {
  AppendLiteral(out, "<div class=\"d\" aria-hidden=\"true\" style=\"--x:");
  AppendNumber(out, graph.screenColumn);
  AppendLiteral(out, ";--y:");
  AppendNumber(out, graph.screenRow);
  AppendLiteral(out, ";--n:");
  AppendNumber(out, graph.screenRows);
  AppendLiteral(out, "\">");
  for (const WebDay& day : graph.days) {
    AppendLiteral(out, "<i title=\"");
    AppendDayTitle(out, day);
    AppendLiteral(out, "\"></i>");
  }
  AppendLiteral(out, "</div>");
}

void AppendGraphTable(std::string& out, const WebGraph& graph) {
  AppendLiteral(
      out,
      "<div class=\"v\"><table>\n<caption>The days of the graph, oldest "
      "first</caption>\n<tr><th>Day</th><th>Calls</th>"
      "<th>Messages</th></tr>\n");
  for (const WebDay& day : graph.days) {
    AppendLiteral(out, "<tr><td>");
    AppendDay(out, day);
    AppendLiteral(out, "</td><td>");
    AppendNumber(out, day.calls);
    AppendLiteral(out, "</td><td>");
    AppendNumber(out, day.messages);
    AppendLiteral(out, "</td></tr>\n");
  }
  AppendLiteral(out, "</table></div>\n");
}

// One caller's row, whole: the list's number and calls columns are three
// characters wide.
void AppendCallerRow(std::string& out, size_t number, const WebCaller& row) {
  AppendLiteral(out, "<tr><td>");
  AppendNumber(out, number);
  AppendLiteral(out, "</td><td>");
  AppendHtmlScreenText(out, row.name);
  AppendLiteral(out, "</td><td>");
  AppendNumber(out, row.baud);
  AppendLiteral(out, "</td><td>");
  AppendHtmlScreenText(out, row.logOn);
  AppendLiteral(out, "</td><td>");
  AppendHtmlScreenText(out, row.logOff);
  AppendLiteral(out, "</td><td>");
  if (row.times == 1) {
    AppendLiteral(out, "new");
  } else {
    AppendNumber(out, row.times);
  }
  AppendLiteral(out, "</td></tr>\n");
}

// Room for a page of `rows` rows of cells: a graph's rows take a few
// hundred bytes each, a long callers list's about a kilobyte. Room beyond
// what is written costs a short page more memory touched.
size_t PageRoom(const PageFrame& frame, size_t rows, size_t callers) {
  const size_t row_room = rows <= 64 ? 480 : 1024;
  return sizeof kPageCss + sizeof kIconLink + frame.title.size() * 2 +
         frame.heading.size() * 2 + 1024 + rows * row_room + callers * 160 +
         4096;
}

// The screen's rows stand between these.
constexpr std::string_view kRowsStart =
    "<main>\n<div class=\"s\"><div class=\"c\"\n>";
constexpr std::string_view kRowsEnd = "</div>";

// The page appended to `out`: its rows of cells drawn from `screen`, or
// `rows` as a page made before holds them when `screen` is null. With
// `put`, what is made is handed to it and taken out of `out` whenever it
// reaches a piece.
void AppendBulletinPage(std::string& out, const PageFrame& frame,
                        const Screen* screen, std::string_view rows,
                        const PageFigures& figures,
                        const std::function<void(std::string_view)>* put) {
  constexpr size_t kPiece = 65536;
  auto hand_over = [&](size_t least) {
    if (put != nullptr && out.size() >= least) {
      (*put)(out);
      out.clear();
    }
  };
  AppendHead(out, frame.title, std::string_view(kPageCss, sizeof kPageCss - 1));
  AppendLiteral(out, "<body>\n");
  AppendHeader(out, frame);
  out += kRowsStart;
  if (screen != nullptr) {
    for (const ScreenRow& row : screen->rows) {
      AppendRow(out, row);
      hand_over(kPiece);
    }
  } else {
    out += rows;
  }
  out += kRowsEnd;
  if (figures.graph != nullptr) AppendDayColumns(out, *figures.graph);
  AppendLiteral(out, "</div>\n");
  if (figures.graph != nullptr) AppendGraphTable(out, *figures.graph);
  if (figures.callers != nullptr) {
    AppendLiteral(out,
                  "<div class=\"v\"><table>\n<caption>The callers of the list, "
                  "in its order</caption>\n<tr><th>Number</th><th>Name</th>"
                  "<th>Baud</th><th>Logon</th><th>Logoff</th><th>Calls</th>"
                  "</tr>\n");
    size_t number = 0;
    for (const WebCaller& row : *figures.callers) {
      AppendCallerRow(out, ++number, row);
      hand_over(kPiece);
    }
    AppendLiteral(out, "</table></div>\n");
  }
  AppendLiteral(out, "</main>\n</body>\n</html>\n");
  hand_over(0);
}

}  // namespace

std::string NavigationHtml(const std::vector<PageLink>& links) {
  std::string out(kNavigationStart);
  for (const PageLink& link : links) {
    if (&link != &links.front()) out += ' ';
    AppendLiteral(out, "<a href=\"");
    out += HtmlEscape(link.href);
    out += '"';
    if (link.current) AppendLiteral(out, " aria-current=\"page\"");
    out += '>';
    out += HtmlEscape(link.label);
    AppendLiteral(out, "</a>");
  }
  out += kNavigationEnd;
  return out;
}

std::string_view BulletinPageStyle() {
  return std::string_view(kPageCss, sizeof kPageCss - 1);
}

std::string BulletinPage(const PageFrame& frame, const Screen& screen,
                         const PageFigures& figures) {
  std::string out;
  out.reserve(PageRoom(frame, screen.rows.size(),
                       figures.callers ? figures.callers->size() : 0));
  AppendBulletinPage(out, frame, &screen, {}, figures, nullptr);
  return out;
}

std::string BulletinPageOfRows(const PageFrame& frame, std::string_view rows,
                               const PageFigures& figures) {
  std::string out;
  out.reserve(
      PageRoom(frame, 0, figures.callers ? figures.callers->size() : 0) +
      rows.size());
  AppendBulletinPage(out, frame, nullptr, rows, figures, nullptr);
  return out;
}

std::string_view ScreenRowsOf(std::string_view page) {
  // Each row ends in "</div\n>", and no text of a cell holds a "<": the
  // first "</div>" after a row's end ends the rows. A line end stands only
  // at the end of a row, so the end is looked for from line end to line
  // end.
  constexpr std::string_view kLastRowsEnd = "\n></div>";
  const size_t start = page.find(kRowsStart);
  if (start == std::string_view::npos) return {};
  const size_t from = start + kRowsStart.size();
  const size_t end = page.find(kLastRowsEnd, from);
  if (end == std::string_view::npos) return {};
  return page.substr(from, end + 2 - from);
}

void StreamBulletinPage(const PageFrame& frame, const Screen& screen,
                        const PageFigures& figures,
                        const std::function<void(std::string_view)>& put) {
  std::string out;
  out.reserve(65536 + 8192);
  AppendBulletinPage(out, frame, &screen, {}, figures, &put);
}

std::string IndexPage(std::string_view board_name,
                      const std::vector<IndexLink>& links,
                      const std::vector<std::string>& figures,
                      std::string_view written_iso,
                      std::string_view written_text) {
  static constexpr char kIndexCss[] =
      ":root{color-scheme:dark}\n"
      "body{margin:0 auto;max-width:800px;padding:0 8px;background:#000;"
      "color:#aaaaaa;font:16px/1.5 monospace}\n"
      "h1{color:#ffff55;font-size:20px}\n"
      "a{color:#55ffff}\n";
  std::string name = board_name.empty() ? "Bulletins" : std::string(board_name);
  std::string out;
  AppendHead(out, name, kIndexCss);
  out += "<body>\n<main>\n<h1>";
  out += HtmlEscape(name);
  out += "</h1>\n<nav aria-label=\"Bulletins\">\n<ul>\n";
  for (const IndexLink& link : links) {
    out += "<li><a href=\"" + HtmlEscape(link.page) + "\">" +
           HtmlEscape(link.label) + "</a> (<a href=\"" + HtmlEscape(link.data) +
           "\">JSON</a>)</li>\n";
  }
  out += "</ul>\n</nav>\n";
  for (const std::string& line : figures) {
    out += "<p>" + HtmlEscape(line) + "</p>\n";
  }
  if (!written_iso.empty()) {
    out += "<p>";
    AppendWritten(out, written_iso, written_text);
    out += "</p>\n";
  }
  out += "</main>\n</body>\n</html>\n";
  return out;
}

}  // namespace kestrel
