// An 80-column text screen as a caller's ANSI terminal draws a bulletin:
// code page 437 bytes in cells of a foreground colour, a background colour
// and a blinking attribute. The screen grows downwards as far as the
// bulletin goes; it does not scroll.
#ifndef KESTREL_WEB_ANSI_SCREEN_H_
#define KESTREL_WEB_ANSI_SCREEN_H_

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kestrel {

inline constexpr int kScreenColumns = 80;

// Colours are PC text colours: foreground 0-15 (8-15 the bright forms),
// background 0-7.
struct ScreenCell {
  unsigned char byte = ' ';
  uint8_t foreground = 7;
  uint8_t background = 0;
  bool blink = false;
  bool operator==(const ScreenCell&) const = default;
};

using ScreenRow = std::array<ScreenCell, kScreenColumns>;

struct Screen {
  std::vector<ScreenRow> rows;
};

// Plays the bytes on a cleared screen. Understood: SGR (ESC [ ... m) with
// 0 reset, 1 bold (bright foreground), 5 blink, 22 and 25 their ends,
// 30-37 and 40-47 the colours, 39 and 49 the default ones; ESC [ n C moves
// the cursor right (stopping at column 80); ESC [ 2 J clears the screen and
// homes the cursor. Other sequences are left out. CR returns to column 1,
// LF goes down a row; a character written past column 80 wraps to the next
// row. Every other byte, control bytes included, takes a cell.
Screen RenderAnsi(std::string_view bytes);

}  // namespace kestrel

#endif  // KESTREL_WEB_ANSI_SCREEN_H_
