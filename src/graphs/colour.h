// The graph sequences: the GRAPH, BORDER, NUMBER and GOAL colour pairs of
// kestrel.cfg turned into the ANSI SGR texts that colour the ANSI graphs.
#ifndef KESTREL_GRAPHS_COLOUR_H_
#define KESTREL_GRAPHS_COLOUR_H_

#include <string>

#include "base/settings.h"

namespace kestrel {

// A PC text colour (0-7 base, 8-15 bright, 16-31 blinking) in ANSI terms.
struct ConvertedColour {
  int foreground = 30;  // ANSI foreground code, 30-37
  int bold = 0;         // 0 or 1
  int blink = 0;        // 0 or 5
};

// The PC colour a configured number stands for: the nearest whole number
// (halves to the even neighbour), taken modulo 32 into 0-31, so 32 is 0,
// 33 is 1 and -1 is 31. A number that is not finite counts as 0.
int PcColourOf(float number);

// PC colour order to ANSI order (PC 1 blue is ANSI 34, PC 4 red is 31),
// with the bold and blink values of the number's block of eight.
ConvertedColour ConvertColour(float number);

// The 14-byte sequence ESC "[0;" A ";" B ";" F ";" G "m" of a pair: F and
// A, B from the foreground, G from the background's colour alone (its
// bright and blink blocks are dropped). A takes B's value when it is 0,
// then B takes A's, so A;B is 0;0, 1;1, 5;5 or 1;5.
std::string GraphSequence(const ColourPair& pair);

struct GraphSequences {
  std::string border;  // BORDER: the axis "│" of every row and the axis line
  std::string number;  // NUMBER: row labels (goal row aside) and the footer
  std::string graph;   // GRAPH: the cells of every row but the goal row
  std::string goal;    // GOAL: the cells of the goal row
};

GraphSequences BuildGraphSequences(const Settings& settings);

}  // namespace kestrel

#endif  // KESTREL_GRAPHS_COLOUR_H_
