#include "web/ansi_screen.h"

#include <algorithm>
#include <array>
#include <bit>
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

// The pen is kept as the word of a cell with byte 0: the foreground byte
// holds the colour (0-7) and the bold bit (8), then the background byte,
// then the blinking byte. A cell is the pen's word with the byte put in.
constexpr uint32_t kForegroundBits = 0x0700;
constexpr uint32_t kBoldBit = 0x0800;
constexpr uint32_t kBackgroundBits = 0x070000;
constexpr uint32_t kBlinkBit = 0x01000000;
constexpr uint32_t kDefaultPen = 7u << 8;

// What one graphics parameter does to the pen: the bits it keeps, then the
// bits it sets. Parameters of 50 and above change nothing.
struct PenChange {
  uint32_t keep = ~0u;
  uint32_t set = 0;
};
constexpr int kChangedParameters = 50;

constexpr std::array<PenChange, kChangedParameters> MakePenChanges() {
  std::array<PenChange, kChangedParameters> changes{};
  changes[0] = {0, kDefaultPen};
  changes[1] = {~0u, kBoldBit};
  changes[5] = {~0u, kBlinkBit};
  changes[22] = {~kBoldBit, 0};
  changes[25] = {~kBlinkBit, 0};
  for (int ansi = 0; ansi < 8; ++ansi) {
    const uint32_t pc = kPcColourOfAnsi[ansi];
    changes[static_cast<size_t>(30 + ansi)] = {~kForegroundBits, pc << 8};
    changes[static_cast<size_t>(40 + ansi)] = {~kBackgroundBits, pc << 16};
  }
  changes[39] = {~kForegroundBits, 7u << 8};
  changes[49] = {~kBackgroundBits, 0};
  return changes;
}
constexpr std::array<PenChange, kChangedParameters> kPenChanges =
    MakePenChanges();

static_assert(sizeof(ScreenCell) == sizeof(uint32_t) &&
              std::endian::native == std::endian::little);

uint32_t Applied(uint32_t pen, int parameter) {
  if (parameter >= kChangedParameters) return pen;
  const PenChange& change = kPenChanges[static_cast<size_t>(parameter)];
  return (pen & change.keep) | change.set;
}

class Terminal {
 public:
  void Play(std::string_view bytes);
  Screen TakeScreen() { return std::move(screen_); }
  void Reserve(size_t rows) { screen_.rows.reserve(rows); }

 private:
  size_t Put(const unsigned char* data, size_t size, size_t at);
  size_t Sequence(const unsigned char* data, size_t size, size_t at);

  Screen screen_;
  uint32_t pen_ = kDefaultPen;
  size_t row_ = 0;
  int column_ = 0;  // 0-80; 80 is past the last column until the next byte
};

// ESC, CR and LF take no cell; every other byte does.
bool TakesCell(unsigned char byte) {
  return byte > 27 || (byte != 27 && byte != '\r' && byte != '\n');
}

void Terminal::Play(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t size = bytes.size();
  size_t i = 0;
  while (i < size) {
    const unsigned char byte = data[i];
    if (TakesCell(byte)) {
      i = Put(data, size, i);
    } else if (byte == 27) {
      i = Sequence(data, size, i);
    } else if (byte == '\r') {
      column_ = 0;
      ++i;
    } else {
      ++row_;
      ++i;
    }
  }
}

// How many of the bytes from `at` up to `limit` take cells, eight at a
// time while no ESC, CR or LF is among them.
size_t CellBytes(const unsigned char* data, size_t at, size_t limit) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHighs = 0x8080808080808080u;
  const size_t start = at;
  for (; at + 8 <= limit; at += 8) {
    uint64_t word;
    std::memcpy(&word, data + at, sizeof word);
    // A byte of the word is zero after the XOR exactly where it was the
    // byte looked for.
    auto zero_bytes = [&](uint64_t byte) {
      uint64_t x = word ^ (byte * kOnes);
      return (x - kOnes) & ~x & kHighs;
    };
    if ((zero_bytes(27) | zero_bytes('\r') | zero_bytes('\n')) != 0) break;
  }
  while (at < limit && TakesCell(data[at])) ++at;
  return at - start;
}

// Every byte from `at` up to the next ESC, CR or LF takes a cell. Gives
// where they end.
size_t Terminal::Put(const unsigned char* data, size_t size, size_t at) {
  const uint32_t pen = pen_;
  // A byte past the last column wraps to the next row; nothing else does.
  while (at < size && TakesCell(data[at])) {
    if (column_ >= kScreenColumns) {
      column_ = 0;
      ++row_;
    }
    while (screen_.rows.size() <= row_) screen_.rows.push_back(kBlankRow);
    const auto column = static_cast<size_t>(column_);
    const size_t limit = std::min(size, at + (kScreenColumns - column));
    const size_t count = CellBytes(data, at, limit);
    ScreenCell* cells = screen_.rows[row_].data() + column;
    for (size_t k = 0; k < count; ++k) {
      const uint32_t word = pen | data[at + k];
      std::memcpy(static_cast<void*>(cells + k), &word, sizeof word);
    }
    column_ += static_cast<int>(count);
    at += count;
    if (at < limit) break;  // ESC, CR or LF
  }
  return at;
}

// The sequence that starts with the ESC at `at`: ESC [ parameters
// (0x30-0x3F) intermediates (0x20-0x2F) final byte (0x40-0x7E). Gives where
// the bytes after it start. A sequence cut off by the end of the text, or
// one that is not a sequence after all, is dropped up to there; a lone ESC
// shows nothing.
size_t Terminal::Sequence(const unsigned char* data, size_t size, size_t at) {
  if (at + 1 >= size || data[at + 1] != '[') return at + 1;
  size_t j = at + 2;
  // The numbers as they come, empty ones as 0 ("ESC [ m" is a reset); what
  // they do to the pen is kept until the final byte says it is SGR. The
  // first number alone counts for the other sequences.
  uint32_t pen = pen_;
  int first = -1;
  int n = 0;
  for (; j < size && data[j] >= 0x30 && data[j] <= 0x3F; ++j) {
    const unsigned char c = data[j];
    if (c == ';') {
      if (first < 0) first = n;
      pen = Applied(pen, n);
      n = 0;
    } else if (c <= '9') {
      n = std::min(n * 10 + (c - '0'), kParameterLimit);
    }
  }
  if (first < 0) first = n;
  pen = Applied(pen, n);
  while (j < size && data[j] >= 0x20 && data[j] <= 0x2F) ++j;
  if (j >= size || data[j] < 0x40 || data[j] > 0x7E) return j;
  switch (data[j]) {
    case 'm':
      pen_ = pen;
      break;
    case 'C':
      column_ = std::min(column_ + std::max(first, 1), kScreenColumns - 1);
      break;
    case 'J':
      if (first == 2) {
        screen_.rows.clear();
        row_ = 0;
        column_ = 0;
      }
      break;
    default:
      break;
  }
  return j + 1;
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
