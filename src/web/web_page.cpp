#include "web/web_page.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "web/web_text.h"

namespace kestrel {

namespace {

constexpr int kCellWidth = 10;  // pixels

constexpr const char kPageCss[] =
    ":root{color-scheme:dark}\n"
    "body{margin:0;background:#000}\n"
    ".s{position:relative;width:800px;margin:20px}\n"
    ".c,.t{font:17px/20px monospace;letter-spacing:calc(10px - 1ch)}\n"
    ".r{display:flex;height:20px}\n"
    ".r i{flex:none;width:10px;height:20px;position:relative;overflow:hidden;"
    "white-space:pre;font-style:normal;background:var(--g)}\n"
    ".r i::before{content:attr(data-t);color:var(--f)}\n"
    ".r .bf::before,.r .bp::before,.r .bl::before,.r .br::before,"
    ".r .bu::before,.r .bd::before{content:\"\";position:absolute;inset:0}\n"
    ".bf::before{background:var(--f)}\n"
    ".bp::before{background:linear-gradient(90deg,var(--f) 15px,transparent 0)"
    " 0 0/20px 20px}\n"
    ".bl::before{background:linear-gradient(90deg,var(--f) 50%,transparent 0)"
    " 0 0/10px 20px}\n"
    ".br::before{background:linear-gradient(90deg,transparent 50%,var(--f) 0)"
    " 0 0/10px 20px}\n"
    ".bu::before{background:linear-gradient(var(--f) 50%,transparent 0)}\n"
    ".bd::before{background:linear-gradient(transparent 50%,var(--f) 0)}\n"
    ".k::before{animation:k 1.07s steps(1) infinite}\n"
    "@keyframes k{50%{opacity:0}}\n"
    "@media (prefers-reduced-motion:reduce){.k::before{animation:none}}\n"
    ".t{position:absolute;top:0;left:0;margin:0;color:transparent;"
    "white-space:pre}\n"
    ".t::selection{background:rgba(85,85,255,.5);color:transparent}\n"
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

// How a cell is drawn: a character, or one of the five block characters
// as a coloured area. A bar of a graph, "█▌" over and over, is one area
// of pairs.
enum class Kind {
  kEmpty,
  kText,
  kFull,
  kLower,
  kLeft,
  kRight,
  kUpper,
  kBarPairs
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
  return kinds;
}
constexpr std::array<Kind, 256> kByteKinds = MakeByteKinds();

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
      return {" bf", 3};
    case Kind::kBarPairs:
      return {" bp", 3};
    case Kind::kLower:
      return {" bd", 3};
    case Kind::kLeft:
      return {" bl", 3};
    case Kind::kRight:
      return {" br", 3};
    case Kind::kUpper:
      return {" bu", 3};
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

// A number of 0 to 999 (a colour, a width in pixels of at most 800).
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
    KindClassText kind_class = KindClass(run.kind);
    std::memcpy(at, kind_class.text, kind_class.size);
    at += kind_class.size;
    *at++ = '"';
  }
  if (run.width != 1) {
    at = PutLiteral(at, " style=\"width:");
    at = PutNumber(at, run.width * kCellWidth);
    at = PutLiteral(at, "px\"");
  }
  if (run.kind == Kind::kText) {
    at = PutLiteral(at, " data-t=\"");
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
    *at++ = '"';
  }
  return PutLiteral(at, "></i>");
}

void AppendRow(std::string& out, const ScreenRow& row) {
  char buffer[kRowRoom];
  char* at = buffer;
  // Blank cells on black at the end of the row show nothing.
  int end = kScreenColumns;
  while (end > 0 && ShowsNothing(row[static_cast<size_t>(end - 1)])) --end;
  at = PutLiteral(at, "<div class=\"r\">");
  Run run;
  uint32_t previous = 0;  // the cell before, as a word
  for (int column = 0; column < end; ++column) {
    const ScreenCell& cell = row[static_cast<size_t>(column)];
    uint32_t word;
    std::memcpy(&word, &cell, sizeof word);
    // A cell the same as the one before goes on the same run, except in
    // the bars' pairs, which alternate.
    if (column > 0 && word == previous && run.kind != Kind::kBarPairs) {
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
    bool same = run.width > 0 && kind == run.kind &&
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

constexpr char kHeadStart[] =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>";

void AppendHead(std::string& out, std::string_view title,
                std::string_view css) {
  AppendLiteral(out, kHeadStart);
  out += HtmlEscape(title);
  AppendLiteral(out, "</title>\n<style>\n");
  out += css;
  AppendLiteral(out, "</style>\n</head>\n");
}

// Room for a page of `rows` rows of cells: a graph's rows take a few
// hundred bytes each, a long callers list's about a kilobyte; the text's
// characters up to three bytes. Room beyond what is written costs a short
// page more memory touched.
size_t PageRoom(std::string_view title, size_t rows, std::string_view plain) {
  const size_t row_room = rows <= 64 ? 320 : 1024;
  return sizeof kHeadStart + sizeof kPageCss + title.size() * 2 + 256 +
         rows * row_room + plain.size() * 3 + 64;
}

// The page appended to `out`; with `put`, what is made is handed to it and
// taken out of `out` whenever it reaches a piece.
void AppendBulletinPage(std::string& out, std::string_view title,
                        const Screen& screen, std::string_view plain,
                        const std::function<void(std::string_view)>* put) {
  constexpr size_t kPiece = 65536;
  auto hand_over = [&](size_t least) {
    if (put != nullptr && out.size() >= least) {
      (*put)(out);
      out.clear();
    }
  };
  AppendHead(out, title, std::string_view(kPageCss, sizeof kPageCss - 1));
  AppendLiteral(
      out, "<body><main class=\"s\"><div class=\"c\" aria-hidden=\"true\"\n>");
  for (const ScreenRow& row : screen.rows) {
    AppendRow(out, row);
    hand_over(kPiece);
  }
  // A line break right after <pre> is not part of its text, so one is
  // always written and the text's own first line stays.
  AppendLiteral(out, "</div><pre class=\"t\">\n");
  if (put == nullptr) {
    AppendHtmlBulletinText(out, plain);
  } else {
    // The text a piece at a time; a piece never ends in a CR, so that a
    // CR LF stays one line end.
    for (size_t at = 0; at < plain.size();) {
      size_t end = std::min(plain.size(), at + kPiece / 4);
      while (end < plain.size() && plain[end - 1] == '\r') ++end;
      AppendHtmlBulletinText(out, plain.substr(at, end - at));
      hand_over(kPiece);
      at = end;
    }
  }
  AppendLiteral(out, "</pre></main></body>\n</html>\n");
  hand_over(0);
}

}  // namespace

std::string_view BulletinPageStyle() {
  return std::string_view(kPageCss, sizeof kPageCss - 1);
}

std::string BulletinPage(std::string_view title, const Screen& screen,
                         std::string_view plain) {
  std::string out;
  out.reserve(PageRoom(title, screen.rows.size(), plain));
  AppendBulletinPage(out, title, screen, plain, nullptr);
  return out;
}

void StreamBulletinPage(std::string_view title, const Screen& screen,
                        std::string_view plain,
                        const std::function<void(std::string_view)>& put) {
  std::string out;
  out.reserve(65536 + 8192);
  AppendBulletinPage(out, title, screen, plain, &put);
}

std::string IndexPage(std::string_view board_name,
                      const std::vector<IndexLink>& links) {
  static constexpr char kIndexCss[] =
      ":root{color-scheme:dark}\n"
      "body{margin:20px;background:#000;color:#aaaaaa;"
      "font:16px/1.5 monospace}\n"
      "h1{color:#ffff55;font-size:20px}\n"
      "a{color:#55ffff}\n";
  std::string name = board_name.empty() ? "Bulletins" : std::string(board_name);
  std::string out;
  AppendHead(out, name, kIndexCss);
  out += "<body>\n<main>\n<h1>";
  out += HtmlEscape(name);
  out += "</h1>\n<ul>\n";
  for (const IndexLink& link : links) {
    out += "<li><a href=\"" + HtmlEscape(link.page) + "\">" +
           HtmlEscape(link.label) + "</a> (<a href=\"" + HtmlEscape(link.data) +
           "\">JSON</a>)</li>\n";
  }
  out += "</ul>\n</main>\n</body>\n</html>\n";
  return out;
}

}  // namespace kestrel
