#include "web/ansi_screen.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kestrel {

namespace {

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan,
// white) to PC order (black, blue, green, cyan, red, magenta, brown, grey).
constexpr uint8_t kPcColourOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A parameter is at most a few digits; longer ones are clamped.
constexpr int kParameterLimit = 9999;

constexpr ScreenRow kBlankRow = {};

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
  size_t Put(std::string_view bytes, size_t at);
  void Sequence(std::string_view parameters, char final_byte);
  void Graphics(std::string_view parameters);
  void Apply(int parameter);

  Screen screen_;
  Pen pen_;
  ScreenCell look_;  // the pen's cell, the byte aside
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
  const size_t size = bytes.size();
  size_t i = 0;
  while (i < size) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 27) {
      // ESC [ parameters (0x30-0x3F) intermediates (0x20-0x2F) final byte
      // (0x40-0x7E). A sequence cut off by the end of the text is dropped.
      if (i + 1 < size && bytes[i + 1] == '[') {
        size_t j = i + 2;
        while (j < size && bytes[j] >= 0x30 && bytes[j] <= 0x3F) ++j;
        size_t parameters_end = j;
        while (j < size && bytes[j] >= 0x20 && bytes[j] <= 0x2F) ++j;
        if (j < size && bytes[j] >= 0x40 && bytes[j] <= 0x7E) {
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
      ++i;
    } else if (byte == '\n') {
      ++row_;
      ++i;
    } else {
      i = Put(bytes, i);
    }
  }
}

bool TakesCell(unsigned char byte) {
  return byte > 27 || (byte != 27 && byte != '\r' && byte != '\n');
}

// Stores the bytes from `at` up to `limit` or the first ESC, CR or LF in
// the cells from `cells` on, each as one word: the pen's colours with the
// byte put in. Gives where it stopped.
size_t PutCells(const char* data, size_t at, size_t limit, uint32_t pen_word,
                uint32_t byte_unit, ScreenCell* cells) {
  for (; at < limit; ++at) {
    auto byte = static_cast<unsigned char>(data[at]);
    if (!TakesCell(byte)) break;
    uint32_t word = pen_word | byte * byte_unit;
    std::memcpy(static_cast<void*>(cells++), &word, sizeof word);
  }
  return at;
}

// Every byte from `at` up to the next ESC, CR or LF takes a cell. Gives
// where they end.
size_t Terminal::Put(std::string_view bytes, size_t at) {
  const char* const data = bytes.data();
  const size_t size = bytes.size();
  ScreenCell look = look_;
  look.byte = 0;
  uint32_t pen_word;
  std::memcpy(&pen_word, &look, sizeof pen_word);
  const ScreenCell one{1, 0, 0, false};
  uint32_t byte_unit;  // the byte's place in the word
  std::memcpy(&byte_unit, &one, sizeof byte_unit);
  // A byte past the last column wraps to the next row; nothing else does.
  while (at < size && TakesCell(static_cast<unsigned char>(data[at]))) {
    if (column_ >= kScreenColumns) {
      column_ = 0;
      ++row_;
    }
    while (screen_.rows.size() <= row_) screen_.rows.push_back(kBlankRow);
    const auto column = static_cast<size_t>(column_);
    const size_t limit = std::min(size, at + (kScreenColumns - column));
    const size_t end = PutCells(data, at, limit, pen_word, byte_unit,
                                screen_.rows[row_].data() + column);
    column_ += static_cast<int>(end - at);
    at = end;
    if (at < limit) break;  // ESC, CR or LF
  }
  return at;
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
  int n = 0;
  for (char c : parameters) {
    if (c == ';') {
      Apply(n);
      n = 0;
    } else if (c >= '0' && c <= '9') {
      n = std::min(n * 10 + (c - '0'), kParameterLimit);
    }
  }
  Apply(n);
  look_.foreground = static_cast<uint8_t>(pen_.foreground + (pen_.bold ? 8 : 0));
  look_.background = pen_.background;
  look_.blink = pen_.blink;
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

// The number of lines of the bytes (LFs and one), the rows a screen is
// made ready for.
size_t LineCount(std::string_view bytes) {
  size_t lines = 1;
  const char* at = bytes.data();
  const char* const end = at + bytes.size();
  while (at < end) {
    const void* line_end = std::memchr(at, '\n', static_cast<size_t>(end - at));
    if (line_end == nullptr) break;
    ++lines;
    at = static_cast<const char*>(line_end) + 1;
  }
  return lines;
}

}  // namespace

Screen RenderAnsi(std::string_view bytes) {
  Terminal terminal;
  // A row for each line.
  terminal.Reserve(LineCount(bytes));
  terminal.Play(bytes);
  return terminal.TakeScreen();
}

}  // namespace kestrel
