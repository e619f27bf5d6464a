#include "web/web_page.h"

#include <charconv>

#include "web/web_text.h"

namespace kestrel {

namespace {

constexpr int kCellWidth = 10;  // pixels

// The 16 PC text colours.
constexpr const char* kPalette[16] = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa",
    "#aa5500", "#aaaaaa", "#555555", "#5555ff", "#55ff55", "#55ffff",
    "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

std::string PaletteCss() {
  std::string css;
  for (int i = 0; i < 16; ++i) {
    css += ".f" + std::to_string(i) + "{--f:" + kPalette[i] + "}";
  }
  css += '\n';
  for (int i = 1; i < 8; ++i) {
    css += ".g" + std::to_string(i) + "{--g:" + kPalette[i] + "}";
  }
  css += '\n';
  return css;
}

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
    ".t::selection{background:rgba(85,85,255,.5);color:transparent}\n";

// How a cell is drawn: a character, or one of the five block characters
// as a coloured area. A bar of a graph, "█▌" over and over, is one area
// of pairs.
enum class Kind { kEmpty, kText, kFull, kLower, kLeft, kRight, kUpper, kBarPairs };

Kind KindOf(const ScreenCell& cell) {
  switch (cell.byte) {
    case 0xDB: return Kind::kFull;
    case 0xDC: return Kind::kLower;
    case 0xDD: return Kind::kLeft;
    case 0xDE: return Kind::kRight;
    case 0xDF: return Kind::kUpper;
    case 0x00:
    case 0x20:
    case 0xFF:
      return cell.background == 0 ? Kind::kEmpty : Kind::kText;
    default:
      return Kind::kText;
  }
}

bool IsBlank(unsigned char byte) {
  return byte == 0x00 || byte == 0x20 || byte == 0xFF;
}

const char* KindClass(Kind kind) {
  switch (kind) {
    case Kind::kFull: return " bf";
    case Kind::kBarPairs: return " bp";
    case Kind::kLower: return " bd";
    case Kind::kLeft: return " bl";
    case Kind::kRight: return " br";
    case Kind::kUpper: return " bu";
    default: return "";
  }
}

// One run of cells drawn alike.
struct Run {
  Kind kind = Kind::kEmpty;
  ScreenCell look;  // colours and blinking; the byte is not used
  int width = 0;
  std::string text;  // the characters of a text run, UTF-8
};

void AppendNumber(std::string& out, int number) {
  char digits[12];
  auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, end);
}

void AppendRun(std::string& out, const Run& run) {
  out += "<i";
  if (run.kind != Kind::kEmpty) {
    out += " class=\"f";
    AppendNumber(out, run.look.foreground);
    if (run.look.background != 0) {
      out += " g";
      AppendNumber(out, run.look.background);
    }
    if (run.look.blink) out += " k";
    out += KindClass(run.kind);
    out += '"';
  }
  if (run.width != 1) {
    out += " style=\"width:";
    AppendNumber(out, run.width * kCellWidth);
    out += "px\"";
  }
  if (run.kind == Kind::kText) {
    out += " data-t=\"";
    out += HtmlEscape(run.text);
    out += '"';
  }
  out += "></i>";
}

void AppendRow(std::string& out, const ScreenRow& row) {
  // Blank cells on black at the end of the row show nothing.
  int end = kScreenColumns;
  while (end > 0 && KindOf(row[static_cast<size_t>(end - 1)]) == Kind::kEmpty) --end;
  out += "<div class=\"r\">";
  Run run;
  for (int column = 0; column < end; ++column) {
    const ScreenCell& cell = row[static_cast<size_t>(column)];
    Kind kind = KindOf(cell);
    ScreenCell look = cell;
    look.byte = 0;
    // A blank's foreground and blinking show nothing, so a blank joins
    // the text before it when the background is the same.
    if (IsBlank(cell.byte) && run.kind == Kind::kText &&
        run.look.background == cell.background) {
      kind = Kind::kText;
      look = run.look;
    }
    // A full block covers its background.
    if (kind == Kind::kFull) look.background = 0;
    // "█▌" pairs: a full block starts them, a left half completes one.
    if (run.kind == Kind::kBarPairs && look.foreground == run.look.foreground &&
        look.blink == run.look.blink &&
        (run.width % 2 == 0 ? kind == Kind::kFull
                            : kind == Kind::kLeft && look.background == run.look.background)) {
      ++run.width;
      continue;
    }
    if (run.kind == Kind::kFull && run.width == 1 && kind == Kind::kLeft &&
        look.foreground == run.look.foreground && look.blink == run.look.blink) {
      run.kind = Kind::kBarPairs;
      run.look.background = look.background;
      ++run.width;
      continue;
    }
    bool same = run.width > 0 && kind == run.kind &&
                (kind == Kind::kEmpty || look == run.look);
    if (!same) {
      if (run.width > 0) AppendRun(out, run);
      run = Run{kind, look, 0, {}};
    }
    ++run.width;
    if (kind == Kind::kText) run.text += ScreenGlyph(cell.byte);
  }
  if (run.width > 0) AppendRun(out, run);
  // The line break sits inside the end tag so that the page's text holds
  // no white space between the rows.
  out += "</div\n>";
}

std::string Head(std::string_view title, std::string_view css) {
  std::string out =
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>";
  out += HtmlEscape(title);
  out += "</title>\n<style>\n";
  out += css;
  out += "</style>\n</head>\n";
  return out;
}

}  // namespace

std::string BulletinPage(std::string_view title, const Screen& screen,
                         std::string_view text) {
  static const std::string css = std::string(kPageCss) + PaletteCss();
  std::string out = Head(title, css);
  // About a kilobyte a row of cells, and the text with its escapes.
  out.reserve(out.size() + screen.rows.size() * 1024 + text.size() + text.size() / 4 + 64);
  out += "<body><main class=\"s\"><div class=\"c\" aria-hidden=\"true\"\n>";
  for (const ScreenRow& row : screen.rows) AppendRow(out, row);
  // A line break right after <pre> is not part of its text, so one is
  // always written and the text's own first line stays.
  out += "</div><pre class=\"t\">\n";
  out += HtmlEscape(text);
  out += "</pre></main></body>\n</html>\n";
  return out;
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
  std::string out = Head(name, kIndexCss);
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
