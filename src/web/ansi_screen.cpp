#include "web/ansi_screen.h"

#include <algorithm>

namespace kestrel {

namespace {

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan,
// white) to PC order (black, blue, green, cyan, red, magenta, brown, grey).
constexpr uint8_t kPcColourOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A parameter is at most a few digits; longer ones are clamped.
constexpr int kParameterLimit = 9999;

struct Pen {
  uint8_t foreground = 7;  // 0-7; bold adds 8
  uint8_t background = 0;
  bool bold = false;
  bool blink = false;
};

class Terminal {
 public:
  void Play(std::string_view bytes);
  Screen TakeScreen() { return std::move(screen_); }
  void Reserve(size_t rows) { screen_.rows.reserve(rows); }

 private:
  void Put(unsigned char byte);
  void Sequence(std::string_view parameters, char final_byte);
  void Graphics(std::string_view parameters);
  void Apply(int parameter);

  Screen screen_;
  Pen pen_;
  size_t row_ = 0;
  int column_ = 0;  // 0-80; 80 is past the last column until the next byte
};

// The first number of a parameter text ("2" of "2;1"), 0 when empty.
int FirstParameter(std::string_view text) {
  int n = 0;
  for (char c : text) {
    if (c == ';') break;
    if (c >= '0' && c <= '9') n = std::min(n * 10 + (c - '0'), kParameterLimit);
  }
  return n;
}

void Terminal::Play(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 27) {
      // ESC [ parameters (0x30-0x3F) intermediates (0x20-0x2F) final byte
      // (0x40-0x7E). A sequence cut off by the end of the text is dropped.
      if (i + 1 < bytes.size() && bytes[i + 1] == '[') {
        size_t j = i + 2;
        while (j < bytes.size() && bytes[j] >= 0x30 && bytes[j] <= 0x3F) ++j;
        size_t parameters_end = j;
        while (j < bytes.size() && bytes[j] >= 0x20 && bytes[j] <= 0x2F) ++j;
        if (j < bytes.size() && bytes[j] >= 0x40 && bytes[j] <= 0x7E) {
          Sequence(bytes.substr(i + 2, parameters_end - i - 2), bytes[j]);
          i = j + 1;
          continue;
        }
        i = j;  // not a sequence after all: its bytes are dropped up to here
        continue;
      }
      ++i;  // a lone ESC shows nothing
      continue;
    }
    if (byte == '\r') {
      column_ = 0;
    } else if (byte == '\n') {
      ++row_;
    } else {
      Put(byte);
    }
    ++i;
  }
}

void Terminal::Put(unsigned char byte) {
  if (column_ >= kScreenColumns) {
    column_ = 0;
    ++row_;
  }
  if (screen_.rows.size() <= row_) screen_.rows.resize(row_ + 1);
  ScreenCell& cell = screen_.rows[row_][static_cast<size_t>(column_)];
  cell.byte = byte;
  cell.foreground = static_cast<uint8_t>(pen_.foreground + (pen_.bold ? 8 : 0));
  cell.background = pen_.background;
  cell.blink = pen_.blink;
  ++column_;
}

void Terminal::Sequence(std::string_view parameters, char final_byte) {
  switch (final_byte) {
    case 'm':
      Graphics(parameters);
      break;
    case 'C': {
      int n = std::max(FirstParameter(parameters), 1);
      column_ = std::min(column_ + n, kScreenColumns - 1);
      break;
    }
    case 'J':
      if (FirstParameter(parameters) == 2) {
        screen_.rows.clear();
        row_ = 0;
        column_ = 0;
      }
      break;
    default:
      break;
  }
}

void Terminal::Graphics(std::string_view parameters) {
  // Each number in turn, empty ones as 0 ("ESC [ m" is a reset).
  size_t start = 0;
  for (;;) {
    size_t end = parameters.find(';', start);
    int p = FirstParameter(parameters.substr(
        start, end == std::string_view::npos ? std::string_view::npos : end - start));
    Apply(p);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

void Terminal::Apply(int p) {
  if (p == 0) {
    pen_ = Pen{};
  } else if (p == 1) {
    pen_.bold = true;
  } else if (p == 5) {
    pen_.blink = true;
  } else if (p == 22) {
    pen_.bold = false;
  } else if (p == 25) {
    pen_.blink = false;
  } else if (p >= 30 && p <= 37) {
    pen_.foreground = kPcColourOfAnsi[p - 30];
  } else if (p == 39) {
    pen_.foreground = 7;
  } else if (p >= 40 && p <= 47) {
    pen_.background = kPcColourOfAnsi[p - 40];
  } else if (p == 49) {
    pen_.background = 0;
  }
}

}  // namespace

Screen RenderAnsi(std::string_view bytes) {
  Terminal terminal;
  terminal.Reserve(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  terminal.Play(bytes);
  return terminal.TakeScreen();
}

}  // namespace kestrel
